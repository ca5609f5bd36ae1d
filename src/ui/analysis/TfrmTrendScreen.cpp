#include "TfrmTrendScreen.h"

#include "AnalysisGrid.h"
#include "AnalysisTexts.h"
#include "DesignSizes.h"
#include "Exception.h"
#include "Format.h"
#include "MapChartRoutines.h"
#include "PlatformServices.h"
#include "SpatialPlotChart.h"
#include "StringGridUtils.h"
#include "TMapChartView.h"
#include "TMapPointLayer.h"
#include "TTrendScreenPreparation.h"
#include "TimeSeriesLauncher.h"
#include "TrendScreenTubesModel.h"

#include <QAction>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int cRowHeight = 18;
constexpr int cMapWidth = 330;
constexpr int cWidestColumn = 170;
constexpr int cMeasuredRows = 200;
// The longest texts of a column that are measured: in a proportional font a slightly shorter text can be
// the wider.
constexpr int cMeasuredCells = 4;
constexpr int cPointSize = 3;
// By verdict, the most severe first: rise, no trend, fall, insufficient data (hollow).
const QColor cVerdictColours[cTrendVerdictCount] = {QColor(220, 0, 0), QColor(120, 120, 120),
                                                    QColor(0, 90, 220), QColor(0, 0, 0)};

QString Text(const char* aID) {
    return AnalysisText({TfrmTrendScreen::ClassName, aID});
}

// The widths from the first rows: measuring thousands of rows would cost more than filling them. Of each
// column only the longest texts among them are measured, as resizeColumnToContents measures a cell: a
// delegate's measure of a cell costs far more than the cell's text. Long texts (the networks of a well, the
// flags) are cut at a width; their tooltips hold them whole.
void FitColumns(QTableView* aGrid) {
    const QAbstractItemModel& model = *aGrid->model();
    const int rows = std::min(model.rowCount(), cMeasuredRows);
    const int widest = DesignPixels(aGrid, cWidestColumn);
    const int gridLine = aGrid->showGrid() ? 1 : 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        // The rows of the longest distinct texts, the longest first.
        std::array<std::pair<QString, int>, cMeasuredCells> longest;
        longest.fill({QString(), -1});
        for (int row = 0; row < rows; ++row) {
            std::pair<QString, int> candidate{model.index(row, column).data().toString(), row};
            for (auto& kept : longest) {
                if (kept.second >= 0 && candidate.first == kept.first)
                    break;
                if (kept.second < 0 || candidate.first.size() > kept.first.size())
                    std::swap(candidate, kept);
                if (candidate.second < 0)
                    break;
            }
        }
        QHeaderView& header = *aGrid->horizontalHeader();
        int width = header.isHidden() ? 0 : header.sectionSizeHint(column);
        for (const auto& [text, row] : longest)
            if (row >= 0)
                width = std::max(width, aGrid->sizeHintForIndex(model.index(row, column)).width() + gridLine);
        aGrid->setColumnWidth(column, std::min(width, widest));
    }
}

