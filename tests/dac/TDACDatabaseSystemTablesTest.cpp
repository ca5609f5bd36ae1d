/*
 * Tests what the database class keeps in its own tables, SYSDBINFO for versions and name and
 * SYSTABLES for the highest ID per table, and the maintenance work around them: update scripts,
 * SQL files, backup copies and SQL logging. Each test starts with a new database that holds one
 * empty table. Several of them write rows directly, past the ID counter, to see how the counter
 * catches up. Message boxes are not shown but recorded by the scripted test support, where the
 * tests read them back.
 */
#include "DbTestSupport.h"
#include "TDACDatabase.h"
#include "TLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class TDACSystemTablesTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FPath = CreateDatabase("wells.fdb", {"CREATE TABLE PUT (PUTID BIGINT, CODE VARCHAR(20))"});
        FDb = ConnectDatabase(FPath);
    }
    QString WriteFile(const QString& aName, const QString& aText) {
        QFile file(Path(aName));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns one. The file is opened without text mode, which keeps the line
        // ends as written.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText.toUtf8());
        return Path(aName);
    }
    QString FPath;
    std::unique_ptr<TDACDatabase> FDb;
};

TEST_F(TDACSystemTablesTest, InfoTableIsCreatedAndCompleted) {
    // Without the table the versions read as -1 and the name as empty, and none of these calls
    // throws.
    EXPECT_FALSE(FDb->InquireSysDbInfo());
    EXPECT_EQ(FDb->DBVersion(), -1);
    EXPECT_EQ(FDb->DBVersionData(), -1);
    EXPECT_EQ(FDb->DBName(), "");
    FDb->EnsureSysDbInfo(1, 1, "FREATICA");
    EXPECT_TRUE(FDb->InquireSysDbInfo());
    EXPECT_EQ(FDb->DBVersion(), 1);
    EXPECT_EQ(FDb->DBVersionData(), 1);
    EXPECT_EQ(FDb->DBName(), "FREATICA");

    // A name differing only in case stays; another name is rewritten.
    FDb->ExecuteDirect("UPDATE SYSDBINFO SET DBNAME='Freatica'");
    FDb->EnsureSysDbInfo(1, 1, "FREATICA");
    EXPECT_EQ(FDb->DBName(), "Freatica");
    FDb->EnsureSysDbInfo(1, 1, "OTHER");
    EXPECT_EQ(FDb->DBName(), "OTHER");

    // Exactly one row is required. With two, the inquiry answers false and EnsureSysDbInfo throws
    // instead of choosing one.
    FDb->ExecuteDirect("INSERT INTO SYSDBINFO VALUES (2, 2, 'X')");
    EXPECT_FALSE(FDb->InquireSysDbInfo());
    EXPECT_EQ(
        ExceptionMessage([&] { FDb->EnsureSysDbInfo(1, 1, "FREATICA"); }),
        "TDACDatabase.EnsureSysDbInfo : Expected exactly one record in table SYSDBINFO, found 2 records.");
}

TEST_F(TDACSystemTablesTest, MissingInfoColumnsAreAdded) {
    FDb->ExecuteDirect("CREATE TABLE SYSDBINFO (DBVERSION INTEGER)");
    FDb->ExecuteDirect("INSERT INTO SYSDBINFO VALUES (7)");
    EXPECT_FALSE(FDb->InquireSysDbInfo());
    // Fills in only what is lacking: the stored version 7 wins over the 1 passed here, while the
    // two added columns take 3 and the name.
    FDb->EnsureSysDbInfo(1, 3, "FREATICA");
    EXPECT_EQ(FDb->DBVersion(), 7);
    EXPECT_EQ(FDb->DBVersionData(), 3);
    EXPECT_EQ(FDb->DBName(), "FREATICA");
    EXPECT_TRUE(FDb->InquireSysDbInfo());
}

