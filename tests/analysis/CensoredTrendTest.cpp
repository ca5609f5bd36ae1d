#include "CensoredTrend.h"
#include "AkritasTheilSen.h"
#include "CensoredKendall.h"
#include "TestSupport.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// 63 monthly total-chromium results of Gales Creek, Oregon (USGS), time as their decimal year.
TTrendSeries GalesCreek() {
    QFile file(SourceDir() + QStringLiteral("/tests/analysis/data/gales_creek_chromium.csv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream stream(&file);
    stream.readLine();
    TTrendSeries series;
    while (!stream.atEnd()) {
        const QStringList fields = stream.readLine().split(QLatin1Char(','));
        if (fields.size() < 5)
            continue;
        TTrendObservation observation;
        observation.Time = fields[1].toDouble();
        observation.Value = fields[3].toDouble();
        observation.Censored = fields[4] == QLatin1String("1");
        observation.Season = fields[2] == QLatin1String("Wet") ? 0 : 1;
        EXPECT_NEAR(DecimalYear(QDate::fromString(fields[0], Qt::ISODate)), observation.Time, 1e-12);
        EXPECT_EQ(SeasonOf(QDate::fromString(fields[0], Qt::ISODate), TTrendSeasons::tsWetDryHalf),
                  observation.Season);
        series.push_back(observation);
    }
    return series;
}

TTrendSeries Series(std::initializer_list<TTrendObservation> aObservations) {
    return TTrendSeries(aObservations);
}

int Sign(double aValue) {
    return (aValue > 0) - (aValue < 0);
}

// Mann-Kendall S and its variance with ties in both variables, straight from the textbook sums
// (Kendall 1975, eq. 4.4; Helsel and Hirsch 2002, sec. 8.2).
std::pair<double, double> TextbookMannKendall(const TTrendSeries& aSeries) {
    const size_t n = aSeries.size();
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            s += Sign(aSeries[j].Value - aSeries[i].Value) * Sign(aSeries[j].Time - aSeries[i].Time);
    const auto groups = [&](auto aKey) {
        std::vector<double> keys;
        for (const auto& o : aSeries)
            keys.push_back(aKey(o));
        std::sort(keys.begin(), keys.end());
        std::vector<double> sizes;
        for (size_t i = 0; i < n;) {
            size_t j = i;
            while (j < n && keys[j] == keys[i])
                ++j;
            sizes.push_back(static_cast<double>(j - i));
            i = j;
        }
        return sizes;
    };
    const auto sum = [](const std::vector<double>& aSizes, auto aTerm) {
        double total = 0;
        for (double t : aSizes)
            total += aTerm(t);
        return total;
    };
    const auto t = groups([](const auto& o) { return o.Time; });
    const auto u = groups([](const auto& o) { return o.Value; });
    const double dn = static_cast<double>(n);
    const auto v1 = [](double x) { return x * (x - 1) * (2 * x + 5); };
    const auto v2 = [](double x) { return x * (x - 1) * (x - 2); };
    const auto v3 = [](double x) { return x * (x - 1); };
    const double var = (dn * (dn - 1) * (2 * dn + 5) - sum(t, v1) - sum(u, v1)) / 18 +
                       sum(t, v2) * sum(u, v2) / (9 * dn * (dn - 1) * (dn - 2)) +
                       sum(t, v3) * sum(u, v3) / (2 * dn * (dn - 1));
    return {s, var};
}

double TheilSenMedian(const TTrendSeries& aSeries) {
    std::vector<double> slopes;
    for (size_t i = 0; i < aSeries.size(); ++i)
        for (size_t j = i + 1; j < aSeries.size(); ++j)
            if (aSeries[i].Time != aSeries[j].Time)
                slopes.push_back((aSeries[j].Value - aSeries[i].Value) / (aSeries[j].Time - aSeries[i].Time));
    std::sort(slopes.begin(), slopes.end());
    const size_t m = slopes.size();
    return m % 2 ? slopes[m / 2] : (slopes[m / 2 - 1] + slopes[m / 2]) / 2;
}

} // namespace

TEST(CensoredTrend, MeetsThePublishedGalesCreekFigures) {
    const TTrendSeries series = GalesCreek();
    ASSERT_EQ(series.size(), 63u);
    const TTrendResult result = CensoredTrend(series);
    ASSERT_TRUE(result.Valid());
    EXPECT_EQ(result.N, 63);
    EXPECT_EQ(result.Censored, 17);
    EXPECT_EQ(result.S, -457);
    EXPECT_NEAR(result.Tau, -0.234, 0.0005);
    EXPECT_NEAR(result.P, 0.00648, 0.000005);
    EXPECT_NEAR(result.Slope, -0.08965, 0.000005);
    // The line passes through the middle of the results.
    const double middle = result.Intercept + result.Slope * 2011.5;
    EXPECT_GT(middle, 0.3);
    EXPECT_LT(middle, 2.0);
}

TEST(CensoredTrend, SeasonalSumsTheSeasons) {
    const TTrendSeries series = GalesCreek();
    TTrendSeries wet, dry;
    for (const auto& o : series)
        (o.Season == 0 ? wet : dry).push_back(o);
    const TTrendResult whole = CensoredTrend(series, true);
    const TTrendResult wetOnly = CensoredTrend(wet);
    const TTrendResult dryOnly = CensoredTrend(dry);
    ASSERT_TRUE(whole.Valid() && wetOnly.Valid() && dryOnly.Valid());
    // The limits move by the lowest value of the whole series, so each season on its own is not
    // exactly the same series; S counts pairs only and must add up.
    EXPECT_EQ(whole.S, wetOnly.S + dryOnly.S);
    EXPECT_NEAR(whole.VarS, wetOnly.VarS + dryOnly.VarS, 1e-6 * whole.VarS);
    EXPECT_LT(whole.Slope, 0);
    // The seasonal slope zeroes the summed S of the residuals (within one step of S).
    const std::vector<TTrendSeries> groups = {wet, dry};
    EXPECT_LE(ResidualS(groups, whole.Slope + 1e-4), 0);
    EXPECT_GE(ResidualS(groups, whole.Slope - 1e-4), 0);
}

TEST(CensoredTrend, WithoutCensoringEqualsMannKendallAndTheilSen) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 60; ++round) {
        const int n = 4 + static_cast<int>(random() % 60);
        TTrendSeries series;
        for (int i = 0; i < n; ++i) {
            TTrendObservation o;
            // Coarse times and values give ties in both.
            o.Time = 2000 + static_cast<double>(random() % (n / 2 + 2)) / 4;
            o.Value = static_cast<double>(random() % 12) * 0.5 + 0.1 * (round % 3) * o.Time / 2000;
            series.push_back(o);
        }
        const auto [s, var] = TextbookMannKendall(series);
        const TTrendResult result = CensoredTrend(series);
        if (!result.Valid())
            continue;
        SCOPED_TRACE(round);
        EXPECT_EQ(result.S, s);
        EXPECT_NEAR(result.VarS, var, 1e-9 * var);
        EXPECT_NEAR(result.Tau, s / (n * (n - 1) / 2.0), 1e-12);
        EXPECT_NEAR(result.Slope, TheilSenMedian(series), 1e-6);
    }
}