// The networks: a few lines.
void FillGrid(QTableWidget* aGrid, const TScreenTable& aTable) {
    aGrid->clear();
    aGrid->setColumnCount(static_cast<int>(aTable.Headers.size()));
    aGrid->setRowCount(static_cast<int>(aTable.Rows.size()));
    for (int column = 0; column < aTable.Headers.size(); ++column)
        SetGridHeader(aGrid, column, aTable.Headers[column]);
    for (int row = 0; row < static_cast<int>(aTable.Rows.size()); ++row) {
        const std::vector<TScreenCell>& cells = aTable.Rows[static_cast<size_t>(row)];
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            const TScreenCell& cell = cells[static_cast<size_t>(column)];
            SetGridCell(aGrid, row, column, cell.Text,
                        cell.IsNumber ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            QTableWidgetItem* item = aGrid->item(row, column);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (!cell.Text.isEmpty() && !cell.IsNumber)
                item->setToolTip(cell.Text);
        }
    }
    FitColumns(aGrid);
}

} // namespace
TfrmTrendScreen::TfrmTrendScreen(QWidget* aParent)
    : TAnalysisForm({ClassName, "2D7B4E91-6C3A-4F85-A0E2-9B41C7D3F58A", {1060, 660}, false}, aParent) {
    auto* layout = new QHBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grids = new QVBoxLayout();
    layout->addLayout(grids, 1);
    FlblMelding = new QLabel(Content());
    FlblMelding->setObjectName(QStringLiteral("lblMelding"));
    FlblMelding->setWordWrap(true);
    grids->addWidget(FlblMelding);
    FgrdTubes = new QTableView(Content());
    FgrdTubes->setObjectName(QStringLiteral("grdTubes"));
    PrepareAnalysisGrid(FgrdTubes, cRowHeight);
    UsePlainCellDelegate(FgrdTubes);
    FTubes = new TTrendScreenTubesModel(FPresenter, FgrdTubes);
    FgrdTubes->setModel(FTubes);
    // Unsorted until a header is clicked: the screen's own order, by well and tube.
    FgrdTubes->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FgrdTubes->setSortingEnabled(true);
    FgrdTubes->horizontalHeader()->setSortIndicatorShown(true);
    FgrdTubes->setProperty("scrollsInPicture", true);
    grids->addWidget(FgrdTubes, 3);
    FgrdNetworks = new QTableWidget(Content());
    FgrdNetworks->setObjectName(QStringLiteral("grdNetworks"));
    PrepareAnalysisGrid(FgrdNetworks, cRowHeight);
    UsePlainCellDelegate(FgrdNetworks);
    grids->addWidget(FgrdNetworks, 1);
    FMap = new TMapChartView(Content());
    FMap->setObjectName(QStringLiteral("Chart"));
    FMap->setFixedWidth(DesignPixels(this, cMapWidth));
    layout->addWidget(FMap);

    FactExportCsv = new QAction(QStringLiteral("actExportCsv"), this);
    FactExportCsv->setObjectName(QStringLiteral("actExportCsv"));
    FileMenu()->addAction(FactExportCsv);
    connect(FactExportCsv, &QAction::triggered, this, &TfrmTrendScreen::actExportCsvExecute);
    FactExportWorkbook = new QAction(QStringLiteral("actExportWorkbook"), this);
    FactExportWorkbook->setObjectName(QStringLiteral("actExportWorkbook"));
    FileMenu()->addAction(FactExportWorkbook);
    connect(FactExportWorkbook, &QAction::triggered, this, &TfrmTrendScreen::actExportWorkbookExecute);

    FOpenPut = [](int64_t aPutID) { OpenTimeSeriesOfPut(aPutID); };
    connect(FgrdTubes, &QTableView::doubleClicked, this, [this](const QModelIndex& aIndex) {
        const int64_t putID = PutIDOfRow(aIndex.row());
        if (putID != 0 && FOpenPut)
            FOpenPut(putID);
    });
    FormCreate();
}

TfrmTrendScreen::~TfrmTrendScreen() = default;

void TfrmTrendScreen::SetScreen(TAnalysisDataSource* aSource, const TTrendScreenCriteria& aCriteria) {
    Assert(aSource != nullptr, Format("%s.%s : aSource not assigned", {ClassName, "SetScreen"}));
    FSource = aSource;
    FCriteria = aCriteria;
    // While the window is shown, the screen of what the store keeps is made on a thread of its own.
    if (MeetWaardenCached())
        FPresenter.FillAhead(*MeetWaardenCached(), FCriteria);
}

void TfrmTrendScreen::SetBoundaries(const TAXY_RD_Points& aBoundaries, const TAXY_RD_Points& aRivers,
                                    const TAXY_RD_Points& aSchaalstok) {
    FBoundaries = aBoundaries;
    FRivers = aRivers;
    FSchaalstok = aSchaalstok;
}

int64_t TfrmTrendScreen::PutIDOfRow(int aRow) const {
    const int tube = FTubes->TubeOfRow(aRow);
    return tube < 0 ? 0 : FPresenter.PutIDOfTube(tube);
}

void TfrmTrendScreen::FillContent() {
    Assert(FSource != nullptr && MeetWaardenCached() != nullptr,
           Format("%s.%s : no screen set", {ClassName, "FillContent"}));
    TBusyCursorGuard busy;
    if (FPreparation)
        FPreparation->Await(*MeetWaardenCached());
    FPresenter.Fill(*MeetWaardenCached(), *FSource, FCriteria);
    FFilled = true;
}

void TfrmTrendScreen::RetranslateContent() {
    if (FFilled)
        FPresenter.Show();
}

void TfrmTrendScreen::ShowTubes() {
    FTubes->Reload();
    FitColumns(FgrdTubes);
}

