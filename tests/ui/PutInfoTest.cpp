/*
 * Checks the window with the details of one well, first on its own and then through a click on the
 * map. The suite makes one copy of the demo database and rewrites a few wells into known cases at
 * positions such as (10, 10); the tests find a case by its position and read the grid back with
 * Column. That database is shared, so tests must leave its rows as they are. Showing the window
 * blocks until it closes, so those tests queue a timer first that reads and closes it. The map
 * test uses a separate copy and the real main window.
 */
#include "DesignSizes.h"
#include "TfrmPutInfo.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "EntityDefinitions.h"
#include "MapChartRoutines.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMapPointLayer.h"
#include "TdcPut.h"
#include "TrsPut.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Formats with the default locale, so that the expected date follows the settings of the machine
// instead of one fixed notation.
QString DateText(int aYear, int aMonth, int aDay) {
    return QLocale().toString(QDate(aYear, aMonth, aDay), QLocale::ShortFormat);
}

// Reads one column from top to bottom, so the index in the result is the grid row. Each cell must
// have an item, since QTableWidget returns null for a cell that was never set.
QStringList Column(const TfrmPutInfo& aWindow, int aColumn) {
    const auto* grid = aWindow.findChild<QTableWidget*>(QStringLiteral("grdPut"));
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.append(grid->item(row, aColumn)->text());
    return texts;
}

// Wells of a demo database copy made into the cases of the well information: at their own positions
// (10, 10), (20, 20), ... with the dates, types, owners and networks each case needs.
class PutInfoTest : public DbTempDirTest {
protected:
    // Runs once for the suite. The definitions need the type of the connected database, so
    // connecting comes first, and the language is set before any window takes its captions from
    // it.
    static void SetUpTestSuite() {
        FFolder = std::make_unique<QTemporaryDir>();
        const QString path = FFolder->filePath(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        FDB = ConnectDatabase(path);
        CreateRecordSetDefinitions(FDB->DBType());
        TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\PutInfo"),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
        TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("English, UK"));

        const std::unique_ptr<TDACQuery> query =
            FDB->OpenQuery(QStringLiteral("SELECT FIRST 8 PUTID FROM PUT WHERE TYPEBRON = 0 ORDER BY PUTID"));
        for (; !query->Eof(); query->Next())
            FWells.push_back(query->ValInt64(0));
        query->Close();
        // The statements below index FWells directly, so the setup stops here if the demo data has
        // fewer ordinary wells. The query sorts by ID, so a lower index also means a lower ID.
        ASSERT_EQ(FWells.size(), 8u);
        // The first well keeps its owner in the statements below, so the code read here stays
        // valid as the expected value.
        FOwnerCode = Text(QStringLiteral("SELECT E.PUTEIGENAARCODE FROM PUT P JOIN PUTEIGENAAR E ON "
                                         "E.PUTEIGENAARID = P.PUTEIGENAARID WHERE P.PUTID = %1")
                              .arg(FWells[0]));
        // The order counts: old memberships are deleted before the new ones are inserted, so the
        // first four wells are in exactly the networks given here. Wells 4 and 5 share position
        // 50, and the one with the lower ID is updated last. Well 6 loses its X coordinate and can
        // no longer be found by position.
        const QStringList statements = {
            // A network code that needs quotes.
            QStringLiteral("UPDATE MEETNET SET MEETNETCODE = 'PMG \"GR\", Noord' WHERE MEETNETID = 13"),
            Well(0, 10,
                 "TYPEBRON = 0, DATUMINRICHTING = '1995-06-15', JAARINRICHTING = 1995, KWALITEITSCODE = 2"),
            Well(1, 20, "DATUMINRICHTING = '1901-01-01', JAARINRICHTING = NULL, KWALITEITSCODE = 0"),
            Well(
                2, 30,
                "TYPEBRON = 1, DATUMINRICHTING = '1900-12-31', JAARINRICHTING = 1900, KWALITEITSCODE = NULL"),
            Well(3, 40,
                 "TYPEBRON = NULL, PUTEIGENAARID = NULL, DATUMINRICHTING = NULL, JAARINRICHTING = NULL"),
            // Two wells at one position: the lower ID is shown.
            Well(5, 50, "CODE = 'SECOND'"),
            Well(4, 50, "CODE = 'FIRST'"),
            QStringLiteral("UPDATE PUT SET X_RD = NULL WHERE PUTID = %1").arg(FWells[6]),
            QStringLiteral("DELETE FROM PUTXMEETNET WHERE PUTID IN (%1, %2, %3, %4)")
                .arg(FWells[0])
                .arg(FWells[1])
                .arg(FWells[2])
                .arg(FWells[3]),
            Membership(1, 0, 13),
            Membership(2, 0, 1),
            Membership(3, 0, 3),
            // Vitens belongs to the water companies' group 4.
            Membership(4, 1, 5),
            Membership(5, 1, 2),
            // The group network itself makes no water-company well.
            Membership(6, 2, 4),
        };
        for (const QString& statement : statements)
            FDB->ExecuteDirect(statement);
    }
    // The connection goes before the temporary directory, because the database file is inside it.
    // These are static members, which would otherwise live until the program ends.
    static void TearDownTestSuite() {
        TLanguagesManager::DestroySingleton();
        DestroyRecordSetDefinitions();
        FDB.reset();
        FFolder.reset();
    }
    // Builds the update that moves a well to (aPosition, aPosition) and applies aSet. The marker
    // %1 occurs twice and one arg call fills both, so position 10 gives X_RD = 10, Y_RD = 10. aSet
    // must not be empty, or the comma before WHERE would break the statement.
    static QString Well(size_t aIndex, int aPosition, const char* aSet) {
        return QStringLiteral("UPDATE PUT SET X_RD = %1, Y_RD = %1, %2 WHERE PUTID = %3")
            .arg(aPosition)
            .arg(QString::fromLatin1(aSet))
            .arg(FWells[aIndex]);
    }
    // Puts a well in a network. Each call in the setup passes its own aID, which gives the row IDs
    // 900001 to 900006.
    static QString Membership(int aID, size_t aWell, int aMeetnetID) {
        return QStringLiteral("INSERT INTO PUTXMEETNET (PUTXMEETNETID, PUTID, MEETNETID) VALUES (%1, %2, %3)")
            .arg(900000 + aID)
            .arg(FWells[aWell])
            .arg(aMeetnetID);
    }
    // Returns the first column of the first row; meant for queries that are known to find one, as
    // there is no check for an empty result.
    static QString Text(const QString& aSQL) {
        const std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        const QString text = query->AsString(0);
        query->Close();
        return text;
    }

    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline std::unique_ptr<TDACDatabase> FDB;
    static inline std::vector<int64_t> FWells;
    static inline QString FOwnerCode;
};

