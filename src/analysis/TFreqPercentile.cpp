#include "TFreqPercentile.h"

#include "Exception.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

// std::nth_element's result for the doubles of [aFirst, aLast): aNth holds the value a sort puts there,
// none before it is larger and none after it smaller. Which side of the pivot a value takes is as good
// as random, so the partitions move every value without branching on it (a selection that branches
// mispredicts about every other value); the pivot is a median of three, and should the ranges shrink
// too slowly the standard selection finishes the work.
void SelectNth(double* aFirst, double* aNth, double* aLast) {
    size_t low = 0;
    size_t high = static_cast<size_t>(aLast - aFirst);
    const size_t k = static_cast<size_t>(aNth - aFirst);
    int rounds = 2 * static_cast<int>(std::bit_width(high)) + 8;
    while (high - low > 32) {
        if (--rounds < 0)
            break;
        double* const a = aFirst;
        const double x = a[low];
        const double y = a[low + (high - low) / 2];
        const double z = a[high - 1];
        const double pivot = std::max(std::min(x, y), std::min(std::max(x, y), z));
        // The values below the pivot to the front of the range.
        size_t less = low;
        for (size_t i = low; i < high; ++i) {
            const double v = a[i];
            a[i] = a[less];
            a[less] = v;
            less += v < pivot ? 1 : 0;
        }
        if (k < less) {
            high = less;
            continue;
        }
        // Then the values equal to it; the pivot itself is among them, so the range always shrinks.
        size_t equal = less;
        for (size_t i = less; i < high; ++i) {
            const double v = a[i];
            a[i] = a[equal];
            a[equal] = v;
            equal += v <= pivot ? 1 : 0;
        }
        if (k < equal)
            return;
        low = equal;
    }
    std::nth_element(aFirst + low, aNth, aFirst + high);
}

// The aIndex-th smallest of aValues (counted from 0) and the one after it, by a full selection.
std::pair<double, double> SelectedPair(std::span<double> aValues, size_t aIndex) {
    double* const kth = aValues.data() + aIndex;
    SelectNth(aValues.data(), kth, aValues.data() + aValues.size());
    return {*kth, *std::min_element(kth + 1, aValues.data() + aValues.size())};
}

} // namespace

std::pair<double, double> OrderStatisticAndNext(std::span<double> aValues, size_t aIndex) {
    const size_t n = aValues.size();
    Assert(aIndex + 1 < n, QStringLiteral("OrderStatisticAndNext: index beyond the values"));
    // Below this a selection over all values costs little.
    constexpr size_t Direct = size_t{1} << 14;
    if (n < Direct)
        return SelectedPair(aValues, aIndex);
    // Two bounds from a sorted sample that bracket the wanted pair with a wide margin; one pass counts
    // the values below the lower bound and gathers those between the bounds, and a selection among the
    // gathered few gives the pair. The values themselves are only read: the pair's values do not
    // depend on the order in which a selection finds them.
    constexpr size_t SampleSize = 4096;
    constexpr size_t Margin = 100;
    std::vector<double> sample(SampleSize);
    for (size_t i = 0; i < SampleSize; ++i)
        sample[i] = aValues[i * (n / SampleSize) + (i * 7919) % (n / SampleSize)];
    const size_t at = static_cast<size_t>(static_cast<double>(aIndex) / static_cast<double>(n) * SampleSize);
    // The bounds are two places of the sorted sample; selecting them gives those same values without
    // sorting the whole sample, and leaves the upper one among the values above the lower.
    const size_t lowAt = at > Margin ? at - Margin : 0;
    const size_t highAt = std::min(SampleSize - 1, at + Margin);
    std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(lowAt), sample.end());
    const double low = sample[lowAt];
    if (highAt > lowAt)
        std::nth_element(sample.begin() + static_cast<std::ptrdiff_t>(lowAt + 1),
                         sample.begin() + static_cast<std::ptrdiff_t>(highAt), sample.end());
    const double high = sample[highAt];
    // Room for the gathered values: a block may add up to its size before the room is checked.
    constexpr size_t Block = 4096;
    const size_t room = n / 12 + 2 * Block;
    std::vector<double> band(room);
    size_t below = 0;
    size_t inBand = 0;
    for (size_t begin = 0; begin < n; begin += Block) {
        if (inBand + Block > room)
            return SelectedPair(aValues, aIndex);
        const size_t end = std::min(n, begin + Block);
        for (size_t i = begin; i < end; ++i) {
            const double v = aValues[i];
            below += v < low ? 1 : 0;
            band[inBand] = v;
            inBand += static_cast<size_t>((v >= low) & (v <= high));
        }
    }
    // The pair must lie among the gathered values, else the sample misled the bounds.
    if (below > aIndex || below + inBand < aIndex + 2)
        return SelectedPair(aValues, aIndex);
    return SelectedPair(std::span<double>(band).first(inBand), aIndex - below);
}

