#pragma once

#include <QString>
#include <Qt>

class QTableView;
class QTableWidget;

// The grids of the analysis windows: the grid's header row is the table's horizontal header, so grid
// row r below the header is table row r - 1.

// Whole rows selected, grey grid lines, no row header, not editable; aRowHeight design pixels per row.
void PrepareAnalysisGrid(QTableView* aGrid, int aRowHeight);
// The header text of a column.
void SetGridHeader(QTableWidget* aGrid, int aColumn, const QString& aText);
// The text of a cell below the header (table row), creating its item when needed.
void SetGridCell(QTableWidget* aGrid, int aRow, int aColumn, const QString& aText,
                 Qt::Alignment aAlignment = Qt::AlignLeft | Qt::AlignVCenter);
// The text of a cell, empty where it has none.
QString GridCell(const QTableView* aGrid, int aRow, int aColumn);
// Gives every cell below the header an item; empty cells are painted in the button face colour, the
// others in the grid's own colours.
void PaintEmptyCells(QTableWidget* aGrid);
