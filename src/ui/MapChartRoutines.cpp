#include "MapChartRoutines.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPointF>
#include <QScatterSeries>
#include <QValueAxis>

namespace {

const char* const TagProperty = "tag";

void Attach(QChart& aChart, QAbstractSeries* aSeries, bool aLegendVisible) {
    QValueAxis* axisX = MapAxis(aChart, Qt::Horizontal);
    QValueAxis* axisY = MapAxis(aChart, Qt::Vertical);
    aChart.addSeries(aSeries);
    aSeries->attachAxis(axisX);
    aSeries->attachAxis(axisY);
    for (QLegendMarker* marker : aChart.legend()->markers(aSeries))
        marker->setVisible(aLegendVisible);
}

QList<QPointF> ToPoints(const TXY_RD_Points& aPolyline) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(aPolyline.size()));
    for (const TXY_RD_Point& point : aPolyline)
        points.append(QPointF(point.X_RD, point.Y_RD));
    return points;
}

void SetUpPointSeries(QScatterSeries& aSeries, const QString& aIdentifier, const QColor& aColour,
                      int aPointSize) {
    aSeries.setObjectName(aIdentifier);
    aSeries.setName(aIdentifier);
    aSeries.setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    aSeries.setMarkerSize(MarkerSizeOfPointSize(aPointSize));
    aSeries.setColor(aColour);
    aSeries.setBorderColor(aColour);
    aSeries.setPen(QPen(Qt::NoPen));
    aSeries.setProperty(TagProperty, 1);
}

} // namespace

QValueAxis* MapAxis(QChart& aChart, Qt::Orientation aOrientation) {
    const QList<QAbstractAxis*> existing = aChart.axes(aOrientation);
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
        series->replace(ToPoints(polyline));
        Attach(aChart, series, aLegendVisible);
    }
}

void DrawPointSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QColor& aColour, int aPointSize,
                     const QString& aIdentifier, bool aLegendVisible) {
    for (const TXY_RD_Points& polyline : aPolylines) {
        auto* series = new QScatterSeries(&aChart);
        SetUpPointSeries(*series, aIdentifier, aColour, aPointSize);
        series->replace(ToPoints(polyline));
        Attach(aChart, series, aLegendVisible);
    }
}

QScatterSeries* PreparePointSeries(QChart& aChart, const QString& aIdentifier, const QColor& aColour,
                                   int aPointSize, bool aLegendVisible) {
    for (QAbstractSeries* series : aChart.series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(series);
        if (scatter && scatter->objectName() == aIdentifier) {
            scatter->clear();
            SetUpPointSeries(*scatter, aIdentifier, aColour, aPointSize);
            for (QLegendMarker* marker : aChart.legend()->markers(scatter))
                marker->setVisible(aLegendVisible);
            return scatter;
        }
    }
    auto* scatter = new QScatterSeries(&aChart);
    SetUpPointSeries(*scatter, aIdentifier, aColour, aPointSize);
    Attach(aChart, scatter, aLegendVisible);
    return scatter;
}

int MarkerSizeOfPointSize(int aPointSize) {
    return 2 * aPointSize + 1;
}

int SeriesTag(const QObject& aSeries) {
    return aSeries.property(TagProperty).toInt();
}