double Afgen(std::span<const double> aX, std::span<const double> aY, double aXValue) {
    Assert(aX.size() >= 2, QStringLiteral("Array does not have at least 2 points"));
    Assert(aX.size() == aY.size(), QStringLiteral("Arrays not of equal length"));
    const size_t n = aX.size();
    size_t k = 0; // 1-based: the largest index with x(k) < aXValue, 0 when none
    for (size_t i = 0; i + 1 < n; ++i) {
        if (aX[i] > aX[i + 1])
            throw Exception(QStringLiteral("Array of XF in AFGEN not correct"));
    }
    // For a value inside the table this stops with x(k) < value <= x(k+1), so the divisor below is
    // not zero there.
    for (size_t i = 0; i < n && aX[i] < aXValue; ++i)
        k = i + 1;
    // Clamping k to 1 .. n-1 keeps a complete segment to extend when the value lies outside the
    // table.
    if (k == 0)
        k = 1;
    if (k == n)
        k = n - 1;
    const double xk = aX[k - 1], xk1 = aX[k];
    const double yk = aY[k - 1], yk1 = aY[k];
    return yk + (yk1 - yk) * (aXValue - xk) / (xk1 - xk);
}

void TFreqPercentile::Clear() {
    FWeights.clear();
    FCumWeights.clear();
    FQuantities.clear();
    FArrayCount = 0;
    FPrepared = false;
    FUnitWeights = true;
}

void TFreqPercentile::Reserve(int32_t aCount) {
    FQuantities.reserve(aCount);
}

void TFreqPercentile::Add(double aQuantity, double aWeight) {
    // The weight array starts at the first weight other than 1 and is filled up for the quantities
    // already held: adding weights 1, 1 and 2 leaves (1, 1, 2).
    if (FUnitWeights && aWeight != 1.0) {
        FUnitWeights = false;
        FWeights.assign(FQuantities.size(), 1.0);
    }
    FQuantities.push_back(aQuantity);
    if (!FUnitWeights)
        FWeights.push_back(aWeight);
    ++FArrayCount;
    FPrepared = false;
}

void TFreqPercentile::AddUnitWeights(std::span<const double> aQuantities) {
    FQuantities.insert(FQuantities.end(), aQuantities.begin(), aQuantities.end());
    if (!FUnitWeights)
        FWeights.insert(FWeights.end(), aQuantities.size(), 1.0);
    FArrayCount += static_cast<int32_t>(aQuantities.size());
    FPrepared = false;
}

