#pragma once

#include "PerJaarFigures.h"

class QBarSeries;
class QChart;

// Puts aFigures on aChart as one bar series, a bar set per figure series in its colour with hidden value
// labels, over a category axis of the years; the left axis is left to the caller. Returns the series.
QBarSeries* ShowYearBars(QChart* aChart, const TYearBarChart& aFigures);

// The largest value of any set, 0 when there is none.
double LargestValue(const TYearBarChart& aFigures);
