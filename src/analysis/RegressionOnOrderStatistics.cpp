#include "RegressionOnOrderStatistics.h"

#include "DoubleNormal.h"
#include "NormalScoreSums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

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

// The imputed values of the results censored at one limit, exp(line at the normal score of each
// position), ascending: taken one at a time where the percentiles need them, never all.
struct TImputedRun {
    TPlottingPositions Positions;
    TLine Line;

    int64_t Size() const { return Positions.Count; }
    // The value at 0-based rank aI in ascending order: the positions' order, reversed when the line falls.
    double At(int64_t aI) const {
        const int64_t r = Line.Slope < 0.0 ? Size() - aI : aI + 1;
        return std::exp(Line.Intercept + Line.Slope * NormalQuantile(Positions(r)));
    }
    // How many of the values lie at or below aX: the position of aX's score on the line gives the count
    // within a rank or so, and the values beside it settle it.
    int64_t AtOrBelow(double aX) const {
        int64_t count = 0;
        if (Line.Slope == 0.0) {
            count = At(0) <= aX ? Size() : 0;
        } else {
            const double p = NormalCdf((std::log(aX) - Line.Intercept) / Line.Slope);
            double below =
                std::floor((p - Positions.Base) * Positions.Divisor / Positions.Span + Positions.Shift);
            below = below >= 0.0 ? std::min(below, static_cast<double>(Size())) : 0.0; // NaN too
            count = Line.Slope > 0.0 ? static_cast<int64_t>(below) : Size() - static_cast<int64_t>(below);
        }
        while (count < Size() && At(count) <= aX)
            ++count;
        while (count > 0 && At(count - 1) > aX)
            --count;
        return count;
    }
};

// The order statistics of the detects (levels) together with the imputed runs, each ascending. The
// one at a 0-based rank is an element of one of these pieces, and the smallest element e of any piece
// with more than that rank's values at or below e; so a bisection in each piece, each step counting
// through the pieces, finds it without merging them (the runs of the limits interleave value by value).
class TOrderStatistics {
public:
    TOrderStatistics(const std::vector<TCensoredLevel>& aDetects, const std::vector<TImputedRun>& aRuns)
        : FDetects(aDetects), FRuns(aRuns) {
        FDetectsAtOrBelow.reserve(aDetects.size());
        for (const TCensoredLevel& detect : aDetects)
            FDetectsAtOrBelow.push_back((FDetectsAtOrBelow.empty() ? 0 : FDetectsAtOrBelow.back()) +
                                        detect.Count);
    }

    // The values at 0-based ranks aRank and aRank + 1 (the latter aRank's own at the last rank).
    std::pair<double, double> AtAndAbove(int64_t aRank) const {
        const double value = At(aRank);
        const int64_t atOrBelow = AtOrBelow(value);
        if (atOrBelow > aRank + 1 || atOrBelow == Total())
            return {value, value};
        // The next one is the smallest value of any piece above this one.
        double next = INFINITY;
        const auto level = UpperBound(value);
        if (level != FDetects.end())
            next = level->Value;
        for (const TImputedRun& run : FRuns) {
            const int64_t i = run.AtOrBelow(value);
            if (i < run.Size())
                next = std::min(next, run.At(i));
        }
        return {value, next};
    }

private:
    std::vector<TCensoredLevel>::const_iterator UpperBound(double aValue) const {
        return std::upper_bound(FDetects.begin(), FDetects.end(), aValue,
                                [](double aV, const TCensoredLevel& aL) { return aV < aL.Value; });
    }
    int64_t Total() const {
        int64_t total = FDetectsAtOrBelow.empty() ? 0 : FDetectsAtOrBelow.back();
        for (const TImputedRun& run : FRuns)
            total += run.Size();
        return total;
    }
    int64_t AtOrBelow(double aValue) const {
        const auto level = UpperBound(aValue);
        int64_t count = level == FDetects.begin()
                            ? 0
                            : FDetectsAtOrBelow[static_cast<size_t>(level - FDetects.begin() - 1)];
        for (const TImputedRun& run : FRuns)
            count += run.AtOrBelow(aValue);
        return count;
    }
    double At(int64_t aRank) const {
        double best = INFINITY;
        const auto search = [&](int64_t aSize, const auto& aValueAt) {
            int64_t low = 0, high = aSize; // the first element with more than aRank values at or below it
            while (low < high) {
                const int64_t middle = low + (high - low) / 2;
                if (AtOrBelow(aValueAt(middle)) > aRank)
                    high = middle;
                else
                    low = middle + 1;
            }
            if (low < aSize)
                best = std::min(best, aValueAt(low));
        };
        search(static_cast<int64_t>(FDetects.size()),
               [&](int64_t aI) { return FDetects[static_cast<size_t>(aI)].Value; });
        for (const TImputedRun& run : FRuns)
            search(run.Size(), [&](int64_t aI) { return run.At(aI); });
        return best;
    }

