/*
 * Shows the censored statistics as a grid with one column per method and as a chart of the
 * cumulative distribution. FillContent hands the cached measurements and the reference value to
 * the presenter, which holds this window as its view and delivers results through ShowTable and
 * ShowChart. ShowTable measures all texts before it sets column widths, then fits grid, footnote
 * and window to the total. ShowChart builds axes first and then the series, which attach to them.
 */
#include "TfrmCensoredStatistics.h"

#include "AnalysisChartTitles.h"
#include "AnalysisGrid.h"
#include "DesignSizes.h"
#include "Format.h"
#include "UiTexts.h"
#include "ui_TfrmCensoredStatistics.h"

#include <QChart>
#include <QFontMetrics>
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
#include <array>

namespace {

// Besides being the initial width, this is the lower bound when ShowTable narrows the window
// again.
constexpr int ClientWidth = 1180;
constexpr int ClientHeight = 700;
constexpr int RowHeight = 18;
constexpr int MinimumMethodColumnWidth = 90;
// Room beside a cell's text: its margins and the grid line.
constexpr int CellPadding = 14;
constexpr qreal MarkerSize = 6.0;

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
    // The header's height is fixed from its own font, which need not be the font of the rows.
    ui->grid->horizontalHeader()->setFixedHeight(
        RowPixels(ui->grid, RowHeight, ui->grid->horizontalHeader()->font()));
    FormCreate();
}

TfrmCensoredStatistics::~TfrmCensoredStatistics() = default;

QTableWidget* TfrmCensoredStatistics::grid() const {
    return ui->grid;
}

// The default text is read as UTF-8 because some defaults hold characters such as "µ" and "–"; the
// keys are plain Latin-1.
QString TfrmCensoredStatistics::Text(const char* aKey, const char* aEnglish) const {
    return LanguageText({ClassName, QString::fromLatin1(aKey)}, QString::fromUtf8(aEnglish));
}

void TfrmCensoredStatistics::FillContent() {
    // repaint() draws at once instead of queueing, so the window is visible before the calculation
    // occupies the thread.
    repaint();
    FPresenter.Fill(*MeetWaardenCached(), RefWaarde());
}

void TfrmCensoredStatistics::ShowTable(const TCensoredTable& aTable) {
    QTableWidget* grid = ui->grid;
    grid->clear();
    // clear() removes items and headers but leaves spans in place. A span left from an earlier
    // table would hide the method cells of whichever row now stands there.
    grid->clearSpans();
    // Column 0 holds the row labels, so method m stands in column m + 1 throughout.
    grid->setColumnCount(CensoredMethodCount + 1);
    grid->setRowCount(static_cast<int>(aTable.Rows.size()));
    const auto alignment = [](int aColumn) {
        return aColumn == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    };
    // Every column as wide as its header and its texts, so that no figure or label is cut; a text that
    // reads across the method columns needs their width together.
    QFont headerFont = grid->horizontalHeader()->font();
    // Header texts are measured in bold, so the columns have room for them when they are drawn
    // that way.
    headerFont.setBold(true);
    const QFontMetrics header(headerFont);
    const QFontMetrics cells(grid->font());
    std::array<int, CensoredMethodCount + 1> widths{};
    int across = 0;
    for (int column = 0; column <= CensoredMethodCount; ++column) {
        SetGridHeader(grid, column, aTable.Header[column]);
        grid->horizontalHeaderItem(column)->setTextAlignment(alignment(column));
        // The label column has no minimum. For a method column, a header 60 pixels wide needs 60 +
        // 14 = 74 and gets 90, while one of 85 gets 99.
        widths[column] = std::max(column == 0 ? 0 : MinimumMethodColumnWidth,
                                  header.horizontalAdvance(aTable.Header[column]) + CellPadding);
    }
    for (int row = 0; row < static_cast<int>(aTable.Rows.size()); ++row) {
        const TCensoredRow& tableRow = aTable.Rows[row];
        SetGridCell(grid, row, 0, tableRow.Label, alignment(0));
        widths[0] = std::max(widths[0], cells.horizontalAdvance(tableRow.Label) + CellPadding);
        for (int method = 0; method < CensoredMethodCount; ++method) {
            const TCensoredCell& cell = tableRow.Cells[method];
            const QString text = CensoredCellText(cell, CensoredWindowDigits);
            SetGridCell(grid, row, method + 1, text,
                        cell.Kind == TCensoredCell::TKind::Text ? alignment(0) : alignment(method + 1));
            // A text in an ordinary row does not widen its column and may be cut off, so the
            // tooltip carries it in full.
            if (cell.Kind == TCensoredCell::TKind::Text)
                grid->item(row, method + 1)->setToolTip(text);
            const int width = cells.horizontalAdvance(text) + CellPadding;
            // Cells of a general row count towards the shared width, not towards their own column,
            // because the row is merged over all method columns below.
            if (tableRow.General)
                across = std::max(across, width);
            else if (cell.Kind != TCensoredCell::TKind::Text)
                widths[method + 1] = std::max(widths[method + 1], width);
        }
        // A figure of the whole selection, or a remark for every method, reads across the row.
        if (tableRow.General)
            grid->setSpan(row, 1, 1, CensoredMethodCount);
    }
    int methods = 0;
    for (int method = 1; method <= CensoredMethodCount; ++method)
        methods += widths[method];
    // The last column takes up the shortfall. If the method columns add up to 400 and the widest
    // general text needs 460, it becomes 60 wider.
    if (across > methods)
        widths[CensoredMethodCount] += across - methods;
    for (int column = 0; column <= CensoredMethodCount; ++column)
        grid->setColumnWidth(column, widths[column]);
    // The old width must be read before the grid is resized, since the window changes by the
    // difference.
    const int before = grid->width();
    grid->setFixedWidth(GridFullWidth(grid));
    ui->lblVoetnoot->setFixedWidth(grid->width());
    // The chart keeps its room: the window widens (or narrows back) with the grid, within the screen.
    if (const int growth = grid->width() - before; growth != 0 && minimumWidth() == maximumWidth()) {
        const int screenWidth = screen() ? screen()->availableGeometry().width() : width() + growth;
        // With a design width of 1180 and a growth of 100, a window of 1180 becomes 1280 on a
        // screen of 1920, but 1200 on one of 1200. Taking the smaller of design and screen width
        // as lower bound keeps it from exceeding the upper one, which std::clamp requires; a
        // screen of 1024 gives 1024.
        setFixedWidth(std::clamp(width() + growth, std::min(DesignPixels(this, ClientWidth), screenWidth),
                                 screenWidth));
    }
    // No cell stays current, so none is marked as if the user had picked it.
    grid->setCurrentCell(-1, -1);
    PaintEmptyCells(grid);
    ui->lblVoetnoot->setText(aTable.Footnote);
}

