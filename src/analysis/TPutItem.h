#pragma once

#include "TInt64List.h"
#include "TMeetWaarde.h"

#include <cstdint>
#include <span>

// One selected value of a well: what the spatial plots read of it.
struct TPutMeetresultaat {
    double Concentratie = MissingDouble;
    int32_t MonsterJaar = MissingInteger;
    TConcentratieType ConcentratieType = TConcentratieType::ctUnknown;
};

// One well of the selection with its selected values and distinct tubes.
class TPutItem {
public:
    int64_t PutID = 0;
    int32_t PutType = 0; // 0 "PUT", 1 "BRON"
    int32_t X_RD = 0;
    int32_t Y_RD = 0;
    bool Selected = true;
    TInt64List FBuizen;
    // One entry per selected value, in record order: a range of the array that the list holding the
    // well shares among all its wells.
    std::span<const TPutMeetresultaat> FMeetresultaten;

    // Distinct tubes; a spring ("BRON") has none.
    int32_t countBuizen() const;
    int32_t countMeetresultaten() const { return static_cast<int32_t>(FMeetresultaten.size()); }
    int32_t countMeetwaarden() const;
    // The largest measured value; -1 when there is none.
    double maxMeetwaarde() const;
    bool addUniqueBuis(int64_t aBuis);

private:
    // The spatial plots filter the wells many times by these figures: they are counted once.
    void CountEntries() const;
    mutable bool FCounted = false;
    mutable int32_t FCountMeetwaarden = 0;
    mutable double FMaxMeetwaarde = -1;
};