TEST(CensoredTrend, HandMadeSeries) {
    // All below one limit: no pair is certain.
    const TTrendResult allCensored =
        CensoredTrend(Series({{2001, 1, true}, {2002, 1, true}, {2003, 1, true}, {2004, 1, true}}));
    EXPECT_EQ(allCensored.Shortage, TTrendShortage::tsFewDetects);
    EXPECT_EQ(allCensored.S, 0);

    // Two detects at a limit of 1, the rest censored: S 0, no trend.
    const TTrendResult flat = CensoredTrend(
        Series({{2001, 1, true}, {2002, 1, false}, {2003, 1, true}, {2004, 1, false}, {2005, 1, true}}));
    ASSERT_TRUE(flat.Valid());
    EXPECT_EQ(flat.P, 1.0);

    // Early "< 0.1" below later detects: those pairs count as rising.
    const TTrendSeries rising = Series({{2001, 0.1, true},
                                        {2002, 0.1, true},
                                        {2003, 0.1, true},
                                        {2004, 0.3, false},
                                        {2005, 0.5, false},
                                        {2006, 0.8, false}});
    const TTrendResult up = CensoredTrend(rising);
    ASSERT_TRUE(up.Valid());
    // 3 x 3 censored-detect pairs and 3 detect pairs; the censored pairs among themselves do not count.
    EXPECT_EQ(up.S, 12);
    EXPECT_GT(up.Slope, 0);
    EXPECT_LT(up.P, 0.05);

    // A limit above a later detect leaves that pair uncertain.
    const TTrendResult uncertain =
        CensoredTrend(Series({{2001, 5, true}, {2002, 0.3, false}, {2003, 0.4, false}, {2004, 0.6, false}}));
    EXPECT_EQ(uncertain.S, 3);

    // One date twice and ties in time: the tied pair does not count, the variance shrinks.
    const TTrendSeries tied =
        Series({{2001, 1, false}, {2002, 2, false}, {2002, 3, false}, {2003, 4, false}});
    const TTrendResult withTie = CensoredTrend(tied);
    ASSERT_TRUE(withTie.Valid());
    EXPECT_EQ(withTie.S, 5);
    EXPECT_LT(withTie.VarS, 4 * 3 * 13 / 18.0);
    EXPECT_NEAR(withTie.Slope, TheilSenMedian(tied), 1e-6);
}

