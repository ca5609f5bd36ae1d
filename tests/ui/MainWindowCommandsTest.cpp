/*
 * Operates the real main window on a copy of the demo database, and the substance chooser, the
 * about window and the disclaimer each on their own. The tests of the main suite share one window
 * and one database, so each has to leave the window usable for the next, and the test that closes
 * the database comes last. Menus and modal windows block the code that opens them, so timers set
 * up beforehand answer them from inside their event loops. Settings and scripted messages are
 * shared as well and are cleared where a test counts on them.
 */
#include "DesignSizes.h"
#include "TfrmMain_FRT.h"

#include "AnalysisChartTitles.h"
#include "AppSettings.h"
#include "MainActions.h"
#include "MapChartRoutines.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMapPointLayer.h"
#include "TMeetWaardenCached.h"
#include "TStofKiezerData.h"
#include "TVersionInfo.h"
#include "TestSupport.h"
#include "TfrmAbout.h"
#include "TfrmDisclaimer.h"
#include "TfrmStofKiezer.h"
#include "TfrmTijdreeks.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// First part of the keys in the language file, for example "TfrmMain_FRT.pnlTaal".
const QString ClassName = QStringLiteral("TfrmMain_FRT");

// One window on a copy of the demo database whose chooser picks the substance with the most values.
class MainWindowCommandsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The folder, the database copy and the remembered path must be
    // in place before StartWindow, because the window opens the remembered database while it
    // starts.
    static void SetUpTestSuite() {
        FFolder = std::make_unique<QTemporaryDir>();
        FillProgramFolder(FFolder->path());
        FPath = QDir(FFolder->path()).filePath(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(FPath);
        AppSettings::WriteString(AppSettings::KeyDbPath, FPath);
        FWindow =
            StartWindow(FFolder->path(), [](TDACDatabase* aDB, std::optional<int64_t>, int64_t& aChosen) {
                // Counts how often the window asks for a substance; later tests use it to show
                // that only the start does so.
                ++FChooserRuns;
                TStofKiezerData data;
                data.Load(aDB);
                data.ApplyFilter(QString());
                int best = -1;
                for (const TData& row : data.Selection())
                    if (row.AantalMeetWaarden.toInt() > best) {
                        best = row.AantalMeetWaarden.toInt();
                        aChosen = row.ItemID;
                        FChosenName = row.Naam;
                    }
                // Without rows best is still -1, and with only empty substances it is 0; both
                // count as a cancelled chooser.
                return best > 0;
            });
    }
    static void TearDownTestSuite() {
        // The window goes before the folder, since it holds a database open in it.
        FWindow.reset();
        FFolder.reset();
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
    }
    template <class T> T* Find(const char* aName) { return Control<T>(*FWindow, aName); }

    // Static because SetUpTestSuite has no test object to work on; each test gets a new fixture
    // object but sees the same window.
    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline QString FPath;
    static inline std::unique_ptr<TfrmMain_FRT> FWindow;
    static inline int FChooserRuns = 0;
    static inline QString FChosenName;
};

