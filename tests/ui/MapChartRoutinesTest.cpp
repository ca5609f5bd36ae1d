#include "MapChartRoutines.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>

#include <gtest/gtest.h>

TEST(MapChartRoutinesTest, EveryPolylineBecomesALineSeriesInFileOrder) {
    QChart chart;
    const TAXY_RD_Points layer = {{{0, 5, 6}, {0, 1, 2}, {0, 3, 4}}, {{0, 9, 9}, {0, 8, 8}}};
    DrawLineSeries(chart, layer, QStringLiteral("Rivieren"), QColor(0xC0, 0xED, 0xF7), false);
    ASSERT_EQ(chart.series().size(), 2);
    auto* first = qobject_cast<QLineSeries*>(chart.series()[0]);
    auto* second = qobject_cast<QLineSeries*>(chart.series()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->points(), (QList<QPointF>{{5, 6}, {1, 2}, {3, 4}}));
    EXPECT_EQ(second->points(), (QList<QPointF>{{9, 9}, {8, 8}}));
    for (QLineSeries* series : {first, second}) {
        EXPECT_EQ(series->objectName(), QStringLiteral("Rivieren"));
        EXPECT_EQ(series->pen().color(), QColor(0xC0, 0xED, 0xF7));
        EXPECT_EQ(SeriesTag(*series), 0);
        EXPECT_FALSE(chart.legend()->markers(series).first()->isVisible());
        EXPECT_EQ(series->attachedAxes().size(), 2);
    }
}

TEST(MapChartRoutinesTest, PointSeriesAreClickableWithoutOutline) {
    QChart chart;
    DrawPointSeries(chart, {{{11, 100, 200}, {12, 300, 400}}}, QColor(0xFB, 0xC3, 0xC3), 1,
                    QStringLiteral("Wells"), true);
    ASSERT_EQ(chart.series().size(), 1);
    auto* series = qobject_cast<QScatterSeries*>(chart.series()[0]);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->name(), QStringLiteral("Wells"));
    EXPECT_EQ(series->color(), QColor(0xFB, 0xC3, 0xC3));
    EXPECT_EQ(series->pen().style(), Qt::NoPen);
    EXPECT_EQ(series->markerSize(), MarkerSizeOfPointSize(1));
    EXPECT_EQ(SeriesTag(*series), 1);
    EXPECT_EQ(series->count(), 2);
}

TEST(MapChartRoutinesTest, PreparingAnExistingPointSeriesEmptiesAndKeepsIt) {
    QChart chart;
    QScatterSeries* first = PreparePointSeries(chart, QStringLiteral("Selected"), Qt::black, 1, true);
    first->replace(QList<QPointF>{{1, 1}, {2, 2}});
    QScatterSeries* again =
        PreparePointSeries(chart, QStringLiteral("Selected"), QColor(0x80, 0x80, 0x00), 3, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(chart.series().size(), 1);
    EXPECT_EQ(again->count(), 0);
    EXPECT_EQ(again->color(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(again->markerSize(), MarkerSizeOfPointSize(3));
    EXPECT_GT(MarkerSizeOfPointSize(3), MarkerSizeOfPointSize(1));
}
