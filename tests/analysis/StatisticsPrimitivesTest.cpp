/*
 * Checks percentile, aggregate and sorting primitives against hand-computed cases and plain
 * reference calculations. A percentile here comes from placing each sorted value at the middle of
 * its share of the total weight and interpolating between those positions, with the end segments
 * extended beyond them. The routes for large sets, several fractions at once, tallies and the
 * radix sort are compared exactly with the reference, the aggregator or std::sort, not within a
 * tolerance. A change in the order of floating-point steps, in the reference as well, can
 * therefore fail a test.
 */
#include "Exception.h"
#include "MissingValues.h"
#include "SortDoubles.h"
#include "TAggregator.h"
#include "TFreqPercentile.h"
#include "TestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

TAggregator AggregatorOf(std::initializer_list<double> aValues) {
    TAggregator aggregator;
    for (double v : aValues)
        aggregator.Add(v);
    return aggregator;
}

struct PercentileCase {
    std::vector<double> Values;
    // On a scale of 0 to 100, whereas TFreqPercentile takes a fraction from 0 to 1.
    double Percent;
    double Expected;
};

TEST(TAggregator, PercentilesOfHandComputedCases) {
    // Four values sit at 0.125, 0.375, 0.625 and 0.875, so P90 is 4 + (0.9 - 0.875) / 0.25 = 4.1.
    // Two sit at 0.25 and 0.75, so P10 is 1 - 0.15 / 0.5 = 0.7. Results may thus lie outside the
    // range of the data, except with one value or equal values.
    const std::vector<PercentileCase> cases = {
        {{1, 2, 3, 4}, 50, 2.5},
        {{1, 2, 3, 4}, 90, 4.1}, // beyond the last position 0.875: the last segment extended
        {{4, 3, 2, 1}, 90, 4.1}, // order added does not matter
        {{1, 2}, 90, 2.3},
        {{1, 2}, 10, 0.7},
        {{1, 2}, 50, 1.5},
        {{1, 2, 3, 4}, 0, 0.5},
        {{1, 2, 3, 4}, 100, 4.5},
        {{7.25}, 0, 7.25},
        {{7.25}, 90, 7.25},
        {{3, 3, 3}, 10, 3},
        {{3, 3, 3}, 90, 3},
        {{1, MissingDouble, 2}, 90, 2.3}, // missing values are left out
    };
    for (const auto& c : cases) {
        TAggregator aggregator;
        for (double v : c.Values)
            aggregator.Add(v);
        EXPECT_NEAR(aggregator.Percentile(c.Percent), c.Expected, 1e-12)
            << "P" << c.Percent << " of " << c.Values.size() << " values";
    }
}

// Missing values do count as added, so the results are missing instead of an assertion failure as
// with nothing added at all.
TEST(TAggregator, OnlyMissingValuesGiveMissingResults) {
    TAggregator aggregator = AggregatorOf({MissingDouble, MissingDouble});
    EXPECT_EQ(aggregator.Count(), 2);
    EXPECT_EQ(aggregator.NonEmptyCount(), 0);
    EXPECT_TRUE(IsMissingDouble(aggregator.Percentile(50)));
    EXPECT_TRUE(IsMissingDouble(aggregator.AggregateSimple(TAggregatorType::atMaximum)));
    EXPECT_TRUE(IsMissingDouble(aggregator.AggregateSimple(TAggregatorType::atMean)));
    EXPECT_TRUE(IsMissingDouble(aggregator.AggregateSimple(TAggregatorType::atFirst)));
}

