#include "CensoredLognormalMle.h"
#include "CensoredSample.h"
#include "CensoredStatisticsTable.h"
#include "MemoryDataSource.h"
#include "TCensoredStatistics.h"
#include "TMeetWaardenCached.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

namespace {

// The least-squares line of the logarithms of aSorted on the normal scores aQ, as ROS fits it, written
// out in the plain way: (slope, intercept).
std::pair<double, double> LogLine(const std::vector<double>& aQ, const std::vector<double>& aSorted) {
    const auto m = static_cast<double>(aSorted.size());
    const double meanQ = std::accumulate(aQ.begin(), aQ.end(), 0.0) / m;
    double meanY = 0.0;
    for (double x : aSorted)
        meanY += std::log(x) / m;
    double sqq = 0.0, sqy = 0.0;
    for (size_t k = 0; k < aQ.size(); ++k) {
        sqq += (aQ[k] - meanQ) * (aQ[k] - meanQ);
        sqy += (aQ[k] - meanQ) * (std::log(aSorted[k]) - meanY);
    }
    const double slope = sqy / sqq;
    return {slope, meanY - slope * meanQ};
}

} // namespace

namespace {

// Pyrene in sediment, 56 results, 11 below one of several limits (Helsel 2012); the figures below are
// the ones NADA, NADA2 and EnvStats print for it.
struct TPyrene {
    std::vector<double> Detects;
    std::vector<double> Limits;
};

TPyrene Pyrene() {
    const double censored[] = {28, 35, 35, 58, 86, 117, 122, 163, 163, 163, 174};
    const double detects[] = {31,  32,  34,  40,  47,  48,  59,  63,  64,  64,  67,  67,  67,  72,  73,
                              84,  86,  87,  94,  98,  100, 103, 103, 105, 107, 110, 111, 119, 119, 122,
                              132, 133, 133, 138, 163, 187, 190, 222, 238, 273, 289, 306, 333, 459, 2982};
    return {{std::begin(detects), std::end(detects)}, {std::begin(censored), std::end(censored)}};
}

// Equal to the printed digits: |a - b| below half a unit of the last printed decimal.
void ExpectPrinted(double aActual, double aPrinted, int aDecimals) {
    EXPECT_LE(std::fabs(aActual - aPrinted), 0.5 * std::pow(10.0, -aDecimals))
        << "actual " << aActual << ", published " << aPrinted;
}

TEST(CensoredStatistics, PyreneMatchesThePublishedFigures) {
    TPyrene data = Pyrene();
    ASSERT_EQ(data.Detects.size() + data.Limits.size(), 56u);
    const TCensoredStatistics s = CensoredStatisticsOfValues(data.Detects, data.Limits, 0.0);

    ASSERT_TRUE(s.KaplanMeier.Moments);
    const auto& km = *s.KaplanMeier.Moments;
    ExpectPrinted(km.Mean, 164.2036, 4);
    ExpectPrinted(km.Sd, 389.3761, 4);
    ExpectPrinted(km.Se, 52.6439, 4);
    ExpectPrinted(km.TLower, 58.70286, 5);
    ExpectPrinted(km.TUpper, 269.70433, 5);
    const TCensoredPercentile median = KaplanMeierPercentile(s.KaplanMeier, 0.5);
    EXPECT_FALSE(median.Below);
    EXPECT_EQ(median.Value, 98.0);

    ASSERT_TRUE(s.Ros);
    ExpectPrinted(s.Ros->Mean, 163.2494, 4);
    ExpectPrinted(s.Ros->Sd, 393.1068, 4);
    ExpectPrinted(s.Ros->P50, 90.5, 1);

    const auto* mle = std::get_if<TLognormalFit>(&s.Lognormal);
    ASSERT_NE(mle, nullptr);
    ExpectPrinted(mle->MeanLog, 4.5179565, 7);
    // The exact maximum lies at 0.87091064; the published 0.8709107 is where survreg stopped (its
    // tolerance is on the log-likelihood, about 1e-9 relative), one unit off in the last digit.
    EXPECT_NEAR(mle->SdLog, 0.8709107, 1e-7);
    ExpectPrinted(mle->Mean, 133.91419, 5);
    ExpectPrinted(mle->P90, 279.7995, 4);
}

// The levels counted as results come equal those of a sorted count, through the table's growth, runs
// of one value, negative values and -0 (one value with +0).
TEST(CensoredStatistics, SampleLevelsEqualASortedCount) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(-300, 3000);
    std::vector<double> detects{-0.0, 0.0, -0.0};
    for (int i = 0; i < 20000; ++i)
        detects.push_back(i % 7 == 0 ? 0.25 : pick(random) / 100.0);
    const std::vector<double> limits(500, 0.1);
    const TCensoredSample sample = TCensoredSample::FromValues(detects, limits);
    std::map<double, int64_t> expected;
    for (double value : detects)
        ++expected[value == 0.0 ? 0.0 : value];
    ASSERT_EQ(sample.Detects.size(), expected.size());
    size_t i = 0;
    for (const auto& [value, count] : expected) {
        EXPECT_EQ(sample.Detects[i].Value, value);
        EXPECT_EQ(sample.Detects[i].Count, count) << value;
        ++i;
    }
    EXPECT_FALSE(std::signbit(
        sample.Detects[static_cast<size_t>(std::distance(expected.begin(), expected.find(0.0)))].Value));
    ASSERT_EQ(sample.Limits.size(), 1u);
    EXPECT_EQ(sample.Limits[0].Count, 500);
}