// Every text of the window that the language file holds equals the text of the current language.
void ExpectTextsOfCurrentLanguage(QMainWindow& aWindow) {
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    const int language = languages.LanguageIndex();
    const auto expected = [&](const QString& aID) { return languages.TextIn(aID, language); };
    int compared = 0;
    for (QWidget* widget : aWindow.findChildren<QWidget*>()) {
        const QString id = ClassName + QLatin1Char('.') + widget->objectName();
        // Skips widgets without a name or without a text in the language file, and those whose tag
        // is 1. Such a widget is not counted as compared either.
        if (widget->objectName().isEmpty() || !languages.HasText(id) || widget->property("tag").toInt() == 1)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Labels are compared by their beginning only, so one that adds a value after its
            // translated text still passes. Buttons must match in full.
            EXPECT_TRUE(label->text().startsWith(expected(id)))
                << id.toStdString() << ": " << label->text().toStdString();
            ++compared;
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), expected(id)) << id.toStdString();
            ++compared;
        }
    }
    for (QComboBox* box : aWindow.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i) {
            // Items have a key by position, such as "TfrmMain_FRT.cbxExport.Item0", so moving
            // items in a box without moving their texts shows up here.
            const QString id = QStringLiteral("%1.%2.Item%3").arg(ClassName, box->objectName()).arg(i);
            if (languages.HasText(id) && box->property("tag").toInt() != 1) {
                EXPECT_EQ(box->itemText(i), expected(id)) << id.toStdString();
                ++compared;
            }
        }
    for (QAction* action : aWindow.findChildren<QAction*>()) {
        const QString id = ClassName + QLatin1Char('.') + action->objectName();
        if (!action->objectName().isEmpty() && languages.HasText(id)) {
            EXPECT_EQ(action->text(), expected(id)) << id.toStdString();
            ++compared;
        }
    }
    const QList<QAction*> menus =
        aWindow.findChild<QMenuBar*>(QStringLiteral("ActionMainMenuBar1"))->actions();
    // The Analysis menu has a key of its own; the others are numbered without it.
    int numbered = 0;
    for (QAction* menu : menus) {
        // An action in the menu bar need not have a menu, hence the test for null before its name
        // is read.
        const bool analysis = menu->menu() && menu->menu()->objectName() == QLatin1String("mnuAnalysis");
        // The counter advances only when the numbered key is chosen. With Analysis in second
        // place, the first three menus use mainmenu_0, mnuAnalysis and mainmenu_1.
        EXPECT_EQ(menu->text(),
                  expected(analysis ? ClassName + QStringLiteral(".mnuAnalysis")
                                    : QStringLiteral("%1.mainmenu_%2").arg(ClassName).arg(numbered++)));
    }
    // This label takes its text from the key of the panel and not from one with its own name, so
    // it needs a check of its own.
    EXPECT_EQ(aWindow.findChild<QLabel*>(QStringLiteral("lblTaal"))->text(),
              expected(ClassName + QStringLiteral(".pnlTaal")));
    // Guards against a test that passes because nothing matched: if names or keys drift apart, the
    // loops above skip the controls silently and this count drops.
    EXPECT_GT(compared, 40);
}

// Sends only the release of the left button, which suits widgets that act on release. sendEvent
// delivers it directly and returns after the handler has run, so the result can be checked on the
// next line.
void Click(QWidget* aWidget) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), aWidget->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(aWidget, &release);
}

} // namespace

