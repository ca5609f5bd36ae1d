/*
 * Draws one list of wells twice into the same chart and checks the two scatter series that come
 * back. Measurements pass from a memory source through the cached store into the list, whose
 * filter and selection decide which points are drawn. The store gets its substance and type before
 * ApplySelection, and the list is built on the result.
 */
#include "analysis/PuttenListChart.h"
#include "MapChartRoutines.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QScatterSeries>

#include <gtest/gtest.h>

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
