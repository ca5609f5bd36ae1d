#include "TfrmMeetnetGroepStatistics.h"

#include "AnalysisGrid.h"
#include "Format.h"
#include "PerJaarFigures.h"
#include "PerJaarGrids.h"
#include "PlatformServices.h"
#include "StringGridUtils.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int RowHeight = 22;

} // namespace

TfrmMeetnetGroepStatistics::TfrmMeetnetGroepStatistics(QWidget* aParent)
    : TAnalysisForm({ClassName, "9E2F40E2-BBC8-4551-877B-4D93FF92538F", {624, 572}}, aParent) {
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    AddGridTitleBars(Content(), layout);
    Fgrid = new QTableWidget(Content());
    Fgrid->setObjectName(QStringLiteral("grid"));
    PrepareAnalysisGrid(Fgrid, RowHeight);
    QFont header = Fgrid->horizontalHeader()->font();
    header.setBold(true);
    header.setPointSize(10);
    Fgrid->horizontalHeader()->setFont(header);
    Fgrid->horizontalHeader()->setFixedHeight(RowHeight);
    layout->addWidget(Fgrid, 1);

    FactExportSummaryData = new QAction(QStringLiteral("Tabel exporteren (CSV)..."), this);
    FactExportSummaryData->setObjectName(QStringLiteral("actExportSummaryData"));
    FileMenu()->addAction(FactExportSummaryData);
    connect(FactExportSummaryData, &QAction::triggered, this, [this] { actExportSummaryDataExecute(); });
    FormCreate();
}

void TfrmMeetnetGroepStatistics::FillContent() {
    ShowYearGrid(Fgrid, MeetnetGroepStatisticsFigures(*MeetWaardenCached()), {85, 205, 205, 105});
    QFont header = Fgrid->horizontalHeader()->font();
    header.setPointSize(10);
    Fgrid->horizontalHeader()->setFont(header);
}

void TfrmMeetnetGroepStatistics::actExportSummaryDataExecute() {
    try {
        const QString path = PlatformServices::Get().SaveFileDialog(
            QString(), QStringLiteral("StatistiekDataExport.csv"),
            Format("CSV bestanden (*%s)|*%s|", {".csv", ".csv"}) + QStringLiteral("Alle bestanden (*.*)|*.*"),
            QStringLiteral("csv"), true);
        if (path.isEmpty())
            return;
        SaveToFile(Fgrid, path, QStringLiteral(","));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmMeetnetGroepStatistics::PrepareCapture(bool aCapturing) {
    const Qt::ScrollBarPolicy policy = aCapturing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    Fgrid->setHorizontalScrollBarPolicy(policy);
    Fgrid->setVerticalScrollBarPolicy(policy);
}