TEST_F(MainWindowCommandsTest, TheChooserOpensAfterTheStartAndItsSubstanceIsShown) {
    ASSERT_TRUE(FWindow->DBConnected());
    EXPECT_EQ(FChooserRuns, 1);
    ASSERT_FALSE(FChosenName.isEmpty());
    EXPECT_EQ(Find<QLineEdit>("edtStof")->text(), FChosenName);
    EXPECT_EQ(Find<QLineEdit>("edtStof")->toolTip(), FChosenName);
    EXPECT_GT(Find<QComboBox>("cbxBeginJaar")->count(), 0);
    // The end year starts on the last item, so the range reaches the latest year on offer.
    EXPECT_EQ(Find<QComboBox>("cbxEindJaar")->currentIndex(), Find<QComboBox>("cbxEindJaar")->count() - 1);
    for (const char* name : {"cbxBeginJaar", "cbxTypeMeetlocatie", "cbxRegistration", "cbxExport"})
        EXPECT_TRUE(Find<QComboBox>(name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QTreeWidget>("tvMeetnet")->isEnabled());
    EXPECT_GT(Find<QTreeWidget>("tvMeetnet")->topLevelItemCount(), 0);
    EXPECT_FALSE(Find<QLineEdit>("edtFilterDiepteBovenMMin")->isReadOnly());
    EXPECT_TRUE(Find<QStatusBar>("sbChart")->isVisible());
    EXPECT_GT(FWindow->Presenter().MeetWaardenCached()->CountSelected(), 0);
    // The count bar lies over the map's foot: the map and every legend entry stay above it.
    QApplication::processEvents();
    auto* map = Find<TMapChartView>("Chart");
    const int barTop = Find<QStatusBar>("sbChart")->geometry().top();
    // Converts from scene units to pixels of the view, in which y grows downwards: a bottom that
    // is not greater than the top of the bar means no overlap.
    const auto inView = [&](const QRectF& aSceneRect) {
        return map->mapFromScene(aSceneRect).boundingRect();
    };
    // The plot area is given in chart coordinates and has to be mapped to the scene first; the
    // legend's rectangle is in scene coordinates already.
    EXPECT_LE(inView(map->chart()->mapRectToScene(map->chart()->plotArea())).bottom(), barTop);
    EXPECT_LE(inView(map->chart()->legend()->sceneBoundingRect()).bottom(), barTop);
    // A picture of the window with its substance, for whoever asks for one.
    const QString screenshot = qEnvironmentVariable("FREATICA_SCREENSHOT");
    if (!screenshot.isEmpty())
        FWindow->grab().save(screenshot);
}

TEST_F(MainWindowCommandsTest, ItemsWithoutActionCannotBeChosen) {
    const std::pair<const char*, TActionBox> boxes[] = {
        {"cbxDescriptiveStatistics", TActionBox::abDescriptiveStatistics},
        {"cbxSpatialDistribution", TActionBox::abSpatialDistribution},
        {"cbxTemporalDistribution", TActionBox::abTemporalDistribution},
        {"cbxRegistration", TActionBox::abRegistration},
        {"cbxExport", TActionBox::abExport}};
    for (const auto& [name, box] : boxes) {
        // The enabled state belongs to the items of the model, not to the box. A QComboBox uses a
        // QStandardItemModel unless it is given another, in which case the cast gives null and the
        // test stops.
        auto* model = qobject_cast<QStandardItemModel*>(Find<QComboBox>(name)->model());
        ASSERT_NE(model, nullptr);
        // Row 0 is left out. Every further row must be enabled exactly when an action is
        // registered for its box and row, so a new item without an action has to be disabled.
        for (int row = 1; row < model->rowCount(); ++row)
            EXPECT_EQ(model->item(row)->isEnabled(), static_cast<bool>(FindMainAction(box, row)))
                << name << row;
    }
}

// The time-series window of a well seen from the main window: the window that opens, with its well's
// code in the subtitles and the tubes' grid, is closed at once; empty when none opened.
struct TOpenedTimeSeries {
    QStringList Subtitles;
    // -1 means that no window was answered, which keeps that case apart from a window with an
    // empty grid.
    int Tubes = -1;
};

// Answers the time-series window that opens while the returned timer lives, recording what it shows.
std::unique_ptr<QTimer> AnswerTimeSeries(TOpenedTimeSeries& aOpened) {
    // The opened window is modal and blocks the caller, so the test cannot reach it in a straight
    // line. The timer keeps firing in the window's own event loop and does the work there. The
    // record is captured by reference and must outlive the timer, so callers declare it first.
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [&aOpened] {
        auto* form = qobject_cast<TfrmTijdreeks*>(QApplication::activeModalWidget());
        // Waits until the window has finished activating, since its chart and grid are read next.
        // A record that is already filled is left alone, so one record serves one window.
        if (!form || !form->Activated() || aOpened.Tubes >= 0)
            return;
        aOpened.Subtitles =
            ChartSubtitleLines(form->findChild<QChartView*>(QStringLiteral("Chart"))->chart());
        aOpened.Tubes = form->grdTrend()->rowCount();
        // Closing ends the modal loop, and only then does the call that opened the window return
        // to the test.
        form->close();
    });
    poll->start(20);
    return poll;
}

