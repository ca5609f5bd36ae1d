#include "AkritasTheilSen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The tolerance and the iteration limit of the reference implementation.
constexpr double cTolerance = 1e-7;
constexpr int cMaxIterations = 1000;

class TCounter {
public:
    explicit TCounter(size_t aSize) : FTree(aSize + 1, 0) {}
    void Add(size_t aRank) {
        for (size_t i = aRank + 1; i < FTree.size(); i += i & (~i + 1))
            ++FTree[i];
    }
    // How many added ranks lie below aRank.
    int64_t Below(size_t aRank) const {
        int64_t count = 0;
        for (size_t i = aRank; i > 0; i -= i & (~i + 1))
            count += FTree[i];
        return count;
    }
    int64_t Total() const { return Below(FTree.size() - 1); }

private:
    std::vector<int64_t> FTree;
};

// Up to this many results the pairs are counted one by one, on the stack: the search evaluates S some
// fifty times per series, and yearly values are a few dozen at most.
constexpr size_t cPairwiseResults = 64;

// GroupResidualS of a short series: the same count, pair by pair.
double PairwiseResidualS(const TTrendSeries& aSeries, double aSlope) {
    const size_t n = aSeries.size();
    std::array<double, cPairwiseResults> residual;
    for (size_t i = 0; i < n; ++i)
        residual[i] = aSeries[i].Value - aSlope * aSeries[i].Time;
    int64_t s = 0;
    size_t earlier = 0; // the results before the time of j
    for (size_t j = 0; j < n; ++j) {
        if (aSeries[j].Time != aSeries[earlier].Time)
            earlier = j;
        const double r = residual[j];
        if (aSeries[j].Censored) {
            for (size_t i = 0; i < earlier; ++i)
                s -= !aSeries[i].Censored && residual[i] > r; // an earlier detect above a later limit
        } else {
            for (size_t i = 0; i < earlier; ++i)
                s += aSeries[i].Censored ? residual[i] < r : (residual[i] < r) - (residual[i] > r);
        }
    }
    return static_cast<double>(s);
}

// aSeries in time order.
double GroupResidualS(const TTrendSeries& aSeries, double aSlope) {
    const size_t n = aSeries.size();
    if (n <= cPairwiseResults)
        return PairwiseResidualS(aSeries, aSlope);
    std::vector<double> residual(n);
    for (size_t i = 0; i < n; ++i)
        residual[i] = aSeries[i].Value - aSlope * aSeries[i].Time;
    // Dense ranks of the residuals, equal residuals sharing one.
    std::vector<size_t> byResidual(n);
    std::iota(byResidual.begin(), byResidual.end(), 0);
    std::sort(byResidual.begin(), byResidual.end(),
              [&](size_t a, size_t b) { return residual[a] < residual[b]; });
    std::vector<size_t> rank(n);
    size_t ranks = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && residual[byResidual[k]] != residual[byResidual[k - 1]])
            ++ranks;
        rank[byResidual[k]] = ranks;
    }

    // Walking forward in time, every earlier result is one of the pair with the smaller time; results
    // at the same time are counted against the earlier ones before any of them is added.
    TCounter detects(ranks + 1), censored(ranks + 1);
    int64_t s = 0;
    size_t group = 0;
    while (group < n) {
        size_t end = group;
        while (end < n && aSeries[end].Time == aSeries[group].Time)
            ++end;
        for (size_t i = group; i < end; ++i) {
            const int64_t detectsAbove = detects.Total() - detects.Below(rank[i] + 1);
            if (aSeries[i].Censored)
                s -= detectsAbove; // an earlier detect above a later limit: certainly falling
            else
                s += detects.Below(rank[i]) - detectsAbove + censored.Below(rank[i]);
        }
        for (size_t i = group; i < end; ++i)
            (aSeries[i].Censored ? censored : detects).Add(rank[i]);
        group = end;
    }
    return static_cast<double>(s);
}

std::vector<TTrendSeries> InTimeOrder(std::span<const TTrendSeries> aGroups) {
    std::vector<TTrendSeries> groups(aGroups.begin(), aGroups.end());
    for (TTrendSeries& group : groups)
        std::stable_sort(
            group.begin(), group.end(),
            [](const TTrendObservation& a, const TTrendObservation& b) { return a.Time < b.Time; });
    return groups;
}

double SortedResidualS(const std::vector<TTrendSeries>& aGroups, double aSlope) {
    double s = 0;
    for (const TTrendSeries& group : aGroups)
        s += GroupResidualS(group, aSlope);
    return s;
}

// The slope where S, which falls as the slope rises, stops meeting aLeftSide: bisection to cTolerance
// between aLower and aUpper. aFirstRight, when given, learns the lowest slope seen off that side.
template <class TEvaluate, class TSide>
double Boundary(double aLower, double aUpper, TEvaluate aEvaluate, TSide aLeftSide,
                double* aFirstRight = nullptr) {
    if (!aLeftSide(aEvaluate(aLower)))
        return aLower;
    if (aLeftSide(aEvaluate(aUpper)))
        return aUpper;
    for (int i = 0; i < cMaxIterations && aUpper - aLower > cTolerance; ++i) {
        const double mid = (aLower + aUpper) / 2;
        const double s = aEvaluate(mid);
        if (aLeftSide(s))
            aLower = mid;
        else {
            aUpper = mid;
            if (aFirstRight && s < 0)
                *aFirstRight = std::min(*aFirstRight, mid);
        }
    }
    return (aLower + aUpper) / 2;
}

} // namespace

double ResidualS(std::span<const TTrendSeries> aGroups, double aSlope) {
    return SortedResidualS(InTimeOrder(aGroups), aSlope);
}

double AkritasTheilSenSlope(std::span<const TTrendSeries> aGroups) {
    double lower = std::numeric_limits<double>::infinity();
    double upper = -lower;
    for (const TTrendSeries& group : aGroups)
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                if (group[i].Time == group[j].Time)
                    continue;
                const double yi = group[i].Censored ? 0 : group[i].Value;
                const double yj = group[j].Censored ? 0 : group[j].Value;
                const double slope = (yi - yj) / (group[i].Time - group[j].Time);
                lower = std::min(lower, slope);
                upper = std::max(upper, slope);
            }
    if (lower > upper)
        return 0;
    const std::vector<TTrendSeries> groups = InTimeOrder(aGroups);
    const auto evaluate = [&](double aSlope) { return SortedResidualS(groups, aSlope); };
    // The ends of the interval where S is zero; one point where S jumps over zero. The search for the
    // lower end already brackets the upper one: S is negative beyond any slope it saw S negative at.
    double negative = upper;
    const double lowEnd = Boundary(
        lower, upper, evaluate, [](double aS) { return aS > 0; }, &negative);
    const double highEnd = Boundary(lowEnd, negative, evaluate, [](double aS) { return aS >= 0; });
    return 0.5 * (lowEnd + highEnd);
}
