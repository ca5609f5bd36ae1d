#include "TfrmCensoredStatistics.h"

#include "AnalysisChartTitles.h"
#include "AnalysisGrid.h"
#include "DesignSizes.h"
#include "UiTexts.h"
#include "ui_TfrmCensoredStatistics.h"

#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QScreen>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr int ClientWidth = 1180;
constexpr int ClientHeight = 700;
constexpr int GridWidth = 600;
constexpr int LabelColumnWidth = 255;
constexpr int MethodColumnWidth = 110;
constexpr int RowHeight = 18;
constexpr qreal MarkerSize = 7.0;

QList<QPointF> ToList(const std::vector<QPointF>& aPoints) {
    return QList<QPointF>(aPoints.begin(), aPoints.end());
}

} // namespace

TfrmCensoredStatistics::TfrmCensoredStatistics(QWidget* aParent)
    : TAnalysisForm({ClassName, "5B0E5C1D-3F7A-4C52-9D43-0E2A6C81B7F4", {ClientWidth, ClientHeight}, true},
                    aParent),
      ui(std::make_unique<Ui::TfrmCensoredStatistics>()) {
    ui->setupUi(Content());
    PrepareAnalysisGrid(ui->grid, RowHeight);
    ui->grid->horizontalHeader()->setFixedHeight(
        RowPixels(ui->grid, RowHeight, ui->grid->horizontalHeader()->font()));
    ui->grid->setFixedWidth(DesignPixels(ui->grid, GridWidth));
    ui->lblVoetnoot->setFixedWidth(ui->grid->width());
    FormCreate();
}

TfrmCensoredStatistics::~TfrmCensoredStatistics() = default;

QTableWidget* TfrmCensoredStatistics::grid() const {
    return ui->grid;
}

QString TfrmCensoredStatistics::Text(const char* aKey, const char* aEnglish) const {
    return LanguageText({ClassName, QString::fromLatin1(aKey)}, QString::fromUtf8(aEnglish));
}

void TfrmCensoredStatistics::FillContent() {
    repaint();
    FPresenter.Fill(*MeetWaardenCached(), RefWaarde());
}

void TfrmCensoredStatistics::ShowTable(const TCensoredTable& aTable) {
    QTableWidget* grid = ui->grid;
    grid->clear();
    grid->setColumnCount(CensoredMethodCount + 1);
    grid->setRowCount(static_cast<int>(aTable.Rows.size()));
    const auto alignment = [](int aColumn) {
        return aColumn == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    };
    for (int column = 0; column <= CensoredMethodCount; ++column) {
        SetGridHeader(grid, column, aTable.Header[column]);
        grid->horizontalHeaderItem(column)->setTextAlignment(alignment(column));
    }
    for (int row = 0; row < static_cast<int>(aTable.Rows.size()); ++row) {
        const TCensoredRow& tableRow = aTable.Rows[row];
        SetGridCell(grid, row, 0, tableRow.Label, alignment(0));
        for (int method = 0; method < CensoredMethodCount; ++method) {
            const TCensoredCell& cell = tableRow.Cells[method];
            const QString text = CensoredCellText(cell, CensoredWindowDigits);
            SetGridCell(grid, row, method + 1, text,
                        cell.Kind == TCensoredCell::TKind::Text ? alignment(0) : alignment(method + 1));
            if (cell.Kind == TCensoredCell::TKind::Text)
                grid->item(row, method + 1)->setToolTip(text);
        }
        // A figure of the whole selection, or a remark for every method, reads across the row.
        if (tableRow.General && tableRow.Cells[0].Kind == TCensoredCell::TKind::Text)
            grid->setSpan(row, 1, 1, CensoredMethodCount);
    }
    // The columns take the design widths in the pixels of the font, or what their headers need; a label
    // or remark longer than its column wraps onto a taller row instead of being cut, so the chart
    // beside the grid keeps its room.
    FitGridColumns(grid, {LabelColumnWidth, MethodColumnWidth, MethodColumnWidth, MethodColumnWidth}, false);
    grid->setWordWrap(true);
    grid->resizeRowsToContents();
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setRowHeight(row, std::max(grid->rowHeight(row), grid->verticalHeader()->defaultSectionSize()));
    const int before = grid->width();
    grid->setFixedWidth(std::max(DesignPixels(grid, GridWidth), GridFullWidth(grid)));
    ui->lblVoetnoot->setFixedWidth(grid->width());
    // The chart keeps its room: the window widens (or narrows back) with the grid, within the screen.
    if (const int growth = grid->width() - before; growth != 0 && minimumWidth() == maximumWidth()) {
        const int screenWidth = screen() ? screen()->availableGeometry().width() : width() + growth;
        setFixedWidth(std::clamp(width() + growth, std::min(DesignPixels(this, ClientWidth), screenWidth),
                                 screenWidth));
    }
    grid->setCurrentCell(-1, -1);
    PaintEmptyCells(grid);
    ui->lblVoetnoot->setText(aTable.Footnote);
}

