/*
 * Fills in the censored results of a sample from a line fitted to its detects, then summarises
 * detects and fill-ins together. Limits are grouped into bands that give every result a plotting
 * position; the detects' positions become normal scores, and ln x is regressed on them. The line
 * is read only at the censored positions, while detects keep their measured values. Detects must
 * be in ascending order throughout, because scores are matched to them by index.
 */
#include "RegressionOnOrderStatistics.h"

#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The limits' part of the Helsel–Cohn plotting positions: per limit L_i (ascending, with a limit 0 in
// front when detects lie below the lowest limit) A_i detects in [L_i, L_i+1), B_i results below L_i
// (censored ones at L_i included), C_i results censored at L_i, and P_i the probability of exceeding L_i.
struct TLimitBand {
    double Limit;
    int64_t A = 0;
    int64_t B = 0;
    int64_t C = 0;
    double P = 0.0;
};

// Both lists must be ascending and not empty. Detects 1, 3, 5 and one result below 2 give a band
// at 0 with A = 1, B = 0 and a band at 2 with A = 2, B = 2; P is then 0.5 for the upper band and
// 0.5 + 1 * 0.5 = 1 for the lower.
std::vector<TLimitBand> LimitBands(const std::vector<TCensoredLevel>& aDetects,
                                   const std::vector<TCensoredLevel>& aLimits) {
    std::vector<TLimitBand> bands;
    if (aDetects.front().Value < aLimits.front().Value)
        bands.push_back({0.0});
    for (const TCensoredLevel& limit : aLimits)
        bands.push_back({limit.Value, 0, 0, limit.Count});

    // One merge pass over the sorted levels fills A and B.
    size_t detect = 0;
    size_t limit = 0;
    int64_t detectsBelow = 0;
    int64_t censoredAtOrBelow = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        // Detects compare with < and limits with <=, so a detect equal to a limit counts in A,
        // above it, while the results censored there count in B.
        while (detect < aDetects.size() && aDetects[detect].Value < bands[i].Limit)
            detectsBelow += aDetects[detect++].Count;
        while (limit < aLimits.size() && aLimits[limit].Value <= bands[i].Limit)
            censoredAtOrBelow += aLimits[limit++].Count;
        bands[i].B = detectsBelow + censoredAtOrBelow;
        const double upper = i + 1 < bands.size() ? bands[i + 1].Limit : INFINITY;
        // k runs ahead without moving detect, so the next band still adds these detects to
        // detectsBelow.
        for (size_t k = detect; k < aDetects.size() && aDetects[k].Value < upper; ++k)
            bands[i].A += aDetects[k].Count;
    }
    double pAbove = 0.0;
    // Runs from the highest limit down, as each P builds on the one above it, starting from 0
    // beyond the last band.
    for (size_t i = bands.size(); i-- > 0;) {
        const TLimitBand& band = bands[i];
        if (band.A + band.B > 0)
            pAbove += static_cast<double>(band.A) / static_cast<double>(band.A + band.B) * (1.0 - pAbove);
        bands[i].P = pAbove;
    }
    return bands;
}

struct TLine {
    double Intercept;
    double Slope;
};

} // namespace

// Interpolates linearly between order statistics at the 0-based rank (n - 1) * p: five values and
// p = 0.9 give rank 3.6, so 0.6 of the way from the fourth to the fifth. The vector must not be
// empty, and its order is changed.
double OrderStatisticPercentile(std::vector<double>& aValues, double aP) {
    const double h = static_cast<double>(aValues.size() - 1) * aP;
    const auto lowerIndex = static_cast<size_t>(std::floor(h));
    std::nth_element(aValues.begin(), aValues.begin() + lowerIndex, aValues.end());
    const double lower = aValues[lowerIndex];
    if (lowerIndex + 1 >= aValues.size())
        return lower;
    // After nth_element nothing behind lowerIndex is smaller than the value there, so the minimum
    // of that part is the next order statistic.
    const double upper = *std::min_element(aValues.begin() + lowerIndex + 1, aValues.end());
    return lower + (h - static_cast<double>(lowerIndex)) * (upper - lower);
}

