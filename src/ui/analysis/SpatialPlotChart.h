#pragma once

#include "SpatialPlotClasses.h"
#include "XY_RD_Points.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QString>

#include <vector>

class QChart;
class QGraphicsSimpleTextItem;
class TMapChartView;
class TPuttenList;

// The map chart of the spatial plots: background layers, well classes, the legend with its title and
// the scale bar's label.

// The class colour; SpatialColourNone is fully transparent.
QColor SpatialPlotQColor(int aColourIndex);

// Draws the country outline, the rivers and the scale bar, in that order, without legend entries.
void DrawSpatialPlotLayers(QChart& aChart, const TAXY_RD_Points& aBoundaries, const TAXY_RD_Points& aRivers,
                           const TAXY_RD_Points& aSchaalstok);

// Applies each class to the wells list and draws the wells it then selects as a new series.
void DrawSpatialPlotClasses(QChart& aChart, TPuttenList& aPutten,
                            const std::vector<TSpatialPlotClass>& aClasses);

// Where the scale bar's label goes for a screen scale factor: left Round(s x 380), top chart height -
// Round(s x 52), rounded half to even.
QPointF ScaleBarLabelPosition(double aScaleFactor, double aChartHeight);

// A title over the legend's entries, which the chart's legend does not have itself. It follows the
// legend when the chart lays it out again.
class TLegendTitle : public QObject {
    Q_OBJECT

public:
    TLegendTitle(QChart& aChart, const QString& aTitle);
    QString Text() const;
    QGraphicsSimpleTextItem* Item() const { return FItem; }
    // Places the title again above the legend's visible entries.
    void Reposition();

private:
    QChart& FChart;
    QGraphicsSimpleTextItem* FItem;
};
