#include "TurnbullMedian.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr int cMaxIterations = 500;

struct TInnermost {
    double Left;
    double Right;
};

// Zero below the machine epsilon, then scaled to a sum of 1.
void Rescale(std::vector<double>& aP) {
    double sum = 0;
    for (double& p : aP) {
        if (p < std::numeric_limits<double>::epsilon())
            p = 0;
        sum += p;
    }
    if (sum > 0)
        for (double& p : aP)
            p /= sum;
}

} // namespace

double TurnbullMedian(std::span<const double> aLeft, std::span<const double> aRight) {
    const size_t n = aLeft.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return aLeft[a] < aLeft[b]; });

    // The maximal sets of mutually overlapping intervals (open on the left), in their natural order;
    // each interval belongs to a contiguous run of them, from First to Last.
    std::vector<std::vector<size_t>> cliques;
    std::vector<size_t> current{order[0]};
    double minEnd = aRight[order[0]];
    for (size_t k = 1; k < n; ++k) {
        const size_t i = order[k];
        if (aLeft[i] >= minEnd) {
            cliques.push_back(current);
            std::vector<size_t> kept;
            for (size_t j : current)
                if (aLeft[i] < aRight[j])
                    kept.push_back(j);
            kept.push_back(i);
            current = std::move(kept);
            minEnd = aRight[current[0]];
            for (size_t j : current)
                minEnd = std::min(minEnd, aRight[j]);
        } else {
            current.push_back(i);
            minEnd = std::min(minEnd, aRight[i]);
        }
    }
    cliques.push_back(current);

    const size_t m = cliques.size();
    std::vector<TInnermost> innermost(m);
    std::vector<size_t> first(n, m), last(n, 0);
    std::vector<double> p(m);
    double memberships = 0;
    for (size_t c = 0; c < m; ++c) {
        double left = -std::numeric_limits<double>::infinity();
        double right = std::numeric_limits<double>::infinity();
        for (size_t j : cliques[c]) {
            left = std::max(left, aLeft[j]);
            right = std::min(right, aRight[j]);
            first[j] = std::min(first[j], c);
            last[j] = std::max(last[j], c);
        }
        innermost[c] = {left, right};
        p[c] = static_cast<double>(cliques[c].size());
        memberships += p[c];
    }
    for (double& value : p)
        value /= memberships;
    Rescale(p);

    // Each step is linear: the mass of an interval is a difference of prefix sums, and its share goes
    // back to its run of cliques through a difference array.
    std::vector<double> prefix(m + 1), share(m + 1);
    for (int iteration = 0; iteration < cMaxIterations; ++iteration) {
        prefix[0] = 0;
        for (size_t c = 0; c < m; ++c)
            prefix[c + 1] = prefix[c] + p[c];
        std::fill(share.begin(), share.end(), 0.0);
        for (size_t j = 0; j < n; ++j) {
            const double mass = prefix[last[j] + 1] - prefix[first[j]];
            if (mass <= 0)
                continue;
            share[first[j]] += 1 / mass;
            share[last[j] + 1] -= 1 / mass;
        }
        std::vector<double> next(m);
        double running = 0;
        for (size_t c = 0; c < m; ++c) {
            running += share[c];
            next[c] = p[c] * running / static_cast<double>(n);
        }
        Rescale(next);
        double change = 0;
        for (size_t c = 0; c < m; ++c)
            change += std::abs(next[c] - p[c]);
        p = std::move(next);
        if (change < std::numeric_limits<double>::epsilon())
            break;
    }

    // The survival after clique c is the mass of the cliques beyond it, summed from the far end.
    std::vector<double> survival(m, 0.0);
    double beyond = 0;
    for (size_t c = m - 1; c > 0; --c) {
        beyond += p[c];
        survival[c - 1] = beyond;
    }
    for (size_t c = 0; c + 1 < m; ++c)
        if (survival[c] <= 0.5)
            return innermost[c].Right;
    return innermost[m - 1].Right;
}
