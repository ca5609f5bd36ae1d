/*
 * Opens real database files in the main window and checks what its caption, map and controls then
 * show. One group shares a single window on a copy of the demo database, and the number and
 * coordinate sums of its wells are read beforehand by a separate SQL tool, so the map is compared
 * with figures the program did not work out itself. The other window tests each build their own,
 * for a file elsewhere, a missing or unreadable file, a database without wells and a cleared path.
 * The stored path outlives a window, so it is written before each start and removed afterwards.
 * The last test connects to a database without a window.
 */
#include "TfrmMain_FRT.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "DemoDatabase.h"
#include "MapChartRoutines.h"
#include "TDACDatabase.h"
#include "TMapChartView.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFileInfo>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStatusBar>

#include <memory>

// Turns an exception of the copy into a test failure. FAIL can only be used in a function
// returning void, and it leaves this helper but not the test that called it. The function stands
// outside the unnamed namespace so that other test sources can call it too.
void CopyDemoDatabase(const QString& aPath) {
    try {
        CopyOfDemoDatabase(aPath);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

namespace {

// Takes the key away altogether, which is different from storing an empty path as one of the tests
// below does.
void ForgetDatabase() {
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}

// The whole numbers of the one result row isql-fb prints for aSelect.
std::vector<int64_t> IsqlRow(const QString& aDatabase, const QString& aSelect) {
    const QString output = RunIsql(aDatabase, aSelect + QStringLiteral(";\n"));
    // The tool prints column names, a line of equals signs and then the values; everything after
    // the first such line is kept. From "COUNT SUM", "===== ===", "12 340" this leaves "12 340",
    // which becomes the numbers 12 and 340.
    const QString row = output.section(QRegularExpression(QStringLiteral("=+[ =]*\\n")), 1).trimmed();
    std::vector<int64_t> numbers;
    // A part that is not a whole number counts as 0, and output without a result row gives an
    // empty list. Callers therefore check the size before they index.
    for (const QString& part : row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        numbers.push_back(part.toLongLong());
    return numbers;
}

// Number of line series on the map when no database is open, 50 in all. The well locations come
// after them as one more series.
const qsizetype BackgroundSeriesCount = 28 + 18 + 4;

// One window on a copy of the demo database serves the tests that only look at it; the copy is the
// remembered file.
class MainWindowOnDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Emptied before the start, so that the messages kept below come from this window alone.
        Scripted().Messages.clear();
        ForgetDatabase();
        FFolder = std::make_unique<QTemporaryDir>();
        FillProgramFolder(FFolder->path());
        FDemoPath = QDir(FFolder->path()).filePath(QStringLiteral("Database/Freatica_demo.fdb"));
        CopyDemoDatabase(FDemoPath);
        AppSettings::WriteString(AppSettings::KeyDbPath, FDemoPath);
        // Read by another program before the window holds the file.
        FWells = IsqlRow(FDemoPath, QStringLiteral("SELECT COUNT(*), SUM(X_RD), SUM(Y_RD) FROM PUT "
                                                   "WHERE TYPEBRON IS DISTINCT FROM 1 AND X_RD IS NOT "
                                                   "NULL AND Y_RD IS NOT NULL"));
        FSprings = IsqlRow(FDemoPath, QStringLiteral("SELECT COUNT(*) FROM PUT WHERE TYPEBRON = 1"));
        FWindow = StartWindow(FFolder->path());
        // A copy, because the list is shared and other tests clear it.
        FMessages = Scripted().Messages;
    }
    static void TearDownTestSuite() {
        // The window has to let go of the database before the folder that contains it is removed.
        FWindow.reset();
        FFolder.reset();
        ForgetDatabase();
    }
    TMapChartView& Chart() { return *Control<TMapChartView>(*FWindow, "Chart"); }
    // Gives the series of well locations, which is the last one on the map. The result is null
    // when the map does not have exactly 51 series or when the last one is not a scatter series,
    // so callers check it first.
    QScatterSeries* Meetlocaties() {
        const QList<QAbstractSeries*> series = Chart().chart()->series();
        return series.size() == BackgroundSeriesCount + 1 ? qobject_cast<QScatterSeries*>(series.last())
                                                          : nullptr;
    }

    // Static because each test gets a fixture object of its own, while the folder, the window and
    // the figures are made once.
    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline QString FDemoPath;
    static inline std::unique_ptr<TfrmMain_FRT> FWindow;
    static inline QList<ScriptedPlatformServices::TMessage> FMessages;
    static inline std::vector<int64_t> FWells;
    static inline std::vector<int64_t> FSprings;
};

} // namespace

TEST_F(MainWindowOnDatabaseTest, OpensTheRememberedDatabase) {
    ASSERT_TRUE(FWindow->CanStart());
    EXPECT_TRUE(FMessages.isEmpty()) << (FMessages.isEmpty() ? "" : FMessages.first().Text.toStdString());
    ASSERT_TRUE(FWindow->DBConnected());
    // The window works with the absolute path, so the expected path is made absolute as well.
    const QString path = QFileInfo(FDemoPath).absoluteFilePath();
    EXPECT_EQ(FWindow->DB()->DBPath(), path);
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Freatica - %1 (Last opened)").arg(path));
    // Opened once, it is the file the next start opens.
    EXPECT_EQ(AppSettings::ReadString(AppSettings::KeyDbPath), path);
    EXPECT_EQ(FWindow->DB()->ServerBoolTrue(), QStringLiteral("Y"));
    EXPECT_EQ(FWindow->DB()->ServerBoolFalse(), QStringLiteral("N"));
    // The client folder is the one inside the program folder given to the window, not the one
    // beside the test program.
    EXPECT_EQ(FWindow->DB()->Clientdir(), QDir(FFolder->path()).filePath(QStringLiteral("Bin")));
    // Loading is finished by the time the start returns; no query is still marked as running.
    EXPECT_FALSE(FWindow->StateQuerying());
}

TEST_F(MainWindowOnDatabaseTest, WellLocationsOfTheChosenTypeAreOneClickablePointSeries) {
    // The sizes are asserted because the entries are read by index from here on.
    ASSERT_EQ(FWells.size(), 3u);
    ASSERT_EQ(FSprings.size(), 1u);
    // The demo has springs, so leaving them out is seen.
    ASSERT_GT(FSprings[0], 0);
    ASSERT_GT(FWells[0], 0);

    // The first 50 series are lines, so the point series can only be the one added after them.
    for (qsizetype i = 0; i < BackgroundSeriesCount; ++i)
        EXPECT_NE(qobject_cast<QLineSeries*>(Chart().chart()->series()[i]), nullptr) << i;
    QScatterSeries* series = Meetlocaties();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->objectName(), QStringLiteral("Meetlocaties"));
    EXPECT_EQ(series->name(), QStringLiteral("Meetlocaties"));
    EXPECT_EQ(series->color(), QColor(0xFB, 0xC3, 0xC3));
    EXPECT_EQ(series->markerSize(), MarkerSizeOfPointSize(1));
    EXPECT_EQ(series->pen().style(), Qt::NoPen);
    EXPECT_EQ(SeriesTag(*series), 1);
    // Besides the series itself its legend entry is checked: exactly one marker, and a visible
    // one.
    const QList<QLegendMarker*> markers = Chart().chart()->legend()->markers(series);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_TRUE(markers.first()->isVisible());

    const std::vector<QPointF>& points = SeriesPoints(*series);
    EXPECT_EQ(static_cast<int64_t>(points.size()), FWells[0]);
    int64_t sumX = 0;
    int64_t sumY = 0;
    // Comparing the count and the two sums with those of the database needs no fixed order of the
    // points. A single well that is missing or misplaced changes at least one of the three
    // figures.
    for (const QPointF& point : points) {
        sumX += static_cast<int64_t>(point.x());
        sumY += static_cast<int64_t>(point.y());
    }
    EXPECT_EQ(sumX, FWells[1]);
    EXPECT_EQ(sumY, FWells[2]);
    // The window also keeps the locations as data, one list for each point series, and that list
    // must be as long as the series.
    ASSERT_EQ(FWindow->Meetlocaties().size(), 1u);
    EXPECT_EQ(static_cast<int64_t>(FWindow->Meetlocaties()[0].size()), FWells[0]);
    EXPECT_GT(FWindow->Meetlocaties()[0].front().ID, 0);

    // The map shows the whole country with every well on it.
    EXPECT_TRUE(Chart().VisibleExtent().contains(points.front()));
    EXPECT_FALSE(Chart().IsZoomed());
}