TEST_F(MainWindowCommandsTest, AWellOnTheMapOpensItsTimeSeriesByContextMenuOrByPicking) {
    auto* view = Find<TMapChartView>("Chart");
    // The wells are taken to be the last series of the chart; if another kind of series comes
    // last, the cast gives null and the test stops here.
    auto* wells = qobject_cast<QScatterSeries*>(view->chart()->series().last());
    ASSERT_NE(wells, nullptr);
    ASSERT_FALSE(SeriesPoints(*wells).empty());
    // Takes the point halfway through the series, for example index 4 of 9.
    const QPointF well = SeriesPoints(*wells)[SeriesPoints(*wells).size() / 2];
    // The path to a pixel goes from the stored coordinates to the layer's position, then to the
    // chart, the scene and finally the viewport.
    const QPoint at = view->mapFromScene(view->chart()->mapToScene(PointLayerOf(*wells)->PositionOf(well)));
    // Finds the code of the well by its coordinates. When several wells share one place, the
    // lowest PUTID counts, and the window is expected to open that same well.
    const std::unique_ptr<TDACQuery> query = FWindow->DB()->OpenQuery(
        QStringLiteral("SELECT FIRST 1 CODE FROM PUT WHERE X_RD = %1 AND Y_RD = %2 ORDER BY PUTID")
            .arg(well.x())
            .arg(well.y()));
    const QString code = query->AsString(0);
    query->Close();
    const auto wellLine = QStringLiteral("Put %1").arg(code);
    // Tries the two upper corners and accepts one if every well is more than 30 pixels away,
    // measured as the horizontal plus the vertical distance. A well drawn at (20, 10) is 18 + 8 =
    // 26 from (2, 2) and rules that corner out. (-1, -1) means that neither is free, and the
    // checks that need an empty place are then skipped.
    const auto noWellNear = [&] {
        // A corner of the map far from every well point.
        for (const QPoint corner : {QPoint(2, 2), QPoint(view->viewport()->width() - 3, 2)}) {
            bool free = true;
            for (const QPointF& point : SeriesPoints(*wells)) {
                const QPoint shown =
                    view->mapFromScene(view->chart()->mapToScene(PointLayerOf(*wells)->PositionOf(point)));
                free = free && (shown - corner).manhattanLength() > 30;
            }
            if (free)
                return corner;
        }
        return QPoint(-1, -1);
    };

    // The context menu of the well: one item, which opens the window of that well.
    {
        TOpenedTimeSeries opened;
        const std::unique_ptr<QTimer> answer = AnswerTimeSeries(opened);
        QString item;
        // Queued before the request is emitted, because the menu holds up the emit until it is
        // closed. An ASSERT in here leaves only the lambda; the text then stays empty and the
        // comparison after the emit fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction* open = menu->findChild<QAction*>(QStringLiteral("actTimeSeriesOfWell"));
            ASSERT_NE(open, nullptr);
            item = open->text();
            // Enter triggers the active item, so the item has to be made active first, as the
            // arrow keys would do.
            menu->setActiveAction(open);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        // When this returns, the menu has been used and the time-series window has been opened,
        // read and closed by the timer, so the records are complete.
        Q_EMIT view->customContextMenuRequested(at);
        EXPECT_EQ(item, TLanguagesManager::GetSingleton().TextIn(
                            QStringLiteral("TfrmMain_FRT.TimeSeriesOfWell"),
                            TLanguagesManager::GetSingleton().LanguageIndex()));
        EXPECT_TRUE(opened.Subtitles.contains(wellLine))
            << opened.Subtitles.join(QLatin1Char('|')).toStdString();
        EXPECT_GT(opened.Tubes, 0);
    }
    // Beside every well the context menu does not open.
    const QPoint empty = noWellNear();
    if (empty.x() >= 0) {
        bool menuShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuShown = true;
                menu->close();
            }
        });
        Q_EMIT view->customContextMenuRequested(empty);
        // No menu means no nested event loop, so the queued check has not run yet when the emit
        // returns. It runs here, while the flag it refers to still exists.
        QCoreApplication::processEvents();
        EXPECT_FALSE(menuShown);
    }

    // Picking from the Analysis menu: a cross cursor until Esc, a click beside every well or on a well.
    QAction* pick = Find<QAction>("actTimeSeries");
    // The menu is not really opened, so its signal is sent by hand; whatever the window updates on
    // it is then current when the action's state is read.
    Q_EMIT Find<QMenu>("mnuAnalysis")->aboutToShow();
    ASSERT_TRUE(pick->isEnabled());
    const auto cursor = [&] { return view->viewport()->cursor().shape(); };
    // Sends a press and a release to the viewport, which is the widget that receives the mouse in
    // a graphics view. Its coordinates are those that mapFromScene gives.
    const auto press = [&](const QPoint& aAt) {
        QMouseEvent event(QEvent::MouseButtonPress, aAt, view->viewport()->mapToGlobal(aAt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, aAt, view->viewport()->mapToGlobal(aAt),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    };
    pick->trigger();
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc is sent to the window and not to the map, so the pick must also end when the map does
    // not have the focus.
    QApplication::sendEvent(FWindow.get(), &escape);
    EXPECT_NE(cursor(), Qt::CrossCursor);
    EXPECT_TRUE(FWindow->isVisible()); // Esc ended the pick, not the window
    if (empty.x() >= 0) {
        // A click beside the wells ends the pick as well: the cursor goes back and no window
        // opens.
        pick->trigger();
        TOpenedTimeSeries opened;
        const std::unique_ptr<QTimer> answer = AnswerTimeSeries(opened);
        press(empty); // a window would be open (and answered) before this returns
        EXPECT_NE(cursor(), Qt::CrossCursor);
        EXPECT_EQ(opened.Tubes, -1);
    }
    pick->trigger();
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    // A fresh record, because the timer ignores one that has been filled. It is declared before
    // the timer so that it is destroyed after it.
    TOpenedTimeSeries opened;
    const std::unique_ptr<QTimer> answer = AnswerTimeSeries(opened);
    press(at);
    EXPECT_NE(cursor(), Qt::CrossCursor);
    EXPECT_TRUE(opened.Subtitles.contains(wellLine)) << opened.Subtitles.join(QLatin1Char('|')).toStdString();
    // Covers the whole test: neither picking beside a well nor Esc may lead to a message.
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(MainWindowCommandsTest, AnInvalidDepthTurnsRedAndLeavingPutsTheLastValueBack) {
    QLineEdit* edit = Find<QLineEdit>("edtFilterDiepteBovenMMin");
    const QString before = edit->text();
    // Taken before the edit, to show that text which is not a number leaves the selection as it
    // was and does not act as a cleared filter.
    const int32_t selected = FWindow->Presenter().MeetWaardenCached()->CountSelected();
    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(FWindow->Presenter().MeetWaardenCached()->CountSelected(), selected);
    // Leaving the field is imitated by the event itself, so the test does not depend on which
    // window the desktop gives the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(edit->text(), before);
    EXPECT_NE(edit->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(MainWindowCommandsTest, TheLanguageSwitchLeavesNoTextOfTheOtherLanguage) {
    ExpectTextsOfCurrentLanguage(*FWindow);
    const QString name = Find<QLineEdit>("edtStof")->text();
    // Moves the box away from its first item; otherwise the check for index 0 after the switch
    // would prove nothing.
    Find<QComboBox>("cbxReferentieWaarde")->setCurrentIndex(2);
    Click(Find<QWidget>("pnlTaal"));
    EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), QStringLiteral("English, UK"));
    ExpectTextsOfCurrentLanguage(*FWindow);
    // The database path leaves the caption; the reference name box is back on its first item.
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Freatica"));
    EXPECT_EQ(Find<QComboBox>("cbxReferentieWaarde")->currentIndex(), 0);
    EXPECT_EQ(Find<QPushButton>("btnResetSelections")->text(), QStringLiteral("Reset"));
    // The second click switches back to Dutch, which the remaining tests rely on, and shows that
    // no English text stays behind.
    Click(Find<QWidget>("pnlTaal"));
    EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), QStringLiteral("Nederlands"));
    ExpectTextsOfCurrentLanguage(*FWindow);
    // The name of the substance comes from the database and has to survive both switches.
    EXPECT_EQ(Find<QLineEdit>("edtStof")->text(), name);
}

