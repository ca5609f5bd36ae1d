#pragma once

#include <QChartView>
#include <QPoint>
#include <QPointer>
#include <QRectF>

class QAbstractSeries;
class QGraphicsSimpleTextItem;
class QRubberBand;

// A chart used as a map in RD metres: hidden axes, the same scale on both axes (the visible extent
// grows on one side to match the plot's shape), zoom by dragging a rectangle towards the bottom right
// and undo by dragging towards the top left. Scrolling and the mouse wheel do nothing.
class TMapChartView : public QChartView {
    Q_OBJECT

public:
    explicit TMapChartView(QWidget* aParent = nullptr);

    // The full extent shown when not zoomed: the bounding box of the points of the line series (those of
    // the point series of MapChartRoutines do not count).
    void FitExtentToSeries();
    QRectF FullExtent() const { return FFullExtent; }
    // The extent the axes show now, after fitting to the plot's shape.
    QRectF VisibleExtent() const;
    bool IsZoomed() const { return FZoomed; }

    void ZoomTo(const QRectF& aExtent);
    void UndoZoom();

    // Removes every series, from the last to the first, and empties the title.
    void RemoveAllSeries();

    // The foot text (the scale bar's label) and the legend, both placed freely on the chart.
    QGraphicsSimpleTextItem* FootText() const { return FFootText; }
    void SetFootPosition(const QPointF& aTopLeft);
    // Keeps the foot text beside the right end of aBar (map coordinates, such as a scale bar's extent),
    // vertically centred on it, whatever the chart's size or extent; positions given by
    // SetFootPosition are ignored while an anchor is set. An empty rectangle removes the anchor.
    void AnchorFootTo(const QRectF& aBar);
    void SetLegendPosition(const QPointF& aTopLeft);
    QPointF LegendPosition() const;

    // Series added after FitExtentToSeries report their clicks once this has run.
    void WatchSeriesClicks();

    // A point in view pixels as map coordinates.
    QPointF MapValueAt(const QPoint& aViewPoint) const;

Q_SIGNALS:
    void Zoomed();
    void ZoomUndone();
    void Resized();
    // A point of a series was clicked; aPoint is the series point in map coordinates.
    void SeriesClicked(QAbstractSeries* aSeries, const QPointF& aPoint);

protected:
    void resizeEvent(QResizeEvent* aEvent) override;
    void wheelEvent(QWheelEvent* aEvent) override;
    void mousePressEvent(QMouseEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;
    void mouseReleaseEvent(QMouseEvent* aEvent) override;
    void scrollContentsBy(int aDx, int aDy) override;

private:
    void ApplyExtent();
    void PlaceAnchoredFoot();
    void OnSeriesClicked(const QPointF& aPoint);

    QRectF FFullExtent;
    QRectF FRequestedExtent;
    bool FZoomed = false;
    QGraphicsSimpleTextItem* FFootText = nullptr;
    QRectF FFootAnchor;
    QRubberBand* FRubberBand = nullptr;
    QPoint FDragOrigin;
    bool FDragging = false;
};
