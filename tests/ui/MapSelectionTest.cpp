/*
 * Checks how a selection in the store becomes points on the map, then the status bar text for the
 * counts and the well layer of the whole main window. The map tests share one modified copy of the
 * demo database, and each gets its own view and store on it. Select sets the criteria and applies
 * them, PlotSelection draws the store's records into two scatter series, and the tests compare
 * these, through Series, with what ExpectedPoints derives from the same records.
 */
#include "MapSelection.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "MapChartRoutines.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMapChartView.h"
#include "TMapLayerReader.h"
#include "TMeetWaardenCached.h"
#include "UiTestSupport.h"

#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QLegendMarker>
#include <QScatterSeries>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const TMapSelectionTexts Texts{QStringLiteral("Atrazine, Bentazon"), QStringLiteral("Not selected"),
                               QStringLiteral("Selected")};

// The map of the main window with its background and well locations, on a copy of the demo database
// in which one well with values of the largest substance has lost its X coordinate.
class MapSelectionTest : public DbTempDirTest {
protected:
    // Runs once, before the first fixture object is made, so FSource is ready when the member
    // FStore takes its pointer.
    static void SetUpTestSuite() {
        FFolder = std::make_unique<QTemporaryDir>();
        const QString path = FFolder->filePath(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        FDB = ConnectDatabase(path);
        // The substance with the most values; STOFID as second sort key keeps the choice the same
        // when counts are equal.
        FStofID =
            Scalar("SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID");
        FWellWithoutX =
            Scalar(QStringLiteral("SELECT FIRST 1 B.PUTID FROM MEETWAARDE W JOIN ANALYSE A ON "
                                  "A.ANALYSEID = W.ANALYSEID JOIN MONSTER M ON M.MONSTERID = "
                                  "A.MONSTERID JOIN BUIS B ON B.BUISID = M.BUISID WHERE W.STOFID = %1 "
                                  "ORDER BY B.PUTID")
                       .arg(FStofID));
        // Only X is cleared, so a record has to be left off the map when just one of its
        // coordinates is missing.
        FDB->ExecuteDirect(QStringLiteral("UPDATE PUT SET X_RD = NULL WHERE PUTID = %1").arg(FWellWithoutX));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the source works on the connection, and the connection has
        // its file open in the folder.
        FSource.reset();
        FDB.reset();
        FFolder.reset();
    }
    static int64_t Scalar(const QString& aSQL) {
        const std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        const int64_t value = query->AsLargeInt(0);
        query->Close();
        return value;
    }

    // The order of drawing fixes what Series returns: the outline first, then the count in
    // FBackground, then the well locations, and later the two series of PlotSelection.
    void SetUp() override {
        DbTempDirTest::SetUp();
        FView.resize(536, 600);
        // The country outline beside the test runner, as the program has it beside itself.
        TAXY_RD_Points nederland;
        TMapLayerReader(QStringLiteral("TfrmMain_FRT"))
            .ReadFileSeries(
                QDir(QCoreApplication::applicationDirPath()).filePath("Nederland_RD_freatica.txt"), nederland,
                QStringLiteral("%s not found"));
        DrawLineSeries(*FView.chart(), nederland, QStringLiteral("Nederland"), QColor(0x80, 0x80, 0x80),
                       false);
        FBackground = FView.chart()->series().size();
        DrawPointSeries(*FView.chart(), {{{1, 150000, 450000}}}, QColor(0xFB, 0xC3, 0xC3), 1,
                        QStringLiteral("Meetlocaties"), true);
        // Fitted before a selection is plotted, so that a test can check that plotting leaves the
        // extent alone.
        FView.FitExtentToSeries();
        FView.show();
        FView.SetLegendPosition(QPointF(4, 600 - 90));
    }
    // Clears first so that no criterion of an earlier call remains, and applies last, when the
    // criteria are complete.
    void Select(int32_t aPutType, int32_t aBeginJaar, int32_t aEindJaar) {
        FStore.ClearSelections();
        FStore.AddSelectionStof(FStofID);
        FStore.SetPutTypeSelection(aPutType);
        FStore.SetSelectionPeriode(aBeginJaar, aEindJaar);
        FStore.ApplySelection();
    }
    // The point series in drawing order after the background: 0 the well locations, 1 and 2 the values.
    QScatterSeries* Series(qsizetype aIndex) {
        // QList::value gives null for an index out of range and qobject_cast gives null for
        // another kind of series, so a missing series shows up as null.
        return qobject_cast<QScatterSeries*>(FView.chart()->series().value(FBackground + aIndex));
    }
    // The points the store's records give, in record order, selected or not.
    std::vector<QPointF> ExpectedPoints(bool aSelected) {
        std::vector<QPointF> points;
        for (const TMeetWaarde& record : FStore.Records())
            if (record.Selected == aSelected && !IsMissingInteger(record.X_RD) &&
                !IsMissingInteger(record.Y_RD))
                points.emplace_back(record.X_RD, record.Y_RD);
        return points;
    }

    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline std::unique_ptr<TDACDatabase> FDB;
    static inline std::unique_ptr<TDACAnalysisDataSource> FSource;
    static inline int64_t FStofID = 0;
    static inline int64_t FWellWithoutX = 0;
    TMapChartView FView;
    qsizetype FBackground = 0;
    TMeetWaardenCached FStore{FSource.get()};
};

TEST_F(MapSelectionTest, EveryRecordOfTheEntryIsAPointOfItsSeriesInRecordOrder) {
    // The period has to split the records: further on both series must hold points and fewer wells
    // be selected than there are.
    Select(0, 2008, 2015);
    const QRectF extent = FView.VisibleExtent();
    const double legendHeight = FView.chart()->legend()->geometry().height();
    const TSampleSitesCounts counts = PlotSelection(*FView.chart(), FStore, Texts);

    EXPECT_EQ(FView.chart()->title(), Texts.Title);
    ASSERT_EQ(FView.chart()->series().size(), FBackground + 3);
    struct TExpected {
        QString Name;
        QColor Colour;
        int PointSize;
        bool Selected;
    };
    const TExpected expected[] = {{Texts.PutUnselected, QColor(0, 0, 0), 1, false},
                                  {Texts.PutSelected, QColor(0x80, 0x80, 0x00), 3, true}};
    for (int i = 0; i < 2; ++i) {
        QScatterSeries* series = Series(1 + i);
        ASSERT_NE(series, nullptr) << i;
        EXPECT_EQ(series->objectName(), expected[i].Name);
        EXPECT_EQ(series->name(), expected[i].Name);
        EXPECT_EQ(series->color(), expected[i].Colour);
        EXPECT_EQ(series->pen().style(), Qt::NoPen);
        EXPECT_EQ(series->markerSize(), MarkerSizeOfPointSize(expected[i].PointSize));
        EXPECT_EQ(SeriesTag(*series), 1);
        EXPECT_EQ(SeriesPoints(*series), ExpectedPoints(expected[i].Selected)) << i;
        EXPECT_FALSE(SeriesPoints(*series).empty()) << i;
    }
    // Several values of one well are several points; the well without coordinates gives none.
    const size_t drawn = SeriesPoints(*Series(1)).size() + SeriesPoints(*Series(2)).size();
    // Testing X alone makes the sum below come out as long as no record lacks just its Y; the
    // set-up cleared only X.
    size_t withoutCoordinates = 0;
    for (const TMeetWaarde& record : FStore.Records())
        withoutCoordinates += IsMissingInteger(record.X_RD) ? 1 : 0;
    EXPECT_GT(withoutCoordinates, 0u);
    EXPECT_EQ(drawn + withoutCoordinates, FStore.Records().size());
    EXPECT_GT(static_cast<int32_t>(drawn), FStore.CountPutten());

    // The counts are the store's, the well without coordinates included.
    EXPECT_EQ(counts.Selected, FStore.CountSelectedPutten());
    EXPECT_EQ(counts.Total, FStore.CountPutten());
    EXPECT_LT(counts.Selected, counts.Total);

    // The legend lists the three point series in drawing order; the lines have no entry. It lays its
    // markers out when events run.
    QStringList legend;
    WaitUntil(
        [&] {
            // The condition is evaluated repeatedly, so the list starts empty each time; otherwise
            // labels would pile up past three and the wait would not end early.
            legend.clear();
            for (QLegendMarker* marker : FView.chart()->legend()->markers())
                if (marker->isVisible())
                    legend.append(marker->label());
            return legend.size() == 3;
        },
        3000);
    EXPECT_EQ(legend, (QStringList{"Meetlocaties", Texts.PutUnselected, Texts.PutSelected}));
    // It grows by the two entries and keeps its place.
    EXPECT_GT(FView.chart()->legend()->geometry().height(), legendHeight * 2);
    EXPECT_EQ(FView.LegendPosition(), QPointF(4, 600 - 90));
    EXPECT_EQ(FView.VisibleExtent(), extent);
    // A picture of the map for a look by eye, when asked for.
    if (const QString picture = qEnvironmentVariable("FREATICA_MAP_PICTURE"); !picture.isEmpty()) {
        // The condition is never true, so this waits the full time and lets the chart paint before
        // it is grabbed.
        WaitUntil([] { return false; }, 200);
        FView.grab().save(picture);
    }
}

TEST_F(MapSelectionTest, ANewSelectionRefillsTheSameTwoSeries) {
    Select(0, 2000, 2024);
    PlotSelection(*FView.chart(), FStore, Texts);
    // Kept to show by pointer that the second plot fills the existing series rather than adding
    // new ones.
    QScatterSeries* unselected = Series(1);
    QScatterSeries* selected = Series(2);
    // Springs now; the layer of well locations stays as it was drawn.
    Select(1, 2000, 2024);
    const TSampleSitesCounts counts = PlotSelection(*FView.chart(), FStore, Texts);
    ASSERT_EQ(FView.chart()->series().size(), FBackground + 3);
    EXPECT_EQ(Series(1), unselected);
    EXPECT_EQ(Series(2), selected);
    EXPECT_EQ(SeriesPoints(*selected), ExpectedPoints(true));
    EXPECT_EQ(SeriesPoints(*unselected), ExpectedPoints(false));
    EXPECT_EQ(SeriesPoints(*Series(0)), (std::vector<QPointF>{{150000, 450000}}));
    EXPECT_EQ(counts.Total, FStore.CountPutten());
    // Type alone decides here, because the period 2000 to 2024 leaves none of the records out.
    for (const TMeetWaarde& record : FStore.Records())
        EXPECT_EQ(record.Selected, record.PutType == 1);
}

TEST(MapStatusBarTest, HiddenWithoutCountsAndTheErrorTextWithOnlyOne) {
    const QString message = QStringLiteral("%d of %d wells selected");
    const QString error = QStringLiteral("Number of selected wells unknown (%d of %d)");
    struct TCase {
        int32_t Selected;
        int32_t Total;
        bool Visible;
        QString Text;
    };
    // MissingInteger is the lowest 32-bit value, so 0 is a real count and gets the normal text.
    // With one count missing the error text shows both numbers as they are, hence -2147483648 in
    // it; only with both missing is the bar hidden.
    const TCase cases[] = {
        {MissingInteger, MissingInteger, false, QString()},
        {0, 125, true, QStringLiteral("0 of 125 wells selected")},
        {17, 125, true, QStringLiteral("17 of 125 wells selected")},
        {MissingInteger, 125, true, QStringLiteral("Number of selected wells unknown (-2147483648 of 125)")},
        {3, MissingInteger, true, QStringLiteral("Number of selected wells unknown (3 of -2147483648)")},
    };
    for (const TCase& c : cases) {
        const TStatusBarState state = StatusBarState(c.Selected, c.Total, message, error);
        EXPECT_EQ(state.Visible, c.Visible) << c.Selected << " " << c.Total;
        EXPECT_EQ(state.Text, c.Text) << c.Selected << " " << c.Total;
    }
}

} // namespace

