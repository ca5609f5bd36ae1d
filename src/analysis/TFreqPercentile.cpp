/*
 * Computes percentiles by linear interpolation in a curve of cumulative weight against sorted
 * quantity. Values are collected first, in any order; the work happens when a percentile is asked
 * for. With differing weights the arrays are sorted and the curve is built once, then kept until
 * the next addition; with unit weights the two neighbouring quantities are picked out directly and
 * no curve is stored. Both paths must keep giving the same figure, so a change to positions or
 * interpolation in one belongs in the other too.
 */
#include "TFreqPercentile.h"

#include "Exception.h"

#include <algorithm>
#include <numeric>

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
    const size_t n = aQuantities.size();
    double total = 0.0;
    for (size_t i = 0; i < n; ++i)
        total += 1.0;
    const double step = 0.5 * (1.0 + 1.0) / total;
    // Largest k (1-based) with c(k) < p, clamped to 1 .. n-1; ck is c(k) and c(k+1) = c(k) + step.
    const double first = 0.5 * 1.0 / total;
    double ci = first;
    size_t k = 0;
    double ck = first;
    double ckBefore = first;
    // For n = 4 and p = 0.5 the positions run 0.125, 0.375, 0.625; the loop stops with k = 2 and
    // ck = 0.375, which puts the result halfway between the second and third value.
    for (size_t i = 1; i <= n; ++i) {
        if (!(ci < aPercentileValue))
            break;
        ckBefore = ck;
        ck = ci;
        k = i;
        ci = ci + step;
    }
    if (k == 0) {
        k = 1;
        // Below the first position the first segment is extended: 10 and 20 at p = 0 give 10 + 10
        // * (0 - 0.25) / 0.5 = 5.
        ck = first;
    } else if (k == n) {
        k = n - 1;
        ck = ckBefore;
    }
    const double ck1 = ck + step;
    auto kth = aQuantities.begin() + static_cast<std::ptrdiff_t>(k - 1);
    // After the selection nothing behind kth is smaller than it, so the minimum of that part is
    // the next value in sorted order. Because k is at most n-1, that part is not empty.
    std::nth_element(aQuantities.begin(), kth, aQuantities.end());
    const double yk = *kth;
    const double yk1 = *std::min_element(kth + 1, aQuantities.end());
    return yk + (yk1 - yk) * (aPercentileValue - ck) / (ck1 - ck);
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
