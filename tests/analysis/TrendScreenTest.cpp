/*
 * Checks the statistics of the trend screen on results made in memory, without a store or a
 * database. The early tests work from the parts up: the correction of p values, the reduction of
 * results to one value a year, the flags of a single row and the test for a reversal. Later ones
 * pass whole inputs through TTrendScreen::Screen and hand its result, together with that same
 * input, to the summaries and texts, because a row knows its tube only by index. The last test
 * recomputes the yearly values by hand and demands the same figures from the kernel.
 */
#include "BenjaminiHochberg.h"
#include "CensoredTrend.h"
#include "MissingValues.h"
#include "TTrendScreen.h"
#include "TrendReversal.h"
#include "YearlyValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The day is fixed at the first of the month, so a second result in one year needs another month
// to get a date of its own. For a censored result aValue is the limit, not a measured value.
TTubeResult R(int aYear, double aValue, bool aCensored = false, int aMonth = 3) {
    return {QDate(aYear, aMonth, 1), aValue, aCensored};
}

// Expects the results in the order the test wants them screened, since nothing is sorted here.
// Tubes made with the same aPutID also share BuisID and BuisNr, so they differ only in their
// results.
TScreenTube Tube(int64_t aPutID, std::vector<TTubeResult> aResults) {
    TScreenTube tube;
    tube.PutID = aPutID;
    tube.BuisID = aPutID * 10;
    tube.BuisNr = 1;
    tube.PutCode = QStringLiteral("P%1").arg(aPutID);
    tube.Networks = {1};
    tube.Results = std::move(aResults);
    // Each result its own sample.
    for (size_t i = 0; i < tube.Results.size(); ++i)
        tube.Samples.push_back(static_cast<int64_t>(i));
    return tube;
}

// One result a year, aValue(year) for the years aFirst..aLast.
template <typename F> TScreenTube Yearly(int64_t aPutID, int aFirst, int aLast, F aValue) {
    std::vector<TTubeResult> results;
    for (int year = aFirst; year <= aLast; ++year) {
        // Both halves of the year get the same value, so the yearly mean stays aValue(year) while
        // the number of samples doubles: 2005..2020 gives 16 years and 32 samples, far above the
        // nine that count as few dates.
        results.push_back(R(year, aValue(year), false, 3));
        results.push_back(R(year, aValue(year), false, 9));
    }
    return Tube(aPutID, std::move(results));
}

TEST(BenjaminiHochbergTest, HandWorkedExamples) {
    // Sorted: 0.005 0.01 0.03 0.04 0.2 -> m p / rank: 0.025 0.025 0.05 0.05 0.2, already ascending.
    const std::vector<double> p = {0.01, 0.04, 0.03, 0.005, 0.20};
    // Listed in the order of p, not sorted: 0.01 has rank 2 and gives 5 * 0.01 / 2 = 0.025, and
    // 0.005 has rank 1 and gives 5 * 0.005 / 1 = 0.025. An implementation that returned its sorted
    // values would fail here.
    const std::vector<double> expected = {0.025, 0.05, 0.05, 0.025, 0.2};
    const std::vector<double> adjusted = BenjaminiHochberg(p);
    ASSERT_EQ(adjusted.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-12) << i;
    // 3 p / rank gives 0.03 0.03 0.021: the step-up minimum carries the largest rank's value down.
    const std::vector<double> carried = BenjaminiHochberg(std::vector<double>{0.01, 0.02, 0.021});
    for (double value : carried)
        EXPECT_NEAR(value, 0.021, 1e-12);
    // Never above 1; none for none.
    EXPECT_DOUBLE_EQ(BenjaminiHochberg(std::vector<double>{0.9, 0.95})[0], 0.95);
    EXPECT_TRUE(BenjaminiHochberg(std::vector<double>{}).empty());
}

