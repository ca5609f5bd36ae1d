#include "PuttenListChart.h"

#include "MapChartRoutines.h"
#include "TPuttenList.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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
    const int left = static_cast<int>(std::floor(plot.left()));
    const int top = static_cast<int>(std::floor(plot.top()));
    const int width = static_cast<int>(std::ceil(plot.right())) - left;
    const int height = static_cast<int>(std::ceil(plot.bottom())) - top;
    if (width <= 0 || height <= 0)
        return;
    // The map from values to positions is linear: read it once.
    const QPointF origin = PositionOf(QPointF(0, 0));
    const QPointF unit = PositionOf(QPointF(1, 1));
    const double scaleX = unit.x() - origin.x();
    const double scaleY = unit.y() - origin.y();
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0)
        return;
    const int size = std::max(1, static_cast<int>(std::lround(series->markerSize())));
    // Points on one pixel paint the same circle: only the first is drawn.
    std::vector<uint8_t> painted(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const QColor colour = series->color();
    // A transparent class (the legend's separator) paints nothing.
    if (colour.alpha() == 0)
        return;
    FCircles.SetStyle(colour, size);
    aPainter->save();
    aPainter->setClipRect(plot);
    FCircles.Begin(*aPainter);
    for (const QPointF& point : Points()) {
        const double x = origin.x() + point.x() * scaleX;
        const double y = origin.y() + point.y() * scaleY;
        if (!(x >= left - size && x < left + width + size && y >= top - size && y < top + height + size))
            continue;
        const int cx = static_cast<int>(std::floor(x)) - left;
        const int cy = static_cast<int>(std::floor(y)) - top;
        if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
            uint8_t& seen =
                painted[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)];
            if (seen)
                continue;
            seen = 1;
        }
        FCircles.Draw(*aPainter, QPointF(x, y));
    }
    aPainter->restore();
}

void TCircleStamps::SetStyle(const QColor& aColour, int aDiameter) {
    FColour = aColour;
    FDiameter = aDiameter;
}

bool TCircleStamps::Begin(QPainter& aPainter) {
    aPainter.setRenderHint(QPainter::Antialiasing, true);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(FColour);
    const QPaintEngine* engine = aPainter.paintEngine();
    const QTransform device = aPainter.deviceTransform();
    FStamping = engine != nullptr && engine->type() == QPaintEngine::Raster &&
                device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22();
    if (!FStamping)
        return false;
    FToDevice = device;
    // The painter's transform becomes the one that, with the screen's scaling it adds, maps nothing:
    // a copy then lands on device pixels as it is.
    aPainter.setWorldTransform(device.inverted() * aPainter.worldTransform());
    FDeviceDiameter = FDiameter * device.m11();
    // The circle reaches at most half its diameter from its centre, which lies up to a pixel beyond.
    FReach = static_cast<int>(std::floor(FDeviceDiameter / 2)) + 1;
    // Made on the window thread only; a handful of colours and one or two diameters in a run.
    static std::map<std::pair<QRgb, double>, std::vector<QImage>> stamps;
    std::vector<QImage>& ofStyle = stamps[{FColour.rgba(), FDeviceDiameter}];
    ofStyle.resize(static_cast<size_t>(Steps * Steps));
    FStamps = &ofStyle;
    return true;
}

void TCircleStamps::Draw(QPainter& aPainter, const QPointF& aCentre) {
    if (!FStamping) {
        aPainter.drawEllipse(aCentre, FDiameter / 2.0, FDiameter / 2.0);
        return;
    }
    // The nearest sixteenth; a centre rounded up to the next pixel is that pixel's step 0.
    const auto split = [](double aValue, int& aPixel, int& aStep) {
        const double pixel = std::floor(aValue);
        aPixel = static_cast<int>(pixel);
        aStep = static_cast<int>(std::lround((aValue - pixel) * Steps));
        if (aStep == Steps) {
            aStep = 0;
            ++aPixel;
        }
    };
    const QPointF centre = FToDevice.map(aCentre);
    int pixelX = 0, stepX = 0, pixelY = 0, stepY = 0;
    split(centre.x(), pixelX, stepX);
    split(centre.y(), pixelY, stepY);
    aPainter.drawImage(QPoint(pixelX - FReach, pixelY - FReach), Stamp(stepX, stepY));
}

const QImage& TCircleStamps::Stamp(int aStepX, int aStepY) {
    QImage& stamp = (*FStamps)[static_cast<size_t>(aStepY * Steps + aStepX)];
    if (stamp.isNull()) {
        const int side = 2 * FReach + 1;
        stamp = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter painter(&stamp);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(FColour);
        const double radius = FDeviceDiameter / 2;
        painter.drawEllipse(QPointF(FReach + static_cast<double>(aStepX) / Steps,
                                    FReach + static_cast<double>(aStepY) / Steps),
                            radius, radius);
    }
    return stamp;
}
