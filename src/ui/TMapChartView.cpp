/*
 * Keeps a chart's axes at one common scale so that it can serve as a map. Fitting, zooming and
 * undoing each store the wanted extent in FRequestedExtent; ApplyExtent then widens it to the
 * plot's shape and sets the axes, again after every change of the plot area or widget size. The
 * widened extent is not stored back, so repeated resizing does not make it creep outwards. Mouse
 * drags end in ZoomTo or UndoZoom, and clicks on points leave through SeriesClicked.
 */
#include "TMapChartView.h"

#include "MapChartRoutines.h"
#include "TMapPointLayer.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>

#include <algorithm>
#include <limits>

namespace {

// A drag shorter than this is a click, not a zoom.
constexpr int MinimumDragPixels = 4;

} // namespace

TMapChartView::TMapChartView(QWidget* aParent) : QChartView(new QChart(), aParent) {
    QChart* map = chart();
    map->setBackgroundBrush(Qt::white);
    map->setBackgroundRoundness(0);
    map->setDropShadowEnabled(false);
    map->setAnimationOptions(QChart::NoAnimation);
    map->setMargins(QMargins(2, 2, 2, 2));
    map->setTitle(QStringLiteral(" "));
    // The legend lies over the map in a corner instead of taking space from it.
    map->legend()->detachFromChart();
    map->legend()->setAlignment(Qt::AlignLeft);
    map->legend()->setBackgroundVisible(true);
    map->legend()->setBrush(Qt::white);
    map->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    MapAxis(*map, Qt::Horizontal);
    MapAxis(*map, Qt::Vertical);

    // As a child of the chart item the text is owned by it, and its position is in chart
    // coordinates, the same that mapToPosition gives.
    FFootText = new QGraphicsSimpleTextItem(map);
    FFootText->setBrush(Qt::black);
    FFootText->setZValue(10);

    // Qt's own rubber band would zoom the axes directly, past FRequestedExtent and the common
    // scale, so the mouse handlers below draw their own.
    setRubberBand(QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FRubberBand = new QRubberBand(QRubberBand::Rectangle, this);

    // The plot area can also change while the widget keeps its size, for instance when the title's
    // height changes.
    connect(map, &QChart::plotAreaChanged, this, [this](const QRectF&) { ApplyExtent(); });
    // Point series paint their points in their own layer, which reports its clicks here.
    connect(&PointClicks(*map), &TMapPointClicks::Clicked, this, &TMapChartView::SeriesClicked);
}

void TMapChartView::FitExtentToSeries() {
    // The bounds start inverted, so the first point sets all four. Without any point minX stays
    // above maxX, which selects the unit square below.
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
    const auto include = [&](const QPointF& aPoint) {
        minX = std::min(minX, aPoint.x());
        maxX = std::max(maxX, aPoint.x());
        minY = std::min(minY, aPoint.y());
        maxY = std::max(maxY, aPoint.y());
    };
    // The lines span the map: their own points and those their layers hold. Point series do not widen
    // it.
    for (QAbstractSeries* series : chart()->series()) {
        const auto* xy = qobject_cast<const QXYSeries*>(series);
        if (!xy)
            continue;
        for (const QPointF& point : xy->points())
            include(point);
        if (LineLayerOf(*series))
            for (const QPointF& point : SeriesPoints(*series))
                include(point);
    }
    FFullExtent = minX <= maxX ? QRectF(QPointF(minX, minY), QPointF(maxX, maxY)) : QRectF(0, 0, 1, 1);
    // A purely vertical or horizontal line has no width or height, and ApplyExtent ignores an
    // empty extent; one metre keeps it usable.
    if (FFullExtent.width() <= 0)
        FFullExtent.setWidth(1);
    if (FFullExtent.height() <= 0)
        FFullExtent.setHeight(1);
    FRequestedExtent = FFullExtent;
    FZoomed = false;
    WatchSeriesClicks();
    ApplyExtent();
}

QRectF TMapChartView::VisibleExtent() const {
    const auto* axisX = qobject_cast<QValueAxis*>(chart()->axes(Qt::Horizontal).value(0));
    const auto* axisY = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0));
    if (!axisX || !axisY)
        return QRectF();
    // The rectangle's top is the smallest y and its bottom the largest, the reverse of how the map
    // looks on screen.
    return QRectF(QPointF(axisX->min(), axisY->min()), QPointF(axisX->max(), axisY->max()));
}

