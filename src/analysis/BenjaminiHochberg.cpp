#include "BenjaminiHochberg.h"

#include <algorithm>
#include <numeric>

std::vector<double> BenjaminiHochberg(std::span<const double> aP) {
    const size_t m = aP.size();
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return aP[a] < aP[b]; });
    std::vector<double> adjusted(m);
    double running = 1;
    for (size_t rank = m; rank >= 1; --rank) {
        const size_t index = order[rank - 1];
        running = std::min(running, aP[index] * static_cast<double>(m) / static_cast<double>(rank));
        adjusted[index] = running;
    }
    return adjusted;
}
