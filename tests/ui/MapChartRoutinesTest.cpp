/*
 * Checks how polylines and wells come onto the map chart. Each is a Qt Charts series that stays
 * empty and carries name, colour, tag and visibility, while a layer belonging to it holds the
 * points, paints them and finds the point under the mouse. Tests of structure need only a QChart;
 * those that read pixels or send mouse events use a shown TMapChartView, whose layout must be
 * finished before a value can be turned into a pixel. Where the layers replace drawing by Qt, the
 * same picture is also made with Qt's own means and compared pixel by pixel.
 */
#include "MapChartRoutines.h"

#include "TMapChartView.h"
#include "TMapPointLayer.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// A map view of 400 x 400 pixels on the values 0 .. 1000 both ways, shown offscreen.
class PointLayerTest : public ::testing::Test {
protected:
    // Runs before each test, so every test gets a view of its own and no series or zoom is carried
    // over.
    void SetUp() override {
        FView = std::make_unique<TMapChartView>();
        FView->resize(400, 400);
        // This diagonal gives FitExtentToSeries its range of 0 to 1000. It also runs through
        // points such as (250, 250), which the click test uses as a place with a line but no
        // point.
        DrawLineSeries(*FView->chart(), {{{0, 0, 0}, {0, 1000, 1000}}}, QStringLiteral("Frame"), Qt::gray,
                       false);
        FView->FitExtentToSeries();
        FView->show();
        // Until the chart is laid out the plot area has no useful size, and positions computed
        // from it would be meaningless.
        ASSERT_TRUE(WaitUntil([&] { return FView->chart()->plotArea().width() > 100; }));
    }
    // Goes from map value to chart position by way of the layer, then through the scene to a whole
    // pixel of the viewport. It depends on the current zoom, so a position has to be asked for
    // again after each change of extent.
    QPoint ViewPosition(QScatterSeries& aSeries, const QPointF& aPoint) {
        const QPointF chartPosition = PointLayerOf(aSeries)->PositionOf(aPoint);
        return FView->mapFromScene(FView->chart()->mapToScene(chartPosition));
    }
    // Sends press and release to the viewport, which is where a graphics view receives its mouse
    // events. sendEvent returns after the event is handled, so callers can check their counters at
    // once. On release no button is held any more, hence NoButton.
    void Click(const QPoint& aViewPosition) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(
                type, aViewPosition, FView->viewport()->mapToGlobal(aViewPosition), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(FView->viewport(), &event);
        }
    }
    // grab() renders the view at the moment of the call, so a changed series shows without waiting
    // for a repaint.
    QImage Picture() { return FView->grab().toImage(); }

    std::unique_ptr<TMapChartView> FView;
};

} // namespace

