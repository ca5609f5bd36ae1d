#include "AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest of 1, 2, 5 x 10^n that is at least aRaw.
double RoundStep(double aRaw) {
    const double decade = std::pow(10.0, std::floor(std::log10(aRaw)));
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0})
        if (mantissa * decade >= aRaw * (1 - 1e-12))
            return mantissa * decade;
    return 10 * decade;
}

} // namespace

TNiceAxis NiceAxis(double aMin, double aMax, int aMaxIntervals) {
    const int intervals = std::max(1, aMaxIntervals);
    if (!std::isfinite(aMin) || !std::isfinite(aMax) || aMax < aMin)
        return {};
    if (aMax == aMin) {
        // One value: the axis from 0 to twice the value, so the value stands in the middle.
        if (aMin == 0)
            return NiceAxis(0, 1, aMaxIntervals);
        return aMin > 0 ? NiceAxis(0, 2 * aMin, aMaxIntervals) : NiceAxis(2 * aMin, 0, aMaxIntervals);
    }
    double step = RoundStep((aMax - aMin) / intervals);
    double low = 0, high = 0;
    // Rounding both ends outwards may need one interval more than the raw step allowed for.
    for (int attempt = 0; attempt < 3; ++attempt) {
        low = std::floor(aMin / step + 1e-9) * step;
        high = std::ceil(aMax / step - 1e-9) * step;
        if (std::llround((high - low) / step) <= intervals)
            break;
        step = RoundStep(step * 1.0001);
    }
    // -0 would read "-0" on the axis.
    low = low == 0 ? 0.0 : low;
    return {low, high, step, static_cast<int>(std::llround((high - low) / step)) + 1};
}
