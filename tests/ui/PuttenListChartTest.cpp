#include "analysis/PuttenListChart.h"
#include "MapChartRoutines.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPdfWriter>
#include <QScatterSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

TEST(PuttenListChartTest, OnePointPerSelectedWellInANewSeriesEachTime) {
    MemoryDataSource db;
    db.AddValues(1, {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .X = 1000, .Y = 2000},
                     {.PutID = 2, .BuisID = 21, .MonsterID = 2, .X = 3000, .Y = 4000},
                     {.PutID = 1, .BuisID = 12, .MonsterID = 3, .X = 1000, .Y = 2000},
                     {.PutID = 3, .BuisID = 31, .MonsterID = 4, .X = 5000, .Y = 6000}});
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    TPuttenList putten(&store);
    putten.setFilterBuizen(1, {EqualsValue});

    QChartView view;
    QChart& chart = *view.chart();
    view.resize(463, 576);
    view.show();
    QScatterSeries* first = DrawPuttenList(chart, putten, QColor(192, 192, 192), 3, "< LOD/LOQ/LOR", false);
    putten.selectNone();
    QScatterSeries* second = DrawPuttenList(chart, putten, QColor(192, 192, 192), 3, "< LOD/LOQ/LOR", true);
    ASSERT_NE(first, second);
    ASSERT_EQ(chart.series().size(), 2);
    EXPECT_EQ(SeriesPoints(*first), (std::vector<QPointF>{{3000, 4000}, {5000, 6000}}));
    EXPECT_TRUE(SeriesPoints(*second).empty());
    EXPECT_NE(qobject_cast<TMapCircleLayer*>(PointLayerOf(*first)), nullptr);
    for (QScatterSeries* series : {first, second}) {
        EXPECT_EQ(series->objectName(), QStringLiteral("< LOD/LOQ/LOR"));
        EXPECT_EQ(series->name(), QStringLiteral("< LOD/LOQ/LOR"));
        EXPECT_EQ(series->markerShape(), QScatterSeries::MarkerShapeCircle);
        EXPECT_EQ(series->markerSize(), MarkerSizeOfPointSize(3));
        EXPECT_EQ(series->color(), QColor(192, 192, 192));
        EXPECT_EQ(series->pen().style(), Qt::NoPen);
        EXPECT_EQ(series->attachedAxes().size(), 2);
    }
    // The legend lays out its markers when events run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(chart.legend()->markers(first).first()->isVisible());
    EXPECT_TRUE(chart.legend()->markers(second).first()->isVisible());
    // The legend reads its texts as HTML: the title is escaped there, so "<" shows.
    EXPECT_EQ(chart.legend()->markers(second).first()->label(), "&lt; LOD/LOQ/LOR");
}

namespace {

// Circles of the wells' size at centres spread over every sixteenth of a pixel, many overlapping, drawn
// into a white picture by aDraw(painter, centre).
template <class TDraw> QImage Circles(TDraw aDraw) {
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 165, 0));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(-3, 123);
    for (int i = 0; i < 400; ++i)
        aDraw(painter, QPointF(position(random), position(random)));
    return picture;
}

// The largest and the mean difference of one channel of one pixel, in levels of 255.
std::pair<int, double> ChannelDifferences(const QImage& aOne, const QImage& aOther) {
    int largest = 0;
    long total = 0;
    for (int y = 0; y < aOne.height(); ++y)
        for (int x = 0; x < aOne.width(); ++x) {
            const QRgb one = aOne.pixel(x, y);
            const QRgb other = aOther.pixel(x, y);
            for (const int difference : {std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                                         std::abs(qBlue(one) - qBlue(other))}) {
                largest = std::max(largest, difference);
                total += difference;
            }
        }
    return {largest, static_cast<double>(total) / (3.0 * aOne.width() * aOne.height())};
}

} // namespace

// The stamped circles are the drawn ones with their centres moved by at most a thirty-second of a
// pixel: edge pixels differ by a few levels of 255, under one level on average.
TEST(PuttenListChartTest, StampedCirclesMatchDrawnOnes) {
    const int diameter = MarkerSizeOfPointSize(3);
    const QImage drawn = Circles([&](QPainter& aPainter, const QPointF& aCentre) {
        aPainter.drawEllipse(aCentre, diameter / 2.0, diameter / 2.0);
    });
    TCircleStamps stamps;
    stamps.SetStyle(QColor(255, 165, 0), diameter);
    const QImage stamped = Circles([&](QPainter& aPainter, const QPointF& aCentre) {
        ASSERT_TRUE(TCircleStamps::Stampable(aPainter));
        stamps.Draw(aPainter, aCentre, true);
    });
    const auto [largest, mean] = ChannelDifferences(drawn, stamped);
    EXPECT_LE(largest, 24);
    EXPECT_LT(mean, 1.0);
    // Not stamped: drawn as the painter draws them.
    const QImage unstamped = Circles([&](QPainter& aPainter, const QPointF& aCentre) {
        stamps.Draw(aPainter, aCentre, false);
    });
    EXPECT_EQ(unstamped, drawn);
}

// Only a raster painter that maps to whole device pixels takes stamps.
TEST(PuttenListChartTest, StampsOnlyWhereCopiesLandOnWholePixels) {
    QImage picture(20, 20, QImage::Format_RGB32);
    QPainter painter(&picture);
    EXPECT_TRUE(TCircleStamps::Stampable(painter));
    painter.translate(3, -2);
    EXPECT_TRUE(TCircleStamps::Stampable(painter));
    painter.translate(0.5, 0);
    EXPECT_FALSE(TCircleStamps::Stampable(painter));
    painter.resetTransform();
    painter.scale(2, 2);
    EXPECT_FALSE(TCircleStamps::Stampable(painter));
    painter.end();

    QImage sharp(40, 40, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    QPainter scaled(&sharp);
    EXPECT_FALSE(TCircleStamps::Stampable(scaled));
    scaled.end();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter vector(&pdf);
    EXPECT_FALSE(TCircleStamps::Stampable(vector));
}