TEST(TAggregator, SimpleAggregatesSkipMissingValues) {
    const TAggregator aggregator = AggregatorOf({MissingDouble, 2, 4, MissingDouble, 9, MissingDouble});
    EXPECT_EQ(aggregator.Count(), 6);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atFirst), 2);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atLast), 9);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atSum), 15);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atMaximum), 9);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atMinimum), 2);
    EXPECT_EQ(aggregator.AggregateSimple(TAggregatorType::atMean), 5);
    // Deviations from the mean 5 are -3, -1 and 4, with squares 9 + 1 + 16 = 26, divided by the 3
    // present values and not by 2.
    EXPECT_DOUBLE_EQ(aggregator.AggregateSimple(TAggregatorType::atVarianceN), 26.0 / 3.0);
    EXPECT_DOUBLE_EQ(aggregator.AggregateSimple(TAggregatorType::atStDevN), std::sqrt(26.0 / 3.0));
    // Both values are negative, so a maximum that started from 0 would show.
    EXPECT_EQ(AggregatorOf({-3, -1}).AggregateSimple(TAggregatorType::atMaximum), -1);
}

TEST(TAggregator, PreconditionsAndUnsupportedTypes) {
    TAggregator empty;
    EXPECT_THROW(empty.AggregateSimple(TAggregatorType::atSum), EAssertionFailed);
    EXPECT_THROW(empty.Percentile(50), EAssertionFailed);
    const TAggregator aggregator = AggregatorOf({1});
    EXPECT_THROW(aggregator.Percentile(-0.1), EAssertionFailed);
    EXPECT_THROW(aggregator.Percentile(100.1), EAssertionFailed);
    // AggregateSimple has no parameter for a percentage, so atPercentile is refused like
    // atUnknown.
    EXPECT_EQ(ExceptionMessage([&] { aggregator.AggregateSimple(TAggregatorType::atPercentile); }),
              "internal error");
    EXPECT_EQ(ExceptionMessage([&] { aggregator.AggregateSimple(TAggregatorType::atUnknown); }),
              "internal error");
}

TEST(TFreqPercentile, ErrorsAndWeightedCurve) {
    TFreqPercentile freq;
    EXPECT_EQ(ExceptionMessage([&] { freq.Percentile(0.5); }), "No data to calculate percentile.");
    freq.Add(1, 1);
    EXPECT_EQ(ExceptionMessage([&] { freq.Percentile(1.5); }), "Illegal percentile value.");
    EXPECT_EQ(ExceptionMessage([&] { freq.Percentile(-0.01); }), "Illegal percentile value.");
    // Weights 1 and 3: positions 0.125 and 0.625 (half of each weight share), so the median lies at
    // 1 + (2 - 1) * (0.5 - 0.125) / 0.5.
    freq.Add(2, 3);
    EXPECT_DOUBLE_EQ(freq.Percentile(0.5), 1.75);
    EXPECT_EQ(freq.Count(), 2);
    freq.Clear();
    EXPECT_EQ(freq.Count(), 0);
    EXPECT_EQ(ExceptionMessage([&] { freq.Percentile(0.5); }), "No data to calculate percentile.");
}

// The x values must ascend, number at least two and match y in length. Beyond the ends the slope
// of the outer segment goes on: at 5 the result is 0 + (0 - 20) / (4 - 2) * 1 = -10.
TEST(Afgen, InterpolatesAndExtendsTheEndSegments) {
    const std::vector<double> x = {1, 2, 4};
    const std::vector<double> y = {10, 20, 0};
    EXPECT_DOUBLE_EQ(Afgen(x, y, 1.5), 15);
    EXPECT_DOUBLE_EQ(Afgen(x, y, 3), 10);
    EXPECT_DOUBLE_EQ(Afgen(x, y, 0), 0);   // first segment extended
    EXPECT_DOUBLE_EQ(Afgen(x, y, 5), -10); // last segment extended
    EXPECT_DOUBLE_EQ(Afgen(x, y, 2), 20);
    const std::vector<double> descending = {2, 1};
    const std::vector<double> two = {10, 20};
    EXPECT_EQ(ExceptionMessage([&] { Afgen(descending, two, 1); }), "Array of XF in AFGEN not correct");
    const std::vector<double> one = {1};
    EXPECT_EQ(ExceptionMessage([&] { Afgen(one, one, 1); }), "Array does not have at least 2 points");
    EXPECT_EQ(ExceptionMessage([&] { Afgen(x, std::span<const double>(y).first(2), 1); }),
              "Arrays not of equal length");
}