TEST(YearlyValuesTest, HalfTheLevelAndTheHighestLimitBelowTheLowestDetect) {
    // Limits 1.0, 0.5 and 0.1; lowest detect 0.6: every "<" counts as half of 0.5.
    const std::vector<TTubeResult> varying = {
        R(2000, 1.0, true), R(2000, 1.0, true, 9),  R(2001, 0.5, true), R(2001, 0.8, false, 9),
        R(2002, 0.1, true), R(2002, 0.6, false, 9), R(2003, 0.1, true), R(2003, 0.1, true, 9)};
    // The limit of 1.0 is passed over because it lies above the detect of 0.6; of the 0.5 and 0.1
    // that remain the higher one counts.
    EXPECT_DOUBLE_EQ(CommonCensoredLevel(varying), 0.5);
    const std::vector<TYearlyValue> years = YearlyValues(varying, 2100);
    ASSERT_EQ(years.size(), 4u);
    struct TExpected {
        int Year;
        double Value;
        bool Censored;
        int Detects;
    };
    // A year with a detect is the mean with each "<" at 0.25: 2001 gives (0.25 + 0.8) / 2 = 0.525
    // and 2002 gives (0.25 + 0.6) / 2 = 0.425. A year without one is censored at the whole level,
    // so 2003 stands at 0.5 although its own limits are 0.1.
    const TExpected expected[] = {
        {2000, 0.5, true, 0}, {2001, 0.525, false, 1}, {2002, 0.425, false, 1}, {2003, 0.5, true, 0}};
    for (size_t i = 0; i < years.size(); ++i) {
        EXPECT_EQ(years[i].Year, expected[i].Year);
        EXPECT_NEAR(years[i].Value, expected[i].Value, 1e-12) << expected[i].Year;
        EXPECT_EQ(years[i].Censored, expected[i].Censored) << expected[i].Year;
        EXPECT_EQ(years[i].Detects, expected[i].Detects);
        EXPECT_EQ(years[i].Results, 2);
    }
    // Years after the last one stay out.
    EXPECT_EQ(YearlyValues(varying, 2001).size(), 2u);

    // One limit: each "<" is half of it, an all-censored year censored at it.
    const std::vector<TTubeResult> one = {R(2000, 0.2, true), R(2000, 0.4, false, 9), R(2001, 0.2, true)};
    // The level is 0.2, so 2000 gives (0.1 + 0.4) / 2 = 0.25.
    const std::vector<TYearlyValue> oneYears = YearlyValues(one, 2100);
    EXPECT_NEAR(oneYears[0].Value, 0.25, 1e-12);
    EXPECT_TRUE(oneYears[1].Censored);
    EXPECT_DOUBLE_EQ(oneYears[1].Value, 0.2);
    // No limit below the lowest detect: the lowest limit; no limit at all: 0.
    EXPECT_DOUBLE_EQ(
        CommonCensoredLevel(std::vector<TTubeResult>{R(2000, 1.0, true), R(2001, 0.5, true), R(2002, 0.3)}),
        0.5);
    // Without a censored result there is nothing to replace, so the 0 never enters a yearly value.
    EXPECT_DOUBLE_EQ(CommonCensoredLevel(std::vector<TTubeResult>{R(2000, 1.0), R(2001, 0.5)}), 0);
}

TEST(YearlyValuesTest, AFallingLimitAloneMakesNoFall) {
    // Every year a detect around 0.3 and a "<" whose limit falls from 0.5 to 0.02.
    const double detects[] = {0.30, 0.34, 0.27, 0.33, 0.29, 0.31, 0.35, 0.28, 0.32, 0.30, 0.26, 0.34};
    std::vector<TTubeResult> results;
    TTrendSeries ownLimits;
    for (int i = 0; i < 12; ++i) {
        const double limit = i < 4 ? 0.5 : i < 8 ? 0.1 : 0.02;
        results.push_back(R(2005 + i, limit, true));
        results.push_back(R(2005 + i, detects[i], false, 9));
        // With its own limit, 2005 becomes (0.25 + 0.30) / 2 = 0.275 and 2016 becomes (0.01 +
        // 0.34) / 2 = 0.175. With the common level the "<" is 0.05 in both years, which gives
        // 0.175 and 0.195.
        ownLimits.push_back({2005.0 + i, (limit / 2 + detects[i]) / 2, false, 0});
    }
    // Half of each result's own limit would show a fall: the fixture tells the rules apart.
    const TTrendResult naive = CensoredTrend(ownLimits);
    ASSERT_TRUE(naive.Valid());
    EXPECT_LT(naive.S, 0);
    EXPECT_LT(naive.P, 0.05);

    TScreenInput input;
    input.Tubes.push_back(Tube(1, results));
    const TTrendScreenResult screen = TTrendScreen::Screen(input, {});
    ASSERT_EQ(screen.Rows.size(), 1u);
    EXPECT_EQ(screen.Rows[0].Verdict, TTrendVerdict::tvNoTrend);
    // With one tube tested the correction multiplies by 1 / 1, so this is the tube's own p.
    EXPECT_GT(screen.Rows[0].PAdjusted, 0.05);
}