    const std::vector<TCensoredLevel>& FDetects;
    const std::vector<TImputedRun>& FRuns;
    std::vector<int64_t> FDetectsAtOrBelow;
};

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

    // The detects' plotting positions, one run per band (without censoring one run), in ascending
    // order of the detects; then the least-squares line of ln x on the normal scores. A level's results
    // hold consecutive ranks of one run, so its scores' sum is a difference of the run's prefix sums.
    std::vector<TPlottingPositions> detectRuns;
    std::vector<TPlottingPositions> censoredRuns;
    if (censored == 0) {
        // The ordinary positions (i - a) / (n + 1 - 2a) of R's ppoints.
        const double a = n <= 10 ? 3.0 / 8.0 : 0.5;
        detectRuns.push_back({0.0, 1.0, a, static_cast<double>(n) + 1.0 - 2.0 * a, m});
    } else {
        // The detects of a band are spaced evenly between its probability and the next one's; the
        // censored results of a limit evenly below its probability.
        const std::vector<TLimitBand> bands = LimitBands(detects, limits);
        for (size_t i = 0; i < bands.size(); ++i) {
            const TLimitBand& band = bands[i];
            const double next = i + 1 < bands.size() ? bands[i + 1].P : 0.0;
            if (band.A > 0)
                detectRuns.push_back(
                    {1.0 - band.P, band.P - next, 0.0, static_cast<double>(band.A + 1), band.A});
            if (band.C > 0)
                censoredRuns.push_back({0.0, 1.0 - band.P, 0.0, static_cast<double>(band.C + 1), band.C});
        }
    }
    double sumQ = 0.0, sumQQ = 0.0;
    std::vector<double> levelScores(detects.size());
    {
        size_t level = 0;
        for (const TPlottingPositions& run : detectRuns) {
            const TScoreSums scores(run, {TScoreTerm::Score});
            int64_t rank = 0;
            double before = 0.0;
            while (rank < run.Count) {
                rank += detects[level].Count;
                const double upTo = scores.Prefix(rank);
                levelScores[level++] = upTo - before;
                before = upTo;
            }
            sumQ += before;
            sumQQ += TScoreSums(run, {TScoreTerm::SquaredScore}).Total();
        }
    }
    double sumY = 0.0, sumX = 0.0;
    for (const TCensoredLevel& detect : detects) {
        const double count = static_cast<double>(detect.Count);
        sumY += count * std::log(detect.Value);
        sumX += count * detect.Value;
    }
    const double meanQ = sumQ / static_cast<double>(m);
    const double meanY = sumY / static_cast<double>(m);
    const double sqq = sumQQ - sumQ * meanQ;
    double sqy = 0.0;
    for (size_t level = 0; level < detects.size(); ++level)
        sqy += (std::log(detects[level].Value) - meanY) *
               (levelScores[level] - static_cast<double>(detects[level].Count) * meanQ);
    // The plotting positions of the detects differ from each other, so sqq > 0 with two or more.
    const TLine line{meanY - sqy / sqq * meanQ, sqy / sqq};

    // The imputed values enter the mean by their sum and the deviation by the sums of their squares,
    // exp(2 (line)), so no value is needed one by one.
    std::vector<TImputedRun> imputed;
    double sum = sumX;
    double sumSquares = 0.0; // of the imputed values
    double imputedSum = 0.0;
    for (const TPlottingPositions& run : censoredRuns) {
        imputed.push_back({run, line});
        const double runSum = TScoreSums(run, {TScoreTerm::Exp, line.Intercept, line.Slope}).Total();
        imputedSum += runSum;
        sumSquares += TScoreSums(run, {TScoreTerm::Exp, 2.0 * line.Intercept, 2.0 * line.Slope}).Total();
    }
    sum += imputedSum;
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (const TCensoredLevel& detect : detects)
        squares += static_cast<double>(detect.Count) * (detect.Value - mean) * (detect.Value - mean);
    squares += sumSquares - 2.0 * mean * imputedSum + static_cast<double>(censored) * mean * mean;

    // Percentiles by linear interpolation between the order statistics at floor(h) and the one above,
    // h = (n - 1) p (Hyndman and Fan 1996, definition 7; R's default, which NADA's figures use).
    const std::array<double, 3> ps{0.50, 0.90, 0.95};
    const TOrderStatistics order(detects, imputed);
    std::array<double, 3> percentiles{};
    for (size_t i = 0; i < ps.size(); ++i) {
        const double h = static_cast<double>(n - 1) * ps[i];
        const auto [lower, upper] = order.AtAndAbove(static_cast<int64_t>(std::floor(h)));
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
