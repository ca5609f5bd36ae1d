#pragma once

#include "TMapSeriesLayer.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QScatterSeries>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractSeries;
class QChart;
class QPainter;

// The outlines of squares of aSize pixels with their top left corners at aTopLefts, as QPainter::drawRect
// draws a rectangle of aSize - 1 with a pen of one pixel in aColour, without antialiasing. What lies
// outside aArea may be cut off, which the caller clips away anyway. On a raster painter
// whose pixels are device pixels they are set into one picture and drawn at once.
void DrawSquareOutlines(QPainter& aPainter, const QRect& aArea, const std::vector<QPoint>& aTopLefts,
                        int aSize, const QColor& aColour);

// The points of one point series of a chart, painted by one item in one pass. Qt Charts gives every
// marker of a scatter series its own graphics item and fills them in quadratic time (8 000 points take
// about a second, 150 000 take minutes); this item keeps the points in one array, paints them as
// squares of the series' colour and marker size in linear time, and finds the point under a click
// through a grid index. The scatter series itself stays empty (see TMapSeriesLayer) and carries the
// marker size too.
class TMapPointLayer : public TMapSeriesLayer {
    Q_OBJECT

public:
    TMapPointLayer(QChart& aChart, QScatterSeries& aSeries);

    QScatterSeries* Series() const { return static_cast<QScatterSeries*>(XYSeries()); }
    // Hollow points: the outline of each square in the series' colour, for a class that the map marks
    // as having no figure.
    void SetHollow(bool aHollow);
    bool Hollow() const { return FHollow; }

    using TClickHandler = std::function<void(QAbstractSeries* aSeries, const QPointF& aPoint)>;
    // Called on every click besides the signal; replaces the previous handler.
    void SetClickHandler(TClickHandler aHandler) { FClickHandler = std::move(aHandler); }

    // The point painted under aChartPosition (chart item coordinates), within the marker and one pixel
    // around it; the nearest when several are, and of equally near ones the last (painted on top).
    std::optional<QPointF> PointAt(const QPointF& aChartPosition) const;

    void paint(QPainter* aPainter, const QStyleOptionGraphicsItem* aOption, QWidget* aWidget) override;

Q_SIGNALS:
    // A point of the layer was clicked (pressed and released on the same point).
    void Clicked(QAbstractSeries* aSeries, const QPointF& aPoint);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* aEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* aEvent) override;
    void PointsChanged() override;

private:
    int MarkerSize() const;
    void BuildIndex() const;

    bool FHollow = false;
    std::optional<QPointF> FPressed;
    TClickHandler FClickHandler;

    // Grid index over the points, made at the first query after a change: the points of cell c are
    // FIndexOrder[FCellStart[c] .. FCellStart[c + 1]).
    mutable bool FIndexValid = false;
    mutable QRectF FIndexBounds;
    mutable int32_t FColumns = 0;
    mutable int32_t FRows = 0;
    mutable std::vector<int32_t> FCellStart;
    mutable std::vector<int32_t> FIndexOrder;
};

// One object per chart that reports the clicks of all point layers of that chart, so a view can
// listen once for layers made later.
class TMapPointClicks : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void Clicked(QAbstractSeries* aSeries, const QPointF& aPoint);
};
