/*
 * Starts the main window on a temporary program folder and compares its map layers, controls,
 * texts and messages with fixed expectations. The tests of the fixture share one window, so zoom
 * and size carry over from one to the next: a test that zooms also undoes it, and the checks that
 * need the first size stand before the resize. The failure tests instead fill a folder of their
 * own with one file left out or damaged. Messages of the program arrive in the scripted platform
 * services, where the tests count them and read their text.
 */
#include "TfrmMain_FRT.h"

#include "AppSettings.h"
#include "MapChartRoutines.h"
#include "TMapChartView.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// One started window serves the tests that only look at it; starting costs the splash's two seconds.
// Nothing is remembered and no demo database lies beside the program, so the window runs without one.
class MainWindowStartedTest : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite, and makes a new fixture
    // object for each test. Whatever has to last between the tests is therefore static.
    static void SetUpTestSuite() {
        // Cleared before the window starts, so that a database path left by an earlier run cannot
        // be picked up.
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
        FFolder = std::make_unique<QTemporaryDir>();
        FillProgramFolder(FFolder->path());
        QElapsedTimer timer;
        // Started after the folder is filled, so the time measured is that of StartWindow alone.
        timer.start();
        FWindow = StartWindow(FFolder->path());
        FStartMilliseconds = timer.elapsed();
    }
    // The window goes first: it was started on this folder, and QTemporaryDir deletes its
    // directory when it is destroyed.
    static void TearDownTestSuite() {
        FWindow.reset();
        FFolder.reset();
    }
    TMapChartView& Chart() { return *Control<TMapChartView>(*FWindow, "Chart"); }

    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline std::unique_ptr<TfrmMain_FRT> FWindow;
    static inline qint64 FStartMilliseconds = 0;
};

} // namespace

TEST_F(MainWindowStartedTest, ShowsTheBackgroundLayersAfterTheSplash) {
    ASSERT_TRUE(FWindow->CanStart());
    // The bound lies 100 ms below the splash's two seconds, which leaves room for a timer that
    // fires a little early.
    EXPECT_GE(FStartMilliseconds, 1900);
    EXPECT_FALSE(FWindow->StateQuerying());
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Freatica"));
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // One background layer as expected in the chart: Series is its number of polylines, Points
    // their total over all those series.
    struct TLayer {
        QString Name;
        QColor Colour;
        size_t Series;
        qsizetype Points;
    };
    // The rows stand in the order in which the series were added, since the loop below walks both
    // lists together.
    const TLayer layers[] = {{QStringLiteral("Nederland"), QColor(0x80, 0x80, 0x80), 28, 6424},
                             {QStringLiteral("Rivieren"), QColor(0xC0, 0xED, 0xF7), 18, 1388},
                             {QStringLiteral("Schaalstok"), QColor(0x80, 0x80, 0x80), 4, 8}};
    const QList<QAbstractSeries*> series = Chart().chart()->series();
    // Must be an ASSERT: the loop reads series[index] for 50 positions, and a shorter list would
    // be read past its end.
    ASSERT_EQ(series.size(), 28 + 18 + 4);
    // Runs on across the layers and is not reset: Nederland takes 0 to 27, Rivieren 28 to 45 and
    // Schaalstok 46 to 49.
    qsizetype index = 0;
    for (const TLayer& layer : layers) {
        qsizetype points = 0;
        for (size_t i = 0; i < layer.Series; ++i, ++index) {
            const auto* line = qobject_cast<QLineSeries*>(series[index]);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->objectName(), layer.Name) << index;
            EXPECT_EQ(line->pen().color(), layer.Colour) << index;
            // The series stays empty; its layer holds and draws the polyline.
            EXPECT_EQ(line->count(), 0) << index;
            points += static_cast<qsizetype>(SeriesPoints(*line).size());
        }
        EXPECT_EQ(points, layer.Points) << layer.Name.toStdString();
    }

    // The label is visible only because the window still has its first size and is not zoomed.
    EXPECT_EQ(Chart().FootText()->text(), QStringLiteral("50 km"));
    EXPECT_TRUE(Chart().FootText()->isVisible());
    EXPECT_FALSE(Control<QStatusBar>(*FWindow, "sbChart")->isVisible());
    EXPECT_EQ(Control<QLineEdit>(*FWindow, "edtRefentieWaarde")->text(), QStringLiteral("0.1"));
    // Only the end of the label is compared, so the wording before the sign may change.
    EXPECT_TRUE(
        Control<QLabel>(*FWindow, "lblFilterDiepteBovenMMin")->text().endsWith(QStringLiteral(" (≥)")));
    EXPECT_TRUE(
        Control<QLabel>(*FWindow, "lblFilterDiepteOnderMMax")->text().endsWith(QStringLiteral(" (≤)")));
}