TEST_F(MainWindowOnDatabaseTest, WithADatabaseButNoSubstanceOnlyTheMenusAndTheChooserWork) {
    EXPECT_TRUE(Control<QAction>(*FWindow, "actFileCloseDB")->isEnabled());
    EXPECT_TRUE(Control<QMenuBar>(*FWindow, "ActionMainMenuBar1")->isEnabled());
    EXPECT_TRUE(Control<QWidget>(*FWindow, "pnlTaal")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*FWindow, "btnOpenStofKiezer")->isEnabled());
    for (const char* name :
         {"cbxBeginJaar", "cbxTypeMeetlocatie", "cbxDescriptiveStatistics", "cbxRegistration", "cbxExport"})
        EXPECT_FALSE(Control<QComboBox>(*FWindow, name)->isEnabled()) << name;
    // There are no selections to reset as long as no substance has been chosen.
    EXPECT_FALSE(Control<QPushButton>(*FWindow, "btnResetSelections")->isEnabled());
    // No substance, so no counts: the status bar stays hidden.
    EXPECT_FALSE(Control<QStatusBar>(*FWindow, "sbChart")->isVisible());
}

TEST_F(MainWindowOnDatabaseTest, ClickingAWellLocationGivesItsRoundedPosition) {
    QScatterSeries* series = Meetlocaties();
    ASSERT_NE(series, nullptr);
    QList<QPoint> clicked;
    // The lambda refers to a local list while the window lives on after this test, so the
    // connection has to be cut before the test ends.
    const QMetaObject::Connection connection =
        QObject::connect(FWindow.get(), &TfrmMain_FRT::MeetlocatieClicked,
                         [&](int32_t aX, int32_t aY) { clicked.append(QPoint(aX, aY)); });
    // The signal of the map is emitted directly, without a mouse. The values show that halves go
    // to the even neighbour: 463000.5 becomes 463000 and 463001.5 becomes 463002, where rounding
    // halves up would give 463001 for the first.
    Q_EMIT Chart().SeriesClicked(series, QPointF(155689.4, 463000.5));
    Q_EMIT Chart().SeriesClicked(series, QPointF(155689.6, 463001.5));
    QObject::disconnect(connection);
    EXPECT_EQ(clicked, (QList<QPoint>{QPoint(155689, 463000), QPoint(155690, 463002)}));
}