// Runs last: it closes the database.
TEST_F(MainWindowCommandsTest, ZCaptionsFollowTheFileCommands) {
    // Closing also drops the chosen substance, which the tests above need, and opening the file
    // again does not bring it back.
    Find<QAction>("actFileCloseDB")->trigger();
    EXPECT_FALSE(FWindow->DBConnected());
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Freatica - (No database open)"));
    EXPECT_FALSE(Find<QAction>("actFileCloseDB")->isEnabled());
    EXPECT_EQ(Find<QTreeWidget>("tvMeetnet")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QComboBox>("cbxBeginJaar")->count(), 0);
    EXPECT_EQ(Find<QLineEdit>("edtFilterDiepteBovenMMin")->text(), QString());
    EXPECT_EQ(Find<QLineEdit>("edtStof")->text(), QString());
    // The chart still has its 50 series (28 + 18 + 4) after the database is closed. Code that
    // looks up a series by position can rely on this, so a change in the number of layers has to
    // be made here too.
    EXPECT_EQ(Control<TMapChartView>(*FWindow, "Chart")->chart()->series().size(), 28 + 18 + 4);

    Scripted().FileAnswers.enqueue(FPath);
    Find<QAction>("actFileOpenDB")->trigger();
    ASSERT_TRUE(FWindow->DBConnected())
        << (Scripted().Messages.isEmpty() ? "" : Scripted().Messages.first().Text.toStdString());
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Freatica - %1").arg(FWindow->DB()->DBPath()));
    // Opening a file does not open the chooser.
    EXPECT_EQ(FChooserRuns, 1);
    EXPECT_EQ(Find<QLineEdit>("edtStof")->text(), QString());
    EXPECT_GT(Find<QTreeWidget>("tvMeetnet")->topLevelItemCount(), 0);
    EXPECT_TRUE(Find<QAction>("actFileCloseDB")->isEnabled());
    // A database alone is not enough for the year boxes: until a substance is chosen they stay
    // disabled.
    EXPECT_FALSE(Find<QComboBox>("cbxBeginJaar")->isEnabled());
}

