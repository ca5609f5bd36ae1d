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
#include <functional>
#include <random>
#include <vector>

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
    // PutID 1 occurs with two BuisIDs (11 and 12), PutIDs 2 and 3 with one each. A filter for
    // exactly 1 therefore drops the first and leaves (3000, 4000) and (5000, 6000).
    putten.setFilterBuizen(1, {EqualsValue});

    QChartView view;
    QChart& chart = *view.chart();
    view.resize(463, 576);
    view.show();
    QScatterSeries* first = DrawPuttenList(chart, putten, QColor(192, 192, 192), 3, "< LOD/LOQ/LOR", false);
    // Emptying the selection between the draws shows that the first series keeps its points, since
    // both are read after the second draw.
    putten.selectNone();
    QScatterSeries* second = DrawPuttenList(chart, putten, QColor(192, 192, 192), 3, "< LOD/LOQ/LOR", true);
    ASSERT_NE(first, second);
    ASSERT_EQ(chart.series().size(), 2);
    EXPECT_EQ(SeriesPoints(*first), (std::vector<QPointF>{{3000, 4000}, {5000, 6000}}));
    EXPECT_TRUE(SeriesPoints(*second).empty());
    EXPECT_NE(qobject_cast<TMapCircleLayer*>(PointLayerOf(*first)), nullptr);
    // A series without points must be set up just like a filled one.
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
    // The last argument of DrawPuttenList decides this: false hides the legend marker, true shows
    // it.
    EXPECT_FALSE(chart.legend()->markers(first).first()->isVisible());
    EXPECT_TRUE(chart.legend()->markers(second).first()->isVisible());
    // The legend reads its texts as HTML: the title is escaped there, so "<" shows.
    EXPECT_EQ(chart.legend()->markers(second).first()->label(), "&lt; LOD/LOQ/LOR");
}

namespace {

// Circles of the wells' size at centres spread over every sixteenth of a pixel, many overlapping, drawn
// into a white picture of aRatio device pixels per pixel by aDraw(painter, centre) after aPrepare(painter).
template <class TPrepare, class TDraw> QImage Circles(double aRatio, TPrepare aPrepare, TDraw aDraw) {
    QImage picture(static_cast<int>(120 * aRatio), static_cast<int>(120 * aRatio), QImage::Format_RGB32);
    picture.setDevicePixelRatio(aRatio);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    aPrepare(painter);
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
            for (const int difference :
                 {std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                  std::abs(qBlue(one) - qBlue(other))}) {
                largest = std::max(largest, difference);
                total += difference;
            }
        }
    return {largest, static_cast<double>(total) / (3.0 * aOne.width() * aOne.height())};
}

// The circles drawn by the painter and through stamps, on a painter that aPrepare sets up; whether the
// stamps were copied.
struct TBothWays {
    QImage Drawn;
    QImage Stamped;
    bool Copied = false;
};
template <class TPrepare> TBothWays BothWays(double aRatio, TPrepare aPrepare) {
    const int diameter = MarkerSizeOfPointSize(3);
    TBothWays result;
    result.Drawn = Circles(aRatio, aPrepare, [&](QPainter& aPainter, const QPointF& aCentre) {
        aPainter.drawEllipse(aCentre, diameter / 2.0, diameter / 2.0);
    });
    TCircleStamps stamps;
    stamps.SetStyle(QColor(255, 165, 0), diameter);
    result.Stamped = Circles(
        aRatio,
        [&](QPainter& aPainter) {
            aPrepare(aPainter);
            result.Copied = stamps.Begin(aPainter);
        },
        [&](QPainter& aPainter, const QPointF& aCentre) { stamps.Draw(aPainter, aCentre); });
    return result;
}

} // namespace

// The stamped circles are the drawn ones with their centres moved by at most a thirty-second of a
// device pixel: edge pixels differ by a few levels of 255, under one level on average; also on a
// screen of two device pixels per pixel, and on a scaled and shifted painter.
TEST(PuttenListChartTest, StampedCirclesMatchDrawnOnes) {
    const auto none = [](QPainter&) {};
    const auto shifted = [](QPainter& aPainter) {
        aPainter.translate(0.3, -2.7);
        aPainter.scale(1.5, 1.5);
    };
    for (const TBothWays& both : {BothWays(1, none), BothWays(2, none), BothWays(1, shifted)}) {
        EXPECT_TRUE(both.Copied);
        const auto [largest, mean] = ChannelDifferences(both.Drawn, both.Stamped);
        EXPECT_LE(largest, 24);
        EXPECT_LT(mean, 1.0);
    }
}

// Painters where a copy cannot land on device pixels as it is draw every ellipse: a turned or unevenly
// scaled painter, and vector output.
TEST(PuttenListChartTest, OtherPaintersDrawEveryEllipse) {
    for (const auto& prepare :
         std::vector<std::function<void(QPainter&)>>{[](QPainter& aPainter) { aPainter.rotate(30); },
                                                     [](QPainter& aPainter) { aPainter.scale(2, 3); }}) {
        const TBothWays both = BothWays(1, prepare);
        EXPECT_FALSE(both.Copied);
        EXPECT_EQ(both.Drawn, both.Stamped);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter vector(&pdf);
    TCircleStamps stamps;
    stamps.SetStyle(Qt::red, 7);
    EXPECT_FALSE(stamps.Begin(vector));
}