TEST(TrendScreenTest, EligibilityAndFlags) {
    struct TCase {
        const char* Name;
        std::vector<int> Years;
        int DetectYears; // the first ones detect, the rest censored
        int Dates;
        TScreenShortage Shortage;
        bool FewDates;
        bool Sparse;
    };
    // The last year is 2020: the periods are 2003-2008, 2009-2014 and 2015-2020.
    const TCase cases[] = {
        {"four years", {2017, 2018, 2019, 2020}, 4, 20, TScreenShortage::ssFewYears, false, true},
        {"three detect years",
         {2003, 2008, 2009, 2014, 2020},
         3,
         20,
         TScreenShortage::ssFewDetectYears,
         false,
         false},
        {"period edges 2-2-1", {2003, 2008, 2009, 2014, 2020}, 4, 10, TScreenShortage::ssNone, false, false},
        {"one year before the first period",
         {2002, 2008, 2009, 2014, 2020},
         5,
         10,
         TScreenShortage::ssNone,
         false,
         true},
        {"nothing in the last period",
         {2003, 2004, 2009, 2010, 2014},
         5,
         10,
         TScreenShortage::ssNone,
         false,
         true},
        {"nine dates", {2003, 2004, 2009, 2010, 2020}, 5, 9, TScreenShortage::ssNone, true, false},
    };
    for (const TCase& c : cases) {
        TScreenRow row;
        for (size_t i = 0; i < c.Years.size(); ++i) {
            const bool detect = static_cast<int>(i) < c.DetectYears;
            // The last two figures are the results of the year and the detects among them; a year
            // counts as a detect year with one detect out of two.
            row.Years.push_back({c.Years[i], 0.1, !detect, 2, detect ? 1 : 0});
        }
        row.Dates = c.Dates;
        // Judge works on the years and dates already in the row, so both must be filled before the
        // call. No trend is computed here.
        TTrendScreen::Judge(row, 2020);
        EXPECT_EQ(row.Shortage, c.Shortage) << c.Name;
        EXPECT_EQ(row.FewDates, c.FewDates) << c.Name;
        EXPECT_EQ(row.SparsePeriods, c.Sparse) << c.Name;
        EXPECT_EQ(TTrendScreen::ShortageText(row).isEmpty(), c.Shortage == TScreenShortage::ssNone) << c.Name;
        EXPECT_EQ(TTrendScreen::FlagsText(row).isEmpty(), !c.FewDates && !c.Sparse) << c.Name;
    }
}

TEST(TrendReversalTest, RiseThenFallButNotAU) {
    std::vector<double> times, hill, valley, line;
    const double noise[] = {0.2, -0.1, 0.15, -0.2, 0.05, -0.05, 0.1, -0.15, 0.2, -0.1, 0.0, 0.1, -0.05, 0.15};
    // The 14 years run from 2005 to 2018, so 2011.5 is their exact middle and hill and valley are
    // symmetric about it. The noise is a fixed list, which keeps the outcome the same on each run.
    for (int i = 0; i < 14; ++i) {
        const double t = 2005 + i;
        times.push_back(t);
        hill.push_back(10 - 0.3 * (t - 2011.5) * (t - 2011.5) + noise[i]);
        valley.push_back(2 + 0.3 * (t - 2011.5) * (t - 2011.5) + noise[i]);
        line.push_back(1 + 0.5 * i + noise[i]);
    }
    const TTrendReversal reversal = TrendReversal(times, hill);
    EXPECT_TRUE(reversal.Reversed);
    EXPECT_GT(reversal.SlopeBefore, 0);
    EXPECT_LT(reversal.SlopeAfter, 0);
    EXPECT_NEAR(reversal.Vertex, 2011.5, 0.3);
    EXPECT_LT(reversal.PSquared, 1e-6);
    EXPECT_GE(reversal.BreakTime, 2010);
    EXPECT_LE(reversal.BreakTime, 2013);

    const TTrendReversal u = TrendReversal(times, valley);
    // The valley has the same curvature as the hill with the opposite sign, so a small PSquared
    // alone must not count as a reversal; the signs of the slopes decide as well.
    EXPECT_FALSE(u.Reversed);
    EXPECT_LT(u.PSquared, 1e-6); // a clear curve, the wrong way round
    EXPECT_FALSE(TrendReversal(times, line).Reversed);
    // Nine values are too few.
    EXPECT_FALSE(TrendReversal(std::span(times).first(9), std::span(hill).first(9)).Reversed);
}

