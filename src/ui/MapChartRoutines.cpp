/*
 * Puts RD polylines and points on a chart through series that serve as handles: a series carries
 * the name, colour, legend entry and tag, while a layer linked to it by a property holds the
 * points. A new series is first attached to the two shared axes, then gets its layer, and then its
 * points. Later reads and updates find the layer again through that property. Clicks from the
 * point layers come together in one object per chart. The legend is sized from a flag stored on
 * the series, so the fit has to follow changes to them.
 */
#include "MapChartRoutines.h"

#include "TMapPointLayer.h"

#include "Exception.h"
#include "Format.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPointF>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

const char* const TagProperty = "tag";
const char* const ClicksName = "mapPointClicks";
// Whether the series has an entry in the legend; a marker's own visibility also depends on whether the
// legend has laid it out yet.
const char* const LegendEntryProperty = "mapLegendEntry";

// The choice is stored on the series as well as on its markers, because FitLegendNow counts
// entries from the property. The series must already be on the chart, or the legend has no markers
// for it.
void SetLegendEntryVisible(QChart& aChart, QAbstractSeries& aSeries, bool aVisible) {
    aSeries.setProperty(LegendEntryProperty, aVisible);
    for (QLegendMarker* marker : aChart.legend()->markers(&aSeries))
        marker->setVisible(aVisible);
}

void Attach(QChart& aChart, QAbstractSeries* aSeries, bool aLegendVisible) {
    QValueAxis* axisX = MapAxis(aChart, Qt::Horizontal);
    QValueAxis* axisY = MapAxis(aChart, Qt::Vertical);
    // Qt attaches an axis only to a series of the same chart, so addSeries comes before
    // attachAxis.
    aChart.addSeries(aSeries);
    aSeries->attachAxis(axisX);
    aSeries->attachAxis(axisY);
    SetLegendEntryVisible(aChart, *aSeries, aLegendVisible);
}

std::vector<QPointF> ToPointVector(const TXY_RD_Points& aPoints) {
    std::vector<QPointF> points;
    points.reserve(aPoints.size());
    for (const TXY_RD_Point& point : aPoints)
        points.emplace_back(point.X_RD, point.Y_RD);
    return points;
}

void SetUpPointSeries(QScatterSeries& aSeries, const QString& aIdentifier, const QColor& aColour,
                      int aPointSize) {
    // PreparePointSeries finds the series again by its object name; the name is what the legend
    // shows.
    aSeries.setObjectName(aIdentifier);
    aSeries.setName(aIdentifier);
    aSeries.setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    aSeries.setMarkerSize(MarkerSizeOfPointSize(aPointSize));
    aSeries.setColor(aColour);
    aSeries.setBorderColor(aColour);
    aSeries.setPen(QPen(Qt::NoPen));
    aSeries.setProperty(TagProperty, 1);
}

TMapPointLayer& AddLayer(QChart& aChart, QScatterSeries& aSeries) {
    auto* layer = new TMapPointLayer(aChart, aSeries);
    // Signal is chained to signal, so a listener on the chart's click object hears this layer
    // without knowing it.
    QObject::connect(layer, &TMapPointLayer::Clicked, &PointClicks(aChart), &TMapPointClicks::Clicked);
    return *layer;
}

} // namespace

// The first point sets all four edges, so the zero start values never count: (10, 5) and (30, 2)
// give left 10, right 30, bottom 2, top 5. The smallest y is passed as the rectangle's top, so
// top() returns the southern edge. A flat or single-point bar gets a height of 0.000001, which
// keeps it distinct from the null rectangle.
QRectF PolylinesExtent(const TAXY_RD_Points& aPolylines) {
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (const TXY_RD_Points& polyline : aPolylines)
        for (const TXY_RD_Point& point : polyline) {
            left = any ? std::min<double>(left, point.X_RD) : point.X_RD;
            right = any ? std::max<double>(right, point.X_RD) : point.X_RD;
            bottom = any ? std::min<double>(bottom, point.Y_RD) : point.Y_RD;
            top = any ? std::max<double>(top, point.Y_RD) : point.Y_RD;
            any = true;
        }
    // A bar of one point still has a place; the null rectangle means no points at all.
    return any ? QRectF(QPointF(left, bottom), QPointF(right, std::max(top, bottom + 1e-6))) : QRectF();
}