TEST_F(PutInfoTest, TheWindowIsASmallToolWindowWithAGridOfElevenRows) {
    const std::unique_ptr<TfrmPutInfo> window = CreatePutInfo(10, 10, FDB.get());
    EXPECT_EQ(window->objectName(), QStringLiteral("frmPutInfo"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Well details"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    const QSize design = DesignSize(window.get(), QSize(306, 242 + TfrmPutInfo::TimeSeriesButtonHeight));
    EXPECT_GE(window->width(), design.width());
    EXPECT_GE(window->height(), design.height());
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Without a main window that has a substance chosen there is no time series to open.
    const auto* tijdreeks = window->findChild<QPushButton*>(QStringLiteral("btnTijdreeks"));
    ASSERT_NE(tijdreeks, nullptr);
    EXPECT_FALSE(tijdreeks->isEnabled());
    const auto* grid = window->findChild<QTableWidget*>(QStringLiteral("grdPut"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 11);
    EXPECT_EQ(grid->columnCount(), 2);
    EXPECT_GE(grid->columnWidth(0), DesignPixels(grid, 150));
    EXPECT_TRUE(grid->horizontalHeader()->stretchLastSection());
    for (int row = 0; row < 11; ++row)
        EXPECT_GE(grid->rowHeight(row), DesignPixels(grid, 22)) << row;
    EXPECT_FALSE(grid->horizontalHeader()->isVisible() && grid->verticalHeader()->isVisible());
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->styleSheet().contains(QStringLiteral("#f3f3f3")));
    // This order of rows is what the other tests rely on when they index a column: 0 is the code,
    // 6 the owner, 8 and 9 the coordinates.
    EXPECT_EQ(Column(*window, 0),
              (QStringList{"Well code", "TNO code", "Well group", "Type of sampling location",
                           "Date of installation", "Year of installation", "Owner", "Monitoring networks",
                           "X coordinate (RD)", "Y coordinate (RD)", "Quality code"}));
}

TEST_F(PutInfoTest, ValuesFollowTheWellsDataNetworksAndGroup) {
    // One case per well. Position serves as both X and Y, as Well() sets them equal.
    struct TCase {
        const char* Name;
        int Position;
        // Rows 3 to 10.
        QStringList Values;
    };
    // 1901-01-01 is shown as a date but 1900-12-31 gives an empty cell, while the year 1900 itself
    // stays visible. Network 13 was inserted first for the well at 10 and still comes last in its
    // list, so the order of insertion does not decide. The well at 20 hides its coordinates behind
    // stars because network 5 falls under group 4; the one at 30 is in network 4 itself and keeps
    // them. A null type reads as an ordinary well.
    const TCase cases[] = {
        {"a well with quoted network code",
         10,
         {"Well", DateText(1995, 6, 15), "1995", "?", "LMG,BRON-ZL,\"PMG \"\"GR\"\", Noord\"", "10", "10",
          "2"}},
        {"a water-company well", 20, {"Well", DateText(1901, 1, 1), "", "?", "PMG,VITENS", "*", "*", "0"}},
        {"a spring in the group network, installed in 1900",
         30,
         {"Spring", "", "1900", "?", "DWB", "30", "30", ""}},
        {"no type, owner, date or networks", 40, {"Well", "", "", "?", "", "40", "40", "?"}},
    };
    for (const TCase& c : cases) {
        const std::unique_ptr<TfrmPutInfo> window = CreatePutInfo(c.Position, c.Position, FDB.get());
        // Drops the two codes and the group, so index i here is grid row i + 3.
        const QStringList values = Column(*window, 1).mid(3);
        ASSERT_EQ(values.size(), c.Values.size()) << c.Name;
        for (qsizetype i = 0; i < values.size(); ++i) {
            // "?" marks a value the case does not fix; the owners are checked below.
            if (c.Values[i] == QLatin1String("?"))
                continue;
            EXPECT_EQ(values[i], c.Values[i]) << c.Name << ", row " << i + 3;
        }
    }
    EXPECT_EQ(Column(*CreatePutInfo(10, 10, FDB.get()), 1)[6], FOwnerCode);
    // Guards the comparison above, which would also succeed if both texts were empty.
    EXPECT_FALSE(FOwnerCode.isEmpty());
    // The owner's ID is null: an empty cell, where a fetch by ID would refuse the whole window.
    EXPECT_EQ(Column(*CreatePutInfo(40, 40, FDB.get()), 1)[6], QString());
    const QStringList first = Column(*CreatePutInfo(10, 10, FDB.get()), 1);
    EXPECT_EQ(first[0], Text(QStringLiteral("SELECT CODE FROM PUT WHERE PUTID = %1").arg(FWells[0])));
}

// Both wells at (50, 50) match, and FWells[4], named FIRST, has the lower ID.
TEST_F(PutInfoTest, OfTwoWellsAtOnePositionTheLowestIDIsShown) {
    EXPECT_EQ(Column(*CreatePutInfo(50, 50, FDB.get()), 1)[0], QStringLiteral("FIRST"));
}

TEST_F(PutInfoTest, NoWellAtThePositionIsReportedWithoutAWindow) {
    const int windows = static_cast<int>(QApplication::topLevelWidgets().size());
    // X and Y differ on purpose in the call, so the message would betray a swap of the two.
    EXPECT_EQ(ExceptionMessage([&] { ShowPutInfo(11, 12, FDB.get()); }),
              QStringLiteral("TdcPut.LocateByXY : Could not find X_RD=11, Y_RD=12"));
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windows);
}

TEST_F(PutInfoTest, AMissingCoordinateOrQualityCodeIsAnEmptyCell) {
    TdcPut puts(FDB.get());
    // Selected by ID, because a well without an X coordinate cannot be located by position.
    // SetPutInfo is therefore called directly, with an empty owner and no networks.
    puts.SetFilter(QStringLiteral("PUTID=%d"), {FWells[6]});
    puts.Open(omReplace);
    ASSERT_EQ(puts.Count(), 1);
    TfrmPutInfo window;
    window.SetPutInfo(puts.Item(0), QString(), {}, false);
    const QStringList values = Column(window, 1);
    EXPECT_EQ(values[8], QString());
    // Y was left untouched in the database, so one missing coordinate must not blank the other.
    EXPECT_FALSE(values[9].isEmpty());
    EXPECT_THROW(window.SetPutInfo(nullptr, QString(), {}, false), EAssertionFailed);
}

TEST(MeetnetCodesCommaTextTest, CodesWithBlanksCommasOrQuotesAreQuoted) {
    EXPECT_EQ(MeetnetCodesCommaText({}), QString());
    EXPECT_EQ(MeetnetCodesCommaText({"LMG"}), QStringLiteral("LMG"));
    // A hyphen needs no quotes. Inner quotes are doubled inside the outer pair: say "x" becomes
    // "say ""x""".
    EXPECT_EQ(MeetnetCodesCommaText({"LMG", "PMG GR", "A,B", "say \"x\"", "BRON-ZL"}),
              QStringLiteral("LMG,\"PMG GR\",\"A,B\",\"say \"\"x\"\"\",BRON-ZL"));
}

TEST_F(PutInfoTest, ShowingReturnsWhenTheWindowIsClosedAndEveryClickMakesANewWindow) {
    QList<QString> shown;
    for (int click = 0; click < 2; ++click) {
        // The timer must be queued before ShowPutInfo, which does not return while its window is
        // open. It fires in the event loop of the modal window, reads the X coordinate and closes
        // the window, which lets the call return.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TfrmPutInfo*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            shown.append(Column(*window, 1)[8]);
            window->close();
        });
        ShowPutInfo(click == 0 ? 10 : 30, click == 0 ? 10 : 30, FDB.get());
    }
    EXPECT_EQ(shown, (QList<QString>{"10", "30"}));
    // A closed window must also be destroyed; one that was merely hidden would still be among the
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmPutInfo*>(widget), nullptr);
}

} // namespace