// R's type 7 percentile of a sorted sample.
double Type7(const std::vector<double>& aSorted, double aP) {
    const double h = static_cast<double>(aSorted.size() - 1) * aP;
    const auto lower = static_cast<size_t>(std::floor(h));
    const double above = lower + 1 < aSorted.size() ? aSorted[lower + 1] : aSorted[lower];
    return aSorted[lower] + (h - std::floor(h)) * (above - aSorted[lower]);
}

// The ROS figures of aStatistics against those of the sorted sample aValues computed plainly; the
// percentiles within aTolerance.
void ExpectRosFigures(const TCensoredStatistics& aStatistics, const std::vector<double>& aValues,
                      double aTolerance) {
    const auto n = static_cast<double>(aValues.size());
    const double mean = std::accumulate(aValues.begin(), aValues.end(), 0.0) / n;
    double squares = 0.0;
    for (double v : aValues)
        squares += (v - mean) * (v - mean);
    EXPECT_NEAR(aStatistics.Ros->Mean, mean, 1e-9 * mean);
    EXPECT_NEAR(aStatistics.Ros->Sd, std::sqrt(squares / (n - 1)), 1e-9 * mean);
    EXPECT_NEAR(aStatistics.Ros->P50, Type7(aValues, 0.50), aTolerance);
    EXPECT_NEAR(aStatistics.Ros->P90, Type7(aValues, 0.90), aTolerance);
    EXPECT_NEAR(aStatistics.Ros->P95, Type7(aValues, 0.95), aTolerance);
    EXPECT_EQ(aStatistics.Ros->Count, static_cast<int64_t>(n));
}

// ROS on selections large enough to be split over threads, with many ties, against the method written
// out per result: one limit below every detect, so the Helsel–Cohn positions are those of a single
// band (the detects above 1 - P, the censored results below it, P = m / n), and without censoring the
// plain sample.
TEST(CensoredStatistics, RosOfLargeSelectionsEqualsTheMethodPerResult) {
    std::mt19937 random(11);
    std::lognormal_distribution<double> lognormal(0.0, 0.8);
    for (const int censoredCount : {0, 50000}) {
        SCOPED_TRACE(censoredCount);
        std::vector<double> detects;
        for (int i = 0; i < 40000; ++i) // rounded to 0.01: about a thousand distinct values
            detects.push_back(0.5 + std::round(lognormal(random) * 100.0) / 100.0);
        const std::vector<double> limits(static_cast<size_t>(censoredCount), 0.4);
        const TCensoredStatistics s = CensoredStatisticsOfValues(detects, limits, 0.0);
        ASSERT_TRUE(s.Ros);

        std::vector<double> sorted = detects;
        std::sort(sorted.begin(), sorted.end());
        const auto m = static_cast<double>(sorted.size());
        const double n = m + censoredCount;
        std::vector<double> values = sorted;
        if (censoredCount > 0) {
            const double p = m / n;
            const boost::math::normal normal;
            std::vector<double> q;
            for (size_t r = 1; r <= sorted.size(); ++r)
                q.push_back(
                    boost::math::quantile(normal, (1.0 - p) + p * static_cast<double>(r) / (m + 1.0)));
            const auto [slope, intercept] = LogLine(q, sorted);
            for (int r = 1; r <= censoredCount; ++r)
                values.push_back(
                    std::exp(intercept +
                             slope * boost::math::quantile(normal, (1.0 - p) * r / (censoredCount + 1.0))));
            std::sort(values.begin(), values.end());
        }
        ExpectRosFigures(s, values, 1e-12);
    }
}

