#include "PerJaarGrids.h"

#include "AnalysisGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

void AddGridTitleBars(QWidget* aParent, QVBoxLayout* aLayout) {
    for (const char* name : {"pnlTitel1", "pnlTitel2"}) {
        auto* label = new QLabel(QStringLiteral("Titel1"), aParent);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty("tag", 1);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setMinimumHeight(24);
        aLayout->addWidget(label);
    }
    QLabel* titel1 = aParent->findChild<QLabel*>(QStringLiteral("pnlTitel1"));
    QFont font = titel1->font();
    font.setBold(true);
    font.setPointSize(12);
    titel1->setFont(font);
}

void ShowYearGrid(QTableWidget* aGrid, const TYearGrid& aFigures, const std::vector<int>& aColumnWidths) {
    const int columns = static_cast<int>(aFigures.Header.size());
    aGrid->clear();
    aGrid->setColumnCount(columns);
    aGrid->setRowCount(static_cast<int>(aFigures.Rows.size()));
    for (int c = 0; c < columns; ++c) {
        SetGridHeader(aGrid, c, aFigures.Header[c]);
        if (c < static_cast<int>(aColumnWidths.size()))
            aGrid->setColumnWidth(c, aColumnWidths[static_cast<size_t>(c)]);
    }
    for (int r = 0; r < static_cast<int>(aFigures.Rows.size()); ++r) {
        const QStringList& row = aFigures.Rows[static_cast<size_t>(r)];
        for (int c = 0; c < columns && c < row.size(); ++c)
            SetGridCell(aGrid, r, c, row[c], Qt::AlignCenter);
    }
    QFont header = aGrid->horizontalHeader()->font();
    header.setBold(true);
    aGrid->horizontalHeader()->setFont(header);
    aGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    PaintEmptyCells(aGrid);
    aGrid->viewport()->update();
}
