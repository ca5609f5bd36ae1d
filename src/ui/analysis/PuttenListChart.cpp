#include "PuttenListChart.h"

#include "MapChartRoutines.h"
#include "TPuttenList.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

QScatterSeries* DrawPuttenList(QChart& aChart, const TPuttenList& aPutten, const QColor& aColour,
                               int aPointSize, const QString& aTitle, bool aLegendVisible) {
    QList<QPointF> points;
    points.reserve(aPutten.CountSelected());
    for (int32_t i = 0; i < aPutten.Count(); ++i) {
        const TPutItem& item = aPutten.Items(i);
        if (item.Selected)
            points.append(QPointF(item.X_RD, item.Y_RD));
    }
    auto* series = new QScatterSeries(&aChart);
    series->setObjectName(aTitle);
    series->setName(aTitle);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(MarkerSizeOfPointSize(aPointSize));
    series->setColor(aColour);
    series->setBorderColor(aColour);
    series->setPen(QPen(Qt::NoPen));
    series->replace(points);
    QValueAxis* axisX = MapAxis(aChart, Qt::Horizontal);
    QValueAxis* axisY = MapAxis(aChart, Qt::Vertical);
    aChart.addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    for (QLegendMarker* marker : aChart.legend()->markers(series))
        marker->setVisible(aLegendVisible);
    return series;
}
