#pragma once

#include <cstdint>
#include <span>

// Whether a series rose and then fell.
struct TTrendReversal {
    bool Reversed = false;
    // The first time of the falling part of the best breakpoint; 0 without one.
    double BreakTime = 0;
    double SlopeBefore = 0;
    double SlopeAfter = 0;
    // The quadratic regression's vertex and the two-sided p of its squared term (1 without a fit).
    double Vertex = 0;
    double PSquared = 1;
};

// At least this many values, and this many on each side of the breakpoint.
inline constexpr int32_t cReversalMinValues = 10;
inline constexpr int32_t cReversalMinSide = 5;

// The reversal of a rising trend, after the practice of trend reversal assessment under the EU
// Groundwater Directive (2006/118/EC annex IV B; Grath et al. 2001, "The EU Water Framework Directive:
// statistical aspects of the identification of groundwater pollution trends"): the breakpoint with at
// least 5 values on either side whose least-squares lines rise before and fall after it, the best such
// breakpoint having the smallest sum of squared residuals, confirmed by the least-squares quadratic in
// time whose squared term is negative with a two-sided Student-t p <= 0.05 (n - 3 degrees of freedom)
// and whose vertex lies inside the period. aTimes ascend and are not all equal; at least 10 values.
TTrendReversal TrendReversal(std::span<const double> aTimes, std::span<const double> aValues);
