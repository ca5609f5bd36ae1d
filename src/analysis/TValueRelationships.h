#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

// -1 less than, 0 equal, 1 greater than.
using TValueRelationship = int32_t;
inline constexpr TValueRelationship LessThanValue = -1;
inline constexpr TValueRelationship EqualsValue = 0;
inline constexpr TValueRelationship GreaterThanValue = 1;

// The tolerances of the comparisons with a reference value: 1e-6, and the single-precision constant
// 1E-40 (a subnormal float, about 9.99994610111476e-41), in effect an exact comparison.
inline constexpr double ReferenceEpsilon = 1e-6;
inline constexpr double SingleEpsilon = static_cast<double>(1e-40f);

// Equal when |aValue - aReference| <= aEpsilon, else less or greater.
inline TValueRelationship CompareValue(double aValue, double aReference, double aEpsilon) {
    if (std::fabs(aValue - aReference) <= aEpsilon)
        return EqualsValue;
    return aValue < aReference ? LessThanValue : GreaterThanValue;
}

inline TValueRelationship CompareValue(int64_t aValue, int64_t aReference) {
    if (aValue == aReference)
        return EqualsValue;
    return aValue < aReference ? LessThanValue : GreaterThanValue;
}

// The relationships a value may have to qualify.
class TValueRelationships {
public:
    TValueRelationships(std::initializer_list<TValueRelationship> aRelationships) {
        for (TValueRelationship r : aRelationships)
            Include(r);
    }
    explicit TValueRelationships(std::span<const TValueRelationship> aRelationships) {
        for (TValueRelationship r : aRelationships)
            Include(r);
    }
    bool Contains(TValueRelationship aRelationship) const {
        return aRelationship >= -1 && aRelationship <= 1 && (FBits & (1u << (aRelationship + 1))) != 0;
    }

private:
    void Include(TValueRelationship aRelationship) {
        if (aRelationship >= -1 && aRelationship <= 1)
            FBits |= 1u << (aRelationship + 1);
    }
    unsigned FBits = 0;
};
