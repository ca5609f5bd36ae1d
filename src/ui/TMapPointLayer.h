#pragma once

#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>
#include <QScatterSeries>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractSeries;
class QChart;

// The points of one point series of a chart, painted by one item in one pass. Qt Charts gives every
// marker of a scatter series its own graphics item and fills them in quadratic time (8 000 points take
// about a second, 150 000 take minutes); this item keeps the points in one array, paints them as
// squares of the series' colour and marker size in linear time, and finds the point under a click
// through a grid index. The scatter series itself stays empty: it carries the identifier, the legend
// entry, the colour, the marker size, the tag and the visibility, and its deletion deletes the layer.
class TMapPointLayer : public QGraphicsObject {
    Q_OBJECT

public:
    // The dynamic property of the series that points to its layer.
    static constexpr const char* SeriesProperty = "mapPointLayer";

    TMapPointLayer(QChart& aChart, QScatterSeries& aSeries);
    ~TMapPointLayer() override;

    QScatterSeries* Series() const { return FSeries; }
    const std::vector<QPointF>& Points() const { return FPoints; }
    void SetPoints(std::vector<QPointF> aPoints);
    void ClearPoints() { SetPoints({}); }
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
    // Where aPoint is painted, in chart item coordinates.
    QPointF PositionOf(const QPointF& aPoint) const;

    QRectF boundingRect() const override;
    void paint(QPainter* aPainter, const QStyleOptionGraphicsItem* aOption, QWidget* aWidget) override;

Q_SIGNALS:
    // A point of the layer was clicked (pressed and released on the same point).
    void Clicked(QAbstractSeries* aSeries, const QPointF& aPoint);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* aEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* aEvent) override;

private:
    // The linear map from series values to chart positions: position = offset + value * scale.
    struct TTransform {
        double FScaleX = 0, FScaleY = 0, FOffsetX = 0, FOffsetY = 0;
        bool FValid = false;
    };
    TTransform Transform() const;
    int MarkerSize() const;
    void BuildIndex() const;
    void OnGeometryChanged();

    QChart* FChart;
    QPointer<QScatterSeries> FSeries;
    std::vector<QPointF> FPoints;
    bool FHollow = false;
    QRectF FPlotArea;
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
