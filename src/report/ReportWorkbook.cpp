/*
 * Copies the cells of a report sheet one by one into a new workbook, using the writer call that
 * fits the kind of each cell, and closes the writer once all are written.
 */
#include "ReportWorkbook.h"

#include "TWorkbookWriter.h"

void WriteReportWorkbook(const TReportSheet& aSheet, const QString& aPath) {
    TWorkbookWriter writer(aPath);
    writer.AddSheet();
    for (const TReportCell& cell : aSheet.Cells()) {
        // Column 0 of the report becomes column 1 for the writer, while the row passes unchanged.
        const int col = cell.Col + 1;
        const TWorkbookWriter::TCellStyle style =
            cell.Bold ? TWorkbookWriter::csBold : TWorkbookWriter::csGeneral;
        switch (cell.Kind) {
        case TReportCellKind::rckText:
            writer.WriteText(cell.Row, col, cell.Text, style);
            break;
        case TReportCellKind::rckInteger:
            writer.WriteInteger(cell.Row, col, static_cast<int64_t>(cell.Number), style);
            break;
        case TReportCellKind::rckNumber:
            writer.WriteNumber(cell.Row, col, cell.Number, style);
            break;
        }
    }
    writer.Close();
}