// ROS with several limits, between the detects and below them, on a selection large enough to be split
// over threads, against the Helsel–Cohn method written out per result: the detects' and the censored
// results' normal scores are computed in one go and must land in their own bands.
TEST(CensoredStatistics, RosWithSeveralLimitsEqualsTheMethodPerResult) {
    std::mt19937 random(23);
    std::lognormal_distribution<double> lognormal(0.0, 0.8);
    std::vector<double> detects;
    for (int i = 0; i < 30000; ++i)
        detects.push_back(0.5 + std::round(lognormal(random) * 100.0) / 100.0);
    const std::map<double, int> censoredAt{{0.8, 20000}, {1.2, 15000}, {2.0, 9000}};
    std::vector<double> limits;
    for (const auto& [limit, count] : censoredAt)
        limits.insert(limits.end(), static_cast<size_t>(count), limit);
    std::shuffle(limits.begin(), limits.end(), random);
    const TCensoredStatistics s = CensoredStatisticsOfValues(detects, limits, 0.0);
    ASSERT_TRUE(s.Ros);

    std::vector<double> sorted = detects;
    std::sort(sorted.begin(), sorted.end());
    // The bands: a limit 0 first (detects lie below 0.8), then each limit.
    std::vector<double> bandLimit{0.0};
    for (const auto& entry : censoredAt)
        bandLimit.push_back(entry.first);
    const size_t bands = bandLimit.size();
    std::vector<double> a(bands), b(bands), c(bands), p(bands + 1, 0.0);
    for (size_t i = 0; i < bands; ++i) {
        const double upper = i + 1 < bands ? bandLimit[i + 1] : INFINITY;
        for (double x : sorted) {
            a[i] += x >= bandLimit[i] && x < upper ? 1.0 : 0.0;
            b[i] += x < bandLimit[i] ? 1.0 : 0.0;
        }
        for (const auto& [limit, count] : censoredAt) {
            b[i] += limit <= bandLimit[i] ? count : 0.0;
            c[i] += limit == bandLimit[i] ? count : 0.0;
        }
    }
    for (size_t i = bands; i-- > 0;)
        p[i] = p[i + 1] + a[i] / (a[i] + b[i]) * (1.0 - p[i + 1]);
    const boost::math::normal normal;
    std::vector<double> q;
    for (size_t i = 0; i < bands; ++i)
        for (int r = 1; r <= static_cast<int>(a[i]); ++r)
            q.push_back(boost::math::quantile(normal, (1.0 - p[i]) + (p[i] - p[i + 1]) * r / (a[i] + 1.0)));
    ASSERT_EQ(q.size(), sorted.size());
    const auto [slope, intercept] = LogLine(q, sorted);
    std::vector<double> values = sorted;
    for (size_t i = 0; i < bands; ++i)
        for (int r = 1; r <= static_cast<int>(c[i]); ++r)
            values.push_back(
                std::exp(intercept + slope * boost::math::quantile(normal, (1.0 - p[i]) * r / (c[i] + 1.0))));
    std::sort(values.begin(), values.end());
    ExpectRosFigures(s, values, 1e-9);
    // The same sample again, with the threads kept from the first call: the same figures to the bit.
    const TCensoredStatistics again = CensoredStatisticsOfValues(detects, limits, 0.0);
    EXPECT_EQ(std::bit_cast<uint64_t>(again.Ros->Mean), std::bit_cast<uint64_t>(s.Ros->Mean));
    EXPECT_EQ(std::bit_cast<uint64_t>(again.Ros->Sd), std::bit_cast<uint64_t>(s.Ros->Sd));
}

