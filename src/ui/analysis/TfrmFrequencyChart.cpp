#include "TfrmFrequencyChart.h"

#include "AnalysisChartTitles.h"
#include "ChartAxes.h"
#include "PlatformServices.h"
#include "TMeetWaardenCached.h"
#include "ui_TfrmFrequencyChart.h"

#include <QAction>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr int PenWidth = 2;
// The curve never falls, so the first and last point of each pixel column draw what all its points
// draw; finer columns only give the chart's stroker more points (35 of 640 000 pixels differ).
constexpr int ColumnsPerPixel = 1;
constexpr int MinimumColumns = 640;

// A line of the chart's own colour for its place, two pixels wide.
QLineSeries* AddLine(QChart* aChart, const QString& aName, const QString& aObjectName) {
    auto* series = new QLineSeries();
    series->setObjectName(aObjectName);
    series->setName(aName.toHtmlEscaped());
    aChart->addSeries(series);
    // Read after addSeries, when the theme has given the series its colour; only the width is
    // changed.
    QPen pen = series->pen();
    pen.setWidth(PenWidth);
    series->setPen(pen);
    return series;
}

QList<QPointF> ToList(const std::vector<QPointF>& aPoints) {
    return QList<QPointF>(aPoints.begin(), aPoints.end());
}

} // namespace

TfrmFrequencyChart::TfrmFrequencyChart(QWidget* aParent)
    : TDistributionChartForm(ClassName, "378F7528-D14A-43FC-BCEC-C9D89F68C4BA", {654, 552}, aParent),
      ui(std::make_unique<Ui::TfrmFrequencyChart>()) {
    ui->setupUi(Content());
    QMenu* settings = AddMenu(QStringLiteral("&Instellingen..."), QStringLiteral("mnuInstellingen"));
    FactLogaritmicAxis = new QAction(QStringLiteral("Logarithmische_schaal"), this);
    FactLogaritmicAxis->setObjectName(QStringLiteral("actLogaritmicAxis"));
    FactLogaritmicAxis->setCheckable(true);
    settings->addAction(FactLogaritmicAxis);
    // Triggering a checkable action toggles it first, so the handler reads the new state.
    connect(FactLogaritmicAxis, &QAction::triggered, this, [this] {
        // Qt does not support exceptions that leave a slot, so they are caught and reported here.
        try {
            SetBottomAxis(FactLogaritmicAxis->isChecked());
        } catch (const std::exception& e) {
            ShowError(e);
        }
    });
    FormCreate();
}

TfrmFrequencyChart::~TfrmFrequencyChart() = default;

