/*
 * Keeps a series of doubles in the order added and reduces it to one figure, leaving missing
 * values out. Simple aggregates are worked out here in one or two passes over the stored series.
 * Percentiles go through a shared routine that drops missing values, settles the one-value case
 * and leaves selection and interpolation to TFreqPercentile. A tally of distinct values takes a
 * parallel route without being expanded. Values must be added before a figure is asked for, else
 * an assertion fails.
 */
#include "TAggregator.h"

#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "TFreqPercentile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void TAggregator::Add(double aValue) {
    // Comparing with the previous value is enough, since the first unequal neighbours clear the
    // flag for good. A missing value next to a number clears it too.
    if (FLastIndex >= 0 && FAllEqual && FData[FLastIndex] != aValue)
        FAllEqual = false;
    FData.push_back(aValue);
    ++FLastIndex;
    if (!IsMissingDouble(aValue))
        ++FNonEmptyCount;
}

double TAggregator::AggregateSimple(TAggregatorType aAggType) const {
    // Count includes missing values, so a series of only missing ones passes here and yields
    // MissingDouble below.
    Assert(Count() > 0, Format("%s.%s : %s", {ClassName, "AggregateSimple", "no values added"}));
    auto present = [this](double aValue) { return !(FIgnoreEmptyValues && IsMissingDouble(aValue)); };
    double result = MissingDouble;
    int32_t n = 0;
    switch (aAggType) {
    case TAggregatorType::atFirst:
        for (double v : FData) {
            if (present(v))
                return v;
        }
        return MissingDouble;
    case TAggregatorType::atLast:
        for (auto it = FData.rbegin(); it != FData.rend(); ++it) {
            if (present(*it))
                return *it;
        }
        return MissingDouble;
    case TAggregatorType::atSum:
    case TAggregatorType::atMean:
    case TAggregatorType::atVarianceN:
    case TAggregatorType::atStDevN: {
        double sum = 0.0;
        for (double v : FData) {
            if (present(v)) {
                sum += v;
                ++n;
            }
        }
        if (n == 0)
            return MissingDouble;
        if (aAggType == TAggregatorType::atSum)
            return sum;
        // For 2, 4 and 6 the mean is 4, the squares add up to 8 and the variance is 8 / 3, as the
        // divisor is n and not n - 1.
        const double mean = sum / n;
        if (aAggType == TAggregatorType::atMean)
            return mean;
        double squares = 0.0;
        for (double v : FData) {
            if (present(v))
                squares += (v - mean) * (v - mean);
        }
        const double variance = squares / n;
        return aAggType == TAggregatorType::atVarianceN ? variance : std::sqrt(variance);
    }
    case TAggregatorType::atMaximum:
    case TAggregatorType::atMinimum:
        for (double v : FData) {
            if (!present(v))
                continue;
            // The n == 0 test takes the first present value unconditionally, so the MissingDouble
            // that result starts with never competes.
            if (n == 0 || (aAggType == TAggregatorType::atMaximum ? v > result : v < result))
                result = v;
            ++n;
        }
        return n == 0 ? MissingDouble : result;
    default:
        throw Exception(QStringLiteral("internal error"));
    }
}

double TAggregator::Percentile(double aPercentileValue) const {
    // A copy, because PercentileOf reorders what it is given and the series must keep its order
    // for atFirst and atLast.
    std::vector<double> values(FData.begin(), FData.begin() + Count());
    return PercentileOf(values, aPercentileValue);
}

// For 10, 20, 30 and 40 the positions are 0.125, 0.375, 0.625 and 0.875, so percentile 50 falls
// halfway between 20 and 30 and gives 25.
double TAggregator::PercentileOf(std::span<double> aValues, double aPercentileValue) {
    Assert(!aValues.empty(), Format("%s.%s : %s", {ClassName, "Percentile", "no values added"}));
    Assert(aPercentileValue >= 0.0 && aPercentileValue <= 100.0,
           Format("%s.%s : %s (%g)", {ClassName, "Percentile", "percentile out of range", aPercentileValue}));
    const auto present =
        std::remove_if(aValues.begin(), aValues.end(), [](double aValue) { return IsMissingDouble(aValue); });
    const size_t n = static_cast<size_t>(present - aValues.begin());
    if (n == 0)
        return MissingDouble;
    // Interpolation needs two neighbouring values, so a single one is returned as it is.
    if (n == 1)
        return aValues[0];
    // The percentile of the values with weight 1, as TFreqPercentile computes it.
    return TFreqPercentile::UnitWeightPercentileOf(aValues.first(n), aPercentileValue * 0.01);
}

void TAggregator::PercentilesOfTally(std::span<const double> aValues, std::span<const int32_t> aTimes,
                                     std::span<const double> aPercentileValues, std::span<double> aResults) {
    Assert(aValues.size() == aTimes.size() && aResults.size() == aPercentileValues.size(),
           Format("%s.%s : %s",
                  {ClassName, "PercentilesOfTally", "one count per value, one result per percentile"}));
    // Summed in 64 bits, as the 32-bit counts together may exceed their own range.
    int64_t n = 0;
    for (const int32_t times : aTimes)
        n += times;
    Assert(n > 0, Format("%s.%s : %s", {ClassName, "Percentile", "no values added"}));
    std::vector<double> fractions(aPercentileValues.size());
    for (size_t j = 0; j < aPercentileValues.size(); ++j) {
        const double p = aPercentileValues[j];
        Assert(p >= 0.0 && p <= 100.0,
               Format("%s.%s : %s (%g)", {ClassName, "Percentile", "percentile out of range", p}));
        fractions[j] = p * 0.01;
    }
    if (n == 1) {
        // One value: itself, as PercentileOf gives it.
        const auto one = std::find_if(aTimes.begin(), aTimes.end(),
                                      [](int32_t aTimesOfValue) { return aTimesOfValue > 0; });
        std::fill(aResults.begin(), aResults.end(), aValues[static_cast<size_t>(one - aTimes.begin())]);
        return;
    }
    TFreqPercentile::UnitWeightPercentilesOfTally(aValues, aTimes, fractions, aResults);
}