void TfrmCensoredStatistics::ShowChart(const TCensoredChart& aChart) {
    QChart* chart = Chart();
    auto* concentrations = new QLogValueAxis();
    concentrations->setObjectName(QStringLiteral("BottomAxis"));
    concentrations->setBase(10);
    concentrations->setLabelFormat(QStringLiteral("%g"));
    concentrations->setMinorTickCount(8);
    concentrations->setRange(aChart.XRange.Min, aChart.XRange.Max);
    SetAxisTitle(concentrations, Text("chartBottomTitle", "Concentration (µg/L)"));
    chart->addAxis(concentrations, Qt::AlignBottom);
    auto* probabilities = new QValueAxis();
    probabilities->setObjectName(QStringLiteral("LeftAxis"));
    probabilities->setLabelFormat(QStringLiteral("%g"));
    probabilities->setRange(0, 100);
    SetAxisTitle(probabilities, Text("chartLeftTitle", "Cumulative probability (%)"));
    chart->addAxis(probabilities, Qt::AlignLeft);

    const auto attach = [&](QXYSeries* aSeries, const QString& aObjectName, const QString& aName,
                            const std::vector<QPointF>& aPoints) {
        aSeries->setObjectName(aObjectName);
        aSeries->setName(aName.toHtmlEscaped());
        aSeries->replace(ToList(aPoints));
        chart->addSeries(aSeries);
        aSeries->attachAxis(concentrations);
        aSeries->attachAxis(probabilities);
    };
    auto* steps = new QLineSeries();
    attach(steps, QStringLiteral("Series1"), Text("chartLegendKaplanMeier", "Kaplan–Meier"), aChart.Steps);
    QPen stepPen = steps->pen();
    stepPen.setWidth(2);
    steps->setPen(stepPen);

    auto* detects = new QScatterSeries();
    detects->setMarkerSize(MarkerSize);
    attach(detects, QStringLiteral("Series2"), Text("chartLegendDetects", "Measured values"), aChart.Detects);
    detects->setPen(QPen(detects->color()));

    auto* censored = new QScatterSeries();
    censored->setMarkerSize(MarkerSize);
    attach(censored, QStringLiteral("Series3"), Text("chartLegendCensored", "Below a limit, at the limit"),
           aChart.Censored);
    const QColor censoredColour = censored->color();
    censored->setPen(QPen(censoredColour, 1.5));
    censored->setBrush(Qt::NoBrush);

    if (!aChart.Reference.empty()) {
        auto* reference = new QLineSeries();
        attach(reference, QStringLiteral("Series4"), RefText(), aChart.Reference);
        reference->setPen(QPen(Qt::red, 2));
        auto* reference75 = new QLineSeries();
        attach(reference75, QStringLiteral("Series5"),
               Text("chartLegendReference75", "75 % of the reference value"), aChart.Reference75);
        reference75->setPen(QPen(QColor(230, 140, 0), 2, Qt::DashLine));
    }
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignBottom);
}
