#include "TCensoredStatistics.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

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

} // namespace