std::optional<TRegressionOnOrderStatistics> RegressionOnOrderStatistics(const TCensoredSample& aSample) {
    const auto& detects = aSample.Detects;
    if (aSample.DetectCount() < MinDetectsForRos)
        return std::nullopt;
    const double highestDetect = detects.back().Value;
    std::vector<TCensoredLevel> limits;
    int64_t dropped = 0;
    for (const TCensoredLevel& limit : aSample.Limits) {
        // No detect reaches such a limit, so its results are left out of n and of the figures and
        // only counted as dropped. A limit equal to the highest detect stays.
        if (limit.Value > highestDetect)
            dropped += limit.Count;
        else
            limits.push_back(limit);
    }

    const boost::math::normal normal;
    const int64_t m = aSample.DetectCount();
    int64_t censored = 0;
    for (const TCensoredLevel& limit : limits)
        censored += limit.Count;
    const int64_t n = m + censored;

    // The plotting position of every detect in ascending order, then the least-squares line of ln x on
    // the normal score.
    std::vector<double> scores;
    scores.reserve(static_cast<size_t>(m));
    std::vector<TLimitBand> bands;
    // bands stays empty in this branch, so no values are filled in further down.
    if (censored == 0) {
        // Without censoring the ordinary positions (i - a) / (n + 1 - 2a) of R's ppoints.
        const double a = n <= 10 ? 3.0 / 8.0 : 0.5;
        for (int64_t i = 1; i <= n; ++i)
            scores.push_back((static_cast<double>(i) - a) / (static_cast<double>(n) + 1.0 - 2.0 * a));
    } else {
        bands = LimitBands(detects, limits);
        // The detects of a band are spread evenly between 1 - P of this band and 1 - P of the
        // next. Dividing by A + 1 keeps them off both ends, where the normal quantile is infinite.
        // In the example at LimitBands, detect 1 gets 0.25, and detects 3 and 5 get 0.667 and
        // 0.833.
        for (size_t i = 0; i < bands.size(); ++i) {
            const double next = i + 1 < bands.size() ? bands[i + 1].P : 0.0;
            for (int64_t r = 1; r <= bands[i].A; ++r)
                scores.push_back((1.0 - bands[i].P) + (bands[i].P - next) * static_cast<double>(r) /
                                                          static_cast<double>(bands[i].A + 1));
        }
    }
    double sumQ = 0.0, sumY = 0.0;
    {
        // k counts single results, not levels, so tied detects each use their own score. Scores
        // turn from probabilities into normal quantiles in place, and detects must be above 0 for
        // the logarithm.
        size_t k = 0;
        for (const TCensoredLevel& detect : detects)
            for (int64_t c = 0; c < detect.Count; ++c, ++k) {
                scores[k] = boost::math::quantile(normal, scores[k]);
                sumQ += scores[k];
                sumY += std::log(detect.Value);
            }
    }
    const double meanQ = sumQ / static_cast<double>(m);
    const double meanY = sumY / static_cast<double>(m);
    double sqq = 0.0, sqy = 0.0;
    {
        size_t k = 0;
        for (const TCensoredLevel& detect : detects) {
            const double y = std::log(detect.Value) - meanY;
            for (int64_t c = 0; c < detect.Count; ++c, ++k) {
                const double q = scores[k] - meanQ;
                sqq += q * q;
                sqy += q * y;
            }
        }
    }
    // The plotting positions of the detects differ from each other, so sqq > 0 with two or more.
    const TLine line{meanY - sqy / sqq * meanQ, sqy / sqq};

    std::vector<double> values;
    values.reserve(static_cast<size_t>(n));
    for (const TCensoredLevel& detect : detects)
        values.insert(values.end(), static_cast<size_t>(detect.Count), detect.Value);
    // Results censored at one limit are spread evenly over the probability below it, 0 to 1 - P.
    // With P = 0.5 and C = 1 the position is 0.25, and the line turns its normal quantile into ln
    // x.
    for (const TLimitBand& band : bands)
        for (int64_t r = 1; r <= band.C; ++r) {
            const double position = (1.0 - band.P) * static_cast<double>(r) / static_cast<double>(band.C + 1);
            values.push_back(std::exp(line.Intercept + line.Slope * boost::math::quantile(normal, position)));
        }

    double sum = 0.0;
    for (double value : values)
        sum += value;
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (double value : values)
        squares += (value - mean) * (value - mean);

    TRegressionOnOrderStatistics ros{};
    ros.Mean = mean;
    ros.Sd = std::sqrt(squares / static_cast<double>(n - 1));
    // Each call reorders values, which does no harm as only their set matters from here on.
    ros.P50 = OrderStatisticPercentile(values, 0.50);
    ros.P90 = OrderStatisticPercentile(values, 0.90);
    ros.P95 = OrderStatisticPercentile(values, 0.95);
    ros.Count = n;
    ros.DroppedLimits = dropped;
    // Judged on the whole sample, dropped limits included: 8 censored of 10 is not above 80 %, 9
    // of 10 is.
    ros.HighlyCensored =
        static_cast<double>(aSample.CensoredCount()) > 0.8 * static_cast<double>(aSample.Count());
    return ros;
}