namespace {

TEST(MapWellLayerTest, TheWellLayerKeepsTheTypeOfTheOpenedDatabaseAfterATypeChange) {
    // Declared before the window, so the folder with the open database outlives it.
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString demo = QDir(folder.path()).filePath(QStringLiteral("Database/Freatica_demo.fdb"));
    CopyDemoDatabase(demo);
    // The connection commands open the remembered file.
    AppSettings::WriteString(AppSettings::KeyDbPath, demo);
    auto window = StartWindow(folder.path());
    ASSERT_TRUE(window->DBConnected());
    auto* chart = Control<TMapChartView>(*window, "Chart");
    // Looks the series up again at each call, because a pointer kept from before ResetChart might
    // no longer be the layer on the chart. Another kind of series gives an empty list, which the
    // assertion below refuses.
    const auto wellLayer = [&]() -> std::vector<QPointF> {
        auto* series = qobject_cast<QScatterSeries*>(chart->chart()->series().last());
        return series ? SeriesPoints(*series) : std::vector<QPointF>{};
    };
    const std::vector<QPointF> wells = wellLayer();
    ASSERT_FALSE(wells.empty());
    Control<QComboBox>(*window, "cbxTypeMeetlocatie")->setCurrentIndex(1);
    // The combo box now asks for the other type, yet the redrawn layer must have the same points
    // as before.
    window->ResetChart(true);
    EXPECT_EQ(wellLayer(), wells);
    // The window goes first, while its settings and database file still exist. The settings
    // outlive the test, so the key is removed to keep later tests from finding a path into a
    // deleted folder.
    window.reset();
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}

} // namespace
