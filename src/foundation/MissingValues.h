#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// Absent numbers and dates are these sentinel values, never a separate flag.
// MissingDouble is 2^-1021: a tiny, exactly representable value no measurement can take.
inline constexpr double MissingDouble = 0x1p-1021;
inline constexpr double MissingDateTime = MissingDouble;
inline constexpr int32_t MissingInteger = std::numeric_limits<int32_t>::min();
inline constexpr int64_t MissingInt64 = std::numeric_limits<int64_t>::min();

// Bitwise comparison: the sentinel is one exact value, not a range.
inline bool IsMissingDouble(double aValue) {
    return std::memcmp(&aValue, &MissingDouble, sizeof(double)) == 0;
}
inline bool IsMissingDateTime(double aValue) {
    return IsMissingDouble(aValue);
}
inline constexpr bool IsMissingInteger(int32_t aValue) {
    return aValue == MissingInteger;
}
inline constexpr bool IsMissingInt64(int64_t aValue) {
    return aValue == MissingInt64;
}