TEST(TrendScreenTest, VerdictsCorrectedRelevanceAndReversal) {
    TScreenInput input;
    input.NetworkNames = {{1, QStringLiteral("Landelijk")}, {2, QStringLiteral("Provinciaal")}};
    input.Tubes.push_back(Yearly(1, 2005, 2020, [](int y) { return 0.1 + 0.01 * (y - 2005); }));    // rise
    input.Tubes.push_back(Yearly(2, 2005, 2020, [](int y) { return 0.5 - 0.02 * (y - 2005); }));    // fall
    // The remainder runs through 0, 2, 4, 1, 3, so the values repeat 0.2, 0.3, 0.4, 0.25, 0.35
    // every five years and show no lasting direction.
    input.Tubes.push_back(Yearly(3, 2005, 2020, [](int y) { return 0.2 + 0.05 * ((y * 7) % 5); })); // flat
    // The curve is symmetric about 2012.5, so the rising and falling pairs of years cancel: no
    // trend in one direction, but a reversal.
    input.Tubes.push_back(
        Yearly(4, 2005, 2020, [](int y) { return 1.0 - 0.02 * (y - 2012.5) * (y - 2012.5); }));
    input.Tubes.push_back(Yearly(5, 2017, 2020, [](int y) { return 0.1 * y; })); // four years
    input.Tubes.push_back(Tube(6, {}));                                          // undated only
    input.Tubes.back().Undated = 3;
    input.Tubes[1].Networks = {1, 2};
    input.NetworkParents = {{2, 9}}; // network 2 belongs to the group 9

    TTrendScreenOptions options;
    options.Reference = 0.3; // 75 %: 0.225; the rise reaches 0.25
    const TTrendScreenResult screen = TTrendScreen::Screen(input, options);
    ASSERT_EQ(screen.Rows.size(), 6u);
    EXPECT_EQ(screen.LastYear, 2020);
    const TTrendVerdict expected[] = {TTrendVerdict::tvRise,         TTrendVerdict::tvFall,
                                      TTrendVerdict::tvNoTrend,      TTrendVerdict::tvNoTrend,
                                      TTrendVerdict::tvInsufficient, TTrendVerdict::tvInsufficient};
    for (size_t i = 0; i < screen.Rows.size(); ++i)
        EXPECT_EQ(screen.Rows[i].Verdict, expected[i]) << i;
    EXPECT_TRUE(screen.Rows[0].Relevant);
    EXPECT_FALSE(screen.Rows[1].Relevant); // above 75 %, but falling
    EXPECT_TRUE(screen.Rows[3].Reversal.Reversed);
    EXPECT_FALSE(screen.Rows[0].Reversal.Reversed);
    EXPECT_EQ(screen.Rows[4].Shortage, TScreenShortage::ssFewYears);
    EXPECT_EQ(screen.Rows[5].Shortage, TScreenShortage::ssNoDatedResults);
    EXPECT_TRUE(TTrendScreen::EmptyText(screen).isEmpty());

    // The corrected p: four tubes tested, each adjusted p at least its own and in the same order.
    for (const TScreenRow& row : screen.Rows) {
        // This holds for the two insufficient tubes as well, which have no p of their own to
        // correct.
        EXPECT_FALSE(std::isnan(row.PAdjusted));
        if (row.Tested()) {
            EXPECT_GE(row.PAdjusted, row.Trend.P);
        }
    }

    // A tube counts once in each of its networks and once in the group above them. The second tube
    // therefore appears in all three lines, and the lines do not add up to the number of tubes.
    const std::vector<TNetworkSummary> summary = TTrendScreen::Summary(input, screen);
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0].Tubes, 6);
    EXPECT_EQ(summary[0].Verdicts[static_cast<int>(TTrendVerdict::tvRise)], 1);
    EXPECT_EQ(summary[0].Verdicts[static_cast<int>(TTrendVerdict::tvInsufficient)], 2);
    EXPECT_EQ(summary[0].RelevantRises, 1);
    EXPECT_EQ(summary[1].Name, QStringLiteral("Provinciaal"));
    EXPECT_EQ(summary[1].Tubes, 1);
    EXPECT_EQ(summary[2].MeetnetID, 9); // the group counts the tubes of its networks
    EXPECT_EQ(summary[2].Tubes, 1);
    EXPECT_EQ(summary[2].Verdicts[static_cast<int>(TTrendVerdict::tvFall)], 1);
    // Summary takes the chosen networks from the input, so the earlier screen can be summarised
    // again without screening anew. Choosing the group alone leaves just its own line.
    input.ChosenNetworks = {9};
    ASSERT_EQ(TTrendScreen::Summary(input, screen).size(), 1u);

    // A reference of 0 or none: no relevance, a text instead.
    for (double reference : {0.0, MissingDouble, -1.0}) {
        options.Reference = reference;
        const TTrendScreenResult none = TTrendScreen::Screen(input, options);
        EXPECT_EQ(none.Rows[0].Relevance, TScreenRelevance::srNoReference);
        EXPECT_FALSE(none.Rows[0].Relevant);
        EXPECT_FALSE(TTrendScreen::RelevanceText(none.Rows[0]).isEmpty());
    }
}