namespace {

// Follows the whole path from a mouse click on the map to the filled grid, with a program folder
// and a database copy of its own.
TEST(MapClickTest, ClickingAWellOnTheMapShowsThatWell) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString demo = QDir(folder.path()).filePath(QStringLiteral("Database/Freatica_demo.fdb"));
    CopyDemoDatabase(demo);
    // The connection commands open the remembered file.
    AppSettings::WriteString(AppSettings::KeyDbPath, demo);
    auto window = StartWindow(folder.path());
    ASSERT_TRUE(window->DBConnected());
    // The window leaves the entity definitions to the database's opening.
    const bool ownDefinitions = !TrsdPut::Created();
    if (ownDefinitions)
        CreateRecordSetDefinitions(window->DB()->DBType());

    auto* chart = Control<TMapChartView>(*window, "Chart");
    // Takes the last series of the chart as the wells; the cast gives null if that is not a
    // scatter series.
    auto* wells = qobject_cast<QScatterSeries*>(chart->chart()->series().last());
    ASSERT_NE(wells, nullptr);
    ASSERT_FALSE(SeriesPoints(*wells).empty());
    const QPointF well = SeriesPoints(*wells)[SeriesPoints(*wells).size() / 2];
    // PositionOf gives the place of the point within the chart item, mapToScene turns that into
    // scene coordinates and mapFromScene into a whole pixel of the viewport, which is what a mouse
    // event needs.
    const QPoint at = chart->mapFromScene(chart->chart()->mapToScene(PointLayerOf(*wells)->PositionOf(well)));

