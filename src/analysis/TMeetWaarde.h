#pragma once

#include "MissingValues.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

enum class TConcentratieType : uint8_t {
    ctUnknown,
    ctBelowDetection_D,
    ctBelowquantification_Q,
    ctBelowReporting_R,
    ctMeasured_V,
};

// A set of concentration types.
class TConcentratieTypes {
public:
    constexpr TConcentratieTypes() = default;
    constexpr TConcentratieTypes(std::initializer_list<TConcentratieType> aTypes) {
        for (TConcentratieType type : aTypes)
            FBits |= Bit(type);
    }
    constexpr bool Contains(TConcentratieType aType) const { return (FBits & Bit(aType)) != 0; }
    constexpr void Include(TConcentratieType aType) { FBits |= Bit(aType); }
    constexpr bool Empty() const { return FBits == 0; }

private:
    static constexpr uint8_t Bit(TConcentratieType aType) {
        return uint8_t(1u << static_cast<unsigned>(aType));
    }
    uint8_t FBits = 0;
};

// "D", "Q", "R" or "V", compared exactly; anything else is an internal error.
TConcentratieType ConcentratieTypeFromCode(const QString& aCode);
TConcentratieType ConcentratieTypeFromCode(const char* aCode, int aLength);
// The code letter of a known type; ctUnknown is an internal error.
QString ConcentratieCodeFromType(TConcentratieType aType);

// The monitoring networks of a well: a read-only view of a list that all records of the well share.
// It points at a block [count, id1, id2, ...] owned by the store that loaded the records, so it stays
// valid as long as that store holds the records; a default view is the empty list.
class TMeetnetIDs {
public:
    TMeetnetIDs() = default;
    explicit TMeetnetIDs(const int64_t* aBlock) : FBlock(aBlock) {}

    int32_t Count() const { return FBlock ? static_cast<int32_t>(FBlock[0]) : 0; }
    int64_t Items(int32_t aIndex) const { return FBlock[1 + aIndex]; }
    const int64_t* begin() const { return FBlock ? FBlock + 1 : nullptr; }
    const int64_t* end() const { return FBlock ? FBlock + 1 + FBlock[0] : nullptr; }
    int32_t IndexOf(int64_t aID) const;
    std::vector<int64_t> GetArray() const { return std::vector<int64_t>(begin(), end()); }
    // Identity of the shared list, for callers that cache per well.
    const int64_t* Block() const { return FBlock; }

private:
    const int64_t* FBlock = nullptr;
};

// One measured value of one substance in one sample, with what the analyses need of its well, tube and
// sample. Fields are grouped by size to keep the records of a loaded set small and contiguous.
struct TMeetWaarde {
    int64_t PutID = MissingInt64;
    int64_t BuisID = MissingInt64;
    int64_t MonsterID = MissingInt64;
    int32_t PutType = MissingInteger; // 0 = "PUT", 1 = "BRON"
    int32_t X_RD = MissingInteger;
    int32_t Y_RD = MissingInteger;
    int32_t MonsterJaar = MissingInteger;
    double FilterDiepteBovenM = MissingDouble;
    double FilterDiepteOnderM = MissingDouble;
    double Concentratie = MissingDouble; // the value, or the limit for a below-limit type
    TMeetnetIDs MeetnetIDs;
    TConcentratieType ConcentratieType = TConcentratieType::ctUnknown;
    bool Selected = false;
};

using T1DMeetWaardes = std::vector<TMeetWaarde>;
using T2DMeetWaardes = std::vector<T1DMeetWaardes>;