QValueAxis* MapAxis(QChart& aChart, Qt::Orientation aOrientation) {
    const QList<QAbstractAxis*> existing = aChart.axes(aOrientation);
    // Reusing the first axis is what keeps the series in one coordinate system. An axis of another
    // type makes the cast yield nullptr.
    if (!existing.isEmpty())
        return qobject_cast<QValueAxis*>(existing.first());
    auto* axis = new QValueAxis(&aChart);
    axis->setVisible(false);
    axis->setGridLineVisible(false);
    aChart.addAxis(axis, aOrientation == Qt::Horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    return axis;
}

void DrawLineSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QString& aIdentifier,
                    const QColor& aColour, bool aLegendVisible) {
    for (const TXY_RD_Points& polyline : aPolylines) {
        auto* series = new QLineSeries(&aChart);
        series->setObjectName(aIdentifier);
        series->setName(aIdentifier);
        QPen pen(aColour);
        pen.setWidth(1);
        series->setPen(pen);
        Attach(aChart, series, aLegendVisible);
        // The layer draws the polyline; the series stays empty (see TMapSeriesLayer).
        (new TMapLineLayer(aChart, *series))->SetPoints(ToPointVector(polyline));
    }
}

void DrawPointSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QColor& aColour, int aPointSize,
                     const QString& aIdentifier, bool aLegendVisible) {
    // Each polyline brings its own legend entry when aLegendVisible is set, so three polylines
    // show the same name three times.
    for (const TXY_RD_Points& polyline : aPolylines) {
        auto* series = new QScatterSeries(&aChart);
        SetUpPointSeries(*series, aIdentifier, aColour, aPointSize);
        Attach(aChart, series, aLegendVisible);
        AddLayer(aChart, *series).SetPoints(ToPointVector(polyline));
    }
}

QScatterSeries* PreparePointSeries(QChart& aChart, const QString& aIdentifier, const QColor& aColour,
                                   int aPointSize, bool aLegendVisible) {
    // A matching series is reused rather than replaced, so pointers to it stay valid. A line
    // series with the same identifier is passed over.
    for (QAbstractSeries* series : aChart.series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(series);
        if (scatter && scatter->objectName() == aIdentifier) {
            scatter->clear();
            SetUpPointSeries(*scatter, aIdentifier, aColour, aPointSize);
            SetLegendEntryVisible(aChart, *scatter, aLegendVisible);
            // A layer is added only when there is none, as each new one is another object
            // connected to the chart's clicks.
            if (TMapPointLayer* layer = PointLayerOf(*scatter))
                layer->ClearPoints();
            else
                AddLayer(aChart, *scatter);
            return scatter;
        }
    }
    auto* scatter = new QScatterSeries(&aChart);
    SetUpPointSeries(*scatter, aIdentifier, aColour, aPointSize);
    Attach(aChart, scatter, aLegendVisible);
    AddLayer(aChart, *scatter);
    return scatter;
}

void SetSeriesPoints(QScatterSeries& aSeries, std::vector<QPointF> aPoints) {
    TMapPointLayer* layer = PointLayerOf(aSeries);
    // A scatter series made elsewhere gets its layer at the first fill. The layer needs the chart,
    // hence the demand that the series has been added to one.
    if (!layer) {
        QChart* chart = aSeries.chart();
        Assert(chart != nullptr, Format("%s : %s", {"SetSeriesPoints", "The series is not on a chart"}));
        layer = &AddLayer(*chart, aSeries);
    }
    layer->SetPoints(std::move(aPoints));
}

const std::vector<QPointF>& SeriesPoints(const QAbstractSeries& aSeries) {
    // Static, so that the reference returned for a series without a layer outlives the call.
    static const std::vector<QPointF> none;
    const auto* layer =
        qobject_cast<TMapSeriesLayer*>(aSeries.property(TMapSeriesLayer::SeriesProperty).value<QObject*>());
    return layer ? layer->Points() : none;
}