void TfrmTrendScreen::ShowNetworks(const TScreenTable& aNetworks) {
    FillGrid(FgrdNetworks, aNetworks);
}

void TfrmTrendScreen::ShowMap(const TVerdictPoints& aPoints) {
    QChart& chart = *FMap->chart();
    FMap->RemoveAllSeries();
    for (QAbstractAxis* axis : chart.axes())
        axis->setVisible(false);
    DrawSpatialPlotLayers(chart, FBoundaries, FRivers, FSchaalstok);
    for (int verdict = cTrendVerdictCount - 1; verdict >= 0; --verdict) {
        const auto kind = static_cast<TTrendVerdict>(verdict);
        QScatterSeries* series = PreparePointSeries(chart, TTrendScreen::VerdictText(kind),
                                                    cVerdictColours[verdict], cPointSize, true);
        series->setObjectName(Format("Verdict%d", {verdict}));
        if (kind == TTrendVerdict::tvInsufficient) {
            series->setBrush(Qt::NoBrush);
            series->setPen(QPen(cVerdictColours[verdict], 1));
            if (TMapPointLayer* layer = PointLayerOf(*series))
                layer->SetHollow(true);
        }
        SetSeriesPoints(*series, aPoints[static_cast<size_t>(verdict)]);
    }
    chart.legend()->show();
    // The map fits its background; without one it fits the wells, which a line series holds just while
    // the extent is measured (the point series keep their points in their layers).
    QLineSeries* wells = nullptr;
    if (FBoundaries.empty() && FRivers.empty() && FSchaalstok.empty()) {
        double left = 0, right = 0, bottom = 0, top = 0;
        bool any = false;
        for (const std::vector<QPointF>& points : aPoints)
            for (const QPointF& point : points) {
                left = any ? std::min(left, point.x()) : point.x();
                right = any ? std::max(right, point.x()) : point.x();
                bottom = any ? std::min(bottom, point.y()) : point.y();
                top = any ? std::max(top, point.y()) : point.y();
                any = true;
            }
        if (any) {
            // A margin, so that the outermost wells are whole.
            const double margin = std::max({right - left, top - bottom, 1000.0}) * 0.05;
            wells = new QLineSeries(&chart);
            wells->append(left - margin, bottom - margin);
            wells->append(right + margin, top + margin);
            chart.addSeries(wells);
        }
    }
    FMap->FitExtentToSeries();
    if (wells) {
        chart.removeSeries(wells);
        delete wells;
    }
    // The legend stands over the sea at the top left, where the map has no wells.
    FMap->SetLegendPosition(QPointF(4, 4));
}

void TfrmTrendScreen::ShowMessage(const QString& aText) {
    FlblMelding->setText(aText);
}

void TfrmTrendScreen::actExportCsvExecute() {
    try {
        const QString path = PlatformServices::Get().SaveFileDialog(
            QString(), Text("DefaultName") + QStringLiteral(".csv"),
            Format("CSV bestanden (*%s)|*%s|", {".csv", ".csv"}) + QStringLiteral("Alle bestanden (*.*)|*.*"),
            QStringLiteral("csv"), true);
        if (!path.isEmpty())
            SaveToFile(FTubes, path, QStringLiteral(","));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmTrendScreen::actExportWorkbookExecute() {
    try {
        const QString path = PlatformServices::Get().SaveFileDialog(
            QString(), Text("DefaultName") + QStringLiteral(".xlsx"),
            Format("Excel (*%s)|*%s|", {".xlsx", ".xlsx"}) + QStringLiteral("Alle bestanden (*.*)|*.*"),
            QStringLiteral("xlsx"), true);
        if (!path.isEmpty())
            FPresenter.WriteWorkbook(path);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmTrendScreen::PrepareCapture(bool aCapturing) {
    // The grid of the networks is whole in the picture: the room the window grew by is its own. The
    // tubes' grid keeps its scroll bars.
    const Qt::ScrollBarPolicy policy = aCapturing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    FgrdNetworks->setHorizontalScrollBarPolicy(policy);
    FgrdNetworks->setVerticalScrollBarPolicy(policy);
    FgrdNetworks->setMinimumHeight(aCapturing ? GridFullHeight(FgrdNetworks) : 0);
    for (QLayout* outer : {layout(), Content()->layout()})
        if (outer)
            outer->activate();
}
