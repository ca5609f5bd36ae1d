/*
 * Runs the main window's export command on a temporary copy of the demo database and checks what
 * the user would see and find on disk. SetUp connects the database and fills FArgs with very wide
 * criteria. The tests then queue or leave out an answer for the file dialog through Scripted(),
 * and run the export by way of FindMainAction or RunExportAction. Afterwards they read the
 * recorded dialogs, messages and busy state back from Scripted(), and compare the temporary
 * folder's listing with the files that should be there. The three tests cover a finished export, a
 * cancelled dialog and a target that cannot be written.
 */
#include "ExportAction.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "MainActions.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsStof.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

void CopyDemoDatabase(const QString& aPath);

namespace {

// The export items of the main window on a demo database held by the connection commands.
class ExportActionTest : public TempDirTest {
protected:
    void SetUp() override {
        // The order matters: the database comes from the connection singleton, and both the record
        // set definitions and TdcsStof need that database once it is connected.
        TVersionInfo::CreateSingleton();
        TDACDatabaseConnection::CreateSingleton();
        TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\ExportAction"),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
        TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("Nederlands"));
        const QString path = Path(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        FDB = TDACDatabaseConnection::GetSingleton().DACDatabase();
        FDB->Connect(dtDBXFirebirdEmbedded, path, path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"),
                     false, QString());
        CreateRecordSetDefinitions(FDB->DBType());
        TdcsStof::CreateSingleton(FDB);

        FArgs.Database = FDB;
        // The substance with the fewest values, the lowest id winning a tie, so the export has few
        // rows to write.
        FArgs.StofIDs = {Scalar(QStringLiteral(
            "SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*), STOFID"))};
        // These limits are meant to exclude nothing: the expected count in the first test filters
        // on substance and TYPEBRON only.
        FArgs.BeginJaar = 1900;
        FArgs.EindJaar = 2100;
        FArgs.PutType = 0;
        FArgs.FilterDiepteBegin = 0;
        FArgs.FilterDiepteEnd = 1000;
        FArgs.HasDepthCriterion = false;
        // Every network is chosen, which is why the expected count needs no condition on
        // MEETNETID.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(QStringLiteral("SELECT MEETNETID FROM MEETNET"));
        for (; !query->Eof(); query->Next())
            FArgs.MeetnetIDs.push_back(query->AsLargeInt(0));
        FArgs.MeetnetSelectionText = QStringLiteral("LMG (alle)");
        FArgs.ItemText = QStringLiteral("Meetwaarden");
        FArgs.ItemIndex = 3;
    }
    void TearDown() override {
        // Reverse order of SetUp: TdcsStof was created on the connection's database, so it goes
        // before the connection does.
        TdcsStof::DestroySingleton();
        DestroyRecordSetDefinitions();
        TLanguagesManager::DestroySingleton();
        TDACDatabaseConnection::DestroySingleton();
        TVersionInfo::DestroySingleton();
    }
    // Reads the first column of the first row without testing for Eof, so the query must give at
    // least one row.
    int64_t Scalar(const QString& aSQL) {
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        return query->AsLargeInt(0);
    }
    // Folders are listed too, because the failure test puts a folder where the workbook should go.
    // QDir sorts by name, so the expected lists must be in that order.
    QStringList Files() const {
        return QDir(FTempDir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TDACDatabase* FDB = nullptr;
    TMainActionArgs FArgs;
};

TEST_F(ExportActionTest, TheChosenFileGetsTheWorkbookAndTheCriteriaAndTheCountIsShown) {
    // The answer has no suffix, yet the files expected below are uitvoer.xlsx and uitvoer.txt.
    Scripted().FileAnswers.enqueue(Path(QStringLiteral("uitvoer")));
    // The join with PUTXMEETNET gives a row per network of the well: a value of a well in two
    // networks counts twice.
    const int64_t expected = Scalar(Format(
        "SELECT COUNT(*) FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = W.ANALYSEID JOIN MONSTER M ON "
        "M.MONSTERID = A.MONSTERID JOIN BUIS B ON B.BUISID = M.BUISID JOIN PUT P ON P.PUTID = B.PUTID JOIN "
        "PUTXMEETNET X ON X.PUTID = P.PUTID WHERE W.STOFID = %d AND P.TYPEBRON = 0",
        {static_cast<long long>(FArgs.StofIDs[0])}));
    // Stops the test when an item has no command, before item 3 is called below.
    for (int item = 1; item <= 3; ++item) {
        ASSERT_TRUE(FindMainAction(TActionBox::abExport, item)) << item;
    }
    FindMainAction(TActionBox::abExport, 3)(FArgs);

    ASSERT_EQ(Scripted().FileDialogs.size(), 1);
    const auto& dialog = Scripted().FileDialogs[0];
    EXPECT_TRUE(dialog.Save);
    EXPECT_EQ(dialog.Path, QStringLiteral("Meetwaarden.xlsx"));
    EXPECT_EQ(dialog.Filter, QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*"));
    EXPECT_EQ(dialog.DefaultSuffix, QStringLiteral("xlsx"));
    EXPECT_TRUE(dialog.ConfirmOverwrite);

    const QString workbook = Path(QStringLiteral("uitvoer.xlsx"));
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text,
              QStringLiteral("Er zijn %1 regels geschreven naar %2.").arg(expected).arg(workbook));
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Scripted().Messages[0].Buttons, TMsgDlgButtons(mbOK));
    // Zero means that each start of the busy state was matched by an end.
    EXPECT_EQ(Scripted().BusyDepth, 0);
    EXPECT_GT(Scripted().ProcessEventsCount, 0);
    EXPECT_EQ(Files(), (QStringList{"demo.fdb", "uitvoer.txt", "uitvoer.xlsx"}));
    QFile criteria(Path(QStringLiteral("uitvoer.txt")));
    ASSERT_TRUE(criteria.open(QIODevice::ReadOnly));
    // Compares the beginning only: the line after the version holds the day of the export and
    // differs per run.
    EXPECT_TRUE(
        criteria.readAll().startsWith("Freatica - selectiecriteria van de export\r\nVersie: 4.3.2\r\n"));
}

TEST_F(ExportActionTest, ACancelledDialogStopsSilently) {
    // No file answer is queued here, which the scripted dialog treats as a cancel.
    FArgs.ItemIndex = 1;
    RunExportAction(FArgs);
    EXPECT_EQ(Scripted().FileDialogs.size(), 1);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("demo.fdb")});
}

TEST_F(ExportActionTest, AFailureRaisesWithTheCursorRestoredAndNoFilesLeft) {
    const QString folder = Path(QStringLiteral("map.xlsx"));
    // A folder with the workbook's name cannot be opened as a file, which makes the export fail
    // with a known system message.
    ASSERT_TRUE(QDir().mkdir(folder));
    Scripted().FileAnswers.enqueue(folder);
    FArgs.ItemIndex = 2;
    EXPECT_EQ(ExceptionMessage([&] { RunExportAction(FArgs); }),
              QStringLiteral("Cannot access file \"%1\" from TExportManager.ExportSelection2. "
                             "(SystemMsg=\"Is a directory\")")
                  .arg(folder));
    EXPECT_EQ(Scripted().BusyDepth, 0);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    // Just the folder made by the test is left, so no criteria file map.txt stays behind either.
    EXPECT_EQ(Files(), (QStringList{"demo.fdb", "map.xlsx"}));
}

} // namespace
