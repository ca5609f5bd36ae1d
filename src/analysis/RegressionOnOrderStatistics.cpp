#include "RegressionOnOrderStatistics.h"

#include "DoubleNormal.h"
#include "ParallelChunks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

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
        while (detect < aDetects.size() && aDetects[detect].Value < bands[i].Limit)
            detectsBelow += aDetects[detect++].Count;
        while (limit < aLimits.size() && aLimits[limit].Value <= bands[i].Limit)
            censoredAtOrBelow += aLimits[limit++].Count;
        bands[i].B = detectsBelow + censoredAtOrBelow;
        const double upper = i + 1 < bands.size() ? bands[i + 1].Limit : INFINITY;
        for (size_t k = detect; k < aDetects.size() && aDetects[k].Value < upper; ++k)
            bands[i].A += aDetects[k].Count;
    }
    double pAbove = 0.0;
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

// Sets aValues[i] = aValueOf(i) for every i, spread over a few threads when there is enough of it:
// every result has its own plotting position and so its own normal quantile, which is most of the
// method's time on a large selection. Each element is computed alone, so the figures are the same
// whatever the split.
template <class TValueOf> void FillInParallel(std::vector<double>& aValues, const TValueOf& aValueOf) {
    ParallelChunks(aValues.size(), 8192, [&](size_t aBegin, size_t aEnd, size_t) {
        for (size_t i = aBegin; i < aEnd; ++i)
            aValues[i] = aValueOf(i);
    });
}

// Sets the elements of runs laid end to end in aValues (run j from aStarts[j] to aStarts[j + 1]) to
// aValueOf(j, r), r counting from 1 along the run, over a few threads as FillInParallel. Each part finds
// its first run once and walks on from there, so many short runs cost no search per element.
template <class TValueOf>
void FillRunsInParallel(std::vector<double>& aValues, const std::vector<size_t>& aStarts,
                        const TValueOf& aValueOf) {
    aValues.resize(aStarts.back());
    ParallelChunks(aValues.size(), 8192, [&](size_t aBegin, size_t aEnd, size_t) {
        if (aBegin == aEnd)
            return;
        auto run = static_cast<size_t>(std::upper_bound(aStarts.begin(), aStarts.end(), aBegin) -
                                       aStarts.begin() - 1);
        for (size_t i = aBegin; i < aEnd; ++i) {
            while (aStarts[run + 1] <= i)
                ++run;
            aValues[i] = aValueOf(run, static_cast<int64_t>(i - aStarts[run] + 1));
        }
    });
}

// The sum of aTerm(v) over aValues in four lanes, so that the additions do not wait for each other.
template <class TTerm> double SumOf(std::span<const double> aValues, const TTerm& aTerm) {
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    const size_t n = aValues.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t lane = 0; lane < 4; ++lane)
            lanes[lane] += aTerm(aValues[i + lane]);
    for (; i < n; ++i)
        lanes[0] += aTerm(aValues[i]);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The order statistic at a 0-based rank of the detects (levels) together with runs of imputed values,
// each ascending. It is an element of one of these pieces, and the smallest element e of any piece with
// more than aRank values at or below e; so a bisection in each piece, each step counting through the
// pieces, finds it without merging them (the runs of the limits interleave value by value).
double OrderStatistic(const std::vector<TCensoredLevel>& aDetects,
                      const std::vector<int64_t>& aDetectsAtOrBelow,
                      const std::vector<std::span<const double>>& aRuns, int64_t aRank) {
    const auto atOrBelow = [&](double aValue) {
        const auto level =
            std::upper_bound(aDetects.begin(), aDetects.end(), aValue,
                             [](double aV, const TCensoredLevel& aL) { return aV < aL.Value; });
        int64_t count = level == aDetects.begin()
                            ? 0
                            : aDetectsAtOrBelow[static_cast<size_t>(level - aDetects.begin() - 1)];
        for (const std::span<const double> run : aRuns)
            count += std::upper_bound(run.begin(), run.end(), aValue) - run.begin();
        return count;
    };
    double best = INFINITY;
    const auto search = [&](size_t aSize, const auto& aValueAt) {
        size_t low = 0, high = aSize; // the first element with more than aRank values at or below it
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (atOrBelow(aValueAt(middle)) > aRank)
                high = middle;
            else
                low = middle + 1;
        }
        if (low < aSize)
            best = std::min(best, aValueAt(low));
    };
    search(aDetects.size(), [&](size_t aI) { return aDetects[aI].Value; });
    for (const std::span<const double> run : aRuns)
        search(run.size(), [&](size_t aI) { return run[aI]; });
    return best;
}

} // namespace

