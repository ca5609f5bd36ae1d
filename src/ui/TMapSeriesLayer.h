#pragma once

#include <QGraphicsObject>
#include <QLineF>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QXYSeries>

#include <vector>

class QChart;
class QLineSeries;

// The points of one series of a map chart, held and painted by one item of the chart instead of by Qt
// Charts, which recomputes a series' whole geometry (and for a line its stroked outline) at every change
// of the extent. The series itself stays empty: it carries the identifier, the legend entry, the colour
// or pen, the tag and the visibility, and its deletion deletes the layer.
class TMapSeriesLayer : public QGraphicsObject {
    Q_OBJECT

public:
    // The dynamic property of the series that points to its layer.
    static constexpr const char* SeriesProperty = "mapSeriesLayer";

    TMapSeriesLayer(QChart& aChart, QXYSeries& aSeries, double aZValue);
    ~TMapSeriesLayer() override;

    const std::vector<QPointF>& Points() const { return FPoints; }
    void SetPoints(std::vector<QPointF> aPoints);
    void ClearPoints() { SetPoints({}); }

    // Where aPoint is painted, in chart item coordinates.
    QPointF PositionOf(const QPointF& aPoint) const;

    QRectF boundingRect() const override;

protected:
    // The linear map from series values to chart positions: position = offset + value * scale. With
    // value axes it also holds their minima, from which Qt Charts maps a point inside the plot area:
    // x = (value - minimum) * scale, y = plot height - (value - minimum) * |scale| (the vertical scale
    // is negative).
    struct TTransform {
        double FScaleX = 0, FScaleY = 0, FOffsetX = 0, FOffsetY = 0;
        bool FValid = false;
        bool FFromAxes = false;
        double FMinX = 0, FMinY = 0;
        QRectF FPlot;
    };
    TTransform Transform() const;
    QXYSeries* XYSeries() const { return FSeries; }
    QChart& Chart() const { return *FChart; }
    // The points were replaced.
    virtual void PointsChanged() {}

private:
    void OnGeometryChanged();

    QChart* FChart;
    QPointer<QXYSeries> FSeries;
    std::vector<QPointF> FPoints;
    QRectF FPlotArea;
};

// The polyline of one line series, drawn as Qt Charts draws a line series (the same segments at the same
// positions, the series' pen, the same clip to the plot area), without the outline Qt Charts would
// stroke for it. The segments are computed once for the extent and size shown, and again only when
// either changes. The layer takes no clicks: a background line does not react to them.
class TMapLineLayer : public TMapSeriesLayer {
    Q_OBJECT

public:
    TMapLineLayer(QChart& aChart, QLineSeries& aSeries);

    // The clip of the lines reaches up to a pixel beyond the plot area.
    QRectF boundingRect() const override;
    void paint(QPainter* aPainter, const QStyleOptionGraphicsItem* aOption, QWidget* aWidget) override;

protected:
    void PointsChanged() override { FSegmentsValid = false; }

private:
    // What the segments were computed for.
    struct TSegmentsKey {
        double MinX = 0, MinY = 0, ScaleX = 0, ScaleY = 0, Height = 0;
        bool operator==(const TSegmentsKey&) const = default;
    };

    bool FSegmentsValid = false;
    TSegmentsKey FSegmentsKey;
    std::vector<QLineF> FSegments;
};
