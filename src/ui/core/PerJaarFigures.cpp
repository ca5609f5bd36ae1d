/*
 * Builds the charts and tables that show the selection per year. Three of the functions wrap the
 * store in a TMeetWaardenPerJaar and walk the years from YearsOf, so a year without results keeps
 * its place; the table per network group walks the store's own counts per year instead. Chart
 * values are matched to years by position, so the sets get one value for each year, with 0 for
 * nothing to show. In the tables an absent figure is an empty cell, and a P90 that fails
 * IsP90Meaningful is a "*" with a footnote.
 */
#include "PerJaarFigures.h"

#include "AnalysisHelpers.h"
#include "AnalysisTexts.h"
#include "Format.h"
#include "TMeetWaardenCached.h"
#include "TMeetWaardenPerJaar.h"

namespace {

using enum TConcentratieType;

constexpr TFigureColour Green{0, 128, 0};
constexpr TFigureColour Yellow{255, 255, 0};
constexpr TFigureColour Orange{255, 165, 0};
constexpr TFigureColour Red{255, 0, 0};
constexpr TFigureColour Silver{192, 192, 192};
constexpr TFigureColour Blue{0, 0, 255};

// Passed as one set, so the three below-limit types are counted together and share one bar.
constexpr TConcentratieTypes BelowLimitSet{ctBelowDetection_D, ctBelowquantification_Q, ctBelowReporting_R};

// Every year from the first to the last sampling year of the selection; none when no selected result
// has a year.
std::vector<int32_t> YearsOf(const TMeetWaardenPerJaar& aPerJaar) {
    std::vector<int32_t> years;
    // Tested before the loop, because the missing-value number would otherwise be taken for a
    // first year.
    if (aPerJaar.JaarMin() == MissingInteger)
        return years;
    for (int32_t year = aPerJaar.JaarMin(); year <= aPerJaar.JaarMax(); ++year)
        years.push_back(year);
    return years;
}

// A series adds a point only for a count above 0 (or a statistic that is present); elsewhere its bar
// set holds 0.
double PointOrZero(int32_t aCount) {
    return aCount > 0 ? aCount : 0.0;
}
// The argument's type selects the overload: counts take the one above, statistics this one, which
// keeps the missing-value number out of the chart.
double PointOrZero(double aStatistic) {
    return IsMissingDouble(aStatistic) ? 0.0 : aStatistic;
}

QString Number(int64_t aValue) {
    return QString::number(aValue);
}

// The parts become doubles before dividing, so 1 of 3 gives 33.3 and not 0. The whole must not be
// 0; the callers check that first.
QString Percentage(int64_t aPart, int64_t aWhole) {
    return Format("%2.1f", {static_cast<double>(aPart) * 100 / static_cast<double>(aWhole)});
}

QString StatText(double aValue) {
    return FormatStatValue(aValue, 2, QString());
}

} // namespace