std::optional<TRegressionOnOrderStatistics> RegressionOnOrderStatistics(const TCensoredSample& aSample) {
    const auto& detects = aSample.Detects;
    if (aSample.DetectCount() < MinDetectsForRos)
        return std::nullopt;
    const double highestDetect = detects.back().Value;
    std::vector<TCensoredLevel> limits;
    int64_t dropped = 0;
    for (const TCensoredLevel& limit : aSample.Limits) {
        if (limit.Value > highestDetect)
            dropped += limit.Count;
        else
            limits.push_back(limit);
    }

    const int64_t m = aSample.DetectCount();
    int64_t censored = 0;
    for (const TCensoredLevel& limit : limits)
        censored += limit.Count;
    const int64_t n = m + censored;

    // The plotting position of every detect in ascending order, then the least-squares line of ln x on
    // the normal score. Each detect has its own position, so this part goes per result. The normal
    // scores of the censored results do not depend on the line, so they are taken in the same go as
    // the detects' (one array: the detects' scores, then one run per limit), and only their values
    // wait for it.
    std::vector<double> quantiles;
    std::vector<TLimitBand> bands;
    std::vector<size_t> starts{0};
    std::vector<const TLimitBand*> imputedBands;
    if (censored == 0) {
        // Without censoring the ordinary positions (i - a) / (n + 1 - 2a) of R's ppoints.
        const double a = n <= 10 ? 3.0 / 8.0 : 0.5;
        quantiles.resize(static_cast<size_t>(m));
        FillInParallel(quantiles, [&](size_t aK) {
            return NormalQuantile((static_cast<double>(aK + 1) - a) /
                                  (static_cast<double>(n) + 1.0 - 2.0 * a));
        });
    } else {
        // The detects of a band are spaced evenly between its probability and the next one's; the
        // censored results of a limit evenly below its probability.
        bands = LimitBands(detects, limits);
        for (const TLimitBand& band : bands)
            starts.push_back(starts.back() + static_cast<size_t>(band.A));
        for (const TLimitBand& band : bands)
            if (band.C > 0) {
                imputedBands.push_back(&band);
                starts.push_back(starts.back() + static_cast<size_t>(band.C));
            }
        FillRunsInParallel(quantiles, starts, [&](size_t aRun, int64_t aR) {
            if (aRun < bands.size()) {
                const TLimitBand& band = bands[aRun];
                const double next = aRun + 1 < bands.size() ? bands[aRun + 1].P : 0.0;
                return NormalQuantile((1.0 - band.P) + (band.P - next) * static_cast<double>(aR) /
                                                           static_cast<double>(band.A + 1));
            }
            const TLimitBand& band = *imputedBands[aRun - bands.size()];
            return NormalQuantile((1.0 - band.P) * static_cast<double>(aR) / static_cast<double>(band.C + 1));
        });
    }
    const std::span<const double> scores(quantiles.data(), static_cast<size_t>(m));
    const double sumQ = SumOf(scores, [](double aScore) { return aScore; });
    double sumY = 0.0, sumX = 0.0;
    for (const TCensoredLevel& detect : detects) {
        const double count = static_cast<double>(detect.Count);
        sumY += count * std::log(detect.Value);
        sumX += count * detect.Value;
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

    // The imputed values of each limit, ascending along their positions when the line rises: one run
    // per limit in one array.
    std::vector<double> imputedValues(quantiles.size() - scores.size());
    const double* imputedScores = quantiles.data() + scores.size();
    FillInParallel(imputedValues,
                   [&](size_t aI) { return std::exp(line.Intercept + line.Slope * imputedScores[aI]); });
    std::vector<std::span<const double>> imputed;
    for (size_t run = bands.size(); run + 1 < starts.size(); ++run) {
        const auto first = imputedValues.begin() + static_cast<std::ptrdiff_t>(starts[run] - scores.size());
        const auto last =
            imputedValues.begin() + static_cast<std::ptrdiff_t>(starts[run + 1] - scores.size());
        if (line.Slope < 0.0)
            std::reverse(first, last);
        imputed.emplace_back(&*first, static_cast<size_t>(last - first));
    }
    const double sum = sumX + SumOf(imputedValues, [](double aValue) { return aValue; });
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (const TCensoredLevel& detect : detects)
        squares += static_cast<double>(detect.Count) * (detect.Value - mean) * (detect.Value - mean);
    squares += SumOf(imputedValues, [&](double aValue) { return (aValue - mean) * (aValue - mean); });

    // Percentiles by linear interpolation between the order statistics at floor(h) and the one above,
    // h = (n - 1) p (Hyndman and Fan 1996, definition 7; R's default, which NADA's figures use).
    const std::array<double, 3> ps{0.50, 0.90, 0.95};
    std::vector<int64_t> detectsAtOrBelow;
    detectsAtOrBelow.reserve(detects.size());
    for (const TCensoredLevel& detect : detects)
        detectsAtOrBelow.push_back((detectsAtOrBelow.empty() ? 0 : detectsAtOrBelow.back()) + detect.Count);
    const auto valueAt = [&](int64_t aRank) {
        return OrderStatistic(detects, detectsAtOrBelow, imputed, aRank);
    };
    std::array<double, 3> percentiles{};
    for (size_t i = 0; i < ps.size(); ++i) {
        const double h = static_cast<double>(n - 1) * ps[i];
        const auto lowerRank = static_cast<int64_t>(std::floor(h));
        const double lower = valueAt(lowerRank);
        const double upper = lowerRank + 1 < n ? valueAt(lowerRank + 1) : lower;
        percentiles[i] = lower + (h - std::floor(h)) * (upper - lower);
    }

    TRegressionOnOrderStatistics ros{};
    ros.Mean = mean;
    ros.Sd = std::sqrt(squares / static_cast<double>(n - 1));
    ros.P50 = percentiles[0];
    ros.P90 = percentiles[1];
    ros.P95 = percentiles[2];
    ros.Count = n;
    ros.DroppedLimits = dropped;
    ros.HighlyCensored =
        static_cast<double>(aSample.CensoredCount()) > 0.8 * static_cast<double>(aSample.Count());
    return ros;
}