TEST(MainWindowDatabaseTest, ARememberedFileIsOpenedAndClosedWithTheWindow) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("elsewhere/mine.fdb"));
    // Lies outside the Database folder, so only the stored path can lead the window to it.
    CopyDemoDatabase(path);
    // A demo database beside the program does not take the place of the remembered file.
    CopyDemoDatabase(QDir(folder.path()).filePath(QStringLiteral("Database/Freatica_demo.fdb")));
    AppSettings::WriteString(AppSettings::KeyDbPath, path);
    {
        // The inner block ends the life of the window, so the check after it runs when the file
        // has been released.
        auto window = StartWindow(folder.path());
        EXPECT_TRUE(Scripted().Messages.isEmpty());
        ASSERT_TRUE(window->DBConnected());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Freatica - %1 (Last opened)").arg(path));
        // While the window holds it, the engine keeps the file to this process.
        EXPECT_THROW(RunIsql(path, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")), Exception);
    }
    EXPECT_NO_THROW(RunIsql(path, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")));
    ForgetDatabase();
}

TEST(MainWindowDatabaseTest, AFileThatCannotBeOpenedLeavesTheWindowUsableWithoutDatabase) {
    struct TCase {
        const char* Name;
        QByteArray Content; // empty: no file at all
    };
    // The first case leaves the path pointing at nothing; the second has a file there that holds
    // plain text.
    const TCase cases[] = {{"missing", QByteArray()}, {"not a database", QByteArray("just some text\n")}};
    for (const TCase& c : cases) {
        Scripted().Messages.clear();
        QTemporaryDir folder;
        FillProgramFolder(folder.path());
        const QString path = QDir(folder.path()).filePath(QStringLiteral("broken.fdb"));
        if (!c.Content.isEmpty()) {
            // The file object ends with this block, so the text is on disk before the window tries
            // to open it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.Content);
        }
        AppSettings::WriteString(AppSettings::KeyDbPath, path);
        auto window = StartWindow(folder.path());
        // The connection commands report the file themselves, or offer the choice window (cancelled here).
        for (const ScriptedPlatformServices::TMessage& message : Scripted().Messages)
            EXPECT_TRUE(message.Text.contains(path)) << message.Text.toStdString();
        // Both cases must end in the same state as a start without a database: plain caption,
        // nothing to close, working menus and only the background on the map.
        EXPECT_FALSE(window->DBConnected()) << c.Name;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Freatica")) << c.Name;
        EXPECT_FALSE(window->StateQuerying()) << c.Name;
        EXPECT_FALSE(Control<QAction>(*window, "actFileCloseDB")->isEnabled()) << c.Name;
        EXPECT_TRUE(Control<QMenuBar>(*window, "ActionMainMenuBar1")->isEnabled()) << c.Name;
        EXPECT_EQ(Control<TMapChartView>(*window, "Chart")->chart()->series().size(), BackgroundSeriesCount)
            << c.Name;
    }
    ForgetDatabase();
}

TEST(MainWindowDatabaseTest, ADatabaseWithoutWellsIsOpenButItsMapStaysEmpty) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("new.fdb"));
    QProcess tool;
    // The database is made by the program's own tool, which is expected beside the test program.
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("freatica-dbtool")),
               {QStringLiteral("template"), path});
    // False when the tool could not be started or is not done within 300000 milliseconds, which is
    // five minutes. The exit code has a meaning only after this check.
    ASSERT_TRUE(tool.waitForFinished(300000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    AppSettings::WriteString(AppSettings::KeyDbPath, path);
    auto window = StartWindow(folder.path());
    EXPECT_TRUE(window->DBConnected());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Freatica - %1 (Last opened)").arg(path));
    // A file without wells is no error: it opens without a message and its map shows no locations.
    EXPECT_TRUE(Scripted().Messages.isEmpty())
        << (Scripted().Messages.isEmpty() ? "" : Scripted().Messages.first().Text.toStdString());
    EXPECT_FALSE(window->StateQuerying());
    EXPECT_TRUE(Control<QAction>(*window, "actFileCloseDB")->isEnabled());
    // The point series is added even when it has no points, which gives 51 series; a map without
    // any database has 50.
    ASSERT_EQ(Control<TMapChartView>(*window, "Chart")->chart()->series().size(), BackgroundSeriesCount + 1);
    // One list that is empty, rather than no list at all, so code that reads the first list still
    // finds one.
    EXPECT_EQ(window->Meetlocaties().size(), 1u);
    EXPECT_TRUE(window->Meetlocaties().front().empty());
    ForgetDatabase();
}

TEST(MainWindowDatabaseTest, AClearedRememberedPathStartsWithoutADatabase) {
    QTemporaryDir folder;
    FillProgramFolder(folder.path());
    // Put where the demo database normally lies, to show that the window does not fall back on it
    // when the stored path is empty.
    CopyDemoDatabase(QDir(folder.path()).filePath(QStringLiteral("Database/Freatica_demo.fdb")));
    AppSettings::WriteString(AppSettings::KeyDbPath, QString());
    auto window = StartWindow(folder.path());
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    EXPECT_FALSE(window->DBConnected());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Freatica"));
    EXPECT_EQ(Control<TMapChartView>(*window, "Chart")->chart()->series().size(), BackgroundSeriesCount);
    ForgetDatabase();
}

TEST(ProgramFilesTest, TheClientFolderBesideTheProgramOpensADatabase) {
    const QString clientFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Bin"));
    // Checked first, so that an absent client library is reported as such and not as a failed
    // connection.
    ASSERT_TRUE(QFileInfo::exists(QDir(clientFolder).filePath(QStringLiteral("libfbclient.so"))));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("demo.fdb"));
    CopyDemoDatabase(path);
    TDACDatabase db;
    // Connects without a window or stored path, so the client folder passed last is the one beside
    // the test program.
    db.Connect(dtDBXFirebirdEmbedded, path, path, QStringLiteral("sysdba"), QStringLiteral("masterkey"),
               false, clientFolder);
    ASSERT_TRUE(db.Connected());
    EXPECT_EQ(db.DBName(), QStringLiteral("FREATICA"));
    // Opening through the client folder leaves the process where it was.
    EXPECT_NE(QDir::currentPath(), clientFolder);
}
