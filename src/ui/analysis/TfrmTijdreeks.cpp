/*
 * Draws one well's measurements over time, per tube, with trend and reference lines, above a grid
 * of trend figures. SetPut has to come before FillContent, which computes FFigures once and passes
 * it on to the chart and the grid. ShowChart, ShowGrid and ExportData all read that shared result,
 * so switching the axis scale redraws the chart without computing the trends again.
 */
#include "TfrmTijdreeks.h"

#include "AnalysisChartTitles.h"
#include "AnalysisGrid.h"
#include "AnalysisTexts.h"
#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TFileWriter.h"
#include "TMeetWaardenCached.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QScatterSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// One colour per tube, repeated beyond the last.
const QColor cTubeColours[] = {QColor(0, 0, 192),  QColor(192, 0, 0),   QColor(0, 128, 0),
                               QColor(192, 96, 0), QColor(128, 0, 128), QColor(0, 128, 128),
                               QColor(96, 96, 96), QColor(160, 160, 0)};
constexpr qreal cMarkerSize = 9;

QString Text(const char* aID) {
    return AnalysisText({TfrmTijdreeks::ClassName, aID});
}

// A line across the chart at aValue: its series, still without points, and the points it takes.
std::pair<QLineSeries*, QList<QPointF>> HorizontalLine(const QString& aName, double aValue, qint64 aFirst,
                                                       qint64 aLast, QColor aColour, Qt::PenStyle aStyle) {
    auto* line = new QLineSeries();
    line->setName(aName);
    line->setPen(QPen(aColour, 2, aStyle));
    // The time axis takes x as milliseconds since the epoch; a qreal holds such whole numbers
    // exactly.
    return {line, {QPointF(static_cast<qreal>(aFirst), aValue), QPointF(static_cast<qreal>(aLast), aValue)}};
}

} // namespace

TfrmTijdreeks::TfrmTijdreeks(QWidget* aParent)
    : TAnalysisForm({ClassName, "6F1C2E0B-8A47-4D3E-9B52-3C7D1E9A4F60", {900, 700}, true}, aParent) {
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    FChartView = new QChartView(Content());
    FChartView->setObjectName(QStringLiteral("Chart"));
    FChartView->setRenderHint(QPainter::Antialiasing);
    // Beside the chart, one entry a line: a row below it cuts the tubes' depths once there are three.
    FChartView->chart()->legend()->setAlignment(Qt::AlignRight);
    // Stretch 3 here against 1 for the grid gives the chart three quarters of the height those two
    // share.
    layout->addWidget(FChartView, 3);
    FlblMelding = new QLabel(Content());
    FlblMelding->setObjectName(QStringLiteral("lblMelding"));
    FlblMelding->setWordWrap(true);
    FlblMelding->hide();
    layout->addWidget(FlblMelding);
    FgrdTrend = new QTableWidget(Content());
    FgrdTrend->setObjectName(QStringLiteral("grdTrend"));
    PrepareAnalysisGrid(FgrdTrend, 18);
    UsePlainCellDelegate(FgrdTrend);
    layout->addWidget(FgrdTrend, 1);

    QMenu* settings = AddMenu(QStringLiteral("&Instellingen"), QStringLiteral("mainmenu_1"));
    FactLogaritmicAxis = new QAction(QStringLiteral("Logarithmische_schaal"), this);
    FactLogaritmicAxis->setObjectName(QStringLiteral("actLogaritmicAxis"));
    FactLogaritmicAxis->setCheckable(true);
    settings->addAction(FactLogaritmicAxis);
    // The check state has already changed when triggered arrives, so ShowChart reads the new
    // scale.
    connect(FactLogaritmicAxis, &QAction::triggered, this, [this] { ShowChart(); });
    FormCreate();
}

TfrmTijdreeks::~TfrmTijdreeks() = default;

// Only stores the selection; nothing is computed or redrawn here. FillContent dereferences the
// source later, so it must still exist by then.
void TfrmTijdreeks::SetPut(TAnalysisDataSource* aSource, int64_t aStofID, int64_t aPutID,
                           const QString& aPutCode) {
    Assert(aSource != nullptr, Format("%s.%s : aSource not assigned", {ClassName, "SetPut"}));
    FSource = aSource;
    FStofID = aStofID;
    FPutID = aPutID;
    FPutCode = aPutCode;
}

