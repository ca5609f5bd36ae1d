#include "CensoredKendall.h"

#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

int Sign(double aValue) {
    return (aValue > 0) - (aValue < 0);
}

// A thousandth of the smallest gap between distinct values: small enough to break a tie without
// changing any other order. 1 when all values are equal (then every offset keeps the order).
double TieOffset(std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    double gap = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < aValues.size(); ++i)
        if (aValues[i] > aValues[i - 1])
            gap = std::min(gap, aValues[i] - aValues[i - 1]);
    return std::isfinite(gap) ? gap / 1000 : 1.0;
}

// Sums over the runs of equal neighbours in aSequence (t the length of a run) of the terms of the tie
// correction: t(t-1)(2t+5), t(t-1)(t-2), t(t-1) and t-1.
struct TTieSums {
    double V1 = 0, V2 = 0, V3 = 0, V4 = 0;
};
TTieSums TieSums(const std::vector<double>& aSequence) {
    TTieSums sums;
    size_t i = 0;
    while (i < aSequence.size()) {
        size_t j = i + 1;
        while (j < aSequence.size() && aSequence[j] == aSequence[i])
            ++j;
        const double t = static_cast<double>(j - i);
        sums.V1 += t * (t - 1) * (2 * t + 5);
        sums.V2 += t * (t - 1) * (t - 2);
        sums.V3 += t * (t - 1);
        sums.V4 += t - 1;
        i = j;
    }
    return sums;
}

// The joint correction of ties in time (aX) and in value (aY) that the variance of S loses.
double TieCorrection(const TTieSums& aX, const TTieSums& aY, double aN) {
    double correction = (aX.V1 + aY.V1) / 18;
    if (aN > 2)
        correction -= aX.V2 * aY.V2 / (9 * aN * (aN - 1) * (aN - 2));
    correction -= aX.V3 * aY.V3 / (2 * aN * (aN - 1));
    return correction;
}

} // namespace

TCensoredKendall CensoredKendall(std::span<const TTrendObservation> aSeries) {
    const size_t n = aSeries.size();
    const double dn = static_cast<double>(n);
    std::vector<double> x(n), y(n);
    std::vector<bool> cy(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = aSeries[i].Time;
        cy[i] = aSeries[i].Censored;
    }
    const double delx = TieOffset(x);
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = aSeries[i].Value;
    const double dely = TieOffset(values);
    // A limit sits just below a detect of the same value: "< 1" is lower than 1.
    for (size_t i = 0; i < n; ++i)
        y[i] = aSeries[i].Value - (cy[i] ? dely : 0);

    // A pair counts when its order is certain: two detects, or a censored result whose limit lies at
    // or below the detect. Two censored results never count.
    double twiceS = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (cy[i] && cy[j])
                continue;
            const double dy = y[i] - y[j];
            if ((cy[i] && dy > 0) || (cy[j] && dy < 0))
                continue;
            twiceS += 2 * Sign(dy) * Sign(x[i] - x[j]);
        }
    TCensoredKendall result;
    result.S = twiceS / 2;
    result.Tau = twiceS / (dn * (dn - 1));

    // Ties in both directions: in time order, and in value order with the censored results after
    // the detects they tie.
    std::vector<size_t> byX(n), byY(n);
    std::iota(byX.begin(), byX.end(), 0);
    std::iota(byY.begin(), byY.end(), 0);
    std::stable_sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    std::stable_sort(byY.begin(), byY.end(), [&](size_t a, size_t b) { return y[a] < y[b]; });
    std::vector<double> dxx(n), dyy(n);
    std::vector<bool> dcy(n);
    for (size_t i = 0; i < n; ++i) {
        dxx[i] = x[byX[i]];
        dyy[i] = y[byY[i]];
        dcy[i] = cy[byY[i]];
    }

    // Ties among the censored results (detects and times spread apart).
    std::vector<double> seqX(n), seqY(n);
    for (size_t i = 0; i < n; ++i) {
        const double rank = static_cast<double>(i + 1);
        seqX[i] = dxx[i] - rank * delx;
        seqY[i] = dyy[i] - rank * (dcy[i] ? 0 : dely);
    }
    const TTieSums tiesXc = TieSums(seqX);
    const TTieSums tiesYc = TieSums(seqY);
    const double delc = TieCorrection(tiesXc, tiesYc, dn);

    // Ties between censored results and the values below them.
    double censoredRanks = 0;
    for (size_t i = 0; i < n; ++i)
        if (dcy[i])
            censoredRanks += static_cast<double>(i);
    const TTieSums tiesXuc{};
    TTieSums tiesYuc;
    tiesYuc.V1 = censoredRanks * 18;
    tiesYuc.V3 = censoredRanks * 2;
    const double deluc = TieCorrection(tiesXuc, tiesYuc, dn) - (tiesXc.V4 + tiesYc.V4);

    // Ties among the detects and among the times.
    for (size_t i = 0; i < n; ++i)
        seqY[i] = dyy[i] - static_cast<double>(i + 1) * (dcy[i] ? dely : 0);
    const double delu = TieCorrection(TieSums(dxx), TieSums(seqY), dn);

    result.VarS = dn * (dn - 1) * (2 * dn + 5) / 18 - delc - deluc - delu;
    return result;
}

double KendallP(double aS, double aVarS) {
    if (aS == 0)
        return 1.0;
    const double z = (std::abs(aS) - 1) / std::sqrt(aVarS);
    return std::min(1.0, 2 * boost::math::cdf(boost::math::complement(boost::math::normal(), z)));
}