TEST(TrendScreenTest, WellsTakeTheirMostSevereVerdictAndEmptySelectionsAreText) {
    TScreenInput input;
    // The falling tube comes before the rising one of the same well, and both have enough years.
    // The well must end as a rise because a rise outranks a fall.
    input.Tubes.push_back(Yearly(1, 2005, 2020, [](int y) { return 0.5 - 0.02 * (y - 2005); }));
    input.Tubes.push_back(Yearly(1, 2005, 2020, [](int y) { return 0.1 + 0.01 * (y - 2005); }));
    input.Tubes.push_back(Yearly(2, 2018, 2020, [](int y) { return 0.1 * y; }));
    const TTrendScreenResult screen = TTrendScreen::Screen(input, {});
    const std::map<int64_t, TTrendVerdict> wells = TTrendScreen::WellVerdicts(input, screen);
    EXPECT_EQ(wells.at(1), TTrendVerdict::tvRise);
    EXPECT_EQ(wells.at(2), TTrendVerdict::tvInsufficient);

    TScreenInput empty;
    empty.ChosenNetworks = {7};
    const TTrendScreenResult nothing = TTrendScreen::Screen(empty, {});
    EXPECT_FALSE(TTrendScreen::EmptyText(nothing).isEmpty());
    const std::vector<TNetworkSummary> summary = TTrendScreen::Summary(empty, nothing);
    ASSERT_EQ(summary.size(), 1u); // the network without tubes keeps its line
    EXPECT_EQ(summary[0].Tubes, 0);
}

// The screen's S, p and slope are the censored kernel's on yearly values computed here by hand.
TEST(TrendScreenTest, FiguresAreTheKernelsOnTheYearlyValues) {
    // The seed fixes the engine's sequence, but the standard leaves the algorithm of
    // uniform_real_distribution to the library. The test therefore compares two calculations on
    // the same data and expects no particular figures.
    std::mt19937 random(28);
    std::uniform_real_distribution<double> uniform(0, 1);
    TScreenInput input;
    std::vector<TTrendSeries> byHand;
    for (int tube = 0; tube < 30; ++tube) {
        const double limit = 0.05;
        const double drift = (uniform(random) - 0.5) * 0.02;
        std::vector<TTubeResult> results;
        TTrendSeries yearly;
        for (int year = 2000; year < 2014; ++year) {
            const int count = 1 + static_cast<int>(uniform(random) * 3);
            double sum = 0;
            int detects = 0;
            for (int k = 0; k < count; ++k) {
                const double value = 0.06 + drift * (year - 2000) + (uniform(random) - 0.5) * 0.05;
                const bool censored = value < limit;
                // One to three results a year fall in months 1, 5 and 9. A value below 0.05 is
                // stored as the limit itself, so 0.05 is the only limit and also the common level
                // the screen finds.
                results.push_back(R(year, censored ? limit : value, censored, 1 + k * 4));
                sum += censored ? limit / 2 : value;
                detects += censored ? 0 : 1;
            }
            // The sum was built in the order in which the results are stored. Another order could
            // round differently and break the exact comparisons below.
            yearly.push_back(
                {static_cast<double>(year), detects == 0 ? limit : sum / count, detects == 0, 0});
        }
        input.Tubes.push_back(Tube(tube + 1, results));
        byHand.push_back(yearly);
    }
    const TTrendScreenResult screen = TTrendScreen::Screen(input, {});
    int tested = 0;
    for (const TScreenRow& row : screen.Rows) {
        if (!row.Tested())
            continue;
        ++tested;
        // byHand runs parallel to input.Tubes, so the row's Tube index finds the matching series.
        const TTrendResult kernel = CensoredTrend(byHand[row.Tube]);
        ASSERT_TRUE(kernel.Valid());
        // To the bit: the screen leaves out only the line's intercept.
        EXPECT_EQ(row.Trend.S, kernel.S);
        EXPECT_EQ(row.Trend.P, kernel.P);
        EXPECT_EQ(row.Trend.Slope, kernel.Slope);
    }
    // Tubes that drift down can end with too few detect years and are skipped above; this keeps
    // the loop from passing with hardly anything compared.
    EXPECT_GT(tested, 20);
}

} // namespace