// Axes and series are only added here and nothing is removed, so the chart is expected to hold
// none of them yet.
void TfrmCensoredStatistics::ShowChart(const TCensoredChart& aChart) {
    QChart* chart = Chart();
    auto* concentrations = new QLogValueAxis();
    concentrations->setObjectName(QStringLiteral("BottomAxis"));
    concentrations->setBase(10);
    concentrations->setLabelFormat(QStringLiteral("%g"));
    // Eight minor ticks fall on 2 to 9 between 1 and 10, and likewise in every other decade.
    concentrations->setMinorTickCount(8);
    // Both limits must be above 0, as a logarithmic axis cannot show 0 or less.
    concentrations->setRange(aChart.XRange.Min, aChart.XRange.Max);
    SetAxisTitle(concentrations, Text("chartBottomTitle", "Concentration (µg/L)"));
    chart->addAxis(concentrations, Qt::AlignBottom);
    auto* probabilities = new QValueAxis();
    probabilities->setObjectName(QStringLiteral("LeftAxis"));
    probabilities->setLabelFormat(QStringLiteral("%g"));
    probabilities->setRange(0, 100);
    SetAxisTitle(probabilities, Text("chartLeftTitle", "Cumulative probability (%)"));
    chart->addAxis(probabilities, Qt::AlignLeft);

    // Each series is added without points, takes its axes and its looks (the theme's colours come with
    // the chart), and only then its points: the chart works out a series' geometry again on every
    // change of these, and the step line has thousands of points.
    const auto attach = [&](QXYSeries* aSeries, const QString& aObjectName, const QString& aName) {
        aSeries->setObjectName(aObjectName);
        // Legend names are drawn as rich text. Unescaped, the "<" of "< limit" could be taken for
        // the start of a tag.
        aSeries->setName(aName.toHtmlEscaped());
        // The series must belong to the chart before it can attach to the chart's axes; from here
        // on the chart owns it.
        chart->addSeries(aSeries);
        aSeries->attachAxis(concentrations);
        aSeries->attachAxis(probabilities);
    };
    const auto fill = [](QXYSeries* aSeries, const std::vector<QPointF>& aPoints) {
        aSeries->replace(ToList(aPoints));
    };
    auto* steps = new QLineSeries();
    attach(steps, QStringLiteral("Series1"), Text("chartLegendKaplanMeier", "Kaplan–Meier"));
    // The pen is read back after attaching, so that it keeps the theme's colour and only its width
    // changes.
    QPen stepPen = steps->pen();
    stepPen.setWidth(2);
    steps->setPen(stepPen);
    fill(steps, aChart.Steps);

    auto* detects = new QScatterSeries();
    detects->setMarkerSize(MarkerSize);
    attach(detects, QStringLiteral("Series2"), Text("chartLegendDetects", "Measured values"));
    detects->setPen(QPen(detects->color()));
    fill(detects, aChart.Detects);

    auto* censored = new QScatterSeries();
    censored->setMarkerSize(MarkerSize);
    attach(censored, QStringLiteral("Series3"), Text("chartLegendCensored", "< limit (at the limit)"));
    // The colour of a scatter series comes from its brush, so it has to be read before the brush
    // is removed. The markers then become open rings, distinct from the filled ones of the
    // measured values.
    const QColor censoredColour = censored->color();
    censored->setPen(QPen(censoredColour, 1.5));
    censored->setBrush(Qt::NoBrush);
    fill(censored, aChart.Censored);

    // Without reference points both lines are left out; the 75 % line does not appear on its own.
    if (!aChart.Reference.empty()) {
        auto* reference = new QLineSeries();
        attach(reference, QStringLiteral("Series4"), RefText());
        reference->setPen(QPen(Qt::red, 2));
        fill(reference, aChart.Reference);
        auto* reference75 = new QLineSeries();
        // "%%" yields a single percent sign and "%s" the reference's name, so a name "X" gives "75
        // % X". Escaping happens afterwards, in attach.
        attach(reference75, QStringLiteral("Series5"),
               Format(Text("chartLegendReference75", "75 %% %s"), {RefText()}));
        reference75->setPen(QPen(QColor(230, 140, 0), 2, Qt::DashLine));
        fill(reference75, aChart.Reference75);
    }
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignBottom);
}