void TfrmTijdreeks::FillContent() {
    Assert(FSource != nullptr, Format("%s.%s : no well set", {ClassName, "FillContent"}));
    const TWellTrends well = TTubeTrends::ForPut(*FSource, FStofID, FPutID, false);
    FFigures = TimeSeriesFigures(well, RefWaarde());
    // The well becomes the second subtitle line, which requires that the chart already has at
    // least one.
    QStringList subtitles = ChartSubtitleLines(FChartView->chart());
    subtitles.insert(1, Format("%s %s", {Text("Put"), FPutCode}));
    SetChartTitles(FChartView->chart(), windowTitle(), subtitles);
    // The message, if there is one, goes ahead of the notes; with neither, the label stays hidden
    // and leaves its room to the chart and grid.
    QStringList notes = FFigures.Notes;
    if (!FFigures.Message.isEmpty())
        notes.prepend(FFigures.Message);
    FlblMelding->setText(notes.join(QLatin1Char('\n')));
    FlblMelding->setVisible(!notes.isEmpty());
    ShowChart();
    ShowGrid();
}

// Rebuilds the chart from FFigures alone, so it can run any number of times: from FillContent and
// at each switch of the scale.
void TfrmTijdreeks::ShowChart() {
    QChart* chart = FChartView->chart();
    chart->removeAllSeries();
    // removeAxis hands ownership back to the caller, hence the delete. The loop runs over a
    // returned list, so removing axes does not disturb it.
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis), delete axis;
    if (FFigures.Tubes.empty())
        return;
    const bool logarithmic = FactLogaritmicAxis->isChecked();
    // Zero and negative values have no logarithm, so they are left out on the logarithmic scale;
    // infinities and NaN are left out on both.
    const auto drawable = [&](double aValue) {
        return std::isfinite(aValue) && (!logarithmic || aValue > 0);
    };

    auto* timeAxis = new QDateTimeAxis();
    timeAxis->setFormat(QStringLiteral("yyyy"));
    // A day either side, so that a single date still spans the axis; then whole years at a round step, so
    // that every tick falls on the year it names. The axis spaces its ticks evenly in time, and leap days
    // shift them by less than a day over a step: starting on the 2nd of January keeps each in its year.
    const qint64 margin = std::max<qint64>((FFigures.LastMSecs - FFigures.FirstMSecs) / 40, 86400000);
    // The margin is a fortieth of the period, at least one day. Dates from June 2003 to June 2013
    // get about three months either side, which gives firstYear 2003 and lastYear 2014, the year
    // after the last one reached.
    const int firstYear = QDateTime::fromMSecsSinceEpoch(FFigures.FirstMSecs - margin).date().year();
    const int lastYear = QDateTime::fromMSecsSinceEpoch(FFigures.LastMSecs + margin).date().year() + 1;
    // Takes the first step that needs at most eight intervals, rounding the division up. From 2003
    // to 2014 step 1 needs 11, step 2 needs (11 + 1) / 2 = 6, so the axis runs to 2015. If even
    // 100 is too small it is used anyway, with more intervals.
    int step = 1;
    for (int candidate : {1, 2, 5, 10, 20, 50, 100}) {
        step = candidate;
        if ((lastYear - firstYear + step - 1) / step <= 8)
            break;
    }
    const int intervals = std::max(1, (lastYear - firstYear + step - 1) / step);
    timeAxis->setRange(QDateTime(QDate(firstYear, 1, 2), QTime(0, 0)),
                       QDateTime(QDate(firstYear + intervals * step, 1, 2), QTime(0, 0)));
    // Both ends carry a tick, so six intervals need seven.
    timeAxis->setTickCount(intervals + 1);
    SetAxisTitle(timeAxis, Text("AxisDatum"));
    chart->addAxis(timeAxis, Qt::AlignBottom);
    QAbstractAxis* valueAxis = nullptr;
    if (logarithmic) {
        auto* log = new QLogValueAxis();
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        // Without a positive value the axis starts at 0.01, as the logarithm needs something above
        // zero. The top is at least ten times the bottom, so the range never collapses. Both then
        // move outward to whole decades: 0.03 and 25 give 0.01 to 100.
        const double low = FFigures.SmallestPositive > 0 ? FFigures.SmallestPositive : 0.01;
        const double high = std::max(FFigures.Largest, low * 10);
        log->setRange(std::pow(10.0, std::floor(std::log10(low))),
                      std::pow(10.0, std::ceil(std::log10(high))));
        valueAxis = log;
    } else {
        auto* linear = new QValueAxis();
        linear->setLabelFormat(QStringLiteral("%g"));
        // Leaves a tenth of headroom above the largest value, or uses 0 to 1 when nothing is above
        // zero, before the range is rounded to even ticks.
        linear->setRange(0, FFigures.Largest > 0 ? FFigures.Largest * 1.1 : 1);
        linear->applyNiceNumbers();
        valueAxis = linear;
    }
    SetAxisTitle(valueAxis, Text("AxisWaarde"));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    // Every series joins the chart and its axes empty and takes its points in one call at the end: a
    // series attached with its points is placed again for each axis attached to it, and again whenever
    // a later series joins the same axes.
    std::vector<std::pair<QXYSeries*, QList<QPointF>>> filled;
    // The order matters: a series can only be attached to an axis once both belong to the chart.
    // The chart owns the series from then on; filled merely refers to it until its points go in.
    const auto add = [&](QXYSeries* aSeries, QList<QPointF> aPoints) {
        chart->addSeries(aSeries);
        aSeries->attachAxis(timeAxis);
        aSeries->attachAxis(valueAxis);
        filled.emplace_back(aSeries, std::move(aPoints));
    };
    // Trend lines pass through this filter too, so on the logarithmic scale a line loses any end
    // that lies at or below zero.
    const auto drawn = [&](const std::vector<TTimeSeriesPoint>& aPoints) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(aPoints.size()));
        for (const TTimeSeriesPoint& point : aPoints)
            if (drawable(point.Value))
                points.append(QPointF(static_cast<qreal>(point.MSecs), point.Value));
        return points;
    };

    for (size_t i = 0; i < FFigures.Tubes.size(); ++i) {
        const TTimeSeriesTube& tube = FFigures.Tubes[i];
        // The eight colours wrap around: the ninth tube (i = 8) gets the first one again.
        const QColor colour = cTubeColours[i % std::size(cTubeColours)];
        auto* detects = new QScatterSeries();
        detects->setObjectName(Format("Buis%d", {static_cast<long long>(i)}));
        // The legend reads its names as rich text: "< grens" must stay text.
        detects->setName(tube.Legend.toHtmlEscaped());
        detects->setMarkerSize(cMarkerSize);
        detects->setColor(colour);
        detects->setBorderColor(colour);
        add(detects, drawn(tube.Detects));
        // Same colour as the tube's detects, but hollow: white inside with a coloured edge. Both
        // series are added even when they have no points, so both keep their legend entry.
        auto* censored = new QScatterSeries();
        censored->setObjectName(Format("Buis%dCensored", {static_cast<long long>(i)}));
        censored->setName(Format("%s %s", {tube.Legend, Text("LegendCensored")}).toHtmlEscaped());
        censored->setMarkerSize(cMarkerSize);
        censored->setColor(Qt::white);
        censored->setBorderColor(colour);
        censored->setPen(QPen(colour, 1.5));
        add(censored, drawn(tube.Censored));
        if (!tube.TrendLine.empty()) {
            auto* line = new QLineSeries();
            line->setObjectName(Format("Buis%dTrend", {static_cast<long long>(i)}));
            line->setName(Format("%s %s", {tube.Legend, Text("LegendTrend")}).toHtmlEscaped());
            line->setPen(QPen(colour, 2, Qt::DashLine));
            add(line, drawn(tube.TrendLine));
        }
    }
    // These points skip the drawable test; a reference above zero makes both lines fit the
    // logarithmic scale as well.
    if (RefWaarde() > 0) {
        const qint64 first = FFigures.FirstMSecs - margin, last = FFigures.LastMSecs + margin;
        auto [reference, atReference] =
            HorizontalLine(Format("%s (%g)", {RefText(), RefWaarde()}).toHtmlEscaped(), RefWaarde(), first,
                           last, Qt::red, Qt::SolidLine);
        reference->setObjectName(QStringLiteral("Referentie"));
        add(reference, std::move(atReference));
        // The doubled percent sign yields a single one in the name. A reference value of 50 puts
        // this line at 37.5.
        auto [threeQuarters, atThreeQuarters] =
            HorizontalLine(Format("75%% %s", {RefText()}).toHtmlEscaped(), 0.75 * RefWaarde(), first, last,
                           QColor(255, 140, 0), Qt::DashLine);
        threeQuarters->setObjectName(QStringLiteral("Referentie75"));
        add(threeQuarters, std::move(atThreeQuarters));
    }
    for (auto& [series, points] : filled)
        series->replace(points);
}

