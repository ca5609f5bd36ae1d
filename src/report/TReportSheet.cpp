/*
 * Appends cells to one list in writing order, each placed on the current row, which NextRow alone
 * moves, so the row must be chosen before its cells are written.
 */
#include "TReportSheet.h"

int32_t TReportSheet::NextRow(int32_t aRows) {
    FRow += aRows;
    return FRow;
}

void TReportSheet::Text(int32_t aCol, const QString& aText, bool aBold) {
    TReportCell cell;
    cell.Row = FRow;
    cell.Col = aCol;
    cell.Kind = TReportCellKind::rckText;
    cell.Text = aText;
    cell.Bold = aBold;
    FCells.push_back(cell);
}

void TReportSheet::Integer(int32_t aCol, int64_t aValue) {
    TReportCell cell;
    cell.Row = FRow;
    cell.Col = aCol;
    cell.Kind = TReportCellKind::rckInteger;
    // A double holds whole numbers exactly up to 2^53.
    cell.Number = static_cast<double>(aValue);
    FCells.push_back(cell);
}

void TReportSheet::Number(int32_t aCol, double aValue) {
    TReportCell cell;
    cell.Row = FRow;
    cell.Col = aCol;
    cell.Kind = TReportCellKind::rckNumber;
    cell.Number = aValue;
    FCells.push_back(cell);
}

const TReportCell* TReportSheet::Find(int32_t aRow, int32_t aCol) const {
    // A position written twice yields its first cell. Appending another cell may invalidate the
    // returned pointer.
    for (const TReportCell& cell : FCells)
        if (cell.Row == aRow && cell.Col == aCol)
            return &cell;
    return nullptr;
}
