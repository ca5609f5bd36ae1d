/*
 * Turns the cached selection into what the statistics and distribution windows show: a table of
 * texts, counts per category, and a cumulative curve with its axis ranges. The functions share no
 * state and leave the counting and percentiles to the selection. For the chart, FrequencyCurve
 * comes first, its result feeds one of the two range functions, and ColumnResolutionPoints then
 * thins the points over that range. It keeps points that the axis cannot place, so on a
 * logarithmic axis LogDrawablePoints has to run before it.
 */
#include "DescriptiveFigures.h"

#include "Format.h"
#include "MissingValues.h"
#include "TMeetWaardenCached.h"
#include "UiTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using enum TConcentratieType;

// The default is read as UTF-8 because the unit labels contain a µ; the key is plain Latin-1.
QString RowLabel(const char* aKey, const char* aDefault) {
    return LanguageText({QStringLiteral("TfrmDescriptiveStatistics"), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

// NaN is rejected too, since it fails every comparison.
bool Drawable(double aX) {
    return !IsMissingDouble(aX) && aX > 0;
}

} // namespace

TDescriptiveStatisticsTable DescriptiveStatisticsTable(const TMeetWaardenCached& aSelection,
                                                       double aRefWaarde, const QString& aRefText) {
    TDescriptiveStatisticsTable table;
    auto& cells = table.Cells;
    const QStringList labels = CategoryLabels(aRefText);
    // The labels count from 0 and the columns from 1, so CategoryLabels must return at least five
    // texts; cell [0][0] stays empty.
    for (int column = 1; column < DescriptiveColumnCount; ++column)
        cells[0][column] = labels[column - 1];
    const auto stat = [](double aValue) { return FormatStatValue(aValue, 2, QString()); };
    // D, Q and R, then the measured values at or below and above the reference: one pass for all.
    const std::array<TMeetWaardenCached::TCategoryFigures, 5> categories =
        aSelection.CategoryFigures(aRefWaarde);

    cells[1][0] = RowLabel("RowAantalPerCategorie", "Number of results");
    cells[2][0] = RowLabel("RowMinPerCategorie", "Minimum (µg/L)");
    cells[3][0] = RowLabel("RowMaxPerCategorie", "Maximum (µg/L)");
    for (int c = 0; c < 5; ++c) {
        const TMeetWaardenCached::TCategoryFigures& category = categories[static_cast<size_t>(c)];
        cells[1][c + 1] = QString::number(category.Count);
        cells[2][c + 1] = stat(category.Min);
        cells[3][c + 1] = stat(category.Max);
    }

    // P50, only from enough values; P90, or "*" where it does not rest on enough values.
    cells[4][0] = RowLabel("RowP50PerCategorie", "Median, P50 (µg/L)");
    cells[5][0] = RowLabel("RowP90PerCategorie", "90th percentile, P90 (µg/L)");
    // Categories 3 and 4 are the measured ones and go to columns 4 and 5. Rows 4 and 5 stay empty
    // under D, Q and R.
    for (int k = 0; k < 2; ++k) {
        const TMeetWaardenCached::TCategoryFigures& measured = categories[static_cast<size_t>(3 + k)];
        // The star remains both when there are too few values and when the P90 is not meaningful.
        // In the first case the P50 cell stays empty as well.
        QString text = QStringLiteral("*");
        if (measured.Count >= MinValuesForPercentile) {
            cells[4][4 + k] = stat(measured.P50);
            if (IsP90Meaningful(measured.P90, measured.Max, measured.Count))
                text = stat(measured.P90);
        }
        if (text == QLatin1String("*"))
            table.ShowFootnote = true;
        cells[5][4 + k] = text;
    }
    return table;
}

// The order of the five entries is that of the table's columns. A value equal to the reference
// belongs to the fourth entry, not the fifth.
TCategoryCounts ResultsPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    return {aSelection.CountSelectedByConcentrationType(ctBelowDetection_D),
            aSelection.CountSelectedByConcentrationType(ctBelowquantification_Q),
            aSelection.CountSelectedByConcentrationType(ctBelowReporting_R),
            aSelection.CountSelectedByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsLessOrEqual),
            aSelection.CountSelectedByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsGreater)};
}

// A well counts once in each category where it has a result: one D result and one value above the
// reference add 1 to the first and 1 to the last entry. The entries can therefore add up to more
// than the number of wells.
TCategoryCounts PuttenPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    return {
        aSelection.CountSelectedPuttenByConcentrationType(ctBelowDetection_D),
        aSelection.CountSelectedPuttenByConcentrationType(ctBelowquantification_Q),
        aSelection.CountSelectedPuttenByConcentrationType(ctBelowReporting_R),
        aSelection.CountSelectedPuttenByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsLessOrEqual),
        aSelection.CountSelectedPuttenByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsGreater)};
}

// As with wells, one tube can count in several categories.
TCategoryCounts BuizenPerCategory(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    return {
        aSelection.CountSelectedBuizenByConcentrationType(ctBelowDetection_D),
        aSelection.CountSelectedBuizenByConcentrationType(ctBelowquantification_Q),
        aSelection.CountSelectedBuizenByConcentrationType(ctBelowReporting_R),
        aSelection.CountSelectedBuizenByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsLessOrEqual),
        aSelection.CountSelectedBuizenByConcentrationType(ctMeasured_V, aRefWaarde, RelationshipsGreater)};
}