    // Several wells can share a position, so the expected code is taken from the lowest ID, the
    // same choice the window makes.
    const std::unique_ptr<TDACQuery> query = window->DB()->OpenQuery(
        QStringLiteral("SELECT FIRST 1 CODE FROM PUT WHERE X_RD = %1 AND Y_RD = %2 ORDER BY PUTID")
            .arg(well.x())
            .arg(well.y()));
    const QString code = query->AsString(0);
    query->Close();

    QStringList shown;
    // Queued before the click, since the click opens a modal window and sendEvent returns only
    // after it has closed. If no such window is active, shown stays empty and the size check below
    // fails.
    QTimer::singleShot(0, [&] {
        if (auto* info = qobject_cast<TfrmPutInfo*>(QApplication::activeModalWidget())) {
            shown = Column(*info, 1);
            info->close();
        }
    });
    // A click is a press and a release at the same pixel. The button still counts as held during
    // the press and no longer during the release. The events go to the viewport, where a graphics
    // view receives its mouse input.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, chart->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart->viewport(), &event);
    }
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[0], code);
    // Either form is right, as the chosen well may belong to a water company and then has its
    // coordinates hidden.
    EXPECT_TRUE(shown[8] == QStringLiteral("*") || shown[8] == QString::number(well.x()))
        << shown[8].toStdString();
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    if (ownDefinitions)
        DestroyRecordSetDefinitions();
    window.reset();
    // The setting would otherwise keep pointing to a database in the temporary folder, which is
    // deleted when the test returns.
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}

} // namespace
