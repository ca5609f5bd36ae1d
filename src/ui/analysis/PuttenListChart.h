#pragma once

#include "TMapPointLayer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTransform>

#include <vector>

class QChart;
class QScatterSeries;
class TPuttenList;

// Draws the wells the list marks as selected as a new point series of circles without outline, named
// aTitle (identifier, legend title and legend text), with one point per selected well, filled in one
// go and painted in linear time. Always a new series: two classes may share a title.
QScatterSeries* DrawPuttenList(QChart& aChart, const TPuttenList& aPutten, const QColor& aColour,
                               int aPointSize, const QString& aTitle, bool aLegendVisible);

// Filled antialiased circles of one colour and diameter, as QPainter::drawEllipse draws them. On a
// raster painter without rotation or uneven scaling each circle is a copy of the circle drawn once for
// its centre's position within its device pixel, to the nearest sixteenth: drawing a small ellipse
// costs the painter a path and its rasterisation every time, a copy of a few pixels does not. The
// centre moves by at most a thirty-second of a pixel, which changes an edge pixel by a few levels of
// 255. Other painters (vector output, rotated views) draw every ellipse.
class TCircleStamps {
public:
    static constexpr int Steps = 16;

    void SetStyle(const QColor& aColour, int aDiameter);
    // Prepares aPainter, whose state the caller saved and restores afterwards: no pen, the colour as
    // its brush, antialiased, and when it takes copies its positions as device pixels. Returns whether
    // it takes copies.
    bool Begin(QPainter& aPainter);
    // Draws the circle centred at aCentre, in the painter's coordinates as they were before Begin.
    void Draw(QPainter& aPainter, const QPointF& aCentre);

private:
    const QImage& Stamp(int aStepX, int aStepY);

    QColor FColour;
    int FDiameter = 0;
    bool FStamping = false;
    QTransform FToDevice;
    double FDeviceDiameter = 0;
    // The centre of every copy lies this many device pixels, plus its steps, from the copy's top left.
    int FReach = 0;
    // The copies of the colour and device diameter, shared by every layer and window of the run.
    std::vector<QImage>* FStamps = nullptr;
};

// The point layer of the wells: circles instead of squares.
class TMapCircleLayer : public TMapPointLayer {
    Q_OBJECT

public:
    using TMapPointLayer::TMapPointLayer;
    void paint(QPainter* aPainter, const QStyleOptionGraphicsItem* aOption, QWidget* aWidget) override;

private:
    TCircleStamps FCircles;
};