TFrequencyCurve FrequencyCurve(const TMeetWaardenCached& aSelection, double aRefWaarde) {
    TFrequencyCurve result;
    if (aSelection.CountSelectedByConcentrationType(ctMeasured_V) == 0)
        return result;
    const TFrequencyWaardes frequencies = aSelection.CalculateCumFrequency();
    // Guards the front() call below; HasValues stays false and the curve empty.
    if (frequencies.empty())
        return result;
    result.HasValues = true;
    result.Curve.reserve(frequencies.size());
    for (const TFrequencyWaarde& frequency : frequencies)
        result.Curve.emplace_back(frequency.Concentratie, frequency.FreqValue);
    // Starts just below the curve's first point: a first frequency of 2 % gives a line from 1.8 to
    // 100.
    result.ReferenceLine = {QPointF(aRefWaarde, 0.9 * frequencies.front().FreqValue),
                            QPointF(aRefWaarde, 100.0)};
    return result;
}

TAxisRange LinearConcentrationRange(const TFrequencyCurve& aCurve, double aRefWaarde) {
    // Starting from the reference keeps its line on the axis even when all concentrations are
    // lower.
    double max = aRefWaarde;
    for (const QPointF& point : aCurve.Curve)
        if (!IsMissingDouble(point.x()))
            max = std::max(max, point.x());
    // Without anything above 0 the axis still gets a width, from 0 to 1.
    return {0.0, max > 0 ? max : 1.0};
}

std::vector<QPointF> LogDrawablePoints(const std::vector<QPointF>& aPoints) {
    std::vector<QPointF> result;
    result.reserve(aPoints.size());
    for (const QPointF& point : aPoints)
        if (Drawable(point.x()))
            result.push_back(point);
    return result;
}

// Concentrations from 0.03 to 12 give 0.01 to 100: the logarithms -1.52 and 1.08 are rounded
// outwards to -2 and 2.
TAxisRange LogConcentrationRange(const TFrequencyCurve& aCurve, double aRefWaarde) {
    double min = std::numeric_limits<double>::infinity();
    double max = 0.0;
    const auto include = [&](double aX) {
        if (Drawable(aX)) {
            min = std::min(min, aX);
            max = std::max(max, aX);
        }
    };
    for (const QPointF& point : aCurve.Curve)
        include(point.x());
    include(aRefWaarde);
    // Nothing was drawable, so min is still infinite and must not reach the logarithm.
    if (max <= 0)
        return {0.1, 1.0};
    const double low = std::pow(10.0, std::floor(std::log10(min)));
    double high = std::pow(10.0, std::ceil(std::log10(max)));
    // Happens when all drawable values are the same power of ten: only 1 gives low and high 1, and
    // high becomes 10.
    if (high <= low)
        high = low * 10.0;
    return {low, high};
}

std::vector<QPointF> ColumnResolutionPoints(const std::vector<QPointF>& aPoints, TAxisRange aRange,
                                            bool aLogarithmic, int aColumns) {
    const auto position = [aLogarithmic](double aX) { return aLogarithmic ? std::log10(aX) : aX; };
    const double low = position(aRange.Min);
    const double width = position(aRange.Max) - low;
    // Written as !(width > 0) so that NaN is caught too. A logarithmic range starting at 0 has an
    // infinite width and also returns the points unchanged.
    if (aColumns < 1 || !(width > 0) || !std::isfinite(width) || aPoints.size() <= 2)
        return aPoints;
    // A point outside the range, or one the axis cannot place, is a column of its own.
    constexpr int64_t Alone = std::numeric_limits<int64_t>::min();
    // Over 0 to 10 with 5 columns, 3.9 lies in column 1, as floor(1.95). The range's upper end
    // gives column 5, one more than aColumns, hence the + 2 in the reserve below.
    const auto column = [&](double aX) -> int64_t {
        const double c = std::floor((position(aX) - low) * aColumns / width);
        // NaN and infinite positions fail this test and become Alone, which no real column equals
        // because those start at 0.
        return c >= 0 && c <= aColumns ? static_cast<int64_t>(c) : Alone;
    };
    std::vector<QPointF> result;
    result.reserve(std::min(aPoints.size(), 2 * static_cast<size_t>(aColumns) + 2));
    // The column rises with the concentration: the end of a column's points is found by doubling the
    // step and halving it back, a few look-ups per column instead of one per point.
    const size_t n = aPoints.size();
    // Each round handles the run from first to last and continues after it. The points must be in
    // ascending order, or the look-ups would skip points of other columns.
    for (size_t first = 0; first < n;) {
        const int64_t c = column(aPoints[first].x());
        size_t last = first;
        if (c != Alone) {
            size_t step = 1;
            // With ten points in one column, last goes 0, 1, 3, 7 and the step of 8 fails. Halving
            // then tries 8, 4, 2 and 1, of which only 2 fits, and ends at index 9.
            while (last + step < n && column(aPoints[last + step].x()) == c) {
                last += step;
                step *= 2;
            }
            for (; step > 0; step /= 2)
                if (last + step < n && column(aPoints[last + step].x()) == c)
                    last += step;
        }
        result.push_back(aPoints[first]);
        // A column with a single point, or a point that is Alone, is written once.
        if (last > first)
            result.push_back(aPoints[last]);
        first = last + 1;
    }
    return result;
}
