/*
 * Lays computed statistics out as a table of typed cells and turns such a cell into text.
 * CensoredStatisticsTable adds the counts, then the figures of the three methods side by side,
 * then the comparison with a reference value. The method rows are created first and filled by
 * position afterwards, so the row order in AddMethods and the indexes used by AddKaplanMeier,
 * AddRos and AddLognormal must change together. Cells keep unrounded numbers and fractions;
 * rounding, percent signs and prefixes are left to CensoredCellText.
 */
#include "CensoredStatisticsTable.h"

#include "Format.h"
#include "TLanguagesManager.h"

#include <cmath>

namespace {

using TKind = TCensoredCell::TKind;

// Without a languages manager the caller's English text is used. It is decoded as UTF-8 because
// these texts contain characters such as µ and –.
QString Text(const char* aKey, const char* aEnglish) {
    if (TLanguagesManager::Created())
        return TLanguagesManager::GetSingleton().GetText(
            {QStringLiteral("TCensoredStatistics"), QString::fromLatin1(aKey)});
    return QString::fromUtf8(aEnglish);
}

TCensoredCell Number(double aValue) {
    return {TKind::Number, aValue};
}
// The count travels as a double in the field that numbers use, exact up to 2^53, and
// CensoredCellText casts it back.
TCensoredCell Count(int64_t aValue) {
    return {TKind::Count, static_cast<double>(aValue)};
}
// With Below set, the value is an upper bound and reads "< value" instead of a plain figure.
TCensoredCell Percentile(const TCensoredPercentile& aPercentile) {
    return {aPercentile.Below ? TKind::Below : TKind::Number, aPercentile.Value};
}
TCensoredCell TextCell(const QString& aText) {
    return {TKind::Text, 0.0, 0.0, aText};
}

// Appends rows to a table it holds only by reference, so that table must outlive the builder.
class TTableBuilder {
public:
    explicit TTableBuilder(TCensoredTable& aTable) : FTable(aTable) {}
    // Use the returned reference before adding another row, since growing Rows may move the rows
    // already there. Code that fills rows later reaches them by index instead.
    TCensoredRow& Row(const char* aKey, const char* aLabelKey, const char* aEnglish, bool aGeneral = false) {
        FTable.Rows.push_back({aKey, Text(aLabelKey, aEnglish), aGeneral, {}});
        return FTable.Rows.back();
    }
    // A general row has one value for the whole table instead of one per method; it is kept in
    // cell 0.
    void General(const char* aKey, const char* aLabelKey, const char* aEnglish, const TCensoredCell& aCell) {
        Row(aKey, aLabelKey, aEnglish, true).Cells[0] = aCell;
    }

private:
    TCensoredTable& FTable;
};

void AddCounts(TTableBuilder& aBuilder, const TCensoredStatistics& s) {
    aBuilder.General("records", "RowRecords", "Number of results", Count(s.Records));
    aBuilder.General("detects", "RowDetects", "Measured values (V)", Count(s.Detects));
    aBuilder.General("censored_d", "RowCensoredD", "Below the detection limit (D)",
                     Count(s.CensoredByType[0]));
    aBuilder.General("censored_q", "RowCensoredQ", "Below the quantification limit (Q)",
                     Count(s.CensoredByType[1]));
    aBuilder.General("censored_r", "RowCensoredR", "Below the reporting limit (R)",
                     Count(s.CensoredByType[2]));
    // Stored as a fraction: 3 of 12 results give 0.25, which reads "25.0 %". The test on Records
    // avoids dividing by 0.
    aBuilder.General("censored_percent", "RowCensoredPercent", "Results below a limit (%)",
                     s.Records > 0 ? TCensoredCell{TKind::Percent, double(s.Censored()) / double(s.Records)}
                                   : TCensoredCell{});
    aBuilder.General("distinct_limits", "RowDistinctLimits", "Number of different limits",
                     Count(s.DistinctLimits));
    aBuilder.General("lowest_limit", "RowLowestLimit", "Lowest limit (µg/L)",
                     s.Censored() > 0 ? Number(s.LowestLimit) : TCensoredCell{});
    aBuilder.General("highest_limit", "RowHighestLimit", "Highest limit (µg/L)",
                     s.Censored() > 0 ? Number(s.HighestLimit) : TCensoredCell{});
    aBuilder.General("not_positive", "RowNotPositive", "Values or limits of 0 or less (not in ROS and MLE)",
                     Count(s.NonPositive));
}

// The Kaplan–Meier column and its remark.
QString AddKaplanMeier(TCensoredTable& aTable, const TCensoredStatistics& s, size_t aFirstRow) {
    const TKaplanMeier& km = s.KaplanMeier;
    // Offsets from the first method row: 0 mean, 1 deviation, 2 standard error, 3 and 4 interval
    // bounds, 5 to 7 P50, P90 and P95, 8 and 9 meanlog and sdlog. The cell index is the method's
    // column: 0 here, 1 in AddRos, 2 in AddLognormal.
    auto cell = [&](size_t aRow) -> TCensoredCell& { return aTable.Rows[aFirstRow + aRow].Cells[0]; };
    if (s.Records == 0)
        return Text("RemarkNoRecords", "no results in the selection");
    if (km.Steps.empty()) {
        // Every result lies below its limit: so does every percentile.
        for (size_t row : {5, 6, 7})
            cell(row) = {TKind::Below, s.HighestLimit};
        return Text("RemarkNoDetects", "no measured values: every percentile lies below the highest limit");
    }
    // Filled before the moments are tested, because the percentiles are shown even where too few
    // measured values leave no mean, deviation or interval.
    cell(5) = Percentile(KaplanMeierPercentile(km, 0.50));
    cell(6) = Percentile(KaplanMeierPercentile(km, 0.90));
    cell(7) = Percentile(KaplanMeierPercentile(km, 0.95));
    if (!km.Moments)
        return Text("RemarkKMFewDetects", "fewer than 3 measured values: no mean, deviation or interval");
    cell(0) = Number(km.Moments->Mean);
    cell(1) = Number(km.Moments->Sd);
    cell(2) = Number(km.Moments->Se);
    cell(3) = Number(km.Moments->TLower);
    cell(4) = Number(km.Moments->TUpper);
    return {};
}

QString AddRos(TCensoredTable& aTable, const TCensoredStatistics& s, size_t aFirstRow) {
    auto cell = [&](size_t aRow) -> TCensoredCell& { return aTable.Rows[aFirstRow + aRow].Cells[1]; };
    // For an empty selection the remark is left to AddKaplanMeier, whose text then serves the
    // whole table; AddLognormal does the same.
    if (!s.Ros)
        return s.Records == 0 ? QString()
                              : Text("RemarkRosFewDetects", "fewer than 3 measured values above 0");
    cell(0) = Number(s.Ros->Mean);
    cell(1) = Number(s.Ros->Sd);
    cell(5) = Number(s.Ros->P50);
    cell(6) = Number(s.Ros->P90);
    cell(7) = Number(s.Ros->P95);
    // Both remarks can apply at once and are then joined. With neither, the join gives an empty
    // string, which AddMethods skips.
    QStringList remarks;
    if (s.Ros->HighlyCensored)
        remarks << Text("RemarkRosTenuous", "more than 80 % below a limit: the figures are tenuous");
    if (s.Ros->DroppedLimits > 0)
        remarks << Format(
            Text("RemarkRosDropped", "%d results with a limit above the highest measured value left out"),
            {s.Ros->DroppedLimits});
    return remarks.join(QStringLiteral("; "));
}

QString AddLognormal(TCensoredTable& aTable, const TCensoredStatistics& s, size_t aFirstRow) {
    auto cell = [&](size_t aRow) -> TCensoredCell& { return aTable.Rows[aFirstRow + aRow].Cells[2]; };
    // The variant holds either the fit or the reason there is none; a null pointer here means the
    // reason, which is read further down.
    if (const auto* fit = std::get_if<TLognormalFit>(&s.Lognormal)) {
        cell(0) = Number(fit->Mean);
        cell(5) = Number(fit->P50);
        cell(6) = Number(fit->P90);
        cell(7) = Number(fit->P95);
        cell(8) = Number(fit->MeanLog);
        cell(9) = Number(fit->SdLog);
        return {};
    }
    if (s.Records == 0)
        return {};
    return std::get<TLognormalFailure>(s.Lognormal) == TLognormalFailure::NotConverged
               ? Text("RemarkMleNotConverged", "the maximum-likelihood fit did not converge")
               : Text("RemarkMleFewDetects", "fewer than 2 different measured values above 0");
}

void AddMethods(TTableBuilder& aBuilder, TCensoredTable& aTable, const TCensoredStatistics& s) {
    // Taken before any method row is added, so it is the index of the mean row to which the
    // offsets are added.
    const size_t first = aTable.Rows.size();
    aBuilder.Row("mean", "RowMean", "Mean (µg/L) *");
    aBuilder.Row("sd", "RowSd", "Standard deviation (µg/L)");
    aBuilder.Row("se_mean", "RowSe", "Standard error of the mean (µg/L)");
    aBuilder.Row("mean_lower_95", "RowMeanLower", "Mean, 95 % interval, lower bound (µg/L)");
    aBuilder.Row("mean_upper_95", "RowMeanUpper", "Mean, 95 % interval, upper bound (µg/L)");
    aBuilder.Row("p50", "RowP50", "Median, P50 (µg/L)");
    aBuilder.Row("p90", "RowP90", "90th percentile, P90 (µg/L)");
    aBuilder.Row("p95", "RowP95", "95th percentile, P95 (µg/L)");
    aBuilder.Row("meanlog", "RowMeanLog", "Mean of ln(µg/L), meanlog");
    aBuilder.Row("sdlog", "RowSdLog", "Standard deviation of ln(µg/L), sdlog");
    // All ten figure rows must exist by now, since these three functions write into them by index.
    // The remark row comes later because its contents are what they return.
    const std::array<QString, CensoredMethodCount> remarks = {
        AddKaplanMeier(aTable, s, first), AddRos(aTable, s, first), AddLognormal(aTable, s, first)};
    TCensoredRow& remark = aBuilder.Row("remark", "RowRemark", "Remark");
    if (s.Records == 0) {
        // One remark for the whole table.
        remark.General = true;
        remark.Cells[0] = TextCell(remarks[0]);
        return;
    }
    for (int method = 0; method < CensoredMethodCount; ++method)
        if (!remarks[method].isEmpty())
            remark.Cells[method] = TextCell(remarks[method]);
}

// Makes the cell for one of two rows on the same share: the number above out of the total, or its
// confidence bounds. A total of 0 is handled first, as it allows no percentage and no bounds. For
// a total above 0 the bounds row needs aBounds to hold a value.
TCensoredCell ShareCell(int64_t aAbove, int64_t aCount, const std::optional<TProportionBounds>& aBounds,
                        bool aBoundsRow) {
    if (aCount == 0)
        return aBoundsRow ? TCensoredCell{} : Count(0);
    if (aBoundsRow)
        return {TKind::PercentRange, aBounds->Lower, aBounds->Upper};
    return {TKind::CountOf, double(aAbove), double(aCount)};
}

void AddExceedance(TTableBuilder& aBuilder, const TCensoredStatistics& s) {
    // Without a reference or without results there is nothing to compare, so only the reference
    // row is added: with its value if there is one, otherwise with a text saying it is absent.
    if (!s.Exceedance || s.Records == 0) {
        aBuilder.General("reference", "RowReference", "Reference value (µg/L)",
                         s.Exceedance ? Number(s.Exceedance->Reference)
                                      : TextCell(Text("RemarkNoReference", "no reference value above 0")));
        return;
    }
    const TCensoredExceedance& e = *s.Exceedance;
    aBuilder.General("reference", "RowReference", "Reference value (µg/L)", Number(e.Reference));
    // Equal bounds give one percentage, a lower bound of 0 an upper limit, and other pairs a
    // range: 0 and 0.125 read "≤ 12.5 %", 0.1 and 0.25 read "10.0 – 25.0 %". Equality is tested
    // first, so 0 and 0 read "0.0 %" instead of "≤ 0.0 %".
    const TCensoredCell share = e.ShareLower == e.ShareUpper ? TCensoredCell{TKind::Percent, e.ShareLower}
                                : e.ShareLower == 0.0
                                    ? TCensoredCell{TKind::PercentAtMost, 0.0, e.ShareUpper}
                                    : TCensoredCell{TKind::PercentRange, e.ShareLower, e.ShareUpper};
    aBuilder.General("results_above_percent", "RowResultsAbove", "Results above the reference (%)", share);
    aBuilder.General("wells_above", "RowWellsAbove", "Wells with a result above the reference",
                     ShareCell(e.WellsAbove, e.Wells, e.WellBounds, false));
    aBuilder.General("wells_above_bounds_95", "RowWellsBounds",
                     "Wells above the reference, one-sided bounds (%), confidence 95 %",
                     ShareCell(e.WellsAbove, e.Wells, e.WellBounds, true));
    aBuilder.General("tubes_above", "RowTubesAbove", "Tubes with a result above the reference",
                     ShareCell(e.TubesAbove, e.Tubes, e.TubeBounds, false));
    aBuilder.General("tubes_above_bounds_95", "RowTubesBounds",
                     "Tubes above the reference, one-sided bounds (%), confidence 95 %",
                     ShareCell(e.TubesAbove, e.Tubes, e.TubeBounds, true));
    aBuilder.General("not_assessable", "RowNotAssessable",
                     "Not assessable against the reference (limit at or above it)", Count(e.NotAssessable));
    // The early return above guarantees Records > 0 for this division, and the casts keep it from
    // being an integer division.
    aBuilder.General("limits_above_30_percent", "RowLimitsAbove30",
                     "Results with a limit above 30 % of the reference (%)",
                     {TKind::Percent, double(e.LimitsAbovePerformance) / double(s.Records)});
}

QString PercentText(double aFraction) {
    return QString::number(100.0 * aFraction, 'f', 1);
}

} // namespace

