#pragma once

#include "TMapPointLayer.h"

#include <QColor>
#include <QImage>
#include <QString>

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
// raster painter without scaling each circle is a copy of the circle drawn once for its centre's
// position within its pixel, to the nearest sixteenth: drawing a small ellipse costs the painter a path
// and its rasterisation every time, a copy of a few pixels does not. The centre moves by at most a
// thirty-second of a pixel, which changes an edge pixel by a few levels of 255. Other painters (vector
// output, scaled screens) draw every ellipse.
class TCircleStamps {
public:
    static constexpr int Steps = 16;

    void SetStyle(const QColor& aColour, int aDiameter);
    // Whether aPainter takes copies: a raster device, and positions that map to device pixels by whole
    // pixels.
    static bool Stampable(QPainter& aPainter);
    // Draws the circle centred at aCentre, in aPainter's coordinates; the painter has no pen and the
    // colour as its brush, antialiased.
    void Draw(QPainter& aPainter, const QPointF& aCentre, bool aStampable);

private:
    const QImage& Stamp(int aStepX, int aStepY);

    QColor FColour;
    int FDiameter = 0;
    // The centre of every stamp lies this many pixels, plus its steps, from the stamp's top left.
    int FReach = 0;
    // The stamps of the colour and diameter, shared by every layer and window of the run.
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