// The definition written out plainly: sort, cumulative positions, interpolate.
double ReferencePercentile(std::vector<double> aValues, double aFraction) {
    // Works on its own copy, so the caller's list keeps its order.
    std::sort(aValues.begin(), aValues.end());
    const size_t n = aValues.size();
    // Afgen needs two points, so a single value is its own percentile at each fraction.
    if (n == 1)
        return aValues[0];
    double total = 0;
    for (size_t i = 0; i < n; ++i)
        total += 1.0;
    std::vector<double> c(n);
    // Starts at half a weight share and goes up by half of the previous weight plus half of its
    // own, 1 / n here. For n = 4 this gives 0.125, 0.375, 0.625 and 0.875. It has to stay a
    // running sum because (i + 0.5) / n can round differently, and the results are compared with
    // EXPECT_EQ.
    c[0] = 0.5 * 1.0 / total;
    for (size_t i = 1; i < n; ++i)
        c[i] = c[i - 1] + 0.5 * (1.0 + 1.0) / total;
    return Afgen(c, aValues, aFraction);
}

TEST(TFreqPercentile, UnweightedSelectionEqualsTheSortedDefinitionExactly) {
    std::mt19937_64 random(20240611);
    std::lognormal_distribution<double> concentration(-3, 1.5);
    std::uniform_int_distribution<int> size(2, 3000);
    const double fractions[] = {0, 0.0001, 0.1, 0.25, 0.5, 0.9, 0.95, 0.9999, 1};
    for (int round = 0; round < 40; ++round) {
        std::vector<double> values(size(random));
        // Each fifth round is rounded down to tenths, which gives many ties; the others have
        // hardly any.
        for (double& v : values)
            v = round % 5 == 0 ? std::floor(concentration(random) * 10) / 10 : concentration(random);
        for (double p : fractions) {
            TFreqPercentile freq;
            for (double v : values)
                freq.Add(v, 1);
            EXPECT_EQ(freq.Percentile(p), ReferencePercentile(values, p))
                << values.size() << " values, p=" << p;
        }
        // Equal weights other than 1 take the full sort and give the same curve.
        TFreqPercentile weighted;
        // Doubling the weights doubles the numerator and the total alike, so 0.5 * (2 + 2) / (2 *
        // n) is the same double as 0.5 * (1 + 1) / n and exact equality can be asked.
        for (double v : values)
            weighted.Add(v, 2);
        EXPECT_EQ(weighted.Percentile(0.9), ReferencePercentile(values, 0.9));
        EXPECT_EQ(weighted.Percentile(0.5), ReferencePercentile(values, 0.5));
    }
}