void TMapChartView::ApplyExtent() {
    // Before the chart has been laid out there is nothing to fit to; the request stays stored and
    // is applied at the next change of size.
    const QRectF plot = chart()->plotArea();
    if (FRequestedExtent.isEmpty() || plot.width() < 1 || plot.height() < 1)
        return;
    // One metre covers the same number of pixels across and down.
    const double metresPerPixel =
        std::max(FRequestedExtent.width() / plot.width(), FRequestedExtent.height() / plot.height());
    // The coarser scale wins, so the whole request stays visible: 100000 by 200000 metres on a
    // plot of 500 by 500 pixels gives max(200, 400) = 400 metres per pixel, hence 200000 by 200000
    // around the same centre.
    const double width = metresPerPixel * plot.width();
    const double height = metresPerPixel * plot.height();
    const QPointF centre = FRequestedExtent.center();
    MapAxis(*chart(), Qt::Horizontal)->setRange(centre.x() - width / 2, centre.x() + width / 2);
    MapAxis(*chart(), Qt::Vertical)->setRange(centre.y() - height / 2, centre.y() + height / 2);
    // Must follow both setRange calls, because the bar's place on the chart depends on the axes.
    PlaceAnchoredFoot();
}

void TMapChartView::AnchorFootTo(const QRectF& aBar) {
    FFootAnchor = aBar;
    PlaceAnchoredFoot();
}

void TMapChartView::PlaceAnchoredFoot() {
    // Only a rectangle with both width and height zero counts as no anchor; a bar without height
    // still holds the text.
    if (FFootAnchor.isNull())
        return;
    const QPointF end = chart()->mapToPosition(QPointF(FFootAnchor.right(), FFootAnchor.center().y()));
    const QRectF text = FFootText->boundingRect();
    // A gap of a third of a line between the bar and its text; where the chart ends right of the bar,
    // the text stands on the bar's end instead.
    const double gap = text.height() / 3;
    // With the bar ending at x 700, a gap of 5 and a text 80 wide, a chart 800 wide puts the text
    // at 705; a chart 780 wide puts it at 620, above the bar and ending with it.
    if (end.x() + gap + text.width() <= chart()->size().width())
        FFootText->setPos(end.x() + gap, end.y() - text.height() / 2);
    else
        FFootText->setPos(end.x() - text.width(), end.y() - text.height() - gap);
}

void TMapChartView::ZoomTo(const QRectF& aExtent) {
    // An extent without area leaves the current zoom alone and emits nothing. Negative sizes are
    // refused too, so callers must normalise first.
    if (aExtent.width() <= 0 || aExtent.height() <= 0)
        return;
    FRequestedExtent = aExtent;
    FZoomed = true;
    ApplyExtent();
    Q_EMIT Zoomed();
}

void TMapChartView::UndoZoom() {
    FRequestedExtent = FFullExtent;
    FZoomed = false;
    ApplyExtent();
    Q_EMIT ZoomUndone();
}

void TMapChartView::RemoveAllSeries() {
    // Works on a copy of the list, since removeSeries changes the chart's own. That call also
    // hands ownership back, hence the delete.
    QList<QAbstractSeries*> series = chart()->series();
    for (auto it = series.rbegin(); it != series.rend(); ++it) {
        chart()->removeSeries(*it);
        delete *it;
    }
    chart()->setTitle(QStringLiteral(" "));
}

void TMapChartView::SetFootPosition(const QPointF& aTopLeft) {
    if (!FFootAnchor.isNull())
        return PlaceAnchoredFoot();
    FFootText->setPos(aTopLeft);
}

void TMapChartView::SetLegendPosition(const QPointF& aTopLeft) {
    QLegend* legend = chart()->legend();
    legend->setGeometry(QRectF(aTopLeft, legend->effectiveSizeHint(Qt::PreferredSize)));
    FitDetachedLegend(*chart());
}

QPointF TMapChartView::LegendPosition() const {
    return chart()->legend()->geometry().topLeft();
}

