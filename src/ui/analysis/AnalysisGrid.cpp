#include "AnalysisGrid.h"

#include "DesignSizes.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidget>

void PrepareAnalysisGrid(QTableView* aGrid, int aRowHeight) {
    aGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    aGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    aGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aGrid->setGridStyle(Qt::SolidLine);
    aGrid->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d3d3d3; }"));
    aGrid->verticalHeader()->hide();
    aGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    aGrid->verticalHeader()->setMinimumSectionSize(0);
    aGrid->verticalHeader()->setDefaultSectionSize(RowPixels(aGrid, aRowHeight, aGrid->font()));
    aGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    aGrid->horizontalHeader()->setHighlightSections(false);
    QFont headerFont = aGrid->horizontalHeader()->font();
    headerFont.setBold(true);
    aGrid->horizontalHeader()->setFont(headerFont);
}

void SetGridHeader(QTableWidget* aGrid, int aColumn, const QString& aText) {
    QTableWidgetItem* item = aGrid->horizontalHeaderItem(aColumn);
    if (!item) {
        item = new QTableWidgetItem();
        aGrid->setHorizontalHeaderItem(aColumn, item);
    }
    item->setText(aText);
}

void SetGridCell(QTableWidget* aGrid, int aRow, int aColumn, const QString& aText, Qt::Alignment aAlignment) {
    QTableWidgetItem* item = aGrid->item(aRow, aColumn);
    if (!item) {
        item = new QTableWidgetItem();
        aGrid->setItem(aRow, aColumn, item);
    }
    item->setText(aText);
    item->setTextAlignment(aAlignment);
}

QString GridCell(const QTableView* aGrid, int aRow, int aColumn) {
    return aGrid->model()->index(aRow, aColumn).data().toString();
}

void PaintEmptyCells(QTableWidget* aGrid) {
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (int row = 0; row < aGrid->rowCount(); ++row)
        for (int column = 0; column < aGrid->columnCount(); ++column) {
            QTableWidgetItem* item = aGrid->item(row, column);
            if (!item) {
                item = new QTableWidgetItem();
                aGrid->setItem(row, column, item);
            }
            if (item->text().isEmpty())
                item->setBackground(buttonFace);
            else
                item->setData(Qt::BackgroundRole, QVariant());
        }
}