// The S of the residuals counted from its definition, pair by pair: short series are counted so, long
// ones through ranks; both must give it, with ties in time and in residual and with limits.
TEST(CensoredTrend, ResidualSOfShortAndLongSeriesIsTheCountOfCertainPairs) {
    std::mt19937 random(28);
    for (const size_t n : {size_t{12}, size_t{64}, size_t{65}, size_t{150}}) {
        TTrendSeries series;
        for (size_t i = 0; i < n; ++i) {
            const double time = 2000 + static_cast<double>(random() % (n / 2)); // times repeat
            const double value = static_cast<double>(random() % 7) / 10;        // values tie
            series.push_back({time, value, random() % 3 == 0, 0});
        }
        for (const double slope : {-0.05, 0.0, 0.1}) {
            double expected = 0;
            for (const TTrendObservation& a : series)
                for (const TTrendObservation& b : series) {
                    if (!(a.Time < b.Time))
                        continue;
                    const double ra = a.Value - slope * a.Time, rb = b.Value - slope * b.Time;
                    // A limit is "below": its pair counts only where the order is certain.
                    if (a.Censored && b.Censored)
                        continue;
                    if (a.Censored)
                        expected += ra < rb ? 1 : 0;
                    else if (b.Censored)
                        expected -= ra > rb ? 1 : 0;
                    else
                        expected += (ra < rb) - (ra > rb);
                }
            const std::vector<TTrendSeries> groups = {series};
            EXPECT_EQ(ResidualS(groups, slope), expected) << n << " " << slope;
        }
    }
}

TEST(CensoredTrend, ShortagesAreReasonsNotNumbers) {
    struct Case {
        TTrendSeries Series;
        TTrendShortage Expected;
    };
    const std::vector<Case> cases = {
        {{}, TTrendShortage::tsFewResults},
        {Series({{2001, 1, false}, {2002, 2, false}, {2003, 3, false}}), TTrendShortage::tsFewResults},
        {Series({{2001, 1, false}, {2002, 1, true}, {2003, 1, true}, {2004, 1, true}}),
         TTrendShortage::tsFewDetects},
        {Series({{2001, 1, false}, {2001, 2, false}, {2001, 1, true}, {2001, 3, false}}),
         TTrendShortage::tsOneDate},
        {Series({{2001, 2, false}, {2002, 2, false}, {2003, 2, false}, {2004, 2, false}}),
         TTrendShortage::tsNoVariance},
    };
    for (const Case& c : cases) {
        const TTrendResult result = CensoredTrend(c.Series);
        EXPECT_EQ(result.Shortage, c.Expected);
        EXPECT_FALSE(result.Valid());
        EXPECT_FALSE(TrendShortageText(result.Shortage).isEmpty());
    }
}