TEST_F(TDACSystemTablesTest, IdAllocation) {
    // The first ID of an empty table is 0. The next call differs only in letter case and gets 1,
    // so both use the same counter.
    EXPECT_EQ(FDb->GetNewID("put", "PutID"), 0);
    EXPECT_EQ(FDb->GetNewID("PUT", "PUTID"), 1);
    // Reserving ten returns the last ID of the block: 1 + 10 = 11, so the caller owns 2 to 11.
    EXPECT_EQ(FDb->GetNewID("PUT", "PUTID", 10, false), 11);
    EXPECT_EQ(FDb->SingleValueFetch("TABLEID", "SYSTABLES", "TABLENAME='PUT'").toString(), "PUTID");
    // Reset from an empty table: the next ID is 1.
    FDb->ResetHighestID("PUT");
    EXPECT_EQ(FDb->GetNewID("PUT", "PUTID"), 1);
    FDb->ExecuteDirect("INSERT INTO PUT VALUES (40, 'a')");
    // With true the rows themselves are consulted: 40 was inserted past the counter, so the next
    // ID is 41.
    EXPECT_EQ(FDb->GetNewID("PUT", "PUTID", 1, true), 41);
    // Allocating an ID leaves no transaction open.
    EXPECT_FALSE(FDb->InTransaction());

    // A fresh connection finds the table and its row again.
    FDb = ConnectDatabase(FPath);
    EXPECT_EQ(FDb->GetNewID("PUT", "PUTID"), 42);
    EXPECT_THROW(FDb->GetNewID("", "PUTID"), EAssertionFailed);
    EXPECT_THROW(FDb->GetNewID(QString(32, 'A'), "PUTID"), EAssertionFailed);
    // A block has to hold at least one ID; an empty table name and one of 32 characters are
    // refused as well.
    EXPECT_THROW(FDb->GetNewID("PUT", "PUTID", 0, false), EAssertionFailed);
}

TEST_F(TDACSystemTablesTest, UpdateSysTablesRepairsHighestIDs) {
    FDb->ExecuteDirect("CREATE TABLE STOF (STOFID BIGINT)");
    FDb->GetNewID("PUT", "PUTID");
    FDb->GetNewID("STOF", "STOFID");
    // The counter for PUT still stands at 0 when ID 25 arrives. UpdateSysTables lifts it to 25,
    // and the empty table goes to -1, from which the next ID would be 0 again.
    FDb->ExecuteDirect("INSERT INTO PUT VALUES (25, 'a')");
    FDb->UpdateSysTables();
    EXPECT_EQ(FDb->SingleValueFetch("HIGHESTID", "SYSTABLES", "TABLENAME='PUT'").toLongLong(), 25);
    EXPECT_EQ(FDb->SingleValueFetch("HIGHESTID", "SYSTABLES", "TABLENAME='STOF'").toLongLong(), -1);
}

TEST_F(TDACSystemTablesTest, UpdateScriptMarkersCommentsAndVersion) {
    FDb->EnsureSysDbInfo(5, 1, "FREATICA");
    // The column is added by a statement spread over two lines, and the INSERT after the marker
    // can work only once that column exists. The last statement has no marker and must run all the
    // same.
    const QStringList script = {"// adds a column",
                                "ALTER TABLE PUT ADD KWALITEIT",
                                "  INTEGER",
                                "<EXECUTE>",
                                "",
                                "INSERT INTO PUT (PUTID, KWALITEIT) VALUES (1, 3)",
                                "<commit>",
                                "UPDATE PUT SET CODE='last' WHERE PUTID=1"};
    // Returns the new version, 5 + 1 = 6.
    EXPECT_EQ(FDb->SingleVersionUpdate(script, true), 6);
    EXPECT_EQ(FDb->SingleValueFetch("KWALITEIT", "PUT", "PUTID=1").toInt(), 3);
    EXPECT_EQ(FDb->SingleValueFetch("CODE", "PUT", "PUTID=1").toString(), "last");
    EXPECT_GT(Scripted().ProcessEventsCount, 0);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(TDACSystemTablesTest, FailingUpdateScriptShowsTheBoxAndKeepsTheVersion) {
    FDb->EnsureSysDbInfo(5, 1, "FREATICA");
    // The last marker has a space in front and is therefore not recognised. It becomes part of the
    // SQL, joined with one more space, which explains the two spaces in the expected text and why
    // the statement fails.
    const QStringList script = {"INSERT INTO PUT (PUTID) VALUES (9)", "<COMMIT>", "UPDATE PUT SET CODE='x'",
                                " <COMMIT>"};
    // The box comes in addition to the exception, and the text of the exception is repeated inside
    // it.
    const QString message = ExceptionMessage([&] { FDb->SingleVersionUpdate(script, true); });
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Scripted().Messages[0].Text,
              "Database update error !\rReport the following error message to technical support:\r\rSQL= "
              "\"UPDATE PUT SET CODE='x'  <COMMIT>\", Message= \"" +
                  message + "\"");
    EXPECT_EQ(FDb->DBVersion(), 5);
    // The first statement was committed at its marker and stays, although the version remains 5. A
    // script that failed halfway thus meets its own earlier work when it is run again.
    EXPECT_EQ(FDb->CountOfQuery("SELECT * FROM PUT WHERE PUTID=9"), 1);
}

