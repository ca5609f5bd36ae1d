#pragma once

#include "TMapPointLayer.h"

#include <QColor>
#include <QString>

class QChart;
class QScatterSeries;
class TPuttenList;

// Draws the wells the list marks as selected as a new point series of circles without outline, named
// aTitle (identifier, legend title and legend text), with one point per selected well, filled in one
// go and painted in linear time. Always a new series: two classes may share a title.
QScatterSeries* DrawPuttenList(QChart& aChart, const TPuttenList& aPutten, const QColor& aColour,
                               int aPointSize, const QString& aTitle, bool aLegendVisible);

// The point layer of the wells: circles instead of squares.
class TMapCircleLayer : public TMapPointLayer {
    Q_OBJECT

public:
    using TMapPointLayer::TMapPointLayer;
    void paint(QPainter* aPainter, const QStyleOptionGraphicsItem* aOption, QWidget* aWidget) override;
};
