#pragma once

#include "TInt64List.h"
#include "TMeetWaarde.h"

#include <cstdint>

// One well of the selection with its selected values and distinct tubes.
class TPutItem {
public:
    int64_t PutID = 0;
    int32_t PutType = 0; // 0 "PUT", 1 "BRON"
    int32_t X_RD = 0;
    int32_t Y_RD = 0;
    bool Selected = true;
    TInt64List FBuizen;
    // One entry per selected value; only Concentratie, ConcentratieType and MonsterJaar are filled.
    T1DMeetWaardes FMeetresultaten;

    // Distinct tubes; a spring ("BRON") has none.
    int32_t countBuizen() const;
    int32_t countMeetresultaten() const { return static_cast<int32_t>(FMeetresultaten.size()); }
    int32_t countMeetwaarden() const;
    // The largest measured value; -1 when there is none.
    double maxMeetwaarde() const;
    bool addUniqueBuis(int64_t aBuis);
    void addMeetresultaat(const TMeetWaarde& aRecord);

private:
    // The spatial plots filter the wells many times by these figures: they are counted once over the
    // entries appended since the last call (entries are only ever appended).
    void CountNewEntries() const;
    mutable size_t FCounted = 0;
    mutable int32_t FCountMeetwaarden = 0;
    mutable double FMaxMeetwaarde = -1;
};