// Splits each year's measured values into four classes bounded by 0.1, 1 and 10 times the
// reference value, with the below-limit results as a fifth bar.
TYearBarChart MeetresultatenPerJaarFigures(const TMeetWaardenCached& aStore, double aRefWaarde,
                                           const QString& aRefText) {
    const TMeetWaardenPerJaar perJaar(aStore);
    TYearBarChart chart;
    chart.Years = YearsOf(perJaar);
    // The loop below fills these sets by index, so their order here must match the order of the
    // values pushed there.
    chart.Sets = {{Format("≤ 0.1*%s", {aRefText}), Green, {}},
                  {Format("0.1*%s - ≤ %s", {aRefText, aRefText}), Yellow, {}},
                  {Format("%s - ≤ 10*%s", {aRefText, aRefText}), Orange, {}},
                  {Format("> 10*%s", {aRefText}), Red, {}},
                  {QStringLiteral("< LOD/LOQ/LOR"), Silver, {}}};
    for (TYearBarSet& set : chart.Sets)
        set.Values.reserve(chart.Years.size());
    const TConcentratieTypes measured = MeasuredTypes;
    for (int32_t y : chart.Years) {
        // Counts the year's measured values on one side of aFactor times the reference value. With
        // "less or equal" the counts are cumulative, so the classes between two bounds come from
        // subtraction.
        auto c = [&](double aFactor, const TValueRelationships& aRelationships) {
            return perJaar.CountSelectedByConcentrationTypeYear(measured, y, aFactor * aRefWaarde,
                                                                aRelationships);
        };
        // With 12 values up to a tenth of the reference, 20 up to the reference and 25 up to ten
        // times it, the first three bars are 12, 20 - 12 = 8 and 25 - 20 = 5. A value exactly on a
        // bound falls in the lower class.
        const int32_t upToTenth = c(0.1, RelationshipsLessOrEqual);
        const int32_t upToOne = c(1, RelationshipsLessOrEqual);
        const int32_t upToTen = c(10, RelationshipsLessOrEqual);
        const int32_t a = upToTenth;
        const int32_t b = upToOne - a;
        const int32_t d = upToTen - upToOne;
        const int32_t e = c(10, RelationshipsGreater);
        const int32_t n = perJaar.CountSelectedByConcentrationTypeYear(BelowLimitSet, y, aRefWaarde, {});
        chart.Sets[0].Values.push_back(PointOrZero(a));
        chart.Sets[1].Values.push_back(PointOrZero(b));
        chart.Sets[2].Values.push_back(PointOrZero(d));
        chart.Sets[3].Values.push_back(PointOrZero(e));
        chart.Sets[4].Values.push_back(PointOrZero(n));
    }
    return chart;
}

TYearBarChart MeetresultatenStatisticsPerJaarFigures(const TMeetWaardenCached& aStore) {
    const char* window = "TfrmMeetresultatenStatisticsPerJaar";
    const TMeetWaardenPerJaar perJaar(aStore);
    TYearBarChart chart;
    chart.Years = YearsOf(perJaar);
    chart.Sets = {{AnalysisText({window, "ChartSeriesMediaan"}), Green, {}},
                  {AnalysisText({window, "ChartSeriesP90"}), Red, {}},
                  {AnalysisText({window, "ChartSeriesMaximum"}), Blue, {}}};
    const TConcentratieTypes measured = MeasuredTypes;
    for (int32_t y : chart.Years) {
        // The percentiles come back in the order asked for, so p[0] is the median and p[1] the
        // P90.
        const std::vector<double> p = perJaar.FreqPercMeasured({MedianPercentile, UpperPercentile}, y);
        const double p50 = p[0];
        const double p90 = p[1];
        const double m = perJaar.MaxMeasured(y);
        // Not drawn; the count only serves the P90 check.
        const int32_t n = perJaar.CountSelectedByConcentrationTypeYear(measured, y);
        chart.Sets[0].Values.push_back(PointOrZero(p50));
        // A P90 that rests on too little is left out as 0, since the chart has no "*" or footnote
        // to mark it with.
        chart.Sets[1].Values.push_back(IsP90Meaningful(p90, m, n) ? p90 : 0.0);
        chart.Sets[2].Values.push_back(PointOrZero(m));
    }
    return chart;
}