void TFreqPercentile::Prepare() {
    const size_t n = FQuantities.size();
    if (FWeights.size() != n)
        FWeights.assign(n, 1.0);
    // Sorting indexes instead of values lets each weight move along with its quantity.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return FQuantities[a] < FQuantities[b]; });
    std::vector<double> quantities(n), weights(n);
    for (size_t i = 0; i < n; ++i) {
        quantities[i] = FQuantities[order[i]];
        weights[i] = FWeights[order[i]];
    }
    FQuantities = std::move(quantities);
    FWeights = std::move(weights);
    double total = 0.0;
    for (double w : FWeights)
        total += w;
    // Weights 1 and 3 give positions 0.5 * 1 / 4 = 0.125 and 0.125 + 0.5 * (1 + 3) / 4 = 0.625,
    // the middles of the shares 0 to 0.25 and 0.25 to 1.
    FCumWeights.resize(n);
    if (n > 0)
        FCumWeights[0] = 0.5 * FWeights[0] / total;
    for (size_t i = 1; i < n; ++i)
        FCumWeights[i] = FCumWeights[i - 1] + 0.5 * (FWeights[i - 1] + FWeights[i]) / total;
    FPrepared = true;
}

// Same positions and interpolation as Prepare + Afgen with unit weights, bit for bit: the positions are
// accumulated with the same expressions, and only the two quantities around the percentile are
// selected from the unsorted values.
double TFreqPercentile::UnitWeightPercentile(double aPercentileValue) {
    return UnitWeightPercentileOf(FQuantities, aPercentileValue);
}

double TFreqPercentile::UnitWeightPercentileOf(std::span<double> aQuantities, double aPercentileValue) {
    double result = 0;
    UnitWeightPercentilesOf(aQuantities, std::span<const double>(&aPercentileValue, 1),
                            std::span<double>(&result, 1));
    return result;
}

namespace {

struct TUnitPosition {
    size_t K;  // 1-based, 1 .. n-1
    double Ck; // c(k); c(k+1) = c(k) + step
};

// The places of the percentiles aPercentileValues among n values of weight 1 (at least 2), and the
// percentiles' indexes in increasing order of their values.
void UnitWeightPositions(size_t n, std::span<const double> aPercentileValues, std::vector<size_t>& aOrder,
                         std::vector<TUnitPosition>& aPositions) {
    const size_t count = aPercentileValues.size();
    // Prepare's total of n weights of 1, which is n exactly.
    const double total = static_cast<double>(n);
    const double step = 0.5 * (1.0 + 1.0) / total;
    // The percentiles in increasing order: the positions c(1), c(2), ... are accumulated once, and each
    // percentile takes up the walk where the one below it stopped, which leaves every position exactly
    // as a walk of its own would have made it.
    aOrder.resize(count);
    std::iota(aOrder.begin(), aOrder.end(), size_t{0});
    std::sort(aOrder.begin(), aOrder.end(),
              [&](size_t a, size_t b) { return aPercentileValues[a] < aPercentileValues[b]; });
    aPositions.resize(count);
    // Largest k (1-based) with c(k) < p, clamped to 1 .. n-1.
    const double first = 0.5 * 1.0 / total;
    double ci = first;
    size_t i = 1;
    size_t k = 0;
    double ck = first;
    double ckBefore = first;
    for (size_t j : aOrder) {
        const double p = aPercentileValues[j];
        for (; i <= n; ++i) {
            if (!(ci < p))
                break;
            ckBefore = ck;
            ck = ci;
            k = i;
            ci = ci + step;
        }
        if (k == 0)
            aPositions[j] = {1, first};
        else if (k == n)
            aPositions[j] = {n - 1, ckBefore};
        else
            aPositions[j] = {k, ck};
    }
}

// The percentile between the values at place K and K + 1 (yk, yk1), as Afgen interpolates it.
double UnitWeightInterpolated(size_t n, const TUnitPosition& aPosition, std::pair<double, double> aPair,
                              double aPercentileValue) {
    const double step = 0.5 * (1.0 + 1.0) / static_cast<double>(n);
    const auto [yk, yk1] = aPair;
    const double ckAt = aPosition.Ck;
    const double ck1 = ckAt + step;
    return yk + (yk1 - yk) * (aPercentileValue - ckAt) / (ck1 - ckAt);
}

} // namespace

