/*
 * Shows a computed table of figures per concentration category in a grid. The constructor prepares
 * the grid and its header height before FormCreate. FillContent computes the whole table first,
 * then sizes the grid, fills header and cells, fits the columns and colours the empty cells last.
 */
#include "TfrmDescriptiveStatistics.h"

#include "AnalysisGrid.h"
#include "DescriptiveFigures.h"
#include "DesignSizes.h"
#include "ui_TfrmDescriptiveStatistics.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace {

constexpr int LabelColumnWidth = 240;
constexpr int CategoryColumnWidth = 80;
constexpr int RowHeight = 20;

} // namespace

TfrmDescriptiveStatistics::TfrmDescriptiveStatistics(QWidget* aParent)
    : TAnalysisForm({ClassName, "7E97ECBA-080E-42DB-8527-134DC91725EB", {621, 432}}, aParent),
      ui(std::make_unique<Ui::TfrmDescriptiveStatistics>()) {
    ui->setupUi(Content());
    PrepareAnalysisGrid(ui->grid, RowHeight);
    // The header row is as high as the other rows.
    ui->grid->horizontalHeader()->setFixedHeight(
        RowPixels(ui->grid, RowHeight, ui->grid->horizontalHeader()->font()));
    FormCreate();
}

TfrmDescriptiveStatistics::~TfrmDescriptiveStatistics() = default;

QTableWidget* TfrmDescriptiveStatistics::grid() const {
    return ui->grid;
}

void TfrmDescriptiveStatistics::FillContent() {
    // Draws the window before the figures are computed, as repaint does not wait for the event
    // loop.
    repaint();
    const TDescriptiveStatisticsTable table =
        DescriptiveStatisticsTable(*MeetWaardenCached(), RefWaarde(), RefText());
    QTableWidget* grid = ui->grid;
    grid->clear();
    grid->setColumnCount(DescriptiveColumnCount);
    // Row 0 of the table goes into the grid's header, which is not counted as a row. Table row 1
    // therefore lands in grid row 0.
    grid->setRowCount(DescriptiveRowCount - 1);
    // The labels column is left-aligned, the category columns right-aligned, their headers included.
    const auto alignment = [](int aColumn) {
        return aColumn == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    };
    for (int column = 0; column < DescriptiveColumnCount; ++column) {
        SetGridHeader(grid, column, table.Cells[0][column]);
        grid->horizontalHeaderItem(column)->setTextAlignment(alignment(column));
    }
    // The grid's header row is the table's header, so grid row r is table row r - 1.
    for (int row = 1; row < DescriptiveRowCount; ++row)
        for (int column = 0; column < DescriptiveColumnCount; ++column)
            SetGridCell(grid, row - 1, column, table.Cells[row][column], alignment(column));
    grid->setCurrentCell(-1, -1);
    // Every column starts at 80 and the first is then widened to 240 for the labels.
    std::vector<int> widths(DescriptiveColumnCount, CategoryColumnWidth);
    widths[0] = LabelColumnWidth;
    FitGridColumns(grid, widths);
    if (table.ShowFootnote)
        ui->lblOnvoldoendeGegevens->show();
    // Has to follow the filling, on each call again: clear() removed the earlier items together
    // with their formatting.
    gridGetCellColor();
}

void TfrmDescriptiveStatistics::gridGetCellColor() {
    PaintEmptyCells(ui->grid);
}
