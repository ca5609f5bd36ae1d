#pragma once

#include "XY_RD_Points.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QAbstractSeries;
class QChart;
class QObject;
class QScatterSeries;
class QValueAxis;
class TMapPointClicks;
class TMapLineLayer;
class TMapPointLayer;

// Drawing of RD polylines on a chart used as a map; the main window's map and the spatial plots share
// these. Every series is attached to the chart's two hidden value axes, so all share one coordinate
// system. The series of these routines stay empty: a layer of the chart holds and paints each series'
// points (TMapLineLayer, TMapPointLayer) in one pass, and SeriesPoints reads them back.

// The bounding box of every point of aPolylines (a null rectangle when there is none), such as the
// extent of the scale bar that its "50 km" text stands beside.
QRectF PolylinesExtent(const TAXY_RD_Points& aPolylines);

// The chart's horizontal or vertical value axis; both are created (hidden) when the chart has none.
QValueAxis* MapAxis(QChart& aChart, Qt::Orientation aOrientation);

// Each polyline becomes its own line series, in file order (never sorted), named aIdentifier, its points
// in a TMapLineLayer.
void DrawLineSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QString& aIdentifier,
                    const QColor& aColour, bool aLegendVisible);

// Point series. A point series is a scatter series that stays empty (identifier, legend entry, colour,
// marker size, tag, visibility) with a TMapPointLayer that holds and paints its points in linear time;
// fill it with SetSeriesPoints, read it back with SeriesPoints. The chart owns both; deleting the
// series deletes its layer.

// Each polyline becomes a point series without outline; the series carry the tag 1 (clickable).
void DrawPointSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QColor& aColour, int aPointSize,
                     const QString& aIdentifier, bool aLegendVisible);

// The point series named aIdentifier, emptied and set up again, or a new one at the top. Its name (the
// legend text) is aIdentifier too; the tag is 1.
QScatterSeries* PreparePointSeries(QChart& aChart, const QString& aIdentifier, const QColor& aColour,
                                   int aPointSize, bool aLegendVisible);

// Replaces the points of a point series in one go (one repaint).
void SetSeriesPoints(QScatterSeries& aSeries, std::vector<QPointF> aPoints);
// The points of a point series or of a line series of DrawLineSeries; empty for any other series.
const std::vector<QPointF>& SeriesPoints(const QAbstractSeries& aSeries);
// The layer of a point series, or nullptr.
TMapPointLayer* PointLayerOf(const QAbstractSeries& aSeries);
// The layer of a line series of DrawLineSeries, or nullptr.
TMapLineLayer* LineLayerOf(const QAbstractSeries& aSeries);

// Called with the series and the clicked point (its own values, not the mouse position).
using TPointClickHandler = std::function<void(QAbstractSeries* aSeries, const QPointF& aPoint)>;
// Calls aHandler for every click on a point of aSeries, for as long as the series lives.
void SetPointClickHandler(QScatterSeries& aSeries, const TPointClickHandler& aHandler);
// Reports the clicks on the points of every point series of aChart, made now or later.
TMapPointClicks& PointClicks(QChart& aChart);

// A legend placed freely on the chart (detached) keeps its top left corner and takes the size its
// entries need; call it after series were added or removed.
void FitDetachedLegend(QChart& aChart);

// A point size counts the pixels on each side of the centre; Qt's marker size is the full width.
int MarkerSizeOfPointSize(int aPointSize);

// The tag of a chart series (0 when none was given); series with tag 1 react to clicks.
int SeriesTag(const QObject& aSeries);
