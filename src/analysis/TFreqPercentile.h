#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Linear interpolation in the table (aX, aY) at aXValue; outside the table the first or the last segment
// is extended. aX must be ascending; at least 2 points of equal length.
double Afgen(std::span<const double> aX, std::span<const double> aY, double aXValue);

// The aIndex-th smallest of aValues (counted from 0) and the next one, aIndex + 1 < size; may reorder
// aValues. The values are those a full sort puts at these places.
std::pair<double, double> OrderStatisticAndNext(std::span<double> aValues, size_t aIndex);

// A percentile of weighted quantities: the quantities sorted ascending, each at the middle of its own
// share of the cumulative weight, and the percentile interpolated in that curve. With unit weights the
// i-th smallest of n values sits at (i - 0.5) / n.
class TFreqPercentile {
public:
    static constexpr const char* ClassName = "TFreqPercentile";

    TFreqPercentile() = default;

    void Clear();
    void Reserve(int32_t aCount);
    void Add(double aQuantity, double aWeight);
    // Appends every quantity with weight 1.
    void AddUnitWeights(std::span<const double> aQuantities);
    // aPercentileValue is a fraction from 0 to 1.
    double Percentile(double aPercentileValue);
    int32_t Count() const { return FArrayCount; }
    // Percentile of aQuantities, at least 2 of them, each with weight 1: the same figure as a
    // TFreqPercentile holding them would give, without a copy. Reorders aQuantities.
    static double UnitWeightPercentileOf(std::span<double> aQuantities, double aPercentileValue);
    // The same for every percentile of aPercentileValues (fractions, any order) into aResults, one
    // each: the positions are walked once and the values selected once for all of them.
    static void UnitWeightPercentilesOf(std::span<double> aQuantities,
                                        std::span<const double> aPercentileValues,
                                        std::span<double> aResults);
    // The same for quantities given as distinct values in increasing order, aTimes[i] of aValues[i]
    // (at least 2 quantities in all): the figures a list of every quantity would give.
    static void UnitWeightPercentilesOfTally(std::span<const double> aValues, std::span<const int32_t> aTimes,
                                             std::span<const double> aPercentileValues,
                                             std::span<double> aResults);

private:
    void Prepare();
    double UnitWeightPercentile(double aPercentileValue);

    // Empty while every weight is 1.
    std::vector<double> FWeights;
    std::vector<double> FCumWeights;
    std::vector<double> FQuantities;
    int32_t FArrayCount = 0;
    bool FPrepared = false;
    // Every weight is 1: the two quantities around the percentile can then be selected without sorting
    // everything, and the positions need no weight array.
    bool FUnitWeights = true;
};
