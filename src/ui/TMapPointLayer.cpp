#include "TMapPointLayer.h"

#include <QChart>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Above the series items of Qt Charts, below the legend.
constexpr double LayerZValue = 4.5;
// A click this many pixels beside a marker still hits it.
constexpr int ClickSlackPixels = 1;
// Points per cell of the grid index, on average.
constexpr double PointsPerCell = 4.0;

// Whether aPainter paints on raster device pixels that are its own pixels shifted by whole pixels (not
// on a screen of more device pixels per pixel, where a pen's width grows in its own way).
bool PaintsDevicePixels(QPainter& aPainter) {
    const QPaintEngine* engine = aPainter.paintEngine();
    const QTransform device = aPainter.deviceTransform();
    return engine != nullptr && engine->type() == QPaintEngine::Raster &&
           device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
           device.dy() == std::floor(device.dy());
}

} // namespace

void DrawSquareOutlines(QPainter& aPainter, const QRect& aArea, const std::vector<QPoint>& aTopLefts,
                        int aSize, const QColor& aColour) {
    if (!PaintsDevicePixels(aPainter) || aArea.isEmpty()) {
        aPainter.save();
        aPainter.setRenderHint(QPainter::Antialiasing, false);
        aPainter.setPen(QPen(aColour, 1));
        aPainter.setBrush(Qt::NoBrush);
        for (const QPoint& corner : aTopLefts)
            aPainter.drawRect(QRect(corner, QSize(aSize - 1, aSize - 1)));
        aPainter.restore();
        return;
    }
    // The outlines are set into a picture of the device pixels they cover within aArea, which is drawn
    // once: a pen's outline costs the painter a stroke per square, a few pixels set here nearly nothing,
    // and the picture's transparent pixels would cost their blending too.
    int boundsLeft = std::numeric_limits<int>::max(), boundsTop = boundsLeft;
    int boundsRight = std::numeric_limits<int>::min(), boundsBottom = boundsRight;
    for (const QPoint& corner : aTopLefts) {
        boundsLeft = std::min(boundsLeft, corner.x());
        boundsTop = std::min(boundsTop, corner.y());
        boundsRight = std::max(boundsRight, corner.x() + aSize);
        boundsBottom = std::max(boundsBottom, corner.y() + aSize);
    }
    const QRect area = aTopLefts.empty()
                           ? QRect()
                           : aArea.intersected(QRect(QPoint(boundsLeft, boundsTop),
                                                     QPoint(boundsRight - 1, boundsBottom - 1)));
    if (area.isEmpty())
        return;
    const QTransform device = aPainter.deviceTransform();
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QRgb pixel = qPremultiply(aColour.rgba());
    const int width = picture.width();
    const int height = picture.height();
    auto* const bits = reinterpret_cast<QRgb*>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    // A pen of one pixel covers the square's outer ring of pixels, aSize on each side.
    const int last = aSize - 1;
    for (const QPoint& corner : aTopLefts) {
        const int x = corner.x() - area.left();
        const int y = corner.y() - area.top();
        const int left = std::max(x, 0);
        const int right = std::min(x + aSize, width); // after the last column
        if (left >= right)
            continue;
        for (int row = std::max(y, 0); row < std::min(y + aSize, height); ++row) {
            QRgb* const line = bits + row * stride;
            if (row == y || row == y + last) {
                std::fill(line + left, line + right, pixel);
            } else {
                if (x >= 0)
                    line[x] = pixel;
                if (x + last < width)
                    line[x + last] = pixel;
            }
        }
    }
    aPainter.save();
    // The picture's pixels are the device's: the painter maps them as they are.
    aPainter.setWorldTransform(device.inverted() * aPainter.worldTransform());
    aPainter.drawImage(device.map(area.topLeft()), picture);
    aPainter.restore();
}

TMapPointLayer::TMapPointLayer(QChart& aChart, QScatterSeries& aSeries)
    : TMapSeriesLayer(aChart, aSeries, LayerZValue) {
    setAcceptedMouseButtons(Qt::LeftButton);
    // A scatter series has signals of its own for its colour and marker size.
    connect(&aSeries, &QScatterSeries::colorChanged, this, [this] { update(); });
    connect(&aSeries, &QScatterSeries::markerSizeChanged, this, [this] { update(); });
}

