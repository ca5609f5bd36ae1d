#pragma once

#include "AnalysisHelpers.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TMeetWaardenCached;

// The figures of the descriptive statistics and distribution windows, computed from the selection's
// own counts and statistics; the windows only show them.

// The table of the descriptive statistics window: 6 rows of 6 cells, row 0 the header row, column 0
// the row labels. Empty texts are empty cells.
inline constexpr int DescriptiveRowCount = 6;
inline constexpr int DescriptiveColumnCount = 6;
struct TDescriptiveStatisticsTable {
    std::array<std::array<QString, DescriptiveColumnCount>, DescriptiveRowCount> Cells;
    // A P90 cell shows "*": the footnote explains it.
    bool ShowFootnote = false;
};
TDescriptiveStatisticsTable DescriptiveStatisticsTable(const TMeetWaardenCached& aSelection,
                                                       double aRefWaarde, const QString& aRefText);

// Per category (the three below-limit types, measured values ≤ and > the reference): the number of
// selected results, of distinct wells and of distinct tubes with a selected result in the category.
using TCategoryCounts = std::array<int32_t, CategoryCount>;
TCategoryCounts ResultsPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde);
TCategoryCounts PuttenPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde);
TCategoryCounts BuizenPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde);

// The cumulative frequency curve of the measured values and the vertical line at the reference value.
struct TFrequencyCurve {
    // False when the selection holds no measured value: nothing to draw.
    bool HasValues = false;
    std::vector<QPointF> Curve;
    // From 0.9 times the first cumulative frequency up to 100 %, at x = the reference value.
    std::array<QPointF, 2> ReferenceLine;
};
TFrequencyCurve FrequencyCurve(const TMeetWaardenCached& aSelection, double aRefWaarde);

// The range of the concentration axis.
struct TAxisRange {
    double Min;
    double Max;
};
// Linear: from 0 to the largest concentration, the reference value included.
TAxisRange LinearConcentrationRange(const TFrequencyCurve& aCurve, double aRefWaarde);
// A logarithmic axis cannot show 0 or less: the points it can draw.
std::vector<QPointF> LogDrawablePoints(const std::vector<QPointF>& aPoints);
// Logarithmic: from the decade at or below the smallest drawable concentration to the decade above the
// largest, the reference value included when it is above 0.
TAxisRange LogConcentrationRange(const TFrequencyCurve& aCurve, double aRefWaarde);
// The points of a curve whose concentrations rise (and its frequencies with them) that draw the same
// line across aColumns columns of the concentration axis over aRange (logarithmic when aLogarithmic):
// of the points of one column its first and its last, between which the others lie. A chart passes a
// few columns per pixel; points outside the range are kept.
std::vector<QPointF> ColumnResolutionPoints(const std::vector<QPointF>& aPoints, TAxisRange aRange,
                                            bool aLogarithmic, int aColumns);
