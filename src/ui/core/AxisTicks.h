#pragma once

// A linear axis that reads well has its ticks at round steps: 1, 2 or 5 times a power of ten, the
// first at the range's low end rounded down to a step and the last at its high end rounded up.
struct TNiceAxis {
    double Min = 0.0;
    double Max = 1.0;
    double Step = 0.2;
    // The number of ticks from Min to Max, both ends included.
    int TickCount = 6;
};

// The round axis over [aMin, aMax] with at most aMaxIntervals steps (at least 1). A single value
// gets the axis from 0 to twice the value; a reversed range, or one that is not finite, the axis from
// 0 to 1.
TNiceAxis NiceAxis(double aMin, double aMax, int aMaxIntervals = 8);
