#pragma once

#include "TMeetWaarde.h"

#include <cstdint>
#include <span>
#include <vector>

// One selected value of a well: what the spatial plots read of it.
struct TPutMeetresultaat {
    double Concentratie = MissingDouble;
    int32_t MonsterJaar = MissingInteger;
    TConcentratieType ConcentratieType = TConcentratieType::ctUnknown;
};

// The distinct tubes of a well in order of first occurrence: a read-only range of the array that the
// list holding the well shares among all its wells.
class TPutBuizen {
public:
    TPutBuizen() = default;
    explicit TPutBuizen(std::span<const int64_t> aIDs) : FIDs(aIDs) {}
    int32_t Count() const { return static_cast<int32_t>(FIDs.size()); }
    int64_t Items(int32_t aIndex) const { return FIDs[static_cast<size_t>(aIndex)]; }
    int32_t IndexOf(int64_t aID) const;
    std::vector<int64_t> GetArray() const { return {FIDs.begin(), FIDs.end()}; }

private:
    std::span<const int64_t> FIDs;
};

// One well of the selection with its selected values and distinct tubes.
class TPutItem {
public:
    int64_t PutID = 0;
    int32_t PutType = 0; // 0 "PUT", 1 "BRON"
    int32_t X_RD = 0;
    int32_t Y_RD = 0;
    bool Selected = true;
    TPutBuizen FBuizen;
    // One entry per selected value, in record order: a range of the array that the list holding the
    // well shares among all its wells.
    std::span<const TPutMeetresultaat> FMeetresultaten;

    // Distinct tubes; a spring ("BRON") has none.
    int32_t countBuizen() const;
    int32_t countMeetresultaten() const { return static_cast<int32_t>(FMeetresultaten.size()); }
    int32_t countMeetwaarden() const;
    // The largest measured value; -1 when there is none.
    double maxMeetwaarde() const;

private:
    // The spatial plots filter the wells many times by these figures: they are counted once.
    void CountEntries() const;
    mutable bool FCounted = false;
    mutable int32_t FCountMeetwaarden = 0;
    mutable double FMaxMeetwaarde = -1;
};
