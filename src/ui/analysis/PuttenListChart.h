#pragma once

#include <QColor>
#include <QString>

class QChart;
class QScatterSeries;
class TPuttenList;

// Draws the wells the list marks as selected as a new point series of circles without outline, named
// aTitle (identifier, legend title and legend text), with one point per selected well. Always a new
// series: two classes may share a title.
QScatterSeries* DrawPuttenList(QChart& aChart, const TPuttenList& aPutten, const QColor& aColour,
                               int aPointSize, const QString& aTitle, bool aLegendVisible);