void TMapPointLayer::PointsChanged() {
    FIndexValid = false;
    FPressed.reset();
}

int TMapPointLayer::MarkerSize() const {
    const QScatterSeries* series = Series();
    return series ? std::max(1, static_cast<int>(std::lround(series->markerSize()))) : 1;
}

void TMapPointLayer::paint(QPainter* aPainter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QScatterSeries* series = Series();
    const std::vector<QPointF>& points = Points();
    if (!series || !series->isVisible() || points.empty())
        return;
    const TTransform t = Transform();
    if (!t.FValid)
        return;
    const QRectF plot = t.FPlot;
    const int size = MarkerSize();
    const int before = size / 2;
    const int left = static_cast<int>(std::floor(plot.left()));
    const int top = static_cast<int>(std::floor(plot.top()));
    const int width = static_cast<int>(std::ceil(plot.right())) - left;
    const int height = static_cast<int>(std::ceil(plot.bottom())) - top;
    if (width <= 0 || height <= 0)
        return;

    // Points that fall on the same pixel paint the same square in the same colour; only the first is
    // kept, so a dense layer costs no more than the pixels it covers.
    std::vector<uint8_t> painted(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    aPainter->save();
    aPainter->setClipRect(plot);
    aPainter->setRenderHint(QPainter::Antialiasing, false);
    // Filling with a plain colour is the painter's fastest path for axis-aligned squares; outlines are
    // drawn together at the end.
    const QColor colour = series->color();
    std::vector<QPoint> outlines;
    const double minX = left - size;
    const double maxX = left + width + size;
    const double minY = top - size;
    const double maxY = top + height + size;
    for (const QPointF& point : points) {
        const double x = t.FOffsetX + point.x() * t.FScaleX;
        const double y = t.FOffsetY + point.y() * t.FScaleY;
        if (!(x >= minX && x < maxX && y >= minY && y < maxY))
            continue;
        const int px = static_cast<int>(std::floor(x));
        const int py = static_cast<int>(std::floor(y));
        const int cx = px - left;
        const int cy = py - top;
        if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
            uint8_t& seen = painted[static_cast<size_t>(cy) * static_cast<size_t>(width) + cx];
            if (seen)
                continue;
            seen = 1;
        }
        if (FHollow)
            outlines.emplace_back(px - before, py - before);
        else
            aPainter->fillRect(QRect(px - before, py - before, size, size), colour);
    }
    if (FHollow)
        DrawSquareOutlines(*aPainter, QRect(left - size, top - size, width + 2 * size, height + 2 * size),
                           outlines, size, colour);
    aPainter->restore();
}

void TMapPointLayer::SetHollow(bool aHollow) {
    FHollow = aHollow;
    update();
}

void TMapPointLayer::BuildIndex() const {
    FIndexValid = true;
    FCellStart.clear();
    FIndexOrder.clear();
    const std::vector<QPointF>& points = Points();
    if (points.empty())
        return;
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const QPointF& point : points) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    FIndexBounds = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    const double width = std::max(maxX - minX, 1e-9);
    const double height = std::max(maxY - minY, 1e-9);
    const double cells = std::max(1.0, static_cast<double>(points.size()) / PointsPerCell);
    FColumns = std::clamp(static_cast<int32_t>(std::lround(std::sqrt(cells * width / height))), 1, 4096);
    FRows = std::clamp(static_cast<int32_t>(std::lround(cells / FColumns)), 1, 4096);
    const auto cellOf = [&](const QPointF& aPoint) {
        const auto column =
            std::min<int32_t>(FColumns - 1, static_cast<int32_t>((aPoint.x() - minX) / width * FColumns));
        const auto row =
            std::min<int32_t>(FRows - 1, static_cast<int32_t>((aPoint.y() - minY) / height * FRows));
        return static_cast<size_t>(row) * static_cast<size_t>(FColumns) + static_cast<size_t>(column);
    };
    // A counting sort by cell keeps the points of a cell in their drawing order.
    FCellStart.assign(static_cast<size_t>(FColumns) * static_cast<size_t>(FRows) + 1, 0);
    for (const QPointF& point : points)
        ++FCellStart[cellOf(point) + 1];
    for (size_t c = 1; c < FCellStart.size(); ++c)
        FCellStart[c] += FCellStart[c - 1];
    std::vector<int32_t> next(FCellStart.begin(), FCellStart.end() - 1);
    FIndexOrder.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        FIndexOrder[static_cast<size_t>(next[cellOf(points[i])]++)] = static_cast<int32_t>(i);
}

