#include "NormalScoreSums.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The sums of the term rank by rank, in long double, from Boost's quantile at its default precision:
// reference[k] is the sum over ranks 1 … k, scale[k] the sum of the terms' magnitudes.
struct TPlainSums {
    std::vector<long double> Prefix;
    std::vector<long double> Scale;
};

TPlainSums PlainSums(const TPlottingPositions& aPositions, const TScoreTerm& aTerm) {
    const boost::math::normal normal;
    TPlainSums sums{{0.0L}, {0.0L}};
    for (int64_t r = 1; r <= aPositions.Count; ++r) {
        const double q = boost::math::quantile(normal, aPositions(r));
        const long double term = aTerm.Kind == TScoreTerm::Score          ? q
                                 : aTerm.Kind == TScoreTerm::SquaredScore ? static_cast<long double>(q) * q
                                                                          : std::exp(aTerm.A + aTerm.B * q);
        sums.Prefix.push_back(sums.Prefix.back() + term);
        sums.Scale.push_back(sums.Scale.back() + std::fabs(term));
    }
    return sums;
}

} // namespace

// The closed-form sums against the sums rank by rank on random runs of the three kinds ROS makes
// (censored results below a limit's probability, detects between two limits' probabilities, detects
// without censoring), for scores, squared scores and imputed values with rising and falling lines. The
// figures are printed to 7 digits at most; the sums must agree to 1e-13 of the terms' magnitudes.
TEST(RosScoreSums, ClosedFormEqualsTheSumRankByRank) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int smooth = 0;
    for (int round = 0; round < 18; ++round) {
        SCOPED_TRACE(round);
        const auto count = static_cast<int64_t>(std::exp(std::log(800.0) + unit(random) * std::log(150.0)));
        TPlottingPositions positions;
        positions.Count = count;
        positions.Divisor = static_cast<double>(count + 1);
        switch (round % 3) {
        case 0: // below a limit's probability
            positions.Span = 0.02 + 0.97 * unit(random);
            break;
        case 1: { // between two probabilities
            const double low = 0.95 * unit(random);
            positions.Base = low;
            positions.Span = (1.0 - low) * (0.05 + 0.95 * unit(random));
            break;
        }
        case 2: // ppoints
            positions.Shift = 0.5;
            positions.Divisor = static_cast<double>(count);
            break;
        }
        const double slope = -3.0 + 6.0 * unit(random);
        const double intercept = -6.0 + 7.0 * unit(random);
        for (const TScoreTerm& term : {TScoreTerm{TScoreTerm::Score}, TScoreTerm{TScoreTerm::SquaredScore},
                                       TScoreTerm{TScoreTerm::Exp, intercept, slope},
                                       TScoreTerm{TScoreTerm::Exp, 2 * intercept, 2 * slope}}) {
            SCOPED_TRACE(static_cast<int>(term.Kind));
            const TScoreSums sums(positions, term);
            smooth += sums.Smooth() ? 1 : 0;
            const TPlainSums plain = PlainSums(positions, term);
            std::vector<int64_t> ranks = {0,         1,           2,          37,        150,  400,
                                          count / 2, count - 400, count - 37, count - 1, count};
            for (int i = 0; i < 12; ++i)
                ranks.push_back(static_cast<int64_t>(unit(random) * static_cast<double>(count)));
            for (int64_t r : ranks) {
                r = std::clamp<int64_t>(r, 0, count);
                const auto k = static_cast<size_t>(r);
                EXPECT_NEAR(sums.Prefix(r), static_cast<double>(plain.Prefix[k]),
                            1e-13 * static_cast<double>(plain.Scale.back()))
                    << "rank " << r << " of " << count;
            }
        }
    }
    // Nearly every run is long enough for the closed form.
    EXPECT_GE(smooth, 60);
}

// A short run, or one whose every rank is steep, is summed rank by rank: the same numbers as a plain sum
// in the same order.
TEST(RosScoreSums, ShortRunsAreSummedRankByRank) {
    const TPlottingPositions positions{0.0, 0.3, 0.0, 501.0, 500};
    const TScoreSums sums(positions, {TScoreTerm::Exp, -1.0, 0.7});
    EXPECT_FALSE(sums.Smooth());
    double plain = 0.0;
    for (int64_t r = 1; r <= positions.Count; ++r)
        plain += std::exp(-1.0 + 0.7 * boost::math::quantile(boost::math::normal(), positions(r)));
    EXPECT_NEAR(sums.Total(), plain, 1e-14 * plain);
}