QString CensoredNumberText(double aValue, int aSignificant) {
    if (!std::isfinite(aValue))
        return {};
    // Zero has no finite logarithm, so it must be answered before the magnitude is computed.
    if (aValue == 0.0)
        return QStringLiteral("0");
    // The power of ten of the leading digit decides the decimals. For 3 significant digits,
    // 0.01234 has magnitude -2 and gets 4 decimals, "0.0123"; 12.34 gets 1, "12.3"; 1234 would get
    // -1, which is clamped to 0, so whole digits are never rounded away.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(aValue))));
    const int decimals = std::clamp(aSignificant - 1 - magnitude, 0, 15);
    QString text = QString::number(aValue, 'f', decimals);
    return text;
}

// aSignificant matters only for plain numbers and "<" values; percentages have one fixed decimal
// and counts have none.
QString CensoredCellText(const TCensoredCell& aCell, int aSignificant) {
    switch (aCell.Kind) {
    case TKind::Empty:
        return {};
    case TKind::Number:
        return CensoredNumberText(aCell.A, aSignificant);
    case TKind::Below:
        return QStringLiteral("< ") + CensoredNumberText(aCell.A, aSignificant);
    case TKind::Count:
        return QString::number(static_cast<int64_t>(aCell.A));
    case TKind::Percent:
        return PercentText(aCell.A) + QStringLiteral(" %");
    case TKind::PercentAtMost:
        // Reads B, not A: the cell is built with 0 as its lower bound in A and the upper bound in
        // B.
        return QStringLiteral("≤ ") + PercentText(aCell.B) + QStringLiteral(" %");
    case TKind::PercentRange:
        return PercentText(aCell.A) + QStringLiteral(" – ") + PercentText(aCell.B) + QStringLiteral(" %");
    case TKind::CountOf:
        // A is the part and B the whole, so 3 and 12 read "3 of 12 (25.0 %)" in the English text.
        // ShareCell makes this kind only for a whole other than 0, which the division needs.
        return Format(
            Text("CountOf", "%d of %d (%s %%)"),
            {static_cast<int64_t>(aCell.A), static_cast<int64_t>(aCell.B), PercentText(aCell.A / aCell.B)});
    case TKind::Text:
        return aCell.Text;
    }
    return {};
}

TCensoredTable CensoredStatisticsTable(const TCensoredStatistics& aStatistics) {
    TCensoredTable table;
    // The first heading belongs to the row labels; the other three follow the cell indexes 0, 1
    // and 2 of the methods.
    table.Header = {Text("ColFigure", "Figure"), Text("ColKaplanMeier", "Kaplan–Meier"),
                    Text("ColRos", "ROS"), Text("ColLognormal", "Lognormal (MLE)")};
    TTableBuilder builder(table);
    AddCounts(builder, aStatistics);
    AddMethods(builder, table, aStatistics);
    AddExceedance(builder, aStatistics);
    table.Footnote =
        Text("Footnote", "* Kaplan–Meier: the probability below the lowest measured value is put on "
                         "that value, so the mean is biased slightly high.");
    return table;
}
