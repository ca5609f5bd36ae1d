/*
 * Turns the selected wells of a list into a scatter series on a map chart and paints that series
 * through a layer of its own. DrawPuttenList collects the coordinates, styles the series, attaches
 * it to the map's axes and hands the points to the layer, whose paint reads them back through
 * Points(). The order of those steps matters: the points can only go in once the layer exists.
 * Colour, marker size and visibility stay with the series and are read again at each repaint.
 */
#include "PuttenListChart.h"

#include "MapChartRoutines.h"
#include "TPuttenList.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

QScatterSeries* DrawPuttenList(QChart& aChart, const TPuttenList& aPutten, const QColor& aColour,
                               int aPointSize, const QString& aTitle, bool aLegendVisible) {
    std::vector<QPointF> points;
    // CountSelected only sizes the reservation; the Selected test in the loop decides which wells
    // become points.
    points.reserve(static_cast<size_t>(aPutten.CountSelected()));
    for (int32_t i = 0; i < aPutten.Count(); ++i) {
        const TPutItem& item = aPutten.Items(i);
        if (item.Selected)
            points.emplace_back(item.X_RD, item.Y_RD);
    }
    auto* series = new QScatterSeries(&aChart);
    series->setObjectName(aTitle);
    series->setName(aTitle);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(MarkerSizeOfPointSize(aPointSize));
    series->setColor(aColour);
    series->setBorderColor(aColour);
    series->setPen(QPen(Qt::NoPen));
    QValueAxis* axisX = MapAxis(aChart, Qt::Horizontal);
    QValueAxis* axisY = MapAxis(aChart, Qt::Vertical);
    // The series has to be on the chart before the next steps: attachAxis works only for a series
    // of the same chart, and the legend has no marker for it until then.
    aChart.addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    for (QLegendMarker* marker : aChart.legend()->markers(series)) {
        // The legend shows its texts as HTML, where "<LOD" would start a tag.
        marker->setLabel(aTitle.toHtmlEscaped());
        marker->setVisible(aLegendVisible);
    }
    // The series lives as long as the layer; SetSeriesPoints fills the layer already attached.
    new TMapCircleLayer(aChart, *series);
    SetSeriesPoints(*series, std::move(points));
    return series;
}

void TMapCircleLayer::paint(QPainter* aPainter, const QStyleOptionGraphicsItem*, QWidget*) {
    QScatterSeries* series = Series();
    if (!series || !series->isVisible() || Points().empty() || !series->chart())
        return;
    const QRectF plot = series->chart()->plotArea();
    // Rounding outwards covers partly visible pixels: a plot from 10.4 to 50.2 gives left 10 and
    // width 51 - 10 = 41.
    const int left = static_cast<int>(std::floor(plot.left()));
    const int top = static_cast<int>(std::floor(plot.top()));
    const int width = static_cast<int>(std::ceil(plot.right())) - left;
    const int height = static_cast<int>(std::ceil(plot.bottom())) - top;
    if (width <= 0 || height <= 0)
        return;
    // The map from values to positions is linear: read it once.
    const QPointF origin = PositionOf(QPointF(0, 0));
    // The difference between the two positions is the number of pixels per unit: 50 for value 0
    // and 50.002 for value 1 give a scale of 0.002, so value 100000 lands at 250.
    const QPointF unit = PositionOf(QPointF(1, 1));
    const double scaleX = unit.x() - origin.x();
    const double scaleY = unit.y() - origin.y();
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0)
        return;
    const int size = std::max(1, static_cast<int>(std::lround(series->markerSize())));
    // Points on one pixel paint the same circle: only the first is drawn.
    std::vector<uint8_t> painted(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    aPainter->save();
    aPainter->setClipRect(plot);
    aPainter->setRenderHint(QPainter::Antialiasing, true);
    aPainter->setPen(Qt::NoPen);
    aPainter->setBrush(series->color());
    for (const QPointF& point : Points()) {
        const double x = origin.x() + point.x() * scaleX;
        const double y = origin.y() + point.y() * scaleY;
        // A margin of one circle size keeps circles whose centre lies just outside but whose edge
        // shows. The negated form also skips NaN, and the test must precede the casts below, which
        // are undefined for values an int cannot hold.
        if (!(x >= left - size && x < left + width + size && y >= top - size && y < top + height + size))
            continue;
        const int cx = static_cast<int>(std::floor(x)) - left;
        const int cy = static_cast<int>(std::floor(y)) - top;
        // Centres outside the plot have no entry in painted, so they are drawn without the check
        // for duplicates.
        if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
            // Entries run row by row: with width 400, cx 5 and cy 2 use entry 2 x 400 + 5 = 805.
            uint8_t& seen =
                painted[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)];
            if (seen)
                continue;
            seen = 1;
        }
        aPainter->drawEllipse(QPointF(x, y), size / 2.0, size / 2.0);
    }
    aPainter->restore();
}
