#pragma once

#include <QString>

#include <cstdint>

// A statistic as a cell shows it: rounded half away from zero to 2 decimals, general format.
QString ReportStatValueText(double aValue);
// The acceptance rule of a 90th percentile against the maximum and the number of values.
bool ReportP90Meaningful(double aP90, double aMaximum, int32_t aCount);
// The footer line of the analysis windows, in the current language.
QString ReportFooterText();
