#include "TPutItem.h"

int32_t TPutItem::countBuizen() const {
    return PutType == 0 ? FBuizen.Count() : 0;
}

int32_t TPutItem::countMeetwaarden() const {
    int32_t result = 0;
    for (const TMeetWaarde& entry : FMeetresultaten)
        result += entry.ConcentratieType == TConcentratieType::ctMeasured_V ? 1 : 0;
    return result;
}

double TPutItem::maxMeetwaarde() const {
    double result = -1;
    for (const TMeetWaarde& entry : FMeetresultaten) {
        if (entry.ConcentratieType == TConcentratieType::ctMeasured_V && entry.Concentratie > result)
            result = entry.Concentratie;
    }
    return result;
}

bool TPutItem::addUniqueBuis(int64_t aBuis) {
    if (FBuizen.IndexOf(aBuis) < 0)
        FBuizen.Add(aBuis);
    return true;
}

void TPutItem::addMeetresultaat(const TMeetWaarde& aRecord) {
    TMeetWaarde entry;
    entry.PutID = 0;
    entry.BuisID = 0;
    entry.MonsterID = 0;
    entry.PutType = 0;
    entry.X_RD = 0;
    entry.Y_RD = 0;
    entry.FilterDiepteBovenM = 0;
    entry.FilterDiepteOnderM = 0;
    entry.MonsterJaar = aRecord.MonsterJaar;
    entry.Concentratie = aRecord.Concentratie;
    entry.ConcentratieType = aRecord.ConcentratieType;
    FMeetresultaten.push_back(entry);
}