// Writes the lines made from FFigures, not the cells of the grid widget. An empty path ends it
// without a file or message; exceptions are not caught here and reach the caller.
void TfrmTijdreeks::ExportData() {
    const QString path = PlatformServices::Get().SaveFileDialog(
        QString(), Format(Text("CsvFileName"), {FPutCode}),
        Format("%s (*.csv)|*.csv|%s (*.*)|*.*", {Text("CsvFilter"), Text("CsvAllFiles")}),
        QStringLiteral("csv"), true);
    if (path.isEmpty())
        return;
    TFileWriter writer(path);
    for (const QString& line : TimeSeriesGridCsv(FFigures))
        writer.WriteLn(line);
    // Closed before the message, so success is reported only after closing has returned. The
    // number reported is that of the grid rows, not of the lines written.
    writer.Close();
    PlatformServices::Get().MessageDlg(
        Format(Text("CsvWritten"), {static_cast<long long>(FFigures.GridRows.size())}),
        TMsgDlgType::mtInformation, mbOK);
}

// Works in two passes around the column sizing: ordinary cells first, then the reasons that span
// several columns.
void TfrmTijdreeks::ShowGrid() {
    FgrdTrend->clear();
    // clear() removes the items but leaves spans, which would otherwise merge cells of the next
    // well's rows.
    FgrdTrend->clearSpans();
    FgrdTrend->setColumnCount(static_cast<int>(FFigures.GridHeader.size()));
    FgrdTrend->setRowCount(static_cast<int>(FFigures.GridRows.size()));
    for (int column = 0; column < FFigures.GridHeader.size(); ++column)
        SetGridHeader(FgrdTrend, column, FFigures.GridHeader[column]);
    const auto alignment = [](int aColumn) {
        return aColumn == 1 || aColumn == 8 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter;
    };
    // A tube without figures has its reason where S stands and nothing in tau, p and slope: the reason
    // reads across those columns, which take their width from the figures alone.
    const auto reasonRow = [](const QStringList& aRow) {
        // The size test comes first and protects the indexing up to 7 in shorter rows.
        return aRow.size() > 7 && aRow[5].isEmpty() && aRow[6].isEmpty() && aRow[7].isEmpty();
    };
    for (size_t row = 0; row < FFigures.GridRows.size(); ++row) {
        const QStringList& cells = FFigures.GridRows[row];
        for (int column = 0; column < cells.size(); ++column)
            if (!(reasonRow(cells) && column == 4))
                SetGridCell(FgrdTrend, static_cast<int>(row), column, cells[column], alignment(column));
    }
    // Has to run between the passes: with the reasons already in, column 4 would grow to the width
    // of a whole sentence.
    FgrdTrend->resizeColumnsToContents();
    for (size_t row = 0; row < FFigures.GridRows.size(); ++row) {
        const QStringList& cells = FFigures.GridRows[row];
        if (!reasonRow(cells))
            continue;
        SetGridCell(FgrdTrend, static_cast<int>(row), 4, cells[4], Qt::AlignLeft | Qt::AlignVCenter);
        FgrdTrend->item(static_cast<int>(row), 4)->setToolTip(cells[4]);
        // One row high and four columns wide: columns 4 to 7.
        FgrdTrend->setSpan(static_cast<int>(row), 4, 1, 4);
        // The whole reason in view: the slope column takes what the four lack.
        const int needed = FgrdTrend->fontMetrics().horizontalAdvance(cells[4]) + 14;
        // With 300 needed and widths of 60, 50, 50 and 70, the sum is 230 and column 7 grows from
        // 70 to 140. Later rows measure the widened column, so it only grows again for a longer
        // reason.
        int spanned = 0;
        for (int column = 4; column < 8; ++column)
            spanned += FgrdTrend->columnWidth(column);
        if (needed > spanned)
            FgrdTrend->setColumnWidth(7, FgrdTrend->columnWidth(7) + needed - spanned);
    }
}
