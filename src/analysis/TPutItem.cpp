/*
 * Finds a well's figures from its ranges of values and tubes, counting measured values once and
 * keeping the results.
 */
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
            // The maximum starts at -1, so lower measured values leave it there.
            if (entry.Concentratie > FMaxMeetwaarde)
                FMaxMeetwaarde = entry.Concentratie;
        }
    }
    // Values assigned after this no longer change the figures.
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

int32_t TPutBuizen::IndexOf(int64_t aID) const {
    for (size_t i = 0; i < FIDs.size(); ++i)
        if (FIDs[i] == aID)
            return static_cast<int32_t>(i);
    // Also the answer for an empty range.
    return -1;
}
