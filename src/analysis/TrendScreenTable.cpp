#include "TrendScreenTable.h"

#include "AnalysisTexts.h"
#include "Format.h"

namespace {

QString Text(const char* aID) {
    return AnalysisText({TTrendScreen::ClassName, aID});
}

TScreenCell TextCell(const QString& aText) {
    return {aText, 0, false};
}

TScreenCell NumberCell(double aValue) {
    return {Format("%g", {aValue}), aValue, true};
}

// A figure of the test shown to four significant digits; the cell keeps the whole number.
TScreenCell FigureCell(double aValue) {
    return {QString::number(aValue, 'g', 4), aValue, true};
}

} // namespace

TScreenTable TrendScreenTubesTable(const TScreenInput& aInput, const TTrendScreenResult& aResult) {
    TScreenTable table;
    for (const char* id : {"ColPut", "ColBuis", "ColDiepte", "ColMeetnetten", "ColJaren", "ColEerste",
                           "ColLaatste", "ColJaarwaarden", "ColDetectJaren", "ColS", "ColP", "ColPCorr",
                           "ColSlope", "ColHoogste", "ColRef75", "ColOordeel", "ColOpmerkingen"})
        table.Headers << Text(id);
    table.Rows.reserve(aResult.Rows.size());
    for (const TScreenRow& row : aResult.Rows) {
        const TScreenTube& tube = aInput.Tubes[row.Tube];
        std::vector<TScreenCell> cells = {TextCell(tube.PutCode), NumberCell(tube.BuisNr),
                                          TextCell(TTrendScreen::DepthText(tube)),
                                          TextCell(TTrendScreen::NetworksText(aInput, tube))};
        if (row.Years.empty()) {
            for (int i = 0; i < 3; ++i)
                cells.push_back(TextCell(QString()));
        } else {
            const int32_t first = row.Years.front().Year, last = row.Years.back().Year;
            cells.push_back(NumberCell(last - first + 1));
            cells.push_back(NumberCell(first));
            cells.push_back(NumberCell(last));
        }
        cells.push_back(NumberCell(static_cast<double>(row.Years.size())));
        cells.push_back(NumberCell(row.DetectYears));
        if (row.Tested()) {
            cells.push_back(NumberCell(row.Trend.S));
            cells.push_back(FigureCell(row.Trend.P));
            cells.push_back(FigureCell(row.PAdjusted));
            cells.push_back(FigureCell(row.Trend.Slope));
        } else {
            for (int i = 0; i < 4; ++i)
                cells.push_back(TextCell(QString()));
        }
        // Only yearly values above their limits count; a tube without one has no highest value.
        cells.push_back(row.DetectYears == 0 ? TextCell(QString()) : FigureCell(row.HighestYearly));
        cells.push_back(TextCell(TTrendScreen::RelevanceText(row)));
        cells.push_back(TextCell(TTrendScreen::VerdictText(row)));
        QStringList notes;
        for (const QString& note : {TTrendScreen::ShortageText(row), TTrendScreen::FlagsText(row),
                                    TTubeTrends::UndatedText(tube.Undated)})
            if (!note.isEmpty())
                notes << note;
        cells.push_back(TextCell(notes.join(QStringLiteral("; "))));
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

TScreenTable TrendScreenSummaryTable(const std::vector<TNetworkSummary>& aSummary) {
    TScreenTable table;
    table.Headers << Text("SumMeetnet") << Text("SumBuizen");
    for (int verdict = 0; verdict < cTrendVerdictCount; ++verdict)
        table.Headers << TTrendScreen::VerdictText(static_cast<TTrendVerdict>(verdict));
    table.Headers << Text("Relevant") << Text("Reversal") << Text("SumOpmerking");
    for (const TNetworkSummary& summary : aSummary) {
        std::vector<TScreenCell> cells = {TextCell(summary.Name), NumberCell(summary.Tubes)};
        for (int32_t count : summary.Verdicts)
            cells.push_back(NumberCell(count));
        cells.push_back(NumberCell(summary.RelevantRises));
        cells.push_back(NumberCell(summary.Reversals));
        cells.push_back(TextCell(summary.Tubes == 0 ? Text("NoTubes") : QString()));
        table.Rows.push_back(std::move(cells));
    }
    return table;
}

QString TrendScreenCriteria(const QString& aStofName, const TTrendScreenResult& aResult) {
    const QString reference = aResult.Reference > 0
                                  ? Format(Text("Reference"), {Format("%g", {aResult.Reference})})
                                  : Text("NoReference");
    const QString year = aResult.LastYear > 0 ? QString::number(aResult.LastYear) : QStringLiteral("-");
    QString text = Format(Text("Criteria"), {aStofName, year, reference});
    const QString empty = TTrendScreen::EmptyText(aResult);
    if (!empty.isEmpty())
        text += QStringLiteral(": ") + empty;
    return text;
}