// The one-sided bounds solved independently: the upper bound p where P(X <= x | n, p) = alpha and the
// lower bound where P(X >= x | n, p) = alpha, by bisection on the binomial distribution.
double SolveBinomial(int64_t aX, int64_t aN, bool aUpper) {
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double p = 0.5 * (low + high);
        const boost::math::binomial binomial(static_cast<double>(aN), p);
        const double tail = aUpper ? boost::math::cdf(binomial, static_cast<double>(aX))
                                   : 1.0 - boost::math::cdf(binomial, static_cast<double>(aX - 1));
        // The lower tail falls as p grows, the upper tail rises.
        if ((tail > 0.05) == aUpper)
            low = p;
        else
            high = p;
    }
    return 0.5 * (low + high);
}

// The lognormal fit on random samples with several limits where every result enters the likelihood on
// its own: there the gradient of the log-likelihood, written out per result, vanishes, and moving either
// parameter lowers the likelihood.
TEST(CensoredStatistics, LognormalFitMaximisesTheLikelihoodPerResult) {
    std::mt19937 random(7);
    std::normal_distribution<double> logValue(-2.0, 1.1);
    const boost::math::normal normal;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        const int n = 40 + static_cast<int>(random() % 4000);
        const double limitsAt[] = {0.03, 0.08, 0.2};
        std::vector<double> detects, limits;
        for (int i = 0; i < n; ++i) {
            const double x = std::round(std::exp(logValue(random)) * 1000.0) / 1000.0 + 0.001;
            const double limit = limitsAt[random() % 3];
            (x < limit ? limits : detects).push_back(x < limit ? limit : x);
        }
        const auto fit = CensoredLognormalMle(TCensoredSample::FromValues(detects, limits));
        ASSERT_TRUE(std::holds_alternative<TLognormalFit>(fit));
        const double mu = std::get<TLognormalFit>(fit).MeanLog;
        const double sigma = std::get<TLognormalFit>(fit).SdLog;
        const auto logLikelihood = [&](double aMu, double aSigma) {
            double value = 0.0;
            for (double x : detects)
                value += std::log(boost::math::pdf(normal, (std::log(x) - aMu) / aSigma) / aSigma);
            for (double limit : limits)
                value += std::log(boost::math::cdf(normal, (std::log(limit) - aMu) / aSigma));
            return value;
        };
        double gMu = 0.0, gSigma = 0.0;
        for (double x : detects) {
            const double z = (std::log(x) - mu) / sigma;
            gMu += z / sigma;
            gSigma += (z * z - 1.0) / sigma;
        }
        for (double limit : limits) {
            const double z = (std::log(limit) - mu) / sigma;
            const double h = boost::math::pdf(normal, z) / boost::math::cdf(normal, z);
            gMu -= h / sigma;
            gSigma -= h * z / sigma;
        }
        EXPECT_LT(std::fabs(gMu), 1e-7 * n);
        EXPECT_LT(std::fabs(gSigma), 1e-7 * n);
        const double best = logLikelihood(mu, sigma);
        for (const auto& [dMu, dSigma] : {std::pair{1e-4, 0.0}, {-1e-4, 0.0}, {0.0, 1e-4}, {0.0, -1e-4}})
            EXPECT_LT(logLikelihood(mu + dMu, sigma + dSigma), best);
    }
}

TEST(CensoredStatistics, ClopperPearsonOneSidedBounds) {
    EXPECT_NEAR(ClopperPearsonOneSided(0, 14).Upper, 0.1926362, 5e-8);
    const struct {
        int64_t X, N;
    } cases[] = {{0, 14}, {3, 14}, {13, 14}, {14, 14}, {1, 1}, {5, 100}, {50, 100}, {0, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << " of " << c.N);
        const TProportionBounds bounds = ClopperPearsonOneSided(c.X, c.N);
        EXPECT_NEAR(bounds.Upper, c.X == c.N ? 1.0 : SolveBinomial(c.X, c.N, true), 1e-9);
        EXPECT_NEAR(bounds.Lower, c.X == 0 ? 0.0 : SolveBinomial(c.X, c.N, false), 1e-9);
    }
}

