#include "PerJaarGrids.h"

#include "AnalysisGrid.h"
#include "DesignSizes.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

void ShowYearGrid(QTableWidget* aGrid, const TYearGrid& aFigures, const std::vector<int>& aColumnWidths) {
    const int columns = static_cast<int>(aFigures.Header.size());
    aGrid->clear();
    aGrid->setColumnCount(columns);
    aGrid->setRowCount(static_cast<int>(aFigures.Rows.size()));
    for (int c = 0; c < columns; ++c) {
        SetGridHeader(aGrid, c, aFigures.Header[c]);
    }
    {
        // The cells are written quietly and the grid repainted once: a change signal per cell would
        // cost more than the figures.
        const QSignalBlocker quiet(aGrid->model());
        for (int r = 0; r < static_cast<int>(aFigures.Rows.size()); ++r) {
            const QStringList& row = aFigures.Rows[static_cast<size_t>(r)];
            for (int c = 0; c < columns && c < row.size(); ++c)
                SetGridCell(aGrid, r, c, row[c], Qt::AlignCenter);
        }
        PaintEmptyCells(aGrid);
    }
    QFont header = aGrid->horizontalHeader()->font();
    header.setBold(true);
    aGrid->horizontalHeader()->setFont(header);
    aGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FitGridColumns(aGrid, aColumnWidths);
    // No cell stands out as the current one.
    aGrid->setCurrentCell(-1, -1);
    aGrid->viewport()->update();
}
