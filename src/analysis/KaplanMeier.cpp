#include "KaplanMeier.h"

#include <boost/math/distributions/students_t.hpp>

#include <cmath>

namespace {

// Differences in the 15th digit must not move a percentile off the step that reaches p.
constexpr double StepTolerance = 1e-12;

} // namespace

TKaplanMeier KaplanMeier(const TCensoredSample& aSample) {
    TKaplanMeier km;
    const auto& detects = aSample.Detects;
    const auto& limits = aSample.Limits;
    const size_t levels = detects.size();
    if (levels == 0)
        return km;

    // The risk set of detect level j: every detect at or below it and every limit at or below it.
    std::vector<double> risk(levels);
    {
        int64_t atOrBelow = 0;
        size_t limit = 0;
        for (size_t j = 0; j < levels; ++j) {
            atOrBelow += detects[j].Count;
            while (limit < limits.size() && limits[limit].Value <= detects[j].Value)
                atOrBelow += limits[limit++].Count;
            risk[j] = static_cast<double>(atOrBelow);
        }
    }

    // From the highest detect down: F(x_j) is the product of (1 - d/n) over the detects above x_j.
    km.Steps.resize(levels);
    double f = 1.0;
    for (size_t j = levels; j-- > 0;) {
        km.Steps[j] = {detects[j].Value, f};
        f *= 1.0 - static_cast<double>(detects[j].Count) / risk[j];
    }
    km.FBelowLowest = f;

    const int64_t m = aSample.DetectCount();
    const int64_t n = aSample.Count();
    if (m < MinDetectsForMoments)
        return km;

    // The jump at each detect; the lowest takes the mass below it too.
    const auto jump = [&](size_t j) {
        const double below = j == 0 ? 0.0 : km.Steps[j - 1].F;
        return km.Steps[j].F - below;
    };
    double mean = 0.0;
    for (size_t j = 0; j < levels; ++j)
        mean += jump(j) * km.Steps[j].Value;
    double variance = 0.0;
    for (size_t j = 0; j < levels; ++j) {
        const double d = km.Steps[j].Value - mean;
        variance += jump(j) * d * d;
    }

    // Var(mean) = sum over the detects j above the lowest of A_j^2 d_j / (n_j (n_j - d_j)), with A_j the
    // area under F between the lowest detect and x_j (the flipped form of the survival-curve area beyond
    // a death time in Klein and Moeschberger 2003, eq. 4.5.2).
    double area = 0.0;
    double varMean = 0.0;
    for (size_t j = 1; j < levels; ++j) {
        area += (km.Steps[j].Value - km.Steps[j - 1].Value) * km.Steps[j - 1].F;
        const double d = static_cast<double>(detects[j].Count);
        if (risk[j] > d)
            varMean += area * area * d / (risk[j] * (risk[j] - d));
    }
    const double se = std::sqrt(varMean * static_cast<double>(m) / static_cast<double>(m - 1));
    const boost::math::students_t t(static_cast<double>(n - 1));
    const double halfWidth = boost::math::quantile(t, 0.975) * se;
    km.Moments = TKaplanMeier::TMoments{mean, std::sqrt(variance), se, mean - halfWidth, mean + halfWidth};
    return km;
}

TCensoredPercentile KaplanMeierPercentile(const TKaplanMeier& aKM, double aP) {
    const double lowest = aKM.Steps.front().Value;
    if (aP < aKM.FBelowLowest - StepTolerance)
        return {lowest, true};
    for (const TKaplanMeier::TStep& step : aKM.Steps)
        if (step.F >= aP - StepTolerance)
            return {step.Value, false};
    return {aKM.Steps.back().Value, false};
}