TMapPointLayer* PointLayerOf(const QAbstractSeries& aSeries) {
    // A missing property gives a null object and a layer of the other kind fails the cast; both
    // end as nullptr.
    return qobject_cast<TMapPointLayer*>(aSeries.property(TMapSeriesLayer::SeriesProperty).value<QObject*>());
}

TMapLineLayer* LineLayerOf(const QAbstractSeries& aSeries) {
    return qobject_cast<TMapLineLayer*>(aSeries.property(TMapSeriesLayer::SeriesProperty).value<QObject*>());
}

void SetPointClickHandler(QScatterSeries& aSeries, const TPointClickHandler& aHandler) {
    TMapPointLayer* layer = PointLayerOf(aSeries);
    Assert(layer != nullptr, Format("%s : %s", {"SetPointClickHandler", "The series is no point series"}));
    layer->SetClickHandler(aHandler);
}

// The object is created at the first request, whether by a layer or by a listener, and found by
// name afterwards, so both sides share it in either order.
TMapPointClicks& PointClicks(QChart& aChart) {
    if (auto* clicks =
            aChart.findChild<TMapPointClicks*>(QString::fromLatin1(ClicksName), Qt::FindDirectChildrenOnly))
        return *clicks;
    auto* clicks = new TMapPointClicks(&aChart);
    clicks->setObjectName(QString::fromLatin1(ClicksName));
    return *clicks;
}

namespace {

// The room below a detached legend, in pixels.
constexpr qreal LegendBottomMargin = 4;

void FitLegendNow(QChart& aChart) {
    // A detached legend asks for the size of one entry; the entries lie below each other.
    QLegend& legend = *aChart.legend();
    qsizetype entries = 0;
    for (QAbstractSeries* series : aChart.series()) {
        const QVariant entry = series->property(LegendEntryProperty);
        // The stored flag goes before the markers, whose visibility may lag behind the legend's
        // layout.
        if (entry.isValid()) {
            entries += entry.toBool() ? 1 : 0;
        } else {
            // A series drawn by other means: its markers as they are now.
            const QList<QLegendMarker*> markers = legend.markers(series);
            entries += std::count_if(markers.begin(), markers.end(),
                                     [](const QLegendMarker* aMarker) { return aMarker->isVisible(); });
        }
    }
    qreal left = 0, top = 0, right = 0, bottom = 0;
    if (QGraphicsLayout* layout = legend.layout())
        layout->getContentsMargins(&left, &top, &right, &bottom);
    const QSizeF one = legend.effectiveSizeHint(Qt::PreferredSize);
    // The margins count once and the entry height once per entry: a hint of 30 with margins of 5
    // and 5 leaves 20, so three entries need 70. Without entries the room of one is kept.
    const qreal entryHeight = one.height() - top - bottom;
    QRectF place(legend.geometry().topLeft(),
                 QSizeF(one.width(),
                        top + bottom + entryHeight * static_cast<qreal>(std::max<qsizetype>(entries, 1))));
    // Every entry stays on the chart: a legend that would reach past the bottom (or into the chart's
    // bottom margin, which something laid over the chart may take) moves up.
    const qreal floor =
        aChart.size().height() - std::max<qreal>(LegendBottomMargin, aChart.margins().bottom());
    // With a chart 400 high and a bottom margin of 24 the limit is 376, so a legend 70 high
    // standing at 330 moves up to 306. One taller than the limit starts at 0. The next fit starts
    // from the moved corner, so the legend does not return by itself when entries go.
    if (place.bottom() > floor)
        place.moveTop(std::max<qreal>(0, floor - place.height()));
    legend.setGeometry(place);
    legend.update();
}

} // namespace

void FitDetachedLegend(QChart& aChart) {
    QLegend* legend = aChart.legend();
    if (legend->isAttachedToChart())
        return;
    FitLegendNow(aChart);
}

int MarkerSizeOfPointSize(int aPointSize) {
    // The centre pixel adds the one: size 1 gives 3, size 3 gives 7.
    return 2 * aPointSize + 1;
}

int SeriesTag(const QObject& aSeries) {
    // An unset property converts to 0.
    return aSeries.property(TagProperty).toInt();
}
