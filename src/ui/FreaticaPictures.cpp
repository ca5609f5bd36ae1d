/*
 * Draws pictures with QPainter, each on a new pixmap of the requested size. Most positions are
 * fractions of that size, so the drawing scales with it, while some widths, such as the 6 pixel
 * wells, are fixed. The order of the calls matters, because later shapes cover earlier ones.
 */
#include "FreaticaPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

QPixmap TitlePicture(const QSize& aSize) {
    QPixmap picture(aSize);
    QPainter painter(&picture);
    // Two pairs of stops lie only 0.01 apart, at 0.45 and 0.70, so the colour changes abruptly
    // there and three layers appear. At a height of 200 the first change falls between 90 and 92
    // pixels.
    QLinearGradient section(0, 0, 0, aSize.height());
    section.setColorAt(0.0, QColor(0xDD, 0xEE, 0xFA));
    section.setColorAt(0.45, QColor(0xF4, 0xF8, 0xFB));
    section.setColorAt(0.46, QColor(0xB8, 0x9A, 0x6E));
    section.setColorAt(0.70, QColor(0x9C, 0x7E, 0x55));
    section.setColorAt(0.71, QColor(0x5B, 0x8F, 0xC4));
    section.setColorAt(1.0, QColor(0x2E, 0x5E, 0x96));
    painter.fillRect(picture.rect(), section);
    // Two wells with their filters in the groundwater.
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = aSize.width();
    const double h = aSize.height();
    for (const double x : {0.72 * w, 0.86 * w}) {
        // The dark tube spans 0.38 to 0.88 of the height and the light filter 0.78 to 0.86, inside
        // it, so the filter is painted second.
        painter.fillRect(QRectF(x, 0.38 * h, 6, 0.5 * h), QColor(0x55, 0x55, 0x55));
        painter.fillRect(QRectF(x, 0.78 * h, 6, 0.08 * h), QColor(0xF0, 0xF0, 0xF0));
    }
    return picture;
}

QPixmap LogoPicture(const QSize& aSize) {
    QPixmap picture(aSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline lies one pixel inside the picture because its 2 pixel pen is centred on it and
    // would otherwise be cut off.
    const QRectF area(1, 1, aSize.width() - 2, aSize.height() - 2);
    painter.setPen(QPen(QColor(0x2E, 0x5E, 0x96), 2));
    painter.setBrush(QColor(0xDD, 0xEE, 0xFA));
    painter.drawEllipse(area);
    QPainterPath water;
    // Moving the top edge down by 60 percent leaves the lowest 40 percent; the intersection below
    // trims it to the circle.
    water.addRect(area.adjusted(0, area.height() * 0.6, 0, 0));
    QPainterPath circle;
    circle.addEllipse(area);
    painter.fillPath(circle.intersected(water), QColor(0x5B, 0x8F, 0xC4));
    painter.fillRect(QRectF(area.center().x() - 2, area.top() + area.height() * 0.2, 4, area.height() * 0.6),
                     QColor(0x55, 0x55, 0x55));
    return picture;
}

QPixmap FlagPicture(int aIndex, const QSize& aSize) {
    QPixmap picture(aSize);
    QPainter painter(&picture);
    const int w = aSize.width();
    const int h = aSize.height();
    if (aIndex == 0) {
        // The middle band takes what integer division leaves over, so there is no gap: a height of
        // 25 gives bands of 8, 9 and 8.
        painter.fillRect(0, 0, w, h / 3, QColor(0xAE, 0x1C, 0x28));
        painter.fillRect(0, h / 3, w, h - 2 * (h / 3), Qt::white);
        painter.fillRect(0, h - h / 3, w, h / 3, QColor(0x21, 0x46, 0x8B));
        return picture;
    }
    // Every index other than 0 gets this flag. Wide white strokes come first and narrower red ones
    // on top, which leaves white edges; at height 25 the diagonal pens are 5 and about 2.1 wide.
    // The upright cross follows to cover the diagonals.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(picture.rect(), QColor(0x01, 0x21, 0x69));
    painter.setPen(QPen(Qt::white, h / 5.0));
    painter.drawLine(0, 0, w, h);
    painter.drawLine(w, 0, 0, h);
    painter.setPen(QPen(QColor(0xC8, 0x10, 0x2E), h / 12.0));
    painter.drawLine(0, 0, w, h);
    painter.drawLine(w, 0, 0, h);
    painter.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
    painter.fillRect(QRectF(w * 0.4, 0, w * 0.2, h), Qt::white);
    painter.fillRect(QRectF(0, h * 0.41, w, h * 0.18), QColor(0xC8, 0x10, 0x2E));
    painter.fillRect(QRectF(w * 0.44, 0, w * 0.12, h), QColor(0xC8, 0x10, 0x2E));
    return picture;
}

QPixmap CheckPicture(int aState, int aSize) {
    QPixmap picture(aSize, aSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    // The half pixel offset centres the thin pen on whole pixels, which keeps the frame sharp
    // despite antialiasing. For size 13 it runs from 0.5 to 12.5.
    painter.drawRect(QRectF(0.5, 0.5, aSize - 1, aSize - 1));
    // A state other than 1 or 2 leaves the box empty.
    if (aState == 1) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawPolyline(
            QPolygonF({QPointF(aSize * 0.2, aSize * 0.5), QPointF(aSize * 0.42, aSize * 0.75),
                       QPointF(aSize * 0.8, aSize * 0.25)}));
    } else if (aState == 2) {
        painter.fillRect(QRectF(aSize * 0.25, aSize * 0.25, aSize * 0.5, aSize * 0.5),
                         QColor(0x60, 0x60, 0x60));
    }
    return picture;
}
