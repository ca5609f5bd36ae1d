#pragma once

#include "XY_RD_Points.h"

#include <QColor>
#include <QString>

class QChart;
class QObject;
class QScatterSeries;
class QValueAxis;

// Drawing of RD polylines on a chart used as a map; the main window's map and the spatial plots share
// these. Every series is attached to the chart's two hidden value axes, so all share one coordinate
// system, and is filled with one replace() call.

// The chart's horizontal or vertical value axis; both are created (hidden) when the chart has none.
QValueAxis* MapAxis(QChart& aChart, Qt::Orientation aOrientation);

// Each polyline becomes its own line series, in file order (never sorted), named aIdentifier.
void DrawLineSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QString& aIdentifier,
                    const QColor& aColour, bool aLegendVisible);

// Each polyline becomes a point series without outline; the series carry the tag 1 (clickable).
void DrawPointSeries(QChart& aChart, const TAXY_RD_Points& aPolylines, const QColor& aColour, int aPointSize,
                     const QString& aIdentifier, bool aLegendVisible);

// The point series named aIdentifier, emptied and set up again, or a new one at the top.
QScatterSeries* PreparePointSeries(QChart& aChart, const QString& aIdentifier, const QColor& aColour,
                                   int aPointSize, bool aLegendVisible);

// A point size counts the pixels on each side of the centre; Qt's marker size is the full width.
int MarkerSizeOfPointSize(int aPointSize);

// The tag of a chart series (0 when none was given); series with tag 1 react to clicks.
int SeriesTag(const QObject& aSeries);
