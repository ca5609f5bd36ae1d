/*
 * Puts the range and the number of ticks that NiceAxis works out on the axis.
 */
#include "ChartAxes.h"

#include "AxisTicks.h"

#include <QValueAxis>

void SetNiceRange(QValueAxis* aAxis, double aMin, double aMax) {
    const TNiceAxis nice = NiceAxis(aMin, aMax);
    aAxis->setTickType(QValueAxis::TicksFixed);
    aAxis->setRange(nice.Min, nice.Max);
    aAxis->setTickCount(nice.TickCount);
}