// Works on rows made by hand, so the chooser is tested without a database.
TEST(StofKiezerTest, ListsFiltersCountsAndPreselects) {
    LanguageFixture languages;
    TfrmStofKiezer chooser;
    const auto row = [](int64_t aID, const char* aNaam, const char* aCASNr) {
        TData data;
        data.ItemID = aID;
        data.Naam = QString::fromLatin1(aNaam);
        data.CASNr = QString::fromLatin1(aCASNr);
        return data;
    };
    // Two ids lie above 4294967295, the largest value of 32 unsigned bits. If the chooser stored
    // an id in a narrower type on the way, both the preselection and the result would be wrong.
    chooser.SetRows({row(5000000001, "Atrazine", "1912-24-9"), row(5000000002, "Bentazon", "25057-89-0"),
                     row(3, "Chloridazon", "1698-60-8")});
    // Set before the window is shown; the grid must then open on Bentazon, which is row 1.
    chooser.SetItemOld(5000000002);
    chooser.show();
    // The design size in the pixels of the window's font, wider where the columns need it.
    EXPECT_GE(chooser.width(), DesignSize(&chooser, QSize(967, 522)).width());
    EXPECT_EQ(chooser.height(), DesignSize(&chooser, QSize(967, 522)).height());
    auto* grid = chooser.findChild<QTableWidget*>(QStringLiteral("grid"));
    auto* count = chooser.findChild<QLabel*>(QStringLiteral("lblCount"));
    auto* ok = chooser.findChild<QPushButton*>(QStringLiteral("btnOK"));
    ASSERT_TRUE(grid && count && ok);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->columnCount(), 9);
    EXPECT_TRUE(grid->isColumnHidden(8));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Naam"));
    EXPECT_GE(grid->columnWidth(0), DesignPixels(grid, 195));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("Aantal stoffen : 3"));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(chooser.findChild<QPushButton*>(QStringLiteral("btnCancel"))->text(),
              QStringLiteral("Annuleren"));

    // A filter without matches leaves nothing to choose, so OK must be disabled and the count must
    // follow the visible rows, not the loaded ones.
    chooser.findChild<QLineEdit*>(QStringLiteral("edtFilter"))->setText(QStringLiteral("xyz"));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(count->text(), QStringLiteral("Aantal stoffen : 0"));
    // Only Bentazon contains "ben", whatever the case, so its row number changes from 1 to 0. The
    // id returned below must therefore come from the visible row and not from the position in the
    // full list.
    chooser.findChild<QLineEdit*>(QStringLiteral("edtFilter"))->setText(QStringLiteral("ben"));
    ASSERT_EQ(grid->rowCount(), 1);
    // The signal is emitted directly in place of a double click, which should accept the dialog
    // just as OK does.
    Q_EMIT grid->cellDoubleClicked(0, 0);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.ItemNewID(), 5000000002);
}