TEST(CensoredStatistics, KaplanMeierWithoutCensoringIsThePlainSample) {
    std::vector<double> detects = {0.3, 1.2, 1.2, 4.0, 0.05, 7.5, 2.2};
    const std::vector<double> values = detects;
    std::vector<double> limits;
    const TKaplanMeier km = KaplanMeier(TCensoredSample::FromValues(detects, limits));
    const double n = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    double squares = 0.0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    ASSERT_TRUE(km.Moments);
    EXPECT_NEAR(km.Moments->Mean, mean, 1e-12);
    // The Kaplan–Meier deviation weighs by the estimated probabilities: the deviation with n in the
    // denominator.
    EXPECT_NEAR(km.Moments->Sd, std::sqrt(squares / n), 1e-12);
    // The standard error is then that of the plain mean, s / sqrt(n) with n - 1 in s.
    EXPECT_NEAR(km.Moments->Se, std::sqrt(squares / (n - 1.0) / n), 1e-12);
    EXPECT_EQ(km.FBelowLowest, 0.0);
}

// Efron's redistribute-to-the-left: every result starts with 1/n; from the highest limit down, each
// result "< L" hands its mass in equal parts to the results below L. F(x) is then 1 minus the mass of
// the detects above x.
TEST(CensoredStatistics, KaplanMeierMatchesRedistributionToTheLeft) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + static_cast<int>(random() % 12);
        struct TResult {
            double Value;
            bool Censored;
            double Mass;
        };
        std::vector<TResult> results;
        // Few distinct values, so that ties between detects, limits and both are common.
        for (int i = 0; i < n; ++i)
            results.push_back({1.0 + static_cast<double>(random() % 6), random() % 3 == 0, 1.0 / n});
        std::sort(results.begin(), results.end(),
                  [](const TResult& a, const TResult& b) { return a.Value > b.Value; });
        for (TResult& censored : results) {
            if (!censored.Censored)
                continue;
            int below = 0;
            for (const TResult& other : results)
                below += other.Value < censored.Value;
            if (below == 0)
                continue;
            for (TResult& other : results)
                if (other.Value < censored.Value)
                    other.Mass += censored.Mass / below;
            censored.Mass = 0.0;
        }

        std::vector<double> detects, limits;
        for (const TResult& r : results)
            (r.Censored ? limits : detects).push_back(r.Value);
        const TKaplanMeier km = KaplanMeier(TCensoredSample::FromValues(detects, limits));
        SCOPED_TRACE(trial);
        double placed = 0.0;
        for (const TResult& r : results)
            placed += r.Censored ? 0.0 : r.Mass;
        EXPECT_NEAR(km.FBelowLowest, 1.0 - placed, 1e-12);
        for (const TKaplanMeier::TStep& step : km.Steps) {
            double above = 0.0;
            for (const TResult& r : results)
                if (!r.Censored && r.Value > step.Value)
                    above += r.Mass;
            EXPECT_NEAR(step.F, 1.0 - above, 1e-12) << "at " << step.Value;
        }
    }
}

TEST(CensoredStatistics, KaplanMeierPercentiles) {
    // 2 of 4 results below 1 and a detect at 1 then 2, 3: F(1) = 0.6, below 1 lies 0.4.
    std::vector<double> detects = {1, 2, 3};
    std::vector<double> limits = {1, 1};
    const TKaplanMeier km = KaplanMeier(TCensoredSample::FromValues(detects, limits));
    ASSERT_NEAR(km.FBelowLowest, 0.4, 1e-12);
    const struct {
        double P;
        double Value;
        bool Below;
    } cases[] = {{0.3, 1, true},  {0.4, 1, false}, {0.5, 1, false}, {0.6, 1, false},
                 {0.7, 2, false}, {0.8, 2, false}, {0.95, 3, false}};
    for (const auto& c : cases) {
        const TCensoredPercentile percentile = KaplanMeierPercentile(km, c.P);
        EXPECT_EQ(percentile.Value, c.Value) << c.P;
        EXPECT_EQ(percentile.Below, c.Below) << c.P;
    }
}

// Selections through the store, as the window and the command read them.
using Value = MemoryDataSource::Value;
constexpr int64_t StofA = 10;