std::optional<QPointF> TMapPointLayer::PointAt(const QPointF& aChartPosition) const {
    const QScatterSeries* series = Series();
    const std::vector<QPointF>& points = Points();
    if (!series || !series->isVisible() || points.empty() || !Chart().plotArea().contains(aChartPosition))
        return std::nullopt;
    const TTransform t = Transform();
    if (!t.FValid)
        return std::nullopt;
    if (!FIndexValid)
        BuildIndex();
    const double reach = MarkerSize() / 2 + ClickSlackPixels + 0.5;
    // The square of values around the click that the reach covers.
    const double x = (aChartPosition.x() - t.FOffsetX) / t.FScaleX;
    const double y = (aChartPosition.y() - t.FOffsetY) / t.FScaleY;
    const double reachX = reach / std::abs(t.FScaleX);
    const double reachY = reach / std::abs(t.FScaleY);
    const double width = std::max(FIndexBounds.width(), 1e-9);
    const double height = std::max(FIndexBounds.height(), 1e-9);
    const auto column = [&](double aX) {
        return std::clamp(static_cast<int32_t>(std::floor((aX - FIndexBounds.left()) / width * FColumns)), 0,
                          FColumns - 1);
    };
    const auto row = [&](double aY) {
        return std::clamp(static_cast<int32_t>(std::floor((aY - FIndexBounds.top()) / height * FRows)), 0,
                          FRows - 1);
    };
    if (x + reachX < FIndexBounds.left() || x - reachX > FIndexBounds.right() ||
        y + reachY < FIndexBounds.top() || y - reachY > FIndexBounds.bottom())
        return std::nullopt;
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t r = row(y - reachY); r <= row(y + reachY); ++r) {
        for (int32_t c = column(x - reachX); c <= column(x + reachX); ++c) {
            const size_t cell =
                static_cast<size_t>(r) * static_cast<size_t>(FColumns) + static_cast<size_t>(c);
            for (int32_t k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) {
                const int32_t i = FIndexOrder[static_cast<size_t>(k)];
                const QPointF& point = points[static_cast<size_t>(i)];
                const double dx = (point.x() - x) * t.FScaleX;
                const double dy = (point.y() - y) * t.FScaleY;
                if (std::abs(dx) > reach || std::abs(dy) > reach)
                    continue;
                const double distance = dx * dx + dy * dy;
                if (best < 0 || distance < bestDistance || (distance == bestDistance && i > best)) {
                    best = i;
                    bestDistance = distance;
                }
            }
        }
    }
    if (best < 0)
        return std::nullopt;
    return points[static_cast<size_t>(best)];
}

void TMapPointLayer::mousePressEvent(QGraphicsSceneMouseEvent* aEvent) {
    // The item position serves as a chart position because the layer is a child of the chart and
    // is not moved here.
    FPressed = aEvent->button() == Qt::LeftButton ? PointAt(aEvent->pos()) : std::nullopt;
    // Without a point here the press goes on to what lies below: another layer or a line.
    if (FPressed)
        aEvent->accept();
    else
        aEvent->ignore();
}

void TMapPointLayer::mouseReleaseEvent(QGraphicsSceneMouseEvent* aEvent) {
    const std::optional<QPointF> pressed = FPressed;
    FPressed.reset();
    if (!pressed || aEvent->button() != Qt::LeftButton || PointAt(aEvent->pos()) != pressed)
        return;
    if (!Series())
        return;
    QPointer<TMapPointLayer> alive(this);
    Q_EMIT Clicked(Series(), *pressed);
    // A slot may have cleared the chart, and this layer with it.
    if (alive && Series() && FClickHandler)
        FClickHandler(Series(), *pressed);
}