void TfrmFrequencyChart::FillContent() {
    repaint();
    QChart* chart = Chart();
    auto* frequencies = new QValueAxis();
    frequencies->setObjectName(QStringLiteral("LeftAxis"));
    frequencies->setLabelFormat(QStringLiteral("%g"));
    SetNiceRange(frequencies, 0, 100);
    AddAxis(chart, frequencies, Qt::AlignLeft, "chartLeftTitle");
    chart->legend()->show();

    FCurve = FrequencyCurve(*MeetWaardenCached(), RefWaarde());
    if (!FCurve.HasValues) {
        // The empty chart keeps its concentration axis; a chart with a curve gets its axis below.
        auto* concentrations = new QValueAxis();
        concentrations->setObjectName(QStringLiteral("BottomAxis"));
        concentrations->setLabelFormat(QStringLiteral("%g"));
        concentrations->setMin(0);
        AddAxis(chart, concentrations, Qt::AlignBottom, "chartBottomTitle");
        PlatformServices::Get().MessageDlg(Text("msgNoValuesInSelection"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    FCurveSeries = AddLine(chart, Text("chartLegendTitle"), QStringLiteral("Series1"));
    FReferenceSeries = AddLine(chart, RefText(), QStringLiteral("Series2"));
    connect(chart, &QChart::plotAreaChanged, this, [this] { DrawCurve(); });
    for (QLineSeries* series : {FCurveSeries, FReferenceSeries})
        series->attachAxis(frequencies);
    SetBottomAxis(FactLogaritmicAxis->isChecked());
}

void TfrmFrequencyChart::actLogaritmicAxisExecute() {
    FactLogaritmicAxis->trigger();
}

void TfrmFrequencyChart::SetBottomAxis(bool aLogarithmic) {
    QChart* chart = Chart();
    // New points to draw, whatever the columns.
    FDrawnColumns = -1;
    const QList<QAbstractAxis*> old = chart->axes(Qt::Horizontal);
    const QString title = old.isEmpty() ? Text("chartBottomTitle") : old.front()->titleText();
    for (QAbstractAxis* axis : old) {
        for (QLineSeries* series : {FCurveSeries, FReferenceSeries})
            if (series && series->attachedAxes().contains(axis))
                series->detachAxis(axis);
        axis->hide();
        chart->removeAxis(axis);
        delete axis;
    }
    QAbstractAxis* axis = nullptr;
    if (aLogarithmic) {
        // A logarithmic axis drops a whole series that holds a point at 0 or below, and cannot start at 0.
        const TAxisRange range = LogConcentrationRange(FCurve, RefWaarde());
        auto* log = new QLogValueAxis();
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        log->setMinorTickCount(8);
        log->setRange(range.Min, range.Max);
        axis = log;
        FLogPoints = LogDrawablePoints(FCurve.Curve);
        FDrawnPoints = &FLogPoints;
        FDrawnRange = range;
        FDrawnLogarithmic = true;
        if (FCurveSeries) {
            DrawCurve();
            FReferenceSeries->replace(
                RefWaarde() > 0 ? QList<QPointF>(FCurve.ReferenceLine.begin(), FCurve.ReferenceLine.end())
                                : QList<QPointF>());
        }
    } else {
        const TAxisRange range = LinearConcentrationRange(FCurve, RefWaarde());
        auto* linear = new QValueAxis();
        linear->setLabelFormat(QStringLiteral("%g"));
        SetNiceRange(linear, range.Min, range.Max);
        axis = linear;
        FDrawnPoints = &FCurve.Curve;
        FDrawnRange = {linear->min(), linear->max()};
        FDrawnLogarithmic = false;
    }
    axis->setObjectName(QStringLiteral("BottomAxis"));
    SetAxisTitle(axis, title);
    chart->addAxis(axis, Qt::AlignBottom);
    for (QLineSeries* series : {FCurveSeries, FReferenceSeries})
        if (series)
            series->attachAxis(axis);
    // Laid out now, the plot area the curve is thinned for is the one it is painted in: the layout
    // the chart would run before its first paint finds nothing to change, and the curve is replaced
    // once instead of a second time when the plot area settles.
    if (chart->size().width() > 0 && chart->layout())
        chart->layout()->activate();
    // The points at 0 come back once the linear axis is attached: until then the series lie in the
    // logarithmic domain, which has no place for them (and warns of each).
    DrawCurve();
    if (!aLogarithmic && FReferenceSeries)
        FReferenceSeries->replace(QList<QPointF>(FCurve.ReferenceLine.begin(), FCurve.ReferenceLine.end()));
    Content()->update();
}

void TfrmFrequencyChart::DrawCurve() {
    if (!FCurveSeries || !FDrawnPoints)
        return;
    // A few points per pixel column draw the picture of every point; the chart lays out its plot area
    // only when it is shown, and draws again whenever the area changes.
    // Before its first layout the chart is as wide as it will be drawn, near enough.
    const qreal width =
        Chart()->plotArea().width() > 0 ? Chart()->plotArea().width() : Chart()->size().width();
    const int columns = std::max(static_cast<int>(width), MinimumColumns) * ColumnsPerPixel;
    if (columns == FDrawnColumns)
        return;
    FDrawnColumns = columns;
    FCurveSeries->replace(
        ToList(ColumnResolutionPoints(*FDrawnPoints, FDrawnRange, FDrawnLogarithmic, columns)));
}
