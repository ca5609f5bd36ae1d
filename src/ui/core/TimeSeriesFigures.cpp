/*
 * Turns one well's tube trends into what a time-series chart and its grid show: points split into
 * detects and censored results, sampled trend lines, axis bounds, texts and notes. A single pass
 * over the tubes fills everything, which keeps the grid rows in step with the plotted tubes. Dates
 * and decimal years both end as UTC milliseconds, so points and trend lines share one time axis.
 * The CSV is built from the finished figures and therefore repeats the grid's texts in the
 * language they were made in.
 */
#include "TimeSeriesFigures.h"

#include "AnalysisTexts.h"
#include "Format.h"
#include "ShortDateText.h"
#include "SpecialStrUtils.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* cClassName = "TfrmTijdreeks";
constexpr int cTrendLineSamples = 40;

QString Text(const char* aID) {
    return AnalysisText({cClassName, aID});
}

qint64 MSecsOf(const QDate& aDate) {
    return QDateTime(aDate, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Both branches add four cells, so the period stays in the ninth column, under its header. Without
// a valid trend the reason takes the S column and three blanks fill the rest.
QStringList GridRow(const TTubeTrend& aTube) {
    const TTrendResult& trend = aTube.Trend;
    QStringList row{QString::number(aTube.BuisNr), TTubeTrends::DepthText(aTube), QString::number(trend.N),
                    QString::number(trend.Censored)};
    if (trend.Valid()) {
        row << Format("%g", {trend.S}) << Format("%.3f", {trend.Tau}) << Format("%.4g", {trend.P})
            << Format("%.4g", {trend.Slope});
    } else {
        row << TrendShortageText(trend.Shortage) << QString() << QString() << QString();
    }
    // Takes the first and last result as they stand, so the period is right only for results in
    // date order.
    row << (aTube.Results.empty() ? QString()
                                  : Format("%s - %s", {ShortDateText(aTube.Results.front().Date),
                                                       ShortDateText(aTube.Results.back().Date)}));
    return row;
}

QString CsvLine(const QStringList& aFields) {
    QStringList fields;
    for (const QString& field : aFields)
        fields << CsvField(field);
    return fields.join(QLatin1Char(','));
}

} // namespace

QStringList TimeSeriesGridCsv(const TTimeSeriesFigures& aFigures) {
    QStringList lines{CsvLine(aFigures.GridHeader)};
    for (const QStringList& row : aFigures.GridRows)
        lines << CsvLine(row);
    return lines;
}

qint64 MSecsOfDecimalYear(double aYear) {
    const int year = static_cast<int>(std::floor(aYear));
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    // The fraction counts in days of that very year: 2024.5 is 183 of 366 days, so 2 July 2024 at
    // 0:00, while 2023.5 is 182.5 days, so 2 July at 12:00.
    const double days = (aYear - year) * QDate(year, 1, 1).daysInYear();
    return start.toMSecsSinceEpoch() + static_cast<qint64>(std::llround(days * 86400000.0));
}

TTimeSeriesFigures TimeSeriesFigures(const TWellTrends& aWell, double aReferentieWaarde) {
    TTimeSeriesFigures figures;
    figures.GridHeader = {Text("ColBuis"),     Text("ColDiepte"), Text("ColN"),
                          Text("ColCensored"), Text("ColS"),      Text("ColTau"),
                          Text("ColP"),        Text("ColSlope"),  Text("ColPeriode")};
    figures.Message = TTubeTrends::ShortageText(aWell.Shortage);
    figures.Largest = aReferentieWaarde > 0 ? aReferentieWaarde : 0;
    bool anyDate = false;
    for (const TTubeTrend& tube : aWell.Tubes) {
        TTimeSeriesTube shown;
        shown.Legend = Format(
            "%s %d (%s)", {Text("Buis"), static_cast<long long>(tube.BuisNr), TTubeTrends::DepthText(tube)});
        for (const TTubeResult& result : tube.Results) {
            const TTimeSeriesPoint point{MSecsOf(result.Date), result.Value};
            (result.Censored ? shown.Censored : shown.Detects).push_back(point);
            // The first point replaces the initial 0, which would otherwise stretch the axis to
            // 1970.
            figures.FirstMSecs = anyDate ? std::min(figures.FirstMSecs, point.MSecs) : point.MSecs;
            figures.LastMSecs = anyDate ? std::max(figures.LastMSecs, point.MSecs) : point.MSecs;
            anyDate = true;
            figures.Largest = std::max(figures.Largest, result.Value);
            // Here 0 means none found yet: the values 0, 0.3 and 0.1 leave it at 0, then 0.3, then
            // 0.1.
            if (result.Value > 0)
                figures.SmallestPositive = figures.SmallestPositive > 0
                                               ? std::min(figures.SmallestPositive, result.Value)
                                               : result.Value;
        }
        const TTrendResult& trend = tube.Trend;
        if (trend.Valid() && trend.P <= TrendLineLevel) {
            // Both ends are included, so 40 steps give up to 41 points; a period of 20 years is
            // sampled every half year.
            for (int i = 0; i <= cTrendLineSamples; ++i) {
                const double year =
                    trend.TimeFirst + (trend.TimeLast - trend.TimeFirst) * i / cTrendLineSamples;
                const double value = trend.Intercept + trend.Slope * year;
                if (std::isfinite(value))
                    shown.TrendLine.push_back({MSecsOfDecimalYear(year), value});
            }
        }
        if (tube.Undated > 0)
            figures.Notes << Format("%s %d: %s", {Text("Buis"), static_cast<long long>(tube.BuisNr),
                                                  TTubeTrends::UndatedText(tube.Undated)});
        figures.GridRows.push_back(GridRow(tube));
        figures.Tubes.push_back(std::move(shown));
    }
    return figures;
}