void TFreqPercentile::UnitWeightPercentilesOf(std::span<double> aQuantities,
                                              std::span<const double> aPercentileValues,
                                              std::span<double> aResults) {
    const size_t n = aQuantities.size();
    Assert(aResults.size() == aPercentileValues.size(),
           QStringLiteral("UnitWeightPercentilesOf: one result per percentile"));
    std::vector<size_t> order;
    std::vector<TUnitPosition> positions;
    UnitWeightPositions(n, aPercentileValues, order, positions);
    // The pairs of values at those places, lowest first. Below the sampling size of
    // OrderStatisticAndNext a selection leaves every value above the pair behind it, so the next pair
    // is selected among those alone.
    constexpr size_t Direct = size_t{1} << 14;
    size_t from = 0;
    for (size_t j : order) {
        const size_t index = positions[j].K - 1;
        std::pair<double, double> pair;
        if (n >= Direct) {
            pair = OrderStatisticAndNext(aQuantities, index);
        } else {
            const auto kth = aQuantities.begin() + static_cast<std::ptrdiff_t>(index);
            if (index >= from) {
                SelectNth(aQuantities.data() + from, aQuantities.data() + index,
                          aQuantities.data() + aQuantities.size());
                from = index + 1;
            }
            pair = {*kth, *std::min_element(kth + 1, aQuantities.end())};
        }
        aResults[j] = UnitWeightInterpolated(n, positions[j], pair, aPercentileValues[j]);
    }
}

void TFreqPercentile::UnitWeightPercentilesOfTally(std::span<const double> aValues,
                                                   std::span<const int32_t> aTimes,
                                                   std::span<const double> aPercentileValues,
                                                   std::span<double> aResults) {
    Assert(aValues.size() == aTimes.size() && aResults.size() == aPercentileValues.size(),
           QStringLiteral("UnitWeightPercentilesOfTally: one count per value and one result per percentile"));
    size_t n = 0;
    for (const int32_t times : aTimes) {
        Assert(times >= 0, QStringLiteral("UnitWeightPercentilesOfTally: a negative count"));
        n += static_cast<size_t>(times);
    }
    Assert(n >= 2, QStringLiteral("UnitWeightPercentilesOfTally: fewer than 2 quantities"));
    std::vector<size_t> order;
    std::vector<TUnitPosition> positions;
    UnitWeightPositions(n, aPercentileValues, order, positions);
    // The places rise with the percentiles (two may share one), so one walk through the running totals
    // finds every lower value of a pair: `at` is the first value whose running total exceeds the place.
    size_t at = 0;
    size_t before = 0; // quantities of the values before `at`
    const auto firstAbove = [&](size_t& aAt, size_t& aBefore, size_t aIndex) {
        while (aBefore + static_cast<size_t>(aTimes[aAt]) <= aIndex) {
            aBefore += static_cast<size_t>(aTimes[aAt]);
            ++aAt;
        }
        return aValues[aAt];
    };
    for (size_t j : order) {
        const size_t index = positions[j].K - 1;
        const double yk = firstAbove(at, before, index);
        // The upper value from there on, without moving the walk: the next percentile may need the
        // same lower value.
        size_t nextAt = at;
        size_t nextBefore = before;
        const double yk1 = firstAbove(nextAt, nextBefore, index + 1);
        aResults[j] = UnitWeightInterpolated(n, positions[j], {yk, yk1}, aPercentileValues[j]);
    }
}

double TFreqPercentile::Percentile(double aPercentileValue) {
    if (FArrayCount == 0)
        throw Exception(QStringLiteral("No data to calculate percentile."));
    // Written as a negated range test so that NaN is rejected as well.
    if (!(aPercentileValue >= 0.0 && aPercentileValue <= 1.0))
        throw Exception(QStringLiteral("Illegal percentile value."));
    if (FArrayCount == 1)
        return FQuantities[0];
    if (FUnitWeights && !FPrepared)
        return UnitWeightPercentile(aPercentileValue);
    if (!FPrepared)
        Prepare();
    return Afgen(FCumWeights, FQuantities, aPercentileValue);
}
