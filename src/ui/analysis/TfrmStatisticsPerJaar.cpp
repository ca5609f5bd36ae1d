/*
 * Computes statistics per year from the cached measurements and shows them in a grid, with a label
 * that appears when the figures call for a footnote. The constructor prepares the grid before
 * FormCreate, and FillContent fills it. PrepareCapture takes the scroll bars away during a capture
 * and returns them to as-needed afterwards.
 */
#include "TfrmStatisticsPerJaar.h"

#include "AnalysisGrid.h"
#include "PerJaarFigures.h"
#include "PerJaarGrids.h"
#include "ui_TfrmStatisticsPerJaar.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

namespace {

constexpr int RowHeight = 20;

} // namespace

TfrmStatisticsPerJaar::TfrmStatisticsPerJaar(QWidget* aParent)
    : TAnalysisForm({ClassName, "C8B67E07-2D73-4DE7-811F-FC8E26296FEF", {970, 656}}, aParent),
      ui(std::make_unique<Ui::TfrmStatisticsPerJaar>()) {
    ui->setupUi(Content());
    PrepareAnalysisGrid(ui->grid, RowHeight);
    UsePlainCellDelegate(ui->grid);
    FormCreate();
}

TfrmStatisticsPerJaar::~TfrmStatisticsPerJaar() = default;

QTableWidget* TfrmStatisticsPerJaar::grid() const {
    return ui->grid;
}

QLabel* TfrmStatisticsPerJaar::lblOnvoldoendeGegevens() const {
    return ui->lblOnvoldoendeGegevens;
}

void TfrmStatisticsPerJaar::FillContent() {
    // Held in a local because the same result fills the grid and decides on the footnote label.
    const TYearGrid figures = StatisticsPerJaarFigures(*MeetWaardenCached());
    ShowYearGrid(ui->grid, figures, {75, 150, 150, 150, 140, 140, 140});
    if (figures.ShowFootnote)
        ui->lblOnvoldoendeGegevens->setVisible(true);
    GrowToGridRows(ui->grid);
}

void TfrmStatisticsPerJaar::PrepareCapture(bool aCapturing) {
    const Qt::ScrollBarPolicy policy = aCapturing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ui->grid->setHorizontalScrollBarPolicy(policy);
    ui->grid->setVerticalScrollBarPolicy(policy);
}
