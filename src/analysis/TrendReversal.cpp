/*
 * Searches a series for a rise followed by a fall in two independent ways and reports a reversal
 * only when both agree. TrendReversal first fits a line on either side of each allowed split with
 * LeastSquares and keeps the best pair that rises and then falls. Quadratic then fits one parabola
 * to the whole series and tests its squared term. The breakpoint and slopes stay filled in when
 * the parabola does not confirm them, so callers must look at Reversed for the verdict.
 */
#include "TrendReversal.h"

#include <boost/math/distributions/students_t.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double cSignificance = 0.05;

struct TLine {
    double Slope = 0;
    double Residuals = 0; // sum of squares
};

// Works from sums about the means. For x 0, 1, 2 and y 0, 1, 5 sxx is 2, sxy 5 and syy 14, so the
// slope is 2.5 and the residual sum 14 - 12.5 = 1.5.
TLine LeastSquares(std::span<const double> aX, std::span<const double> aY) {
    const auto n = static_cast<double>(aX.size());
    double meanX = 0, meanY = 0;
    for (size_t i = 0; i < aX.size(); ++i) {
        meanX += aX[i] / n;
        meanY += aY[i] / n;
    }
    double sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < aX.size(); ++i) {
        sxx += (aX[i] - meanX) * (aX[i] - meanX);
        sxy += (aX[i] - meanX) * (aY[i] - meanY);
        syy += (aY[i] - meanY) * (aY[i] - meanY);
    }
    // With all times equal there is no slope to find. The 0 returned fails the strict tests in
    // TrendReversal, so such a split is passed over.
    if (sxx <= 0)
        return {0, syy};
    // Rounding can bring the difference just below zero on a perfect line, hence the floor.
    return {sxy / sxx, std::max(0.0, syy - sxy * sxy / sxx)};
}

using TMatrix3 = std::array<std::array<double, 3>, 3>;

double Determinant(const TMatrix3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The quadratic a + b x + c x^2 by least squares on x centred at its mean (for a well-conditioned
// system), with the p of c. False when the times do not determine a quadratic.
bool Quadratic(std::span<const double> aTimes, std::span<const double> aValues, double& aVertex, double& aC,
               double& aP) {
    const size_t n = aTimes.size();
    double mean = 0;
    for (double t : aTimes)
        mean += t / static_cast<double>(n);
    // The normal equations: xtx collects X'X and xty X'y for the rows (1, x, x^2).
    TMatrix3 xtx{};
    std::array<double, 3> xty{};
    for (size_t i = 0; i < n; ++i) {
        const double x = aTimes[i] - mean;
        const std::array<double, 3> row = {1, x, x * x};
        for (int r = 0; r < 3; ++r) {
            xty[r] += row[r] * aValues[i];
            for (int c = 0; c < 3; ++c)
                xtx[r][c] += row[r] * row[c];
        }
    }
    const double det = Determinant(xtx);
    // The negated comparison also refuses a NaN determinant.
    if (!(std::abs(det) > 1e-12))
        return false;
    std::array<double, 3> coefficient{};
    // Cramer's rule: coefficient k is the determinant with column k replaced by X'y, over the
    // determinant of X'X.
    for (int k = 0; k < 3; ++k) {
        TMatrix3 replaced = xtx;
        for (int r = 0; r < 3; ++r)
            replaced[r][k] = xty[r];
        coefficient[k] = Determinant(replaced) / det;
    }
    double residuals = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = aTimes[i] - mean;
        const double e = aValues[i] - (coefficient[0] + coefficient[1] * x + coefficient[2] * x * x);
        residuals += e * e;
    }
    // The (2,2) element of the inverse of X'X: its cofactor over the determinant.
    const double inverse22 = (xtx[0][0] * xtx[1][1] - xtx[0][1] * xtx[1][0]) / det;
    // Needs more than three values, which the minimum checked in TrendReversal guarantees.
    const double degrees = static_cast<double>(n) - 3;
    const double se = std::sqrt(residuals / degrees * inverse22);
    aC = coefficient[2];
    if (aC == 0)
        return false;
    // The fit is in centred time, so the mean is added back: mean 2005, b = 1 and c = -0.25 put
    // the vertex at 2005 + 2 = 2007.
    aVertex = mean - coefficient[1] / (2 * aC);
    if (!(se > 0)) {
        aP = 0; // an exact parabola
        return true;
    }
    const boost::math::students_t distribution(degrees);
    aP = std::min(1.0, 2 * boost::math::cdf(boost::math::complement(distribution, std::abs(aC) / se)));
    return true;
}

} // namespace

TTrendReversal TrendReversal(std::span<const double> aTimes, std::span<const double> aValues) {
    TTrendReversal reversal;
    const auto n = static_cast<int32_t>(aTimes.size());
    if (n < cReversalMinValues || aValues.size() != aTimes.size())
        return reversal;
    double best = std::numeric_limits<double>::infinity();
    // split is the index of the first value of the falling part. Ten values allow only split 5;
    // twelve allow 5, 6 and 7.
    for (int32_t split = cReversalMinSide; split + cReversalMinSide <= n; ++split) {
        const TLine before = LeastSquares(aTimes.first(split), aValues.first(split));
        const TLine after = LeastSquares(aTimes.subspan(split), aValues.subspan(split));
        if (!(before.Slope > 0 && after.Slope < 0))
            continue;
        const double residuals = before.Residuals + after.Residuals;
        // Strictly smaller, so of equally good splits the earliest is kept.
        if (residuals < best) {
            best = residuals;
            reversal.BreakTime = aTimes[split];
            reversal.SlopeBefore = before.Slope;
            reversal.SlopeAfter = after.Slope;
        }
    }
    double c = 0;
    if (!Quadratic(aTimes, aValues, reversal.Vertex, c, reversal.PSquared)) {
        reversal.Vertex = 0;
        reversal.PSquared = 1;
        return reversal;
    }
    // best is still infinite when no split rose and then fell. A vertex on or beyond the first or
    // last time means that the parabola does not turn within the series.
    reversal.Reversed = std::isfinite(best) && c < 0 && reversal.PSquared <= cSignificance &&
                        reversal.Vertex > aTimes.front() && reversal.Vertex < aTimes.back();
    return reversal;
}