TEST(MapChartRoutinesTest, EveryPolylineBecomesALineSeriesInFileOrder) {
    QChart chart;
    // The x values 5, 1, 3 are out of order on purpose: sorting them would draw another line.
    const TAXY_RD_Points layer = {{{0, 5, 6}, {0, 1, 2}, {0, 3, 4}}, {{0, 9, 9}, {0, 8, 8}}};
    DrawLineSeries(chart, layer, QStringLiteral("Rivieren"), QColor(0xC0, 0xED, 0xF7), false);
    ASSERT_EQ(chart.series().size(), 2);
    auto* first = qobject_cast<QLineSeries*>(chart.series()[0]);
    auto* second = qobject_cast<QLineSeries*>(chart.series()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(SeriesPoints(*first), (std::vector<QPointF>{{5, 6}, {1, 2}, {3, 4}}));
    EXPECT_EQ(SeriesPoints(*second), (std::vector<QPointF>{{9, 9}, {8, 8}}));
    for (QLineSeries* series : {first, second}) {
        EXPECT_EQ(series->objectName(), QStringLiteral("Rivieren"));
        EXPECT_EQ(series->pen().color(), QColor(0xC0, 0xED, 0xF7));
        EXPECT_EQ(SeriesTag(*series), 0);
        EXPECT_FALSE(chart.legend()->markers(series).first()->isVisible());
        EXPECT_EQ(series->attachedAxes().size(), 2);
        // The points live in the series' layer, which draws them; the series itself holds none.
        EXPECT_EQ(series->count(), 0);
        ASSERT_NE(LineLayerOf(*series), nullptr);
        EXPECT_EQ(PointLayerOf(*series), nullptr);
    }
}

// The layer's lines fall on the pixels where Qt Charts draws the same polyline as a line series of its
// own, at the full extent and after a zoom that cuts lines at the plot's edges.
TEST(MapChartRoutinesTest, LinesArePaintedOnThePixelsOfAQtChartsLineSeries) {
    // A fixed seed gives the same 300 points in each run. The unsigned product wraps around by
    // definition, and the shift by 8 leaves at most 24 bits, so the cast cannot turn negative. The
    // first step gives 3429651764, shifted 13397077, and so x = 97077.
    TXY_RD_Points zigzag;
    uint32_t random = 7;
    for (int i = 0; i < 300; ++i) {
        random = random * 1103515245u + 12345u;
        const auto x = static_cast<int32_t>(random >> 8) % 100000;
        random = random * 1103515245u + 12345u;
        zigzag.push_back({0, x, static_cast<int32_t>(random >> 8) % 80000});
    }
    const QColor colour(0x80, 0x80, 0x80);
    // An odd size gives a plot area with edges between pixels.
    const QSize size(437, 311);
    TMapChartView layered;
    layered.resize(size);
    DrawLineSeries(*layered.chart(), {zigzag}, QStringLiteral("Nederland"), colour, false);
    TMapChartView plain;
    plain.resize(size);
    // Built by hand to match what DrawLineSeries sets up: same colour, width 1, both map axes and
    // no legend entry. Any difference here would show up as differing pixels.
    auto* series = new QLineSeries(plain.chart());
    QPen pen(colour);
    pen.setWidth(1);
    series->setPen(pen);
    for (const TXY_RD_Point& point : zigzag)
        series->append(point.X_RD, point.Y_RD);
    // The series has to be in the chart before an axis can be attached to it.
    plain.chart()->addSeries(series);
    series->attachAxis(MapAxis(*plain.chart(), Qt::Horizontal));
    series->attachAxis(MapAxis(*plain.chart(), Qt::Vertical));
    plain.chart()->legend()->markers(series).first()->setVisible(false);
    for (TMapChartView* view : {&layered, &plain}) {
        view->FitExtentToSeries();
        view->show();
    }
    // Pixels can be compared only once both charts have the same plot area.
    ASSERT_TRUE(WaitUntil([&] { return layered.chart()->plotArea() == plain.chart()->plotArea(); }));
    // The layered series holds no points itself, so its extent has to come from the layer.
    EXPECT_EQ(layered.FullExtent(), plain.FullExtent());

    // Returns the number of pixels that differ between the two views. It also requires more than
    // 1000 pixels in the line colour in the plain view, since two blank pictures would otherwise
    // count as equal.
    const auto differingPixels = [&] {
        const QImage mine = layered.grab().toImage();
        const QImage theirs = plain.grab().toImage();
        int differing = 0;
        int drawn = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x) {
                differing += mine.pixel(x, y) != theirs.pixel(x, y) ? 1 : 0;
                drawn += theirs.pixelColor(x, y) == colour ? 1 : 0;
            }
        EXPECT_GT(drawn, 1000);
        return differing;
    };
    EXPECT_EQ(differingPixels(), 0);
    const QRectF corner(QPointF(20000, 10000), QPointF(61000, 43000));
    layered.ZoomTo(corner);
    plain.ZoomTo(corner);
    EXPECT_EQ(differingPixels(), 0);
    // Hidden, the layer draws nothing.
    layered.chart()->series().first()->setVisible(false);
    // The plain view still draws its lines, so now the pictures must differ. This also shows that
    // the comparison is able to fail.
    EXPECT_GT(differingPixels(), 1000);
}

