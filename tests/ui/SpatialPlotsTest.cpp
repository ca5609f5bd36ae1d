/*
 * Opens the map windows that plot wells by a count or by their highest value, and compares what
 * lies on the chart with small hand-made data sets. A test builds values with AddWell, loads them
 * into the store, opens a window with Open and reads the chart back with Drawn as a list of
 * series. That list is compared in order, with the map layers before the classes. File names and
 * message boxes go through Scripted(), so no dialog waits for a user. The last test goes through
 * the main window's actions instead, where the window runs modally.
 */
#include "AnalysisChartTitles.h"
#include "AnalysisTestSupport.h"
#include "DesignSizes.h"
#include "LanguageChange.h"
#include "MainActions.h"
#include "MapChartRoutines.h"
#include "SpatialPlotChart.h"
#include "TAnalysisSelectionPanel.h"
#include "TMapChartView.h"
#include "TPuttenList.h"
#include "TScalingHelper.h"
#include "TfrmPlotFilters.h"
#include "TfrmPlotPutMaxMeetwaarde.h"
#include "TfrmPlotPutMeetresultaten.h"
#include "TfrmPlotPutMeetwaarden.h"

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenuBar>
#include <QScatterSeries>
#include <QTimer>

namespace {

// One series as a window drew it.
struct DrawnSeries {
    QString Name;
    QColor Colour;
    int Points;
    bool Legend;
    bool operator==(const DrawnSeries&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a DrawnSeries in a failed
// comparison, so it must stay in the namespace of the type.
void PrintTo(const DrawnSeries& aSeries, std::ostream* aOut) {
    *aOut << "{\"" << aSeries.Name.toStdString() << "\", "
          << aSeries.Colour.name(QColor::HexArgb).toStdString() << ", " << aSeries.Points << ", "
          << aSeries.Legend << "}";
}

const QColor Silver(192, 192, 192);

// Adds map layers, well building and chart reading to the base fixture. The tests load FStore
// before they call Open, which builds a wells list on it.
class SpatialPlotsTest : public AnalysisWindowTest {
protected:
    // Two polylines of country outline, one river, one scale bar.
    const TAXY_RD_Points FBoundaries{{{0, 10000, 300000}, {0, 280000, 300000}, {0, 280000, 620000}},
                                     {{0, 10000, 300000}, {0, 10000, 620000}}};
    const TAXY_RD_Points FRivers{{{0, 100000, 400000}, {0, 200000, 450000}}};
    // 50,000 long, in step with the label "50 km"; its right end is the point that
    // ExpectBesideScaleBar looks for.
    const TAXY_RD_Points FSchaalstok{{{0, 200000, 320000}, {0, 250000, 320000}}};

    // A well with aMeasured measured values at aMax and aBelow values below the limit of detection,
    // spread over aTubes tubes.
    static void AddWell(std::vector<Value>& aValues, int64_t aPutID, int aMeasured, int aBelow = 0,
                        int aTubes = 1, double aMax = 0.05, int aTypeBron = 0) {
        // The measured values come first, with code V and aMax, then those below the limit with
        // code D and 0.01. Tubes are dealt out in turn: six values over five tubes for well 4 give
        // 400 to 404 and then 400 again. MonsterID follows the size of the vector, so it stays
        // unique as long as the wells go into the same one.
        for (int i = 0; i < aMeasured + aBelow; ++i)
            aValues.push_back({.PutID = aPutID,
                               .BuisID = aPutID * 100 + i % aTubes,
                               .MonsterID = int64_t(aValues.size() + 1),
                               .TypeBron = aTypeBron,
                               .Concentratie = i < aMeasured ? aMax : 0.01,
                               .Code = i < aMeasured ? "V" : "D",
                               .X = int(50000 + aPutID * 1000),
                               .Y = int(400000 + aPutID * 500)});
    }

    // Makes a new wells list, hands the window its data, reference, layers and list, and only then
    // shows it. The window gets a bare pointer, so the list is kept in FPutten.
    template <class TForm> void Open(TForm& aForm, double aRefWaarde = 0.1, bool aWithLayers = true) {
        FPutten = std::make_unique<TPuttenList>(&FStore);
        const TAXY_RD_Points none;
        aForm.SetMeetWaarden(&FStore);
        aForm.SetReferentie(aRefWaarde, QStringLiteral("Norm"));
        aForm.SetBoundaries(aWithLayers ? FBoundaries : none, aWithLayers ? FRivers : none,
                            aWithLayers ? FSchaalstok : none);
        aForm.SetPuttenList(FPutten.get());
        ShowPrepared(aForm);
        // The legend lays out its entries when events run.
        QApplication::processEvents();
    }

    // Follows the chart's own order of series, so comparing the result also checks that order. A
    // line reports its pen's colour and a scatter series its own; a series of another type is left
    // out.
    static std::vector<DrawnSeries> Drawn(TSpatialPlotForm& aForm) {
        QChart& chart = *aForm.ChartView()->chart();
        std::vector<DrawnSeries> result;
        for (QAbstractSeries* series : chart.series()) {
            const bool legend = chart.legend()->markers(series).first()->isVisible();
            if (auto* line = qobject_cast<QLineSeries*>(series);
                line && !qobject_cast<QScatterSeries*>(series))
                result.push_back(
                    {line->name(), line->pen().color(), int(SeriesPoints(*line).size()), legend});
            else if (auto* points = qobject_cast<QScatterSeries*>(series))
                result.push_back(
                    {points->name(), points->color(), int(SeriesPoints(*points).size()), legend});
        }
        return result;
    }

    // The layers as every window draws them first.
    static std::vector<DrawnSeries> Layers() {
        // Each polyline becomes a series of its own, so the outline counts twice, with 3 and 2
        // points. None of the layers shows in the legend.
        const QColor grey(128, 128, 128);
        return {{"Nederland", grey, 3, false},
                {"Nederland", grey, 2, false},
                {"Rivieren", QColor(192, 237, 247), 2, false},
                {"Schaalstok", grey, 2, false}};
    }
    static std::vector<DrawnSeries> WithLayers(std::vector<DrawnSeries> aClasses) {
        std::vector<DrawnSeries> result = Layers();
        result.insert(result.end(), aClasses.begin(), aClasses.end());
        return result;
    }

    // The scale bar's text stands just right of the bar's end, level with it.
    void ExpectBesideScaleBar(TSpatialPlotForm& aForm) const {
        // The end of the bar is in the chart's coordinates and the text in the scene's, so the
        // check needs both to share an origin. The slack grows with the font: one text height
        // sideways, half of one up or down.
        const QPointF end = aForm.ChartView()->chart()->mapToPosition(QPointF(250000, 320000));
        const QRectF text = aForm.ChartView()->FootText()->sceneBoundingRect();
        EXPECT_NEAR(text.left(), end.x(), text.height());
        EXPECT_NEAR(text.center().y(), end.y(), text.height() / 2);
    }

    std::unique_ptr<TPuttenList> FPutten;
};

TEST_F(SpatialPlotsTest, FiltersWindowMapTitlesLegendAndScaleBar) {
    std::vector<Value> values;
    AddWell(values, 1, 1);
    AddWell(values, 2, 2, 0, 2);
    AddWell(values, 3, 3, 0, 3);
    AddWell(values, 4, 6, 0, 5);
    AddWell(values, 5, 4, 0, 4);
    // Two values in one tube: this well belongs to class 1 with well 1, which shows that tubes are
    // counted and not values. Wells 4 and 5 have five and four tubes and share the class >3.
    AddWell(values, 6, 2, 0, 1);
    Load(values);
    TfrmPlotFilters form;
    // As wide as designed; no taller than the screen.
    EXPECT_EQ(form.width(), DesignSize(&form, QSize(463, 781)).width());
    Open(form);

    EXPECT_EQ(Drawn(form), WithLayers({{"1", QColor(242, 240, 247), 2, true},
                                       {"2", QColor(203, 201, 226), 1, true},
                                       {"3", QColor(158, 154, 200), 1, true},
                                       {">3", QColor(106, 81, 163), 2, true}}));
    QChart& chart = *form.ChartView()->chart();
    for (QAbstractSeries* series : chart.series()) {
        if (auto* points = qobject_cast<QScatterSeries*>(series)) {
            EXPECT_EQ(points->markerShape(), QScatterSeries::MarkerShapeCircle);
            EXPECT_EQ(points->markerSize(), MarkerSizeOfPointSize(3));
            EXPECT_EQ(points->pen().style(), Qt::NoPen);
            EXPECT_EQ(points->objectName(), points->name());
        }
    }
    // The wells list keeps the flags of the last class.
    EXPECT_EQ(FPutten->CountSelected(), 2);

    EXPECT_EQ(ChartTitleText(&chart), "Aantal filters met meetresultaten per put");
    EXPECT_EQ(ChartSubtitleLines(&chart), QStringList{"atrazine"});
    ASSERT_NE(form.TitleItem(), nullptr);
    EXPECT_EQ(form.TitleItem()->toPlainText(), "Aantal filters met meetresultaten per put\natrazine");
    EXPECT_LT(form.TitleItem()->pos().x(), 10);
    for (QAbstractAxis* axis : chart.axes())
        EXPECT_FALSE(axis->isVisible());

    EXPECT_TRUE(chart.legend()->isVisible());
    // The legend lies over the map, as in every map window.
    EXPECT_FALSE(chart.legend()->isAttachedToChart());
    ASSERT_NE(form.LegendTitle(), nullptr);
    EXPECT_EQ(form.LegendTitle()->Text(), "Aantal filters");

    const QGraphicsSimpleTextItem* label = form.ChartView()->FootText();
    EXPECT_EQ(label->text(), "50 km");
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(label->font().bold());
    ExpectBesideScaleBar(form);
    // Another screen scale factor keeps the label beside the scale bar.
    EXPECT_EQ(form.FormScaleFactor(), 1.0);
    form.ApplyScaleFactor(1.25);
    ExpectBesideScaleBar(form);
    EXPECT_EQ(form.FormScaleFactor(), 1.25);
    ASSERT_NE(form.ScalingHelper(), nullptr);
    EXPECT_FALSE(form.ScalingHelper()->Items().empty());
    // A message box would be recorded here, so an empty list means the window drew without a
    // complaint.
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(SpatialPlotsTest, ResultsWindowTitlesWithTheListTexts) {
    std::vector<Value> values;
    AddWell(values, 1, 2);
    AddWell(values, 2, 5);
    AddWell(values, 3, 9);
    // One measured value and one below the limit: this window counts both, so the well joins well
    // 1 in class 2.
    AddWell(values, 4, 1, 1);
    Load(values);
    TfrmPlotPutMeetresultaten form;
    Open(form);
    // The class names are the counts, padded with spaces to six characters.
    EXPECT_EQ(Drawn(form), WithLayers({{"     2", QColor(242, 240, 247), 2, true},
                                       {"     5", QColor(203, 201, 226), 1, true},
                                       {"     9", QColor(158, 154, 200), 1, true}}));
    EXPECT_EQ(form.LegendTitle()->Text(), "Aantal meetresultaten");
    ExpectBesideScaleBar(form);
    // Drawn again in the other language, the classes are those the window made first, not those of
    // the marks its last class left behind.
    SwitchLanguage(QStringLiteral("English, UK"));
    QApplication::processEvents();
    // Shows that the switch did reach the window, without which the unchanged classes below would
    // prove nothing.
    EXPECT_NE(form.LegendTitle()->Text(), "Aantal meetresultaten");
    EXPECT_EQ(Drawn(form), WithLayers({{"     2", QColor(242, 240, 247), 2, true},
                                       {"     5", QColor(203, 201, 226), 1, true},
                                       {"     9", QColor(158, 154, 200), 1, true}}));
}

TEST_F(SpatialPlotsTest, MeasuredValuesWindowKeepsTheSilverClassFirst) {
    std::vector<Value> values;
    // Values below the limit do not count in this window: well 1 has 2 and not 3, and well 3 has 4
    // and not 6, which puts it in one class with well 2.
    AddWell(values, 1, 2, 1);
    AddWell(values, 2, 4);
    AddWell(values, 3, 4, 2);
    Load(values);
    TfrmPlotPutMeetwaarden form;
    Open(form);
    // No well without measured values: the silver class stays, empty, and every count keeps its shade.
    EXPECT_EQ(Drawn(form), WithLayers({{"<LOD/LOQ/LOR", Silver, 0, true},
                                       {"     2", QColor(242, 240, 247), 1, true},
                                       {"     4", QColor(203, 201, 226), 2, true}}));
    // Not scalable: the label stays where it was placed, and no scaling helper is made.
    EXPECT_EQ(form.ScalingHelper(), nullptr);
    form.ApplyScaleFactor(2.0);
    ExpectBesideScaleBar(form);
}

TEST_F(SpatialPlotsTest, MaxValueWindowLegendListsClassesSeparatorAndNonDetectsLast) {
    std::vector<Value> values;
    // With the norm at 0.1 the limits are 0.01, 0.1 and 1. Wells 1 and 2 lie exactly on the first
    // two and must fall in the class below the limit; 0.5 stays under 10*Norm and 2.0 goes above
    // it. Well 5 has no measured value, only three below the limit.
    AddWell(values, 1, 1, 0, 1, 0.01);
    AddWell(values, 2, 1, 0, 1, 0.1);
    AddWell(values, 3, 2, 0, 1, 0.5);
    AddWell(values, 4, 1, 0, 1, 2.0);
    AddWell(values, 5, 0, 3);
    Load(values);
    TfrmPlotPutMaxMeetwaarde form;
    EXPECT_EQ(form.width(), DesignSize(&form, QSize(463, 783)).width());
    Open(form);
    // The wells without measured values come first on the chart but last in the legend, which
    // takes two series: one with the points and no legend entry, and one without points that
    // supplies the entry. The transparent series before it is the separating line.
    EXPECT_EQ(Drawn(form), WithLayers({{"< LOD/LOQ/LOR", Silver, 1, false},
                                       {"≤ 0.1*Norm", QColor(0, 128, 0), 1, true},
                                       {"0.1*Norm - ≤ Norm", QColor(255, 255, 0), 1, true},
                                       {"Norm - ≤ 10*Norm", QColor(255, 165, 0), 1, true},
                                       {"> 10*Norm", QColor(255, 0, 0), 1, true},
                                       {"--------------------------", QColor(Qt::transparent), 0, true},
                                       {"< LOD/LOQ/LOR", Silver, 0, true}}));
    QChart& chart = *form.ChartView()->chart();
    EXPECT_FALSE(chart.legend()->isAttachedToChart());
    EXPECT_EQ(form.LegendTitle()->Text(), "Hoogste meetwaarde (µg/L)");
    EXPECT_EQ(form.LegendTitle()->Item()->pos().x(), TSpatialPlotForm::DetachedLegendLeft);
    // Below the design top, or below the titles where they need more room.
    EXPECT_GE(form.LegendTitle()->Item()->pos().y(), TSpatialPlotForm::DetachedLegendTop);
    EXPECT_EQ(chart.legend()->geometry().left(), TSpatialPlotForm::DetachedLegendLeft);
}

TEST_F(SpatialPlotsTest, SelectionsWithoutWellsOrMeasuredValuesAndOddReferences) {
    std::vector<Value> values;
    AddWell(values, 1, 0, 2);
    AddWell(values, 2, 0, 1);
    Load(values);
    {
        // No measured values: only the silver wells, the legend still lists every class.
        TfrmPlotPutMaxMeetwaarde form;
        Open(form);
        const std::vector<DrawnSeries> drawn = Drawn(form);
        // Seven series follow the layers: the silver wells, four classes, the separator and the
        // silver legend entry. The size is asserted because the lines below index into the list.
        ASSERT_EQ(drawn.size(), Layers().size() + 7);
        EXPECT_EQ(drawn[Layers().size()].Points, 2);
        for (size_t i = Layers().size() + 1; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].Points, 0) << drawn[i].Name.toStdString();
    }
    // A reference of 0 makes the class limits all 0, and -1 puts them in falling order: -0.1, -1,
    // -10. The window only has to open without a message box; its classes are not checked.
    for (double reference : {0.0, -1.0}) {
        TfrmPlotPutMaxMeetwaarde form;
        Open(form, reference);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(SpatialPlotsTest, SpringsHaveNoTubesAndLayersMayBeMissing) {
    std::vector<Value> values;
    // The last argument gives the wells type 1, the type that Load is also given. Their values do
    // carry tube numbers, 100, 101 and 200, yet the filters window must count none.
    AddWell(values, 1, 2, 0, 2, 0.05, 1);
    AddWell(values, 2, 1, 0, 1, 0.05, 1);
    Load(values, 1);
    TfrmPlotFilters form;
    Open(form, 0.1, false);
    const std::vector<DrawnSeries> drawn = Drawn(form);
    ASSERT_EQ(drawn.size(), 4u);
    for (const DrawnSeries& series : drawn)
        EXPECT_EQ(series.Points, 0) << series.Name.toStdString();
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // Without layers the map fits the wells.
    TfrmPlotPutMeetresultaten results;
    Open(results, 0.1, false);
    // The wells lie 1000 apart in x. The width limit of 20000 leaves room for a margin, but would
    // fail on a map as wide as the 270,000 of the outline.
    const QRectF extent = results.ChartView()->VisibleExtent();
    EXPECT_TRUE(extent.contains(QPointF(51000, 400500)));
    EXPECT_TRUE(extent.contains(QPointF(52000, 401000)));
    EXPECT_LT(extent.width(), 20000);
}

TEST_F(SpatialPlotsTest, PictureHasAWhitePanelAndTheChartExportsInThreeFormats) {
    std::vector<Value> values;
    AddWell(values, 1, 2);
    Load(values);
    TfrmPlotPutMeetwaarden form;
    Open(form);
    TAnalysisSelectionPanel* panel = form.pnlSelectie();
    // The panel has to be white in the picture only, so its palette and fill are kept here to
    // check that the window has the same ones afterwards.
    const QPalette before = panel->palette();
    const bool autoFill = panel->autoFillBackground();
    // Answers are taken in order, one per file dialog, so they have to be queued before the action
    // that asks.
    Scripted().FileAnswers.enqueue(Path("window.png"));
    form.actSaveAsPictureExecute();
    const QImage picture(Path("window.png"));
    ASSERT_FALSE(picture.isNull());
    // A point of the panel beside its labels, in the picture's coordinates (the menu bar left out).
    const QPoint inPanel =
        panel->mapTo(&form, QPoint(panel->width() - 3, 3)) - QPoint(0, form.MenuBar()->height());
    EXPECT_EQ(picture.pixelColor(inPanel), QColor(Qt::white));
    EXPECT_EQ(panel->palette(), before);
    EXPECT_EQ(panel->autoFillBackground(), autoFill);

    for (const char* name : {"chart.bmp", "chart.png", "chart.pdf"})
        Scripted().FileAnswers.enqueue(Path(name));
    for (int i = 0; i < 3; ++i)
        form.actExportChartExecute();
    EXPECT_EQ(QImage(Path("chart.bmp")).size(), form.ChartView()->size());
    EXPECT_EQ(QImage(Path("chart.png")).size(), form.ChartView()->size());
    QFile pdf(Path("chart.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const auto& dialog = Scripted().FileDialogs.back();
    EXPECT_EQ(dialog.Path, "ChartExport.bmp");
    EXPECT_EQ(dialog.Filter, "BMP bestanden (*.bmp)|*.bmp|PNG bestanden (*.png)|*.png|PDF bestanden "
                             "(*.pdf)|*.pdf|Alle bestanden (*.*)|*.*");
    EXPECT_TRUE(dialog.ConfirmOverwrite);
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // Cancelled: nothing; unwritable: the error box, the window stays.
    form.actExportChartExecute();
    // Neither file can be created in the missing directory; the two names cover both the image and
    // the PDF export.
    for (const char* name : {"missing/chart.bmp", "missing/chart.pdf"}) {
        Scripted().FileAnswers.enqueue(Path(name));
        form.actExportChartExecute();
    }
    // Two and not three: the cancelled export before the loop must not report anything.
    ASSERT_EQ(Scripted().Messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Scripted().Messages[i].Type, TMsgDlgType::mtError);
        // Only the start is compared, since the text after "SystemMsg=" comes from the system and
        // may differ per platform.
        EXPECT_TRUE(Scripted().Messages[i].Text.startsWith(
            QStringLiteral(
                "Cannot access file \"%1\" from TfrmPlotPutMeetwaarden.actExportChartExecute. (SystemMsg=")
                .arg(Path(i == 0 ? "missing/chart.bmp" : "missing/chart.pdf"))))
            << Scripted().Messages[i].Text.toStdString();
    }
    EXPECT_TRUE(form.isVisible());
}

TEST_F(SpatialPlotsTest, MainWindowActionsOpenEachWindowOnAWellsListOfTheSelection) {
    std::vector<Value> values;
    AddWell(values, 1, 2);
    AddWell(values, 2, 0, 1);
    Load(values);
    // No wells list is passed, so the action has to work from the store. Of the layers only the
    // outline is set.
    TMainActionArgs args;
    args.MeetWaarden = &FStore;
    args.ReferentieWaarde = 0.5;
    args.ReferentieNaam = QStringLiteral("Norm");
    args.Boundaries = &FBoundaries;
    for (int item = 1; item <= 4; ++item) {
        SCOPED_TRACE(item);
        const TMainAction action = FindMainAction(TActionBox::abSpatialDistribution, item);
        ASSERT_TRUE(action);
        // Filled by the timer's lambda. The timer is set before the action is called, because that
        // call returns only once the window has closed.
        QStringList seen;
        // The window runs modally: it is read and closed from inside its loop.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TSpatialPlotForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return form->Activated(); }));
            for (QAbstractSeries* series : form->ChartView()->chart()->series())
                seen << series->name();
            EXPECT_EQ(form->RefWaarde(), 0.5);
            form->close();
        });
        action(args);
        // The outline's two polylines come first; more than two series means that the window added
        // its own classes after them.
        EXPECT_EQ(seen.mid(0, 2), (QStringList{"Nederland", "Nederland"}));
        EXPECT_GT(seen.size(), 2);
    }
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

} // namespace