TEST_F(MainWindowStartedTest, WithoutSubstanceTheSelectionAndCommandsAreReadOnly) {
    for (const char* name : {"cbxBeginJaar", "cbxEindJaar", "cbxTypeMeetlocatie", "cbxReferentieWaarde",
                             "cbxDescriptiveStatistics", "cbxSpatialDistribution", "cbxTemporalDistribution",
                             "cbxRegistration", "cbxExport"}) {
        QComboBox* box = Control<QComboBox>(*FWindow, name);
        EXPECT_TRUE(box->isVisible()) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
    }
    // Unlike the boxes above, edits stay enabled and are locked by read-only instead.
    for (const char* name :
         {"edtStof", "edtFilterDiepteBovenMMin", "edtFilterDiepteOnderMMax", "edtRefentieWaarde"}) {
        QLineEdit* edit = Control<QLineEdit>(*FWindow, name);
        EXPECT_TRUE(edit->isEnabled()) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
        // Read-only edits of this window look like editable ones.
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white)) << name;
    }
    EXPECT_FALSE(Control<QTreeWidget>(*FWindow, "tvMeetnet")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(*FWindow, "btnResetSelections")->isEnabled());
    // isEnabled() of a widget is also false when a parent is disabled, so these checks show too
    // that no container around them was switched off.
    EXPECT_TRUE(Control<QPushButton>(*FWindow, "btnOpenStofKiezer")->isEnabled());
    EXPECT_TRUE(Control<QMenuBar>(*FWindow, "ActionMainMenuBar1")->isEnabled());
    EXPECT_TRUE(Control<QWidget>(*FWindow, "pnlTaal")->isEnabled());
    EXPECT_FALSE(Control<QAction>(*FWindow, "actFileCloseDB")->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(*FWindow, "cbxLandUseCoupling")->isVisible());
    // The Analysis menu between File and Help, its items off like the action boxes.
    QStringList menus;
    for (QAction* menu : Control<QMenuBar>(*FWindow, "ActionMainMenuBar1")->actions())
        menus << menu->text();
    // text() returns the caption with the "&" that marks its access key.
    EXPECT_EQ(menus, (QStringList{"&Bestand", "&Analyse", "&Help"}));
    EXPECT_FALSE(Control<QAction>(*FWindow, "actCensoredStatistics")->isEnabled());
}

TEST_F(MainWindowStartedTest, MapKeepsItsScaleAndZoomRulesTheFootText) {
    TMapChartView& chart = Chart();
    const QRectF plot = chart.chart()->plotArea();
    const QRectF extent = chart.VisibleExtent();
    // Equal proportions of extent and plot mean that one pixel covers the same distance across as
    // down.
    EXPECT_NEAR(extent.width() / extent.height(), plot.width() / plot.height(), 0.01);
    EXPECT_TRUE(extent.contains(chart.FullExtent()));

    // An area of 50,000 by 50,000. Keeping the scale may widen the extent shown in one direction,
    // so it is tested for containing the area, not for being equal to it.
    const QRectF area(QPointF(100000, 400000), QPointF(150000, 450000));
    chart.ZoomTo(area);
    EXPECT_TRUE(chart.IsZoomed());
    EXPECT_TRUE(chart.VisibleExtent().contains(area));
    EXPECT_LT(chart.VisibleExtent().width(), extent.width() / 2);
    EXPECT_FALSE(chart.FootText()->isVisible());
    // Needed for the following tests as well, which meet the same window.
    chart.UndoZoom();
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_TRUE(chart.FootText()->isVisible());
}

