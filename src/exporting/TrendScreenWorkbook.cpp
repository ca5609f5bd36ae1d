/*
 * Lays the screen's result out as two sheets, each with the bold criteria line in row 1 and a
 * table from row 3, written strictly downwards because the checked writer raises for a row before
 * the sheet's current one.
 */
#include "TrendScreenWorkbook.h"

#include "AnalysisTexts.h"
#include "TWorkbookWriter.h"
#include "TrendScreenTable.h"

namespace {

// The table from row aRow on: its header in bold, then its cells, numbers as numbers.
void WriteTable(TWorkbookWriter& aWriter, int aRow, const TScreenTable& aTable) {
    for (qsizetype col = 0; col < aTable.Headers.size(); ++col)
        aWriter.WriteText(aRow, static_cast<int>(col) + 1, aTable.Headers[col], TWorkbookWriter::csBold);
    for (const std::vector<TScreenCell>& cells : aTable.Rows) {
        // Stepping before the cells are written keeps the header intact: with the header in row 3,
        // the first data row goes to row 4.
        ++aRow;
        for (size_t col = 0; col < cells.size(); ++col) {
            const TScreenCell& cell = cells[col];
            if (cell.IsNumber)
                aWriter.WriteNumber(aRow, static_cast<int>(col) + 1, cell.Number);
            else
                aWriter.WriteText(aRow, static_cast<int>(col) + 1, cell.Text);
        }
    }
}

} // namespace

void WriteTrendScreenWorkbook(const QString& aFileName, const QString& aStofName, const TScreenInput& aInput,
                              const TTrendScreenResult& aResult) {
    const QString criteria = TrendScreenCriteria(aStofName, aResult);
    TWorkbookWriter writer(aFileName);
    writer.AddSheet(AnalysisText({"TTrendScreen", "SheetTubes"}));
    writer.WriteText(1, 1, criteria, TWorkbookWriter::csBold);
    WriteTable(writer, 3, TrendScreenTubesTable(aInput, aResult));
    writer.AddSheet(AnalysisText({"TTrendScreen", "SheetNetworks"}));
    writer.WriteText(1, 1, criteria, TWorkbookWriter::csBold);
    WriteTable(writer, 3, TrendScreenSummaryTable(TTrendScreen::Summary(aInput, aResult)));
    // Must come last: an exception before this point destroys the writer unclosed, so no
    // half-filled workbook appears under the file name.
    writer.Close();
}