// Large sets go through a sample's bounds and one pass; sets whose sample misleads (sorted runs,
// a few distinct values, one value far more common than the rest) must give the same pair as a sort.
TEST(OrderStatisticAndNext, EqualsTheSortedPairOnLargeSets) {
    std::mt19937_64 random(20270104);
    std::lognormal_distribution<double> concentration(-3, 1.5);
    struct TCase {
        const char* Name;
        size_t Size;
        // Called once per index in ascending order. The random cases move the shared engine on, so
        // a second call would give another value; the drawn list is kept and copied instead.
        std::function<double(size_t)> Value;
    };
    const TCase cases[] = {
        {"lognormal", 200000, [&](size_t) { return concentration(random); }},
        {"few distinct", 50000, [&](size_t) { return std::floor(concentration(random) * 3) / 3; }},
        {"ascending", 70000, [](size_t i) { return double(i); }},
        {"descending with negatives", 70000, [](size_t i) { return 1000.0 - double(i); }},
        {"mostly one value", 100000, [&](size_t i) { return i % 50 == 0 ? concentration(random) : 0.05; }},
        {"just above the direct size", 16385, [&](size_t) { return concentration(random); }},
    };
    for (const TCase& c : cases) {
        std::vector<double> values(c.Size);
        for (size_t i = 0; i < c.Size; ++i)
            values[i] = c.Value(i);
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // The last index tried is Size - 2, because the result also holds the value one place
        // further.
        for (size_t index : {size_t{0}, size_t{1}, c.Size / 10, c.Size / 2, c.Size * 9 / 10, c.Size - 2}) {
            // A fresh copy for each index, so no call profits from an order left by the one
            // before.
            std::vector<double> copy = values;
            const auto [kth, next] = OrderStatisticAndNext(copy, index);
            EXPECT_EQ(kth, sorted[index]) << c.Name << " at " << index;
            EXPECT_EQ(next, sorted[index + 1]) << c.Name << " at " << index;
        }
        for (double p : {0.0, 0.5, 0.9, 1.0}) {
            TFreqPercentile freq;
            freq.AddUnitWeights(values);
            EXPECT_EQ(freq.Percentile(p), ReferencePercentile(values, p)) << c.Name << ", p=" << p;
        }
    }
}

// Several percentiles at once walk the positions once and select the values once; each must equal the
// percentile taken alone, on small sets (selected among the values above the previous pair) and large
// ones (sampled), with the fractions in any order, repeated, and at both ends.
TEST(TFreqPercentile, PercentilesTogetherEqualEachAlone) {
    std::mt19937_64 random(20270105);
    std::lognormal_distribution<double> concentration(-3, 1.5);
    const std::vector<std::vector<double>> fractionLists = {
        {0.5, 0.9}, {0.9, 0.5}, {0.9, 0.9, 0.1}, {0, 1, 0.5}, {0.25, 0.75, 0.0001, 0.9999}};
    for (size_t size : {size_t{2}, size_t{3}, size_t{17}, size_t{1000}, size_t{16383}, size_t{40000}}) {
        std::vector<double> values(size);
        // Each third value is rounded down to tenths, so ties occur among values that otherwise
        // differ.
        for (size_t i = 0; i < size; ++i)
            values[i] = i % 3 == 0 ? std::floor(concentration(random) * 10) / 10 : concentration(random);
        for (const std::vector<double>& fractions : fractionLists) {
            std::vector<double> together(fractions.size());
            std::vector<double> copy = values;
            // Results come back in the order of the fractions given, not sorted: together[j]
            // belongs to fractions[j]. The copy leaves the original values untouched for the
            // reference.
            TFreqPercentile::UnitWeightPercentilesOf(copy, fractions, together);
            for (size_t j = 0; j < fractions.size(); ++j)
                EXPECT_EQ(together[j], ReferencePercentile(values, fractions[j]))
                    << size << " values, p=" << fractions[j];
        }
    }
}

