#pragma once

#include <cstdint>

// The exact one-sided bounds of a binomial proportion (Clopper and Pearson 1934, Biometrika 26): with
// x of n, the lower bound is the alpha quantile of Beta(x, n - x + 1) (0 when x = 0) and the upper
// bound the 1 - alpha quantile of Beta(x + 1, n - x) (1 when x = n). Each is a one-sided bound at
// confidence 1 - alpha.
struct TProportionBounds {
    double Lower;
    double Upper;
};

// 0 <= aX <= aN, aN > 0.
TProportionBounds ClopperPearsonOneSided(int64_t aX, int64_t aN, double aAlpha = 0.05);