TEST_F(MainWindowStartedTest, OnlyTaggedSeriesReactToClicks) {
    int clicks = 0;
    const QMetaObject::Connection connection = QObject::connect(
        FWindow.get(), &TfrmMain_FRT::MeetlocatieClicked, [&](int32_t, int32_t) { ++clicks; });
    auto* line = qobject_cast<QLineSeries*>(Chart().chart()->series().first());
    ASSERT_NE(line, nullptr);
    // Emitted directly, so the result depends on the tag of the series and not on hitting a line
    // with the mouse.
    Q_EMIT line->clicked(QPointF(155689, 557558));
    EXPECT_EQ(clicks, 0);
    // The window outlives this test, while the lambda refers to the local counter; a connection
    // left behind would write to a dead variable.
    QObject::disconnect(connection);
}

TEST_F(MainWindowStartedTest, ResizingKeepsTheMapProportions) {
    QWidget& map = *Control<QWidget>(*FWindow, "pnlMap");
    const double ratio = double(map.height()) / map.width();
    // Only the width is asked for; the window has to find the height. For a map of 536 x 688 the
    // ratio is 1.28, and 150 more across without a correction would make it 688 / 686 = 1.00.
    FWindow->resize(FWindow->width() + 150, FWindow->height());
    WaitUntil([&] { return std::abs(double(map.height()) / map.width() - ratio) < 0.02; }, 2000);
    EXPECT_NEAR(double(map.height()) / map.width(), ratio, 0.02);
    EXPECT_GT(FWindow->height(), 713);
    EXPECT_FALSE(Chart().FootText()->isVisible());
    // After a resize an undone zoom leaves the label hidden: it no longer fits the scale bar.
    Chart().ZoomTo(QRectF(QPointF(100000, 400000), QPointF(150000, 450000)));
    Chart().UndoZoom();
    EXPECT_FALSE(Chart().FootText()->isVisible());
}

// Runs after the resize test: the window no longer has its first size.
TEST_F(MainWindowStartedTest, MaximisingKeepsTheMapProportionsAndCentresTheWindow) {
    QWidget& map = *Control<QWidget>(*FWindow, "pnlMap");
    const double ratio = double(map.height()) / map.width();
    FWindow->showMaximized();
    WaitUntil(
        [&] {
            // Both conditions are awaited, because the ratio alone already holds before anything
            // has moved.
            return !FWindow->isMaximized() && std::abs(double(map.height()) / map.width() - ratio) < 0.02;
        },
        3000);
    EXPECT_FALSE(FWindow->isMaximized());
    EXPECT_NEAR(double(map.height()) / map.width(), ratio, 0.02);
    // The largest window that keeps the proportions: it fills the work area across or down, centred on
    // the other side.
    const QRect work = FWindow->screen()->availableGeometry();
    // The frame includes title bar and borders, and it is the frame that has to fit the work area.
    const QRect frame = FWindow->frameGeometry();
    // Which side is filled depends on the shape of the screen, so either will do.
    EXPECT_TRUE(frame.width() == work.width() || frame.height() == work.height())
        << frame.width() << " x " << frame.height();
    // An odd remainder cannot be halved: a window 1313 wide on 1920 leaves 607, which is 303 on
    // one side and 304 on the other.
    EXPECT_LE(std::abs(frame.center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - work.center().y()), 1);
    EXPECT_FALSE(Chart().FootText()->isVisible());
}