// A tally of distinct values gives the percentiles of the list of every value it counts, bit for bit
// and with the aggregator's own cases: one value, a value counted once among many, zero counts between.
TEST(TAggregator, PercentilesOfATallyEqualThoseOfEveryValue) {
    std::mt19937_64 random(20270106);
    const std::vector<double> percents = {25, 50, 75, 100, 0, 90, 0.01};
    for (int round = 0; round < 60; ++round) {
        // The first 30 rounds have at most 8 distinct values, so a tally with a single value or
        // with only zero counts can turn up easily; the later rounds have up to 400.
        const size_t distinct = 1 + random() % (round < 30 ? 8 : 400);
        std::vector<double> values;
        std::vector<int32_t> times;
        TAggregator every;
        double value = static_cast<double>(random() % 5);
        for (size_t d = 0; d < distinct; ++d) {
            // Steps of 1 to 3 keep the values strictly ascending, so none occurs twice in the
            // tally.
            value += 1 + static_cast<double>(random() % 3);
            // Mostly once or a few times, now and then very often or not at all.
            const int32_t t = random() % 9 == 0 ? static_cast<int32_t>(random() % 3000)
                                                : static_cast<int32_t>(random() % 4);
            values.push_back(value);
            times.push_back(t);
            // A tally of 2, 3 and 5 with times 1, 0 and 2 stands for the list 2, 5, 5; the 3 must
            // leave no trace in the curve.
            for (int32_t i = 0; i < t; ++i)
                every.Add(value);
        }
        // With every count 0 the tally is as empty as an aggregator without values, and asking for
        // a percentile fails an assertion in the same way.
        if (every.Count() == 0) {
            std::vector<double> results(percents.size());
            EXPECT_THROW(TAggregator::PercentilesOfTally(values, times, percents, results), EAssertionFailed);
            continue;
        }
        std::vector<double> results(percents.size());
        TAggregator::PercentilesOfTally(values, times, percents, results);
        // Comparing the bits is stricter than ==, which would accept -0.0 for 0.0.
        for (size_t j = 0; j < percents.size(); ++j)
            EXPECT_EQ(std::bit_cast<uint64_t>(results[j]),
                      std::bit_cast<uint64_t>(every.Percentile(percents[j])))
                << every.Count() << " values, P" << percents[j] << ": " << results[j];
    }
    // Everything but the percentage 101 is valid here, so the range check applies to tallies too,
    // even with one value that would be the answer for each percentage.
    std::vector<double> one(1);
    EXPECT_THROW(TAggregator::PercentilesOfTally(std::vector<double>{1}, std::vector<int32_t>{1},
                                                 std::vector<double>{101}, one),
                 EAssertionFailed);
}

// The radix sort must give std::sort's order bit for bit: signs, zeros, infinities, subnormals,
// values that repeat, and the short lists it hands to std::sort.
TEST(SortDoubles, EqualsStdSortBitForBit) {
    std::mt19937_64 random(32);
    const auto list = [&](size_t aSize, const std::function<double()>& aDraw) {
        std::vector<double> values(aSize);
        for (double& v : values)
            v = aDraw();
        return values;
    };
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> few(0, 40);
    std::uniform_int_distribution<uint64_t> bits;
    // Holds 0.0 but not -0.0: std::sort sees the two as equal and may leave them in either order,
    // which a comparison of bits would report.
    const std::vector<double> special = {0.0,
                                         -1.5,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         MissingDouble};
    std::uniform_int_distribution<size_t> pick(0, special.size() - 1);
    const std::vector<std::vector<double>> cases = {
        {},
        {3.0, -2.0, 1.0},
        list(4095, [&] { return wide(random); }),
        list(200000, [&] { return wide(random); }),
        // Lab values repeat: a few dozen distinct concentrations.
        list(50000, [&] { return few(random) * 0.01; }),
        list(50000, [&] { return special[pick(random)]; }),
        // Arbitrary bit patterns, NaNs left out (std::sort has no order for them).
        list(50000,
             [&] {
                 // An exponent of all ones with a nonzero fraction is a NaN, about one pattern in
                 // 2048, so the loop rarely repeats. Infinities and subnormals stay in.
                 double v;
                 do
                     v = std::bit_cast<double>(bits(random));
                 while (std::isnan(v));
                 return v;
             }),
        std::vector<double>(10000, 7.25),
    };
    // One buffer serves all cases, so the sort also meets one left over from a longer or shorter
    // list.
    std::vector<uint64_t> scratch;
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<double> expected = cases[c];
        std::sort(expected.begin(), expected.end());
        std::vector<double> actual = cases[c];
        SortDoubles(actual, scratch);
        ASSERT_EQ(actual.size(), expected.size()) << "case " << c;
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint64_t>(actual[i]), std::bit_cast<uint64_t>(expected[i]))
                << "case " << c << " at " << i;
    }
}

} // namespace
