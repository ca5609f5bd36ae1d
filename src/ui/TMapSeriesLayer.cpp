/*
 * Draws a chart series through a graphics item that is a child of the chart, while the series
 * supplies the axes, the pen and the visibility. SetPoints stores the data and calls
 * PointsChanged, where a subclass drops what it had derived from the old points. At the next paint
 * Transform reads the axes and the plot area, and the line layer rebuilds its segments if that
 * mapping differs from the one they were made for. Layer and series know each other, through a
 * pointer here and a property there, and the destructor undoes the latter.
 */
#include "TMapSeriesLayer.h"

#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cmath>

namespace {

// The stacking value of Qt Charts' own series items: a line layer lies where Qt Charts would draw the
// line, below the point layers and the legend.
constexpr double LineZValue = 4;

// Null means either that no axis lies in this direction or that the first one found is no
// QValueAxis. Both send Transform to its mapToPosition branch.
QValueAxis* AttachedValueAxis(QAbstractSeries& aSeries, Qt::Orientation aOrientation) {
    for (QAbstractAxis* axis : aSeries.attachedAxes())
        if (axis->orientation() == aOrientation)
            return qobject_cast<QValueAxis*>(axis);
    return nullptr;
}

} // namespace

TMapSeriesLayer::TMapSeriesLayer(QChart& aChart, QXYSeries& aSeries, double aZValue)
    : QGraphicsObject(&aChart), FChart(&aChart), FSeries(&aSeries) {
    setZValue(aZValue);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
    FPlotArea = aChart.plotArea();
    connect(&aChart, &QChart::plotAreaChanged, this, &TMapSeriesLayer::OnGeometryChanged);
    connect(&aSeries, &QAbstractSeries::visibleChanged, this, [this] { update(); });
    connect(&aSeries, &QXYSeries::colorChanged, this, [this] { update(); });
    connect(&aSeries, &QXYSeries::penChanged, this, [this] { update(); });
    // The layer lives exactly as long as its series.
    connect(&aSeries, &QObject::destroyed, this, [this] { delete this; });
    // Lets code that has only the series find its layer.
    aSeries.setProperty(SeriesProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

// When the series goes first, FSeries is already null here, because a QPointer is cleared before
// destroyed is emitted. When the layer goes first, the property is emptied so that the series
// keeps no dangling pointer.
TMapSeriesLayer::~TMapSeriesLayer() {
    if (FSeries)
        FSeries->setProperty(SeriesProperty, QVariant());
}

void TMapSeriesLayer::OnGeometryChanged() {
    // Must come before FPlotArea changes: boundingRect returns that field, and the scene has to
    // note the old rectangle first.
    prepareGeometryChange();
    FPlotArea = FChart->plotArea();
    update();
}

void TMapSeriesLayer::SetPoints(std::vector<QPointF> aPoints) {
    FPoints = std::move(aPoints);
    PointsChanged();
    update();
}

TMapSeriesLayer::TTransform TMapSeriesLayer::Transform() const {
    TTransform transform;
    if (!FSeries || FSeries->chart() != FChart)
        return transform;
    const QRectF plot = FChart->plotArea();
    transform.FPlot = plot;
    const QValueAxis* axisX = AttachedValueAxis(*FSeries, Qt::Horizontal);
    const QValueAxis* axisY = AttachedValueAxis(*FSeries, Qt::Vertical);
    if (axisX && axisY) {
        const double spanX = axisX->max() - axisX->min();
        const double spanY = axisY->max() - axisY->min();
        if (spanX <= 0 || spanY <= 0 || plot.width() <= 0 || plot.height() <= 0)
            return transform;
        transform.FFromAxes = true;
        transform.FMinX = axisX->min();
        transform.FMinY = axisY->min();
        transform.FScaleX = plot.width() / spanX;
        // Negative because chart positions grow downwards. With a plot from 10 to 210 and an axis
        // from 50 to 150 the scale is -2 and the offset 210 + 100 = 310, so 50 lands on 210 and 75
        // on 160.
        transform.FScaleY = -plot.height() / spanY;
        transform.FOffsetX = plot.left() - axisX->min() * transform.FScaleX;
        transform.FOffsetY = plot.bottom() - axisY->min() * transform.FScaleY;
    } else {
        // Other linear axes: the chart's own mapping, read at two points.
        const QPointF origin = FChart->mapToPosition(QPointF(0, 0), FSeries);
        const QPointF unit = FChart->mapToPosition(QPointF(1, 1), FSeries);
        transform.FScaleX = unit.x() - origin.x();
        transform.FScaleY = unit.y() - origin.y();
        transform.FOffsetX = origin.x();
        transform.FOffsetY = origin.y();
        if (transform.FScaleX == 0 || transform.FScaleY == 0)
            return transform;
    }
    transform.FValid = std::isfinite(transform.FScaleX) && std::isfinite(transform.FScaleY);
    return transform;
}

// Does not look at FValid: for a series off the chart or an axis without span, scales and offsets
// are 0 and the answer is (0, 0).
QPointF TMapSeriesLayer::PositionOf(const QPointF& aPoint) const {
    const TTransform t = Transform();
    return QPointF(t.FOffsetX + aPoint.x() * t.FScaleX, t.FOffsetY + aPoint.y() * t.FScaleY);
}

QRectF TMapSeriesLayer::boundingRect() const {
    return FPlotArea;
}

TMapLineLayer::TMapLineLayer(QChart& aChart, QLineSeries& aSeries)
    : TMapSeriesLayer(aChart, aSeries, LineZValue) {
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF TMapLineLayer::boundingRect() const {
    // The clip in paint grows by fractions below one, so one pixel on each side covers it.
    return TMapSeriesLayer::boundingRect().adjusted(-1, -1, 1, 1);
}

void TMapLineLayer::paint(QPainter* aPainter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QXYSeries* series = XYSeries();
    if (!series || !series->isVisible() || Points().size() < 2)
        return;
    const TTransform t = Transform();
    if (!t.FValid)
        return;
    const QRectF plot = t.FPlot;
    // The plot's corner is left out because the segments are relative to it; a plot that merely
    // moves keeps them. The width counts through ScaleX.
    const TSegmentsKey key{t.FMinX, t.FMinY, t.FScaleX, t.FScaleY, plot.height()};
    // Without value axes the minima in the key stay 0 and cannot show a shifted extent, so the
    // segments are then made anew at each paint.
    if (!FSegmentsValid || !t.FFromAxes || !(key == FSegmentsKey)) {
        // Positions inside the plot area, computed as Qt Charts computes them, so that every segment
        // falls on the same pixels.
        const auto position = [&](const QPointF& aPoint) {
            // With the plot height 200, minimum 50 and scale -2, the value 75 gives 200 - 25 * 2 =
            // 150 below the plot's top.
            if (t.FFromAxes)
                return QPointF((aPoint.x() - t.FMinX) * t.FScaleX,
                               plot.height() - (aPoint.y() - t.FMinY) * -t.FScaleY);
            return QPointF(t.FOffsetX + aPoint.x() * t.FScaleX, t.FOffsetY + aPoint.y() * t.FScaleY) -
                   plot.topLeft();
        };
        const std::vector<QPointF>& points = Points();
        // The test for two points above keeps this subtraction from wrapping round on an empty
        // vector.
        FSegments.resize(points.size() - 1);
        QPointF previous = position(points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            const QPointF current = position(points[i]);
            FSegments[i - 1] = QLineF(previous, current);
            previous = current;
        }
        FSegmentsKey = key;
        FSegmentsValid = true;
    }
    // The clip of Qt Charts: the plot area, half a pixel wider where its edges lie between pixels, so
    // that lines along the edges show but nothing is drawn beyond them.
    QRectF clip(QPointF(0, 0), plot.size());
    // A left edge at 10.25 gives x1 = 0.25 and a width of 300 gives x2 = 0.5, so the clip grows by
    // 0.25 on the left and 0.5 on the right.
    const qreal x1 = plot.left() - static_cast<int>(plot.left());
    const qreal y1 = plot.top() - static_cast<int>(plot.top());
    const qreal x2 = (clip.width() + 0.5) - static_cast<int>(clip.width() + 0.5);
    const qreal y2 = (clip.height() + 0.5) - static_cast<int>(clip.height() + 0.5);
    clip.adjust(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
    aPainter->save();
    aPainter->translate(plot.topLeft());
    aPainter->setPen(series->pen());
    aPainter->setClipRect(clip);
    aPainter->drawLines(FSegments.data(), static_cast<int>(FSegments.size()));
    aPainter->restore();
}