TEST(MapChartRoutinesTest, PointSeriesAreClickableWithoutOutline) {
    QChart chart;
    // The first number of each point, 11 and 12, does not reach the series points; only the
    // coordinates do.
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
    // The points live in the series' layer; the scatter series itself holds none.
    EXPECT_EQ(series->count(), 0);
    EXPECT_EQ(SeriesPoints(*series), (std::vector<QPointF>{{100, 200}, {300, 400}}));
    ASSERT_NE(PointLayerOf(*series), nullptr);
    // The link works both ways: the series leads to its layer and the layer back to its series.
    EXPECT_EQ(PointLayerOf(*series)->Series(), series);
}

TEST(MapChartRoutinesTest, PreparingAnExistingPointSeriesEmptiesAndKeepsIt) {
    QChart chart;
    QScatterSeries* first = PreparePointSeries(chart, QStringLiteral("Selected"), Qt::black, 1, true);
    SetSeriesPoints(*first, {{1, 1}, {2, 2}});
    TMapPointLayer* layer = PointLayerOf(*first);
    // The same name finds the existing series. It is emptied and given the new colour and size,
    // but series and layer remain the same objects, so pointers to them stay valid.
    QScatterSeries* again =
        PreparePointSeries(chart, QStringLiteral("Selected"), QColor(0x80, 0x80, 0x00), 3, true);
    EXPECT_EQ(again, first);
    EXPECT_EQ(chart.series().size(), 1);
    EXPECT_TRUE(SeriesPoints(*again).empty());
    EXPECT_EQ(PointLayerOf(*again), layer);
    EXPECT_EQ(again->color(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(again->markerSize(), MarkerSizeOfPointSize(3));
    EXPECT_GT(MarkerSizeOfPointSize(3), MarkerSizeOfPointSize(1));
}

TEST(MapChartRoutinesTest, DeletingAPointSeriesDeletesItsLayer) {
    QChart chart;
    QScatterSeries* series = PreparePointSeries(chart, QStringLiteral("Wells"), Qt::black, 1, true);
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    QPointer<TMapPointLayer> layer = PointLayerOf(*series);
    ASSERT_FALSE(layer.isNull());
    // removeSeries hands ownership back to the caller, so the delete that follows is needed.
    chart.removeSeries(series);
    delete series;
    EXPECT_TRUE(layer.isNull());
    // Another line or point series is no point series.
    QLineSeries line;
    EXPECT_EQ(PointLayerOf(line), nullptr);
    EXPECT_TRUE(SeriesPoints(line).empty());
}

TEST_F(PointLayerTest, PointsArePaintedAsSquaresOfTheSeriesColourAndSize) {
    const QColor colour(0x80, 0x80, 0x00);
    QScatterSeries* series = PreparePointSeries(*FView->chart(), QStringLiteral("Selected"), colour, 3, true);
    // Several values of one well are several identical points.
    SetSeriesPoints(*series, {{250, 250}, {250, 250}, {750, 500}});
    const QImage picture = Picture();
    // The corner at (3, -3) tells a square from a disc: it lies about 4.2 pixels from the centre,
    // outside a disc of radius 3.
    for (const QPointF& point : {QPointF(250, 250), QPointF(750, 500)}) {
        const QPoint centre = ViewPosition(*series, point);
        EXPECT_EQ(picture.pixelColor(centre), colour) << point.x();
        // Point size 3 paints three pixels on each side of the centre, and not a fourth.
        EXPECT_EQ(picture.pixelColor(centre + QPoint(3, -3)), colour) << point.x();
        EXPECT_NE(picture.pixelColor(centre + QPoint(5, 0)), colour) << point.x();
    }
    // A place away from both the points and the diagonal, so a layer that filled the whole plot
    // would be noticed.
    EXPECT_NE(picture.pixelColor(ViewPosition(*series, {500, 800})), colour);

    series->setVisible(false);
    EXPECT_NE(Picture().pixelColor(ViewPosition(*series, {250, 250})), colour);
}

TEST_F(PointLayerTest, AClickOnAPointReportsThatPointOfTheTopSeries) {
    // The series prepared later lies on top and gets the click where both have a point.
    QScatterSeries* below = PreparePointSeries(*FView->chart(), QStringLiteral("Below"), Qt::black, 1, true);
    QScatterSeries* above = PreparePointSeries(*FView->chart(), QStringLiteral("Above"), Qt::red, 1, true);
    // 500 and 501 fall on practically the same pixel, as 1000 units share fewer than 400 pixels.
    SetSeriesPoints(*below, {{100, 100}, {500, 500}, {501, 500}});
    SetSeriesPoints(*above, {{500, 500}});
    QList<std::pair<QAbstractSeries*, QPointF>> viewClicks;
    QObject::connect(FView.get(), &TMapChartView::SeriesClicked,
                     [&](QAbstractSeries* aSeries, const QPointF& aPoint) {
                         // The frame line reports its clicks too; only point series carry the tag 1.
                         if (SeriesTag(*aSeries) == 1)
                             viewClicks.append({aSeries, aPoint});
                     });
    QList<QPointF> handled;
    // Set on the lower series only, so it must stay silent when the upper one takes the click,
    // while the signal of the view reports both.
    SetPointClickHandler(*below, [&](QAbstractSeries*, const QPointF& aPoint) { handled.append(aPoint); });

    // A pixel beside the marker still hits it; the value reported is the point's own.
    Click(ViewPosition(*below, {100, 100}) + QPoint(2, 1));
    Click(ViewPosition(*above, {500, 500}));
    // Far from any point, or on the line only: no point.
    Click(ViewPosition(*below, {250, 250}));
    Click(ViewPosition(*below, {300, 700}));
    ASSERT_EQ(viewClicks.size(), 2);
    EXPECT_EQ(viewClicks[0].first, below);
    EXPECT_EQ(viewClicks[0].second, QPointF(100, 100));
    EXPECT_EQ(viewClicks[1].first, above);
    EXPECT_EQ(viewClicks[1].second, QPointF(500, 500));
    // One entry after four clicks: the second went to the series above, the last two hit no point.
    EXPECT_EQ(handled, (QList<QPointF>{{100, 100}}));

    // Hidden, the top series lets the click through to the one below.
    above->setVisible(false);
    Click(ViewPosition(*above, {500, 500}));
    ASSERT_EQ(viewClicks.size(), 3);
    EXPECT_EQ(viewClicks[2].first, below);
    // Either of the two neighbouring points may be the one found, so x is left open and only the
    // shared y is checked.
    EXPECT_EQ(viewClicks[2].second.y(), 500);
}

TEST_F(PointLayerTest, ADragThatBeginsOnAPointZoomsAndClicksNothing) {
    QScatterSeries* series = PreparePointSeries(*FView->chart(), QStringLiteral("Wells"), Qt::black, 1, true);
    SetSeriesPoints(*series, {{500, 500}});
    int clicks = 0;
    QObject::connect(
        FView.get(), &TMapChartView::SeriesClicked,
        [&](QAbstractSeries* aSeries, const QPointF&) { clicks += SeriesTag(*aSeries) == 1 ? 1 : 0; });
    const QPoint start = ViewPosition(*series, {500, 500});
    // 60 pixels both ways, far more than the small offset at which a click still counts as one on
    // the point.
    const QPoint end = start + QPoint(60, 60);
    const auto send = [&](QEvent::Type aType, const QPoint& aAt, Qt::MouseButtons aButtons) {
        QMouseEvent event(aType, aAt, FView->viewport()->mapToGlobal(aAt), Qt::LeftButton, aButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(FView->viewport(), &event);
    };
    // The press lies exactly on the point, so a click reported at the press, or without looking at
    // the movement, would be counted here.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    EXPECT_TRUE(FView->IsZoomed());
    EXPECT_EQ(clicks, 0);
    // The next plain click on the point is a click again.
    FView->UndoZoom();
    // Shows that the finished drag leaves nothing behind that would swallow the next click.
    Click(ViewPosition(*series, {500, 500}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointLayerTest, TheIndexFindsPointsAfterAZoomAndAmongManyPoints) {
    // 101 x 101 = 10201 points, 10 units apart. Without a zoom neighbours are at most 4 pixels
    // apart in a view of 400, too close to test the room between them.
    std::vector<QPointF> grid;
    for (int x = 0; x <= 1000; x += 10)
        for (int y = 0; y <= 1000; y += 10)
            grid.emplace_back(x, y);
    QScatterSeries* series = PreparePointSeries(*FView->chart(), QStringLiteral("Grid"), Qt::black, 1, true);
    SetSeriesPoints(*series, grid);
    TMapPointLayer& layer = *PointLayerOf(*series);
    // The zoom comes after the points are set, so the lookup has to follow the new scale and not
    // the one at which the points arrived.
    FView->ZoomTo(QRectF(QPointF(400, 400), QPointF(460, 460)));
    for (const QPointF& point : {QPointF(400, 400), QPointF(430, 450), QPointF(460, 410)}) {
        // Asked one pixel off in both directions; the answer must be the stored value, not the
        // value under that pixel.
        const std::optional<QPointF> found = layer.PointAt(layer.PositionOf(point) + QPointF(1, -1));
        ASSERT_TRUE(found.has_value()) << point.x() << "," << point.y();
        EXPECT_EQ(*found, point);
    }
    // Between points, zoomed in this far, there is room without any.
    EXPECT_FALSE(layer.PointAt(layer.PositionOf({435, 435})).has_value());
    // Outside the plot nothing is hit, even where a point lies beyond the edge.
    EXPECT_FALSE(layer.PointAt(layer.PositionOf({300, 300})).has_value());
}

// Hollow squares set into a picture look as the painter's outlines of them, squares that overlap each
// other and the edges of the area included: on a painter shifted by whole pixels, and on painters of two
// device pixels per pixel or between device pixels (which draw them with the pen).
TEST(MapChartRoutinesTest, SquareOutlinesMatchThePaintersOutlines) {
    const QRect area(10, 12, 80, 70);
    // Steps of 37 and 53, wrapped, scatter the corners from 3 pixels before the left and top edges
    // onwards. For x this runs from 7, where a square of 3 ends just before the area, to 90 at i =
    // 59, just past its last column 89. Squares in between are cut by the edges or overlap.
    std::vector<QPoint> corners;
    for (int i = 0; i < 60; ++i)
        corners.emplace_back(area.left() - 3 + (i * 37) % (area.width() + 4),
                             area.top() - 3 + (i * 53) % (area.height() + 4));
    for (const QTransform& transform :
         {QTransform::fromTranslate(3, 5), QTransform::fromScale(2, 2), QTransform::fromScale(1.5, 1.5)}) {
        // Makes the same picture either with DrawSquareOutlines or with the painter, each time on
        // a fresh white image. At the largest scale the area ends at 180 x 164, so it fits the
        // image.
        const auto picture = [&](bool aOwn) {
            QImage image(200, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // Set before the clip, because the painter reads the clip rectangle in the coordinates
            // that apply at that moment.
            painter.setTransform(transform);
            painter.setClipRect(area);
            const QColor colour(0, 90, 220);
            if (aOwn) {
                // The 3 here matches QSize(2, 2) below: a pen of width 1 makes an outline one
                // pixel larger than its rectangle.
                DrawSquareOutlines(painter, area, corners, 3, colour);
            } else {
                painter.setPen(QPen(colour, 1));
                for (const QPoint& corner : corners)
                    painter.drawRect(QRect(corner, QSize(2, 2)));
            }
            return image;
        };
        const QImage own = picture(true);
        const QImage drawn = picture(false);
        // Counts the differing pixels; the increment is reached only for a pixel that differs, and
        // the test for 0 keeps the description of the first one alone. That text and the transform
        // appear in the failure message.
        int differing = 0;
        QString first;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                if (own.pixel(x, y) != drawn.pixel(x, y) && differing++ == 0)
                    first = QStringLiteral("%1,%2 own %3 drawn %4")
                                .arg(x)
                                .arg(y)
                                .arg(own.pixel(x, y), 0, 16)
                                .arg(drawn.pixel(x, y), 0, 16);
        EXPECT_EQ(differing, 0) << transform.m11() << " " << transform.dx() << " " << first.toStdString();
    }
}
