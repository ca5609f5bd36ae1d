/*
 * Gathers the values and distinct tubes of one well and answers its counts and maximum. Adding a
 * value only appends it; the next call of countMeetwaarden or maxMeetwaarde catches up on the new
 * entries through mutable members, so both write to the object although they are const.
 */
#include "TPutItem.h"

int32_t TPutItem::countBuizen() const {
    return PutType == 0 ? FBuizen.Count() : 0;
}

void TPutItem::CountNewEntries() const {
    // Fewer entries than were counted means the list was shortened, so counting starts again.
    if (FCounted > FMeetresultaten.size()) {
        FCounted = 0;
        FCountMeetwaarden = 0;
        FMaxMeetwaarde = -1;
    }
    for (size_t i = FCounted; i < FMeetresultaten.size(); ++i) {
        const TMeetWaarde& entry = FMeetresultaten[i];
        if (entry.ConcentratieType == TConcentratieType::ctMeasured_V) {
            ++FCountMeetwaarden;
            // A measured 0 exceeds the starting -1, so it stays distinct from having no measured
            // value.
            if (entry.Concentratie > FMaxMeetwaarde)
                FMaxMeetwaarde = entry.Concentratie;
        }
    }
    FCounted = FMeetresultaten.size();
}

int32_t TPutItem::countMeetwaarden() const {
    CountNewEntries();
    return FCountMeetwaarden;
}

double TPutItem::maxMeetwaarde() const {
    CountNewEntries();
    return FMaxMeetwaarde;
}

// Returns true for a known tube as well as for a new one.
bool TPutItem::addUniqueBuis(int64_t aBuis) {
    // Values of one tube mostly follow each other.
    if (FBuizen.Count() > 0 && FBuizen.Items(FBuizen.Count() - 1) == aBuis)
        return true;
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
