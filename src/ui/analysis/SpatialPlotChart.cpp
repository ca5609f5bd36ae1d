#include "SpatialPlotChart.h"

#include "MapChartRoutines.h"
#include "TPuttenList.h"
#include "analysis/PuttenListChart.h"

#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLegend>

#include <cmath>
#include <functional>

namespace {

// A point size of 3: a circle of seven pixels across.
constexpr int WellPointSize = 3;

const QColor LayerGrey(128, 128, 128);
const QColor RiverBlue(192, 237, 247);

} // namespace

QColor SpatialPlotQColor(int aColourIndex) {
    if (aColourIndex == SpatialColourNone)
        return QColor(Qt::transparent);
    const TSpatialColour colour = SpatialPlotColour(aColourIndex);
    return QColor(colour.Red, colour.Green, colour.Blue);
}

void DrawSpatialPlotLayers(QChart& aChart, const TAXY_RD_Points& aBoundaries, const TAXY_RD_Points& aRivers,
                           const TAXY_RD_Points& aSchaalstok) {
    DrawLineSeries(aChart, aBoundaries, QStringLiteral("Nederland"), LayerGrey, false);
    DrawLineSeries(aChart, aRivers, QStringLiteral("Rivieren"), RiverBlue, false);
    DrawLineSeries(aChart, aSchaalstok, QStringLiteral("Schaalstok"), LayerGrey, false);
}

void DrawSpatialPlotClasses(QChart& aChart, TPuttenList& aPutten,
                            const std::vector<TSpatialPlotClass>& aClasses) {
    for (const TSpatialPlotClass& spatialClass : aClasses) {
        ApplySpatialPlotClass(aPutten, spatialClass);
        DrawPuttenList(aChart, aPutten, SpatialPlotQColor(spatialClass.ColourIndex), WellPointSize,
                       spatialClass.Title, spatialClass.LegendVisible);
    }
}

QPointF ScaleBarLabelPosition(double aScaleFactor, double aChartHeight) {
    return QPointF(std::nearbyint(aScaleFactor * 380), aChartHeight - std::nearbyint(aScaleFactor * 52));
}

TLegendTitle::TLegendTitle(QChart& aChart, const QString& aTitle)
    : QObject(&aChart), FChart(aChart), FItem(new QGraphicsSimpleTextItem(aTitle, &aChart)) {
    FItem->setBrush(Qt::black);
    FItem->setFont(aChart.legend()->font());
    FItem->setZValue(aChart.legend()->zValue() + 1);
    // The legend lays out its entries after its geometry changed; the title follows once that is done.
    connect(aChart.legend(), &QGraphicsWidget::geometryChanged, this, &TLegendTitle::Reposition,
            Qt::QueuedConnection);
    connect(&aChart, &QChart::plotAreaChanged, this, &TLegendTitle::Reposition, Qt::QueuedConnection);
    Reposition();
}

QString TLegendTitle::Text() const {
    return FItem->text();
}

void TLegendTitle::Reposition() {
    QLegend* legend = FChart.legend();
    FItem->setVisible(legend->isVisible());
    // The top left of the visible entries, as the chart shows them.
    QRectF entries;
    std::function<void(QGraphicsItem*)> collect = [&](QGraphicsItem* aItem) {
        for (QGraphicsItem* child : aItem->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->childItems().isEmpty())
                entries |= FChart.mapFromScene(child->sceneBoundingRect()).boundingRect();
            else
                collect(child);
        }
    };
    collect(legend);
    const QRectF frame = FChart.mapFromScene(legend->sceneBoundingRect()).boundingRect();
    const double height = FItem->boundingRect().height();
    // A legend at a custom position has its title as its first line; an attached one is centred
    // beside the map, with the title just above its entries.
    const double top = legend->isAttachedToChart() && entries.isValid() ? entries.top() - 2 : frame.top();
    FItem->setPos(frame.left(), top - height);
}
