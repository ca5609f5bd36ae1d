#pragma once

#include "DateTimeUtils.h"

#include <QString>

#include <cstdint>

// One column value of a row the builder writes: null, a 64-bit integer (also for INTEGER columns), a
// double, a text or a date-time.
struct TDbValue {
    enum class Kind : uint8_t { Null, Integer, Double, Text, Timestamp };

    Kind FKind = Kind::Null;
    int64_t FInteger = 0;
    double FDouble = 0.0;
    QString FText;

    static TDbValue Null() { return {}; }
    static TDbValue Int(int64_t aValue) { return {Kind::Integer, aValue, 0.0, {}}; }
    static TDbValue Dbl(double aValue) { return {Kind::Double, 0, aValue, {}}; }
    static TDbValue Text(const QString& aValue) { return {Kind::Text, 0, 0.0, aValue}; }
    // Days since 30 December 1899 with the time as fraction.
    static TDbValue Stamp(TDateTime aValue) { return {Kind::Timestamp, 0, aValue, {}}; }

    bool IsNull() const { return FKind == Kind::Null; }
    bool operator==(const TDbValue&) const = default;
};
