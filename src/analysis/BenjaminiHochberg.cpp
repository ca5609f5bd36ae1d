#include "BenjaminiHochberg.h"

#include <algorithm>
#include <utility>

std::vector<double> BenjaminiHochberg(std::span<const double> aP) {
    const size_t m = aP.size();
    // The values sorted with their places (equal values by place): a sort of the pairs themselves costs
    // far less than one of places that looks each value up.
    std::vector<std::pair<double, size_t>> order(m);
    for (size_t i = 0; i < m; ++i)
        order[i] = {aP[i], i};
    std::sort(order.begin(), order.end());
    std::vector<double> adjusted(m);
    double running = 1;
    for (size_t rank = m; rank >= 1; --rank) {
        const auto [value, index] = order[rank - 1];
        running = std::min(running, value * static_cast<double>(m) / static_cast<double>(rank));
        adjusted[index] = running;
    }
    return adjusted;
}