TEST_F(TDACSystemTablesTest, RunSQLFileSkipsCommentsAndRejectsShortLines) {
    const QString good = WriteFile("good.sql", "-- comment\r\n\r\nINSERT INTO PUT VALUES (1, 'a')\r\n   \r\n"
                                               "INSERT INTO PUT VALUES (2, 'b')\r\n");
    FDb->RunSQLFile(good);
    EXPECT_EQ(FDb->CountOfQuery("SELECT * FROM PUT"), 2);

    const QString shortLine = WriteFile("short.sql", "INSERT INTO PUT VALUES (3, 'c')\n ;\n");
    EXPECT_EQ(ExceptionMessage([&] { FDb->RunSQLFile(shortLine); }),
              QString("Syntax error in file \"%1\" while reading line \" ;\"").arg(shortLine));
    // Lines run one at a time: the INSERT before the faulty line has been carried out and is kept,
    // which makes 2 + 1 = 3 rows.
    EXPECT_EQ(FDb->CountOfQuery("SELECT * FROM PUT"), 3);

    // Two dashes mark a comment only at the very start of a line. Indented, the line is sent to
    // the database, which rejects it, and the error ends with the SQL.
    const QString indented = WriteFile("indented.sql", "  -- not a comment here\n");
    EXPECT_TRUE(
        ExceptionMessage([&] { FDb->RunSQLFile(indented); }).endsWith(", SQL=\"  -- not a comment here\""));
    EXPECT_THROW(FDb->RunSQLFile(Path("none.sql")), EAssertionFailed);
}

TEST_F(TDACSystemTablesTest, BackupCopyIsNamedByVersionAndServerTime) {
    FDb->ExecuteDirect("INSERT INTO PUT VALUES (1, 'a')");
    // The connection has to be open again afterwards, whether the copy succeeds or not.
    const QString backup = FDb->CreateDBBackupFile(7);
    EXPECT_TRUE(FDb->Connected());
    // The version is followed by fourteen digits that begin with 20. The path is escaped because
    // it can contain characters with a meaning in a pattern, such as the dot.
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(Path("wells_Backup_v7_")) + "20\\d{12}\\.fdb$")
            .match(backup)
            .hasMatch())
        << backup.toStdString();
    EXPECT_TRUE(QFileInfo::exists(backup));
    auto copy = ConnectDatabase(backup);
    EXPECT_EQ(copy->CountOfQuery("SELECT * FROM PUT"), 1);
    // Closes the connection to the copy before the file is removed below.
    copy.reset();

    // A failing copy still re-opens the connection.
    QDir().mkpath(backup);
    QFile::remove(backup);
    const QString folder = Path("sub");
    QDir().mkpath(folder);
    // The database file has to be released before it can be moved.
    FDb->Disconnect();
    ASSERT_TRUE(QFile::rename(FPath, folder + "/w.fdb"));
    FDb = ConnectDatabase(folder + "/w.fdb");
    // Without write permission on the folder no new file can be made in it, so the backup has to
    // fail while the database itself stays readable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, ignore these permissions. Trying to create a file shows whether
    // the folder really refuses; if not, the expected exception is left out.
    const bool copyRefused = !QFile(folder + "/probe").open(QIODevice::WriteOnly);
    if (copyRefused) {
        EXPECT_THROW(FDb->CreateDBBackupFile(8), Exception);
    }
    // Gives write permission back so that the folder can be used and cleaned up again.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(FDb->Connected());
    EXPECT_EQ(FDb->CountOfQuery("SELECT * FROM PUT"), 1);
}

TEST_F(TDACSystemTablesTest, SqlLoggingWritesEachStatement) {
    TLogging::CreateSingleton();
    // A local object whose destructor removes the logger on each way out, including the early
    // return of a failing ASSERT.
    struct Destroy {
        ~Destroy() { TLogging::DestroySingleton(); }
    } destroy;
    const QString log = Path("sql.log");
    TLogging::SetForcedPathLogFile(log);
    FDb->SetSQLLogging(true);
    FDb->ExecuteDirect("INSERT INTO PUT VALUES (1, 'a')");
    FDb->SingleValueFetch("CODE", "PUT", "PUTID=1");
    // Switched off before the DELETE, so that statement runs but must be absent from the log.
    FDb->SetSQLLogging(false);
    FDb->ExecuteDirect("DELETE FROM PUT");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(" : SQL=INSERT INTO PUT VALUES (1, 'a')"));
    // SingleValueFetch builds its own SELECT and gives the value the alias MVALUE; the log shows
    // the final text of the statement.
    EXPECT_TRUE(text.contains(" : SQL=SELECT CODE AS MVALUE FROM PUT WHERE PUTID=1"));
    EXPECT_FALSE(text.contains("DELETE"));
    EXPECT_FALSE(text.contains("masterkey"));
}

} // namespace
