#pragma once

#include <QString>
#include <QStyledItemDelegate>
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

// Paints a cell of one line of text that fits, without check box, icon or editor, as the style's item
// view cell does, with its text laid out once instead of three times (for the cell's layout, for
// eliding and for drawing); every other cell is left to the style.
class TPlainCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
};

// Paints aGrid's cells through a TPlainCellDelegate.
void UsePlainCellDelegate(QTableView* aGrid);