TEST(AboutAndDisclaimerTest, AboutWithoutDatabaseInBothLanguages) {
    for (const QString& language : {QStringLiteral("Nederlands"), QStringLiteral("English, UK")}) {
        // Made anew in each pass, so the windows below are built in the language under test; texts
        // are not switched afterwards.
        LanguageFixture languages(language);
        // The version information is a singleton that may have been left by another test. Each
        // pass destroys it at the end, so the second pass creates its own.
        if (!TVersionInfo::Created())
            TVersionInfo::CreateSingleton();
        const QString notConnected =
            TLanguagesManager::GetSingleton().GetText(QStringLiteral("TfrmAbout.DBNotConnected"));
        TfrmAbout about;
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("Freatica - ") + notConnected);
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblDBVersion2"))->text(), notConnected);
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblApplicationTitle"))->text(),
                  TLanguagesManager::GetSingleton().GetText(QStringLiteral("TfrmAbout.Caption")));
        EXPECT_FALSE(about.findChild<QLabel*>(QStringLiteral("lblDatum2"))->text().isEmpty());
        // The tooltip repeats the full version text, which keeps it readable when the label is too
        // narrow.
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblGUIVersion2"))->toolTip(),
                  about.findChild<QLabel*>(QStringLiteral("lblGUIVersion2"))->text());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&about, &escape);
        EXPECT_FALSE(about.isVisible());
        TVersionInfo::DestroySingleton();
    }
}

TEST(AboutAndDisclaimerTest, DisclaimerReadsTheFileOfTheLanguage) {
    QTemporaryDir folder;
    // The English text starts with the three bytes of the UTF-8 byte order mark. The literal is
    // split after them because a hex escape takes in all hex digits that follow, and the E of
    // "English" is one.
    for (const auto& [name, text] : {std::pair{"Disclaimer_nl.txt", "Nederlandse tekst"},
                                     std::pair{"Disclaimer_uk.txt", "\xEF\xBB\xBF"
                                                                    "English text"}}) {
        // The file object ends with each pass, which closes the file and writes out its contents
        // before a disclaimer reads it.
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Nederlands"), QStringLiteral("Nederlandse tekst")},
        {QStringLiteral("English, UK"), QStringLiteral("English text")}};
    // The expected English text has no byte order mark, so the window must drop it when reading.
    for (const auto& [language, expected] : cases) {
        LanguageFixture languages(language);
        TfrmDisclaimer disclaimer(folder.path());
        disclaimer.show();
        EXPECT_EQ(disclaimer.DisclaimerText(), expected);
        EXPECT_EQ(disclaimer.windowTitle(), QStringLiteral("Disclaimer"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&disclaimer, &escape);
        EXPECT_FALSE(disclaimer.isVisible());
    }
    // Without the file the window shows the message that names the full path, and so does the box.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Disclaimer_nl.txt")));
    // Uses the fixture's default language, which has to be Dutch here: the removed file and the
    // expected message are both the Dutch ones.
    LanguageFixture languages;
    // The list is shared between tests; it is emptied so that exactly one message can be expected
    // below.
    Scripted().Messages.clear();
    TfrmDisclaimer disclaimer(folder.path());
    disclaimer.show();
    const QString message =
        QStringLiteral("Het bestand %1 is niet gevonden.")
            .arg(QDir(folder.path()).absolutePath() + QStringLiteral("/Disclaimer_nl.txt"));
    EXPECT_EQ(disclaimer.DisclaimerText(), message);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages.first().Text, message);
    // The missing file is reported but does not keep the window from opening.
    EXPECT_TRUE(disclaimer.isVisible());
    Scripted().Messages.clear();
}

TEST(MainWindowCloseTest, AClosingWindowWaitsForRunningWork) {
    // Overwrites the remembered path, so that the window does not start on a database left by
    // another test.
    AppSettings::WriteString(AppSettings::KeyDbPath, QString());
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    auto window = StartWindow(folder.path());
    ASSERT_TRUE(window->isVisible());
    // Only sets the state that the window looks at; no real work runs, so the moment at which it
    // ends is in the hands of the test.
    window->Presenter().SetStateQuerying(true);
    // close() returns false when the window refuses the close event, so it has to stay visible for
    // now.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->Presenter().SetStateQuerying(false);
    // close() is not called a second time: the window has to remember the request and act on it
    // when the work ends. That may happen a little later, hence the wait of at most 2 seconds.
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }, 2000));
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}