class CensoredSelectionTest : public testing::Test {
protected:
    // A fresh store over aValues alone.
    TCensoredStatistics Figures(const std::vector<Value>& aValues, double aReference = 0.1) {
        FStore.reset();
        FDB = std::make_unique<MemoryDataSource>();
        FDB->AddValues(StofA, aValues);
        FStore = std::make_unique<TMeetWaardenCached>(FDB.get());
        FStore->AddSelectionStof(StofA);
        FStore->SetPutTypeSelection(0);
        FStore->ApplySelection();
        return CensoredStatistics(*FStore, aReference);
    }
    // Every cell of the table as the window shows it.
    static QStringList Texts(const TCensoredStatistics& aStatistics) {
        QStringList texts;
        for (const TCensoredRow& row : CensoredStatisticsTable(aStatistics).Rows)
            for (const TCensoredCell& cell : row.Cells)
                texts << CensoredCellText(cell, 4);
        return texts;
    }
    static void ExpectNoBadNumbers(const TCensoredStatistics& aStatistics) {
        for (const QString& text : Texts(aStatistics)) {
            EXPECT_FALSE(text.contains(QLatin1String("nan"), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("inf"), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    static QString Remark(const TCensoredStatistics& aStatistics, int aMethod) {
        for (const TCensoredRow& row : CensoredStatisticsTable(aStatistics).Rows)
            if (QLatin1String(row.Key) == QLatin1String("remark"))
                return row.Cells[aMethod].Text;
        return {};
    }
    static Value V(int64_t aPut, int64_t aMonster, double aValue, const char* aCode = "V") {
        return {.PutID = aPut,
                .BuisID = aPut * 10,
                .MonsterID = aMonster,
                .Concentratie = aValue,
                .Code = QString::fromLatin1(aCode)};
    }
    std::unique_ptr<MemoryDataSource> FDB;
    std::unique_ptr<TMeetWaardenCached> FStore;
};

TEST_F(CensoredSelectionTest, CountsAndReferenceFigures) {
    // Wells 1-4; a detect above 0.1 in wells 1 and 3; a limit 0.2 above the reference in well 4.
    const TCensoredStatistics s =
        Figures({V(1, 1, 0.5), V(1, 2, 0.02), V(2, 3, 0.01, "D"), V(2, 4, 0.05, "Q"), V(3, 5, 0.3),
                 V(3, 6, 0.04), V(4, 7, 0.2, "R"), V(4, 8, 0.01, "D")});
    EXPECT_EQ(s.Records, 8);
    EXPECT_EQ(s.Detects, 4);
    EXPECT_EQ(s.CensoredByType, (std::array<int64_t, 3>{2, 1, 1}));
    EXPECT_EQ(s.DistinctLimits, 3);
    EXPECT_EQ(s.LowestLimit, 0.01);
    EXPECT_EQ(s.HighestLimit, 0.2);
    ASSERT_TRUE(s.Exceedance);
    const TCensoredExceedance& e = *s.Exceedance;
    // 2 detects above 0.1 of 8; the result "< 0.2" may lie above or below.
    EXPECT_DOUBLE_EQ(e.ShareLower, 2.0 / 8.0);
    EXPECT_DOUBLE_EQ(e.ShareUpper, 3.0 / 8.0);
    EXPECT_EQ(e.WellsAbove, 2);
    EXPECT_EQ(e.Wells, 4);
    ASSERT_TRUE(e.WellBounds);
    EXPECT_NEAR(e.WellBounds->Upper, SolveBinomial(2, 4, true), 1e-9);
    EXPECT_EQ(e.TubesAbove, 2);
    EXPECT_EQ(e.Tubes, 4);
    EXPECT_EQ(e.NotAssessable, 1);
    // Limits above 0.03: 0.05 and 0.2.
    EXPECT_EQ(e.LimitsAbovePerformance, 2);
    const QStringList texts = Texts(s);
    EXPECT_TRUE(texts.contains(QStringLiteral("25.0 – 37.5 %")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("2 of 4 (50.0 %)")));
}

TEST_F(CensoredSelectionTest, AwkwardSelectionsGiveTextsNotNumbers) {
    const struct {
        const char* Name;
        std::vector<Value> Values;
        bool KaplanMeierMean;
        bool Ros;
        bool Lognormal;
    } cases[] = {
        {"no records", {}, false, false, false},
        {"one record", {V(1, 1, 0.2)}, false, false, false},
        {"one detect", {V(1, 1, 0.2), V(1, 2, 0.1, "D"), V(2, 3, 0.05, "R")}, false, false, false},
        {"all censored", {V(1, 1, 0.1, "D"), V(2, 2, 0.05, "Q"), V(3, 3, 0.2, "R")}, false, false, false},
        {"zero and negative",
         {V(1, 1, 0.0), V(1, 2, -0.3), V(2, 3, 0.0, "D"), V(2, 4, 0.2), V(3, 5, 0.4)},
         true,
         false,
         true},
        {"limit above every detect",
         {V(1, 1, 0.02), V(1, 2, 0.03), V(2, 3, 0.04), V(2, 4, 50.0, "D"), V(3, 5, 80.0, "R")},
         true,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCensoredStatistics s = Figures(c.Values);
        ExpectNoBadNumbers(s);
        EXPECT_EQ(s.KaplanMeier.Moments.has_value(), c.KaplanMeierMean);
        EXPECT_EQ(s.Ros.has_value(), c.Ros);
        EXPECT_EQ(std::holds_alternative<TLognormalFit>(s.Lognormal), c.Lognormal);
        if (!c.KaplanMeierMean) {
            EXPECT_FALSE(Remark(s, 0).isEmpty());
        }
    }
}

TEST_F(CensoredSelectionTest, AllCensoredPercentilesLieBelowTheHighestLimit) {
    const TCensoredStatistics s = Figures({V(1, 1, 0.1, "D"), V(2, 2, 0.05, "Q"), V(3, 3, 0.2, "R")});
    const QStringList texts = Texts(s);
    EXPECT_EQ(texts.count(QStringLiteral("< 0.2000")), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.Exceedance->ShareLower, 0.0);
    EXPECT_TRUE(texts.contains(QStringLiteral("≤ 33.3 %")));
}

TEST_F(CensoredSelectionTest, LimitsAboveEveryDetect) {
    const TCensoredStatistics s = Figures(
        {V(1, 1, 0.02), V(1, 2, 0.03), V(2, 3, 0.04), V(2, 4, 0.05), V(3, 5, 50.0, "D"), V(3, 6, 80.0, "R")});
    // Kaplan–Meier spreads those results over every detect below their limit, like the detects
    // themselves; ROS leaves them out and says so.
    EXPECT_EQ(s.KaplanMeier.FBelowLowest, 0.0);
    EXPECT_NEAR(s.KaplanMeier.Steps[0].F, 0.25, 1e-12);
    ASSERT_TRUE(s.Ros);
    EXPECT_EQ(s.Ros->DroppedLimits, 2);
    EXPECT_EQ(s.Ros->Count, 4);
    EXPECT_TRUE(Remark(s, 1).contains(QLatin1String("2 results")));
    const TCensoredPercentile p50 = KaplanMeierPercentile(s.KaplanMeier, 0.5);
    EXPECT_EQ(p50.Value, 0.03);
}

TEST_F(CensoredSelectionTest, ThousandsOfTiesAreCountedOnce) {
    std::vector<Value> values;
    int64_t monster = 0;
    for (int i = 0; i < 3000; ++i) {
        values.push_back(V(1 + i % 50, ++monster, 0.1, "D"));
        values.push_back(V(1 + i % 50, ++monster, i % 2 ? 0.3 : 0.2));
    }
    const TCensoredStatistics s = Figures(values, 0.25);
    EXPECT_EQ(s.Records, 6000);
    EXPECT_EQ(s.DistinctLimits, 1);
    ASSERT_EQ(s.KaplanMeier.Steps.size(), 2u);
    EXPECT_NEAR(s.KaplanMeier.Steps[0].F, 0.75, 1e-12);
    ASSERT_TRUE(s.KaplanMeier.Moments);
    // Half the results at 0.1 (placed on 0.2), a quarter each at 0.2 and 0.3.
    EXPECT_NEAR(s.KaplanMeier.Moments->Mean, 0.75 * 0.2 + 0.25 * 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(s.Exceedance->ShareLower, 0.25);
    EXPECT_DOUBLE_EQ(s.Exceedance->ShareUpper, 0.25);
    EXPECT_TRUE(std::holds_alternative<TLognormalFit>(s.Lognormal));
    ExpectNoBadNumbers(s);
}

} // namespace
