#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum class TAggregatorType : uint8_t {
    atUnknown,
    atFirst,
    atLast,
    atSum,
    atMaximum,
    atMinimum,
    atMean,
    atStDevN,
    atVarianceN,
    atPercentile,
    atProbExceed,
    atProbNotExceed,
    atCountEqualAboveThreshold,
    atCountEqualBelowThreshold,
    atSumAboveThreshold,
    atSumBelowThreshold,
    atMaxConsDurationAboveThreshold,
    atCountConsAboveThreshold,
};

// Collects a series of doubles and answers simple aggregates and percentiles over the values that are
// not MissingDouble.
class TAggregator {
public:
    static constexpr const char* ClassName = "TAggregator";

    TAggregator() = default;

    void Add(double aValue);
    void Reserve(int32_t aCount) { FData.reserve(aCount); }
    // Values added, missing ones included.
    int32_t Count() const { return FLastIndex + 1; }
    int32_t NonEmptyCount() const { return FNonEmptyCount; }
    bool AllEqual() const { return FAllEqual; }

    double AggregateSimple(TAggregatorType aAggType) const;
    // aPercentileValue from 0 to 100.
    double Percentile(double aPercentileValue) const;
    // Percentile of an aggregator that holds aValues (at least one), without building one; reorders
    // aValues.
    static double PercentileOf(std::span<double> aValues, double aPercentileValue);
    // The percentiles aPercentileValues (each from 0 to 100) into aResults of an aggregator that holds
    // aTimes[i] times aValues[i], the values distinct and increasing, none missing: what Percentile gives,
    // from a tally instead of the values.
    static void PercentilesOfTally(std::span<const double> aValues, std::span<const int32_t> aTimes,
                                   std::span<const double> aPercentileValues, std::span<double> aResults);

private:
    std::vector<double> FData;
    int32_t FLastIndex = -1;
    int32_t FMissing = 0;
    int32_t FNonEmptyCount = 0;
    bool FAllEqual = true;
    bool FAutoCapacityAdjust = true;
    bool FIgnoreEmptyValues = true;
};
