#include "TPutItem.h"

int32_t TPutItem::countBuizen() const {
    return PutType == 0 ? FBuizen.Count() : 0;
}

void TPutItem::CountEntries() const {
    if (FCounted)
        return;
    for (const TPutMeetresultaat& entry : FMeetresultaten) {
        if (entry.ConcentratieType == TConcentratieType::ctMeasured_V) {
            ++FCountMeetwaarden;
            if (entry.Concentratie > FMaxMeetwaarde)
                FMaxMeetwaarde = entry.Concentratie;
        }
    }
    FCounted = true;
}

int32_t TPutItem::countMeetwaarden() const {
    CountEntries();
    return FCountMeetwaarden;
}

double TPutItem::maxMeetwaarde() const {
    CountEntries();
    return FMaxMeetwaarde;
}

bool TPutItem::addUniqueBuis(int64_t aBuis) {
    // Values of one tube mostly follow each other.
    if (FBuizen.Count() > 0 && FBuizen.Items(FBuizen.Count() - 1) == aBuis)
        return true;
    if (FBuizen.IndexOf(aBuis) < 0)
        FBuizen.Add(aBuis);
    return true;
}