TEST(MainWindowFailureTest, MissingOrMalformedLayerStopsTheFirstActivation) {
    struct TCase {
        const char* Name;
        QString Left;
        QByteArray Replacement;
        QString ExpectedStart;
    };
    // An empty Replacement leaves the file out; otherwise these bytes take its place, here with
    // "abc" where a number belongs. An empty ExpectedStart selects the check for a message worded
    // by the language file.
    const TCase cases[] = {
        {"missing", QStringLiteral("Rivieren_RD_freatica.txt"), QByteArray(), QString()},
        {"malformed", QStringLiteral("Schaalstok_RD_freatica.txt"), QByteArray("2\n1 2\nabc 3\n"),
         QStringLiteral("Cannot access file \"%1\" from TfrmMain_FRT.ReadFileSeries.\r\r")},
    };
    for (const TCase& c : cases) {
        // Messages pile up across the cases, and each case expects exactly one.
        Scripted().Messages.clear();
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
        QTemporaryDir folder;
        FillProgramFolder(folder.path(), {c.Left});
        const QString path = QDir(folder.path()).filePath(c.Left);
        // The QFile lives in this block only, so it is closed and its bytes are on disk before the
        // window reads the folder.
        if (!c.Replacement.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Replacement);
        }
        // Declared after the folder and so destroyed before it.
        auto window = StartWindow(folder.path());
        // A bad layer is reported but does not prevent the start, unlike the missing language file
        // in the next test.
        ASSERT_TRUE(window->CanStart()) << c.Name;
        ASSERT_EQ(Scripted().Messages.size(), 1) << c.Name;
        const ScriptedPlatformServices::TMessage& message = Scripted().Messages.first();
        EXPECT_EQ(message.Type, TMsgDlgType::mtError);
        if (c.ExpectedStart.isEmpty()) {
            // The language file words the message; the path takes the place of its "%s".
            EXPECT_TRUE(message.Text.contains(path)) << message.Text.toStdString();
            EXPECT_FALSE(message.Text.contains(QStringLiteral("%s")));
        } else {
            EXPECT_TRUE(message.Text.startsWith(c.ExpectedStart.arg(path))) << message.Text.toStdString();
        }
        // The window stays usable: no longer busy, menu enabled.
        EXPECT_FALSE(window->StateQuerying()) << c.Name;
        EXPECT_TRUE(window->findChild<QMenuBar*>(QStringLiteral("ActionMainMenuBar1"))->isEnabled())
            << c.Name;
    }
}

TEST(MainWindowFailureTest, StartWithoutLanguageFileShowsTheStartFailure) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path(), {QStringLiteral("Freatica_Languages.txt")});
    // Constructing the window is enough: the failure is reported from the constructor, without
    // showing anything.
    TfrmMain_FRT window(folder.path());
    EXPECT_FALSE(window.CanStart());
    ASSERT_EQ(Scripted().Messages.size(), 1);
    const QString text = Scripted().Messages.first().Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Freatica could not be started. \r\r(")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(")")));
    EXPECT_EQ(Scripted().Messages.first().Type, TMsgDlgType::mtError);
}

TEST_F(MainWindowStartedTest, TheAnalysisMenuStandsBetweenFileAndHelpAndWaitsForASubstance) {
    const QList<QAction*> menus = Control<QMenuBar>(*FWindow, "ActionMainMenuBar1")->actions();
    ASSERT_EQ(menus.size(), 3);
    ASSERT_NE(menus[1]->menu(), nullptr);
    EXPECT_EQ(menus[1]->menu()->objectName(), QStringLiteral("mnuAnalysis"));
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Bestand"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Analyse"));
    EXPECT_EQ(menus[2]->text(), QStringLiteral("&Help"));
    QAction* timeSeries = Control<QAction>(*FWindow, "actTimeSeries");
    EXPECT_EQ(timeSeries->text(), QString::fromUtf8("Tijdreeks van een put…"));
    // Stands in for opening the menu, without a popup on the screen. The item must still be off
    // after whatever the window does at that moment.
    Q_EMIT menus[1]->menu()->aboutToShow();
    EXPECT_FALSE(timeSeries->isEnabled());
}
