/*
 * Shows per-year figures, computed from the cached measurements, in a grid and saves that grid as
 * comma-separated text on request. The constructor prepares the grid and its export action before
 * calling FormCreate. FillContent puts in the figures, and the export takes its data from the grid
 * itself, not from a new calculation.
 */
#include "TfrmMeetnetGroepStatistics.h"

#include "AnalysisGrid.h"
#include "DesignSizes.h"
#include "Format.h"
#include "PerJaarFigures.h"
#include "PerJaarGrids.h"
#include "PlatformServices.h"
#include "StringGridUtils.h"
#include "ui_TfrmMeetnetGroepStatistics.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>

namespace {

constexpr int RowHeight = 22;

} // namespace

TfrmMeetnetGroepStatistics::TfrmMeetnetGroepStatistics(QWidget* aParent)
    : TAnalysisForm({ClassName, "9E2F40E2-BBC8-4551-877B-4D93FF92538F", {624, 572}}, aParent),
      ui(std::make_unique<Ui::TfrmMeetnetGroepStatistics>()) {
    // Creates ui->grid, so it has to precede every use of the grid below.
    ui->setupUi(Content());
    PrepareAnalysisGrid(ui->grid, RowHeight);
    UsePlainCellDelegate(ui->grid);
    QFont header = ui->grid->horizontalHeader()->font();
    header.setBold(true);
    header.setPointSize(10);
    ui->grid->horizontalHeader()->setFont(header);
    ui->grid->horizontalHeader()->setFixedHeight(RowPixels(ui->grid, RowHeight, header));

    FactExportSummaryData = new QAction(QStringLiteral("Tabel exporteren (CSV)..."), this);
    FactExportSummaryData->setObjectName(QStringLiteral("actExportSummaryData"));
    FileMenu()->addAction(FactExportSummaryData);
    connect(FactExportSummaryData, &QAction::triggered, this, [this] { actExportSummaryDataExecute(); });
    FormCreate();
}

TfrmMeetnetGroepStatistics::~TfrmMeetnetGroepStatistics() = default;

QTableWidget* TfrmMeetnetGroepStatistics::grid() const {
    return ui->grid;
}

void TfrmMeetnetGroepStatistics::FillContent() {
    // The header's font is set before the columns are fitted to its texts.
    QFont header = ui->grid->horizontalHeader()->font();
    header.setPointSize(10);
    ui->grid->horizontalHeader()->setFont(header);
    ShowYearGrid(ui->grid, MeetnetGroepStatisticsFigures(*MeetWaardenCached()), {85, 205, 205, 105});
    GrowToGridRows(ui->grid);
}

void TfrmMeetnetGroepStatistics::actExportSummaryDataExecute() {
    // Qt does not support exceptions leaving a slot, and the menu action gets here through one, so
    // standard exceptions end in this function.
    try {
        // The first filter ends in a bar so that the second can be appended: "CSV bestanden
        // (*.csv)|*.csv|Alle bestanden (*.*)|*.*".
        const QString path = PlatformServices::Get().SaveFileDialog(
            QString(), QStringLiteral("StatistiekDataExport.csv"),
            Format("CSV bestanden (*%s)|*%s|", {".csv", ".csv"}) + QStringLiteral("Alle bestanden (*.*)|*.*"),
            QStringLiteral("csv"), true);
        // An empty path ends the export before anything is written, without a message.
        if (path.isEmpty())
            return;
        SaveToFile(ui->grid, path, QStringLiteral(","));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Passing false sets both scroll bars to as-needed; the policy from before the capture is not
// remembered.
void TfrmMeetnetGroepStatistics::PrepareCapture(bool aCapturing) {
    const Qt::ScrollBarPolicy policy = aCapturing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ui->grid->setHorizontalScrollBarPolicy(policy);
    ui->grid->setVerticalScrollBarPolicy(policy);
}
