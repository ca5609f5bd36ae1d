#include "AkritasTheilSen.h"

#include <algorithm>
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

double GroupResidualS(const TTrendSeries& aSeries, double aSlope) {
    const size_t n = aSeries.size();
    std::vector<double> residual(n);
    for (size_t i = 0; i < n; ++i)
        residual[i] = aSeries[i].Value - aSlope * aSeries[i].Time;
    std::vector<double> distinct = residual;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const auto rankOf = [&](double aValue) {
        return static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), aValue) -
                                   distinct.begin());
    };
    std::vector<size_t> byTime(n);
    std::iota(byTime.begin(), byTime.end(), 0);
    std::stable_sort(byTime.begin(), byTime.end(),
                     [&](size_t a, size_t b) { return aSeries[a].Time < aSeries[b].Time; });

    // Walking forward in time, every earlier result is one of the pair with the smaller time; results
    // at the same time are counted against the earlier ones before any of them is added.
    TCounter detects(distinct.size()), censored(distinct.size());
    int64_t s = 0;
    size_t group = 0;
    while (group < n) {
        size_t end = group;
        while (end < n && aSeries[byTime[end]].Time == aSeries[byTime[group]].Time)
            ++end;
        for (size_t k = group; k < end; ++k) {
            const size_t i = byTime[k];
            const size_t rank = rankOf(residual[i]);
            const int64_t detectsBelow = detects.Below(rank);
            const int64_t detectsAbove = detects.Total() - detects.Below(rank + 1);
            if (aSeries[i].Censored)
                s -= detectsAbove; // an earlier detect above a later limit: certainly falling
            else
                s += detectsBelow - detectsAbove + censored.Below(rank);
        }
        for (size_t k = group; k < end; ++k) {
            const size_t i = byTime[k];
            (aSeries[i].Censored ? censored : detects).Add(rankOf(residual[i]));
        }
        group = end;
    }
    return static_cast<double>(s);
}

// The slope where S, which falls as the slope rises, stops meeting aLeftSide: bisection to cTolerance.
template <class TEvaluate, class TSide>
double Boundary(double aLower, double aUpper, TEvaluate aEvaluate, TSide aLeftSide) {
    if (!aLeftSide(aEvaluate(aLower)))
        return aLower;
    if (aLeftSide(aEvaluate(aUpper)))
        return aUpper;
    for (int i = 0; i < cMaxIterations && aUpper - aLower > cTolerance; ++i) {
        const double mid = (aLower + aUpper) / 2;
        (aLeftSide(aEvaluate(mid)) ? aLower : aUpper) = mid;
    }
    return (aLower + aUpper) / 2;
}

} // namespace

double ResidualS(std::span<const TTrendSeries> aGroups, double aSlope) {
    double s = 0;
    for (const TTrendSeries& group : aGroups)
        s += GroupResidualS(group, aSlope);
    return s;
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
    const auto evaluate = [&](double aSlope) { return ResidualS(aGroups, aSlope); };
    // The ends of the interval where S is zero; one point where S jumps over zero.
    const double lowEnd = Boundary(lower, upper, evaluate, [](double aS) { return aS > 0; });
    const double highEnd = Boundary(lowEnd, upper, evaluate, [](double aS) { return aS >= 0; });
    return 0.5 * (lowEnd + highEnd);
}