QPointF TMapChartView::MapValueAt(const QPoint& aViewPoint) const {
    const QRectF plot = chart()->plotArea();
    const QRectF extent = VisibleExtent();
    const QPointF scenePoint = chart()->mapFromScene(mapToScene(aViewPoint));
    if (plot.width() <= 0 || plot.height() <= 0)
        return QPointF();
    // Pixels count downwards and map values upwards, so y is measured from the largest value: with
    // the plot's top at 20, a height of 400 and y from 300000 to 500000, pixel 120 gives 500000 -
    // 100 / 400 * 200000 = 450000.
    const double x = extent.left() + (scenePoint.x() - plot.left()) / plot.width() * extent.width();
    const double y = extent.bottom() - (scenePoint.y() - plot.top()) / plot.height() * extent.height();
    return QPointF(x, y);
}

void TMapChartView::resizeEvent(QResizeEvent* aEvent) {
    QChartView::resizeEvent(aEvent);
    ApplyExtent();
    Q_EMIT Resized();
}

void TMapChartView::wheelEvent(QWheelEvent* aEvent) {
    // The map neither scrolls nor zooms with the wheel.
    aEvent->accept();
}

void TMapChartView::scrollContentsBy(int, int) {
    // Panning the map is not offered; the view stays where the zoom put it.
}

void TMapChartView::mousePressEvent(QMouseEvent* aEvent) {
    if (aEvent->button() == Qt::LeftButton) {
        FDragOrigin = aEvent->position().toPoint();
        FDragging = true;
        // The band is only placed here, not shown. Once the pointer is 4 pixels away, across and
        // down added together, it appears, and its visibility tells mouseReleaseEvent that this
        // was a drag.
        FRubberBand->setGeometry(QRect(FDragOrigin, QSize()));
    }
    QChartView::mousePressEvent(aEvent);
}

void TMapChartView::mouseMoveEvent(QMouseEvent* aEvent) {
    if (FDragging) {
        const QPoint current = aEvent->position().toPoint();
        if ((current - FDragOrigin).manhattanLength() >= MinimumDragPixels) {
            FRubberBand->setGeometry(QRect(FDragOrigin, current).normalized());
            FRubberBand->show();
        }
    }
    QChartView::mouseMoveEvent(aEvent);
}

void TMapChartView::mouseReleaseEvent(QMouseEvent* aEvent) {
    if (FDragging && aEvent->button() == Qt::LeftButton) {
        FDragging = false;
        const bool wasDrag = FRubberBand->isVisible();
        FRubberBand->hide();
        if (wasDrag) {
            // Only an end both right of and below the start zooms; from (100, 100) to (150, 80)
            // undoes as well. The two corners give a negative height in map values, which ZoomTo
            // would refuse without normalized().
            const QPoint end = aEvent->position().toPoint();
            // Dragging towards the top left undoes the zoom, as map users of this program expect.
            if (end.x() > FDragOrigin.x() && end.y() > FDragOrigin.y())
                ZoomTo(QRectF(MapValueAt(FDragOrigin), MapValueAt(end)).normalized());
            else
                UndoZoom();
            // A drag that began on a point is no click of that point.
            if (QGraphicsItem* grabber = scene() ? scene()->mouseGrabberItem() : nullptr)
                grabber->ungrabMouse();
            // The scene does not get this release, so an item that took the press could not let go
            // of the mouse by itself; that is why its grab is ended first.
            aEvent->accept();
            return;
        }
    }
    QChartView::mouseReleaseEvent(aEvent);
}

// May run repeatedly: Qt::UniqueConnection drops a connection that already exists, so a click is
// not reported twice. It needs a member function as slot and does not work with a lambda.
void TMapChartView::WatchSeriesClicks() {
    for (QAbstractSeries* series : chart()->series())
        if (auto* xy = qobject_cast<QXYSeries*>(series))
            connect(xy, &QXYSeries::clicked, this, &TMapChartView::OnSeriesClicked, Qt::UniqueConnection);
}

// The signal carries no series, so it is taken from sender(), which is set only during a signal's
// call; calling this directly emits nothing.
void TMapChartView::OnSeriesClicked(const QPointF& aPoint) {
    if (auto* series = qobject_cast<QAbstractSeries*>(sender()))
        Q_EMIT SeriesClicked(series, aPoint);
}
