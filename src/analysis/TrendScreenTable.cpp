/*
 * Turns the result of a trend screen into tables of cells and a line of criteria. A cell holds its
 * text together with the number behind it and a flag that tells whether there is one.
 * TrendScreenTubesTable fills its rows through TrendScreenTubeCell, which can also make a single
 * cell by itself. Headers and cells are matched by position alone, so a column must be added,
 * moved or removed in both places. Wording and verdict texts come from TTrendScreen.
 */
#include "TrendScreenTable.h"

#include "AnalysisTexts.h"
#include "Format.h"

#include <cmath>

namespace {

QString Text(const char* aID) {
    return TTrendScreen::Text(aID);
}

// The 0 is only a filler; the false flag marks the cell as having no number.
TScreenCell TextCell(const QString& aText) {
    return {aText, 0, false};
}

// The bound keeps the cast to long long in range. NaN fails the equality and infinity the bound,
// so both are left to Format.
TScreenCell NumberCell(double aValue) {
    // Most are whole numbers (tube numbers, years, counts, S), which "%g" writes as their digits.
    if (aValue == std::trunc(aValue) && std::fabs(aValue) < 1e15)
        return {QString::number(static_cast<long long>(aValue)), aValue, true};
    return {Format("%g", {aValue}), aValue, true};
}

// A figure of the test shown to four significant digits; the cell keeps the whole number.
TScreenCell FigureCell(double aValue) {
    // The 'g' format turns to an exponent for small figures: 0.0000123456 is shown as 1.235e-05.
    return {QString::number(aValue, 'g', 4), aValue, true};
}

} // namespace

QStringList TrendScreenTubesHeaders() {
    QStringList headers;
    // The order is that of the case numbers in TrendScreenTubeCell, with the last header belonging
    // to its default branch; cTrendScreenTubeColumns has to agree with both.
    for (const char* id : {"ColPut", "ColBuis", "ColDiepte", "ColMeetnetten", "ColJaren", "ColEerste",
                           "ColLaatste", "ColJaarwaarden", "ColDetectJaren", "ColS", "ColP", "ColPCorr",
                           "ColSlope", "ColHoogste", "ColRef75", "ColOordeel", "ColOpmerkingen"})
        headers << Text(id);
    return headers;
}

TScreenCell TrendScreenTubeCell(const TScreenInput& aInput, const TScreenRow& aRow, int aColumn) {
    // Tube is an index into aInput.Tubes, so the row must come from a screen of this same input.
    const TScreenTube& tube = aInput.Tubes[aRow.Tube];
    // Guards front() and back() below, which may not be called on an empty vector; without yearly
    // values those cells stay empty.
    const bool years = !aRow.Years.empty();
    switch (aColumn) {
    case 0:
        return TextCell(tube.PutCode);
    case 1:
        return NumberCell(tube.BuisNr);
    case 2:
        return TextCell(TTrendScreen::DepthText(tube));
    case 3:
        return TextCell(TTrendScreen::NetworksText(aInput, tube));
    case 4:
        // The span counts both end years, gaps included: values in 1990 and 2005 alone give 16
        // here, but 2 in column 7.
        return years ? NumberCell(aRow.Years.back().Year - aRow.Years.front().Year + 1) : TScreenCell();
    case 5:
        return years ? NumberCell(aRow.Years.front().Year) : TScreenCell();
    case 6:
        return years ? NumberCell(aRow.Years.back().Year) : TScreenCell();
    case 7:
        return NumberCell(static_cast<double>(aRow.Years.size()));
    case 8:
        return NumberCell(aRow.DetectYears);
    case 9:
        // Columns 9 to 12 are left empty for a row that was not tested, so that default figures
        // are not taken for outcomes.
        return aRow.Tested() ? NumberCell(aRow.Trend.S) : TScreenCell();
    case 10:
        return aRow.Tested() ? FigureCell(aRow.Trend.P) : TScreenCell();
    case 11:
        return aRow.Tested() ? FigureCell(aRow.PAdjusted) : TScreenCell();
    case 12:
        return aRow.Tested() ? FigureCell(aRow.Trend.Slope) : TScreenCell();
    case 13:
        // Only yearly values above their limits count; a tube without one has no highest value.
        return aRow.DetectYears == 0 ? TScreenCell() : FigureCell(aRow.HighestYearly);
    case 14:
        return TextCell(TTrendScreen::RelevanceText(aRow));
    case 15:
        return TextCell(TTrendScreen::VerdictText(aRow));
    default: {
        // Only the notes that have text are joined, so no stray "; " appears; a row without
        // remarks gets an empty text cell.
        QStringList notes;
        for (const QString& note : {TTrendScreen::ShortageText(aRow), TTrendScreen::FlagsText(aRow),
                                    TTubeTrends::UndatedText(tube.Undated)})
            if (!note.isEmpty())
                notes << note;
        return TextCell(notes.join(QStringLiteral("; ")));
    }
    }
}

TScreenTable TrendScreenTubesTable(const TScreenInput& aInput, const TTrendScreenResult& aResult) {
    TScreenTable table;
    table.Headers = TrendScreenTubesHeaders();
    table.Rows.reserve(aResult.Rows.size());
    for (const TScreenRow& row : aResult.Rows) {
        // The reference stays valid while this row is filled, because the next emplace_back comes
        // only in the next round.
        std::vector<TScreenCell>& cells = table.Rows.emplace_back();
        cells.reserve(cTrendScreenTubeColumns);
        for (int column = 0; column < cTrendScreenTubeColumns; ++column)
            cells.push_back(TrendScreenTubeCell(aInput, row, column));
    }
    return table;
}

TScreenTable TrendScreenSummaryTable(const std::vector<TNetworkSummary>& aSummary) {
    TScreenTable table;
    table.Headers << Text("SumMeetnet") << Text("SumBuizen");
    // The verdicts are taken as the numbers 0 up to cTrendVerdictCount. The counts in
    // summary.Verdicts are written in their stored order below, so they must follow the same
    // numbering to stand under the right header.
    for (int verdict = 0; verdict < cTrendVerdictCount; ++verdict)
        table.Headers << TTrendScreen::VerdictText(static_cast<TTrendVerdict>(verdict));
    table.Headers << Text("Relevant") << Text("Reversal") << Text("SumOpmerking");
    for (const TNetworkSummary& summary : aSummary) {
        std::vector<TScreenCell> cells = {TextCell(summary.Name), NumberCell(summary.Tubes)};
        for (int32_t count : summary.Verdicts)
            cells.push_back(NumberCell(count));
        cells.push_back(NumberCell(summary.RelevantRises));
        cells.push_back(NumberCell(summary.Reversals));
        // The remark explains a row of zeros: it is filled only for a network without tubes.
        cells.push_back(TextCell(summary.Tubes == 0 ? Text("NoTubes") : QString()));
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

QString TrendScreenCriteria(const QString& aStofName, const TTrendScreenResult& aResult) {
    // A reference of 0 or less counts as none. The number is made into text first and then placed
    // in the sentence.
    const QString reference = aResult.Reference > 0
                                  ? Format(Text("Reference"), {Format("%g", {aResult.Reference})})
                                  : Text("NoReference");
    const QString year = aResult.LastYear > 0 ? QString::number(aResult.LastYear) : QStringLiteral("-");
    QString text = Format(Text("Criteria"), {aStofName, year, reference});
    // EmptyText gives a reason only in some cases; when it does, the reason follows the criteria
    // after a colon.
    const QString empty = TTrendScreen::EmptyText(aResult);
    if (!empty.isEmpty())
        text += QStringLiteral(": ") + empty;
    return text;
}