// Gives one row for every year in the sampling span, then a total row. The columns are year,
// results, measured values, their percentage, maximum, median and P90.
TYearGrid StatisticsPerJaarFigures(const TMeetWaardenCached& aStore) {
    const char* window = "TfrmStatisticsPerJaar";
    const TMeetWaardenPerJaar perJaar(aStore);
    TYearGrid grid;
    for (const char* id : {"Col01HeaderText", "Col02HeaderText", "Col03HeaderText", "Col04HeaderText",
                           "Col05HeaderText", "Col06HeaderText", "Col07HeaderText"})
        grid.Header.append(AnalysisText({window, id}));
    const TConcentratieTypes measured = MeasuredTypes;
    const TConcentratieTypes all = AllResultTypes;
    // The total of results counts only the years whose row shows measured values, so that the total
    // percentage is measured values over the results of those years.
    int64_t totalResults = 0;
    int64_t totalValues = 0;
    for (int32_t y : YearsOf(perJaar)) {
        // Starts as seven empty texts, so a column that is not filled below stays an empty cell. A
        // year without results shows only its number, and a year with only below-limit results
        // shows its number and its result count.
        QStringList row(7);
        row[0] = Number(y);
        const int32_t nV = perJaar.CountSelectedByConcentrationTypeYear(measured, y);
        const int32_t nAll = perJaar.CountSelectedByConcentrationTypeYear(all, y);
        if (nAll > 0) {
            totalValues += nV;
            row[1] = Number(nAll);
            if (nV > 0) {
                // With 40 results of which 10 measured in one year, and 25 results of which none
                // measured in the next, the totals are 40 and 10, which gives 25.0 %. The second
                // year's row still shows its 25.
                totalResults += nAll;
                row[2] = Number(nV);
                row[3] = Percentage(nV, nAll);
                const double m = perJaar.MaxMeasured(y);
                const std::vector<double> p =
                    perJaar.FreqPercMeasured({MedianPercentile, UpperPercentile}, y);
                const double p50 = p[0];
                const double p90 = p[1];
                row[4] = StatText(m);
                row[5] = StatText(p50);
                if (IsP90Meaningful(p90, m, nV)) {
                    row[6] = StatText(p90);
                } else {
                    row[6] = QStringLiteral("*");
                    grid.ShowFootnote = true;
                }
            }
        }
        grid.Rows.push_back(row);
    }

    QStringList total(7);
    total[0] = AnalysisText({window, "Totaal"});
    // Without a measured value in any year, the total row holds only its label.
    if (totalResults > 0) {
        total[1] = Number(totalResults);
        if (totalValues > 0) {
            total[2] = Number(totalValues);
            total[3] = Percentage(totalValues, totalResults);
            // The whole selection, records without a year included.
            const double m = perJaar.MaxMeasured();
            // The percentiles of the total are computed anew over all values, because they cannot
            // be derived from the percentiles of the separate years.
            const std::vector<double> p = perJaar.FreqPercMeasured({MedianPercentile, UpperPercentile});
            const double p50 = p[0];
            const double p90 = p[1];
            total[4] = StatText(m);
            total[5] = StatText(p50);
            if (IsP90Meaningful(p90, m, static_cast<int32_t>(totalValues))) {
                total[6] = StatText(p90);
            } else {
                total[6] = QStringLiteral("*");
                // The footnote flag is shared with the year rows: one "*" anywhere in the table
                // sets it, and nothing clears it again.
                grid.ShowFootnote = true;
            }
        }
    }
    grid.Rows.push_back(total);
    return grid;
}

// Splits the number of results per year over two groups, with Overige in column 1, Waterbedrijven
// in column 2 and their sum in column 3. Years without a count get no row here, so the years can
// have gaps.
TYearGrid MeetnetGroepStatisticsFigures(const TMeetWaardenCached& aStore) {
    const char* window = "TfrmMeetnetGroepStatistics";
    TYearGrid grid;
    for (const char* id : {"Col01HeaderText", "Col02HeaderText", "Col03HeaderText", "Col04HeaderText"})
        grid.Header.append(AnalysisText({window, id}));
    int64_t totalOverige = 0;
    int64_t totalWaterbedrijven = 0;
    // Only years with a counted result are in the map, in increasing order.
    for (const auto& [y, counts] : aStore.CountSelectedByMeetnetGroepPerJaren()) {
        const int64_t w = counts.Waterbedrijven;
        const int64_t o = counts.Overige;
        if (w + o <= 0)
            continue;
        QStringList row(4);
        row[0] = Number(y);
        // A group without results leaves its cell empty instead of showing 0.
        if (o > 0) {
            row[1] = Number(o);
            totalOverige += o;
        }
        if (w > 0) {
            row[2] = Number(w);
            totalWaterbedrijven += w;
        }
        row[3] = Number(w + o);
        grid.Rows.push_back(row);
    }
    QStringList total(4);
    total[0] = AnalysisText({window, "Totaal"});
    if (totalOverige > 0)
        total[1] = Number(totalOverige);
    if (totalWaterbedrijven > 0)
        total[2] = Number(totalWaterbedrijven);
    // Written without a check, so an empty selection still gives a total row, with 0 in this
    // column and the group columns empty.
    total[3] = Number(totalWaterbedrijven + totalOverige);
    grid.Rows.push_back(total);
    return grid;
}
