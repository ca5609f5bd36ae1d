/*
 * Runs TDACDatabase against a real Firebird file built in a temporary folder: connecting,
 * transactions, queries, dialect conversions, error texts, lock files and the updater hook. The
 * fixture creates the file with a single table before a test body starts, and Db() then opens a
 * connection of the wanted type to it. Tests about failing connects build their own TDACDatabase,
 * so they can look at the state it is left in. Many error texts are compared literally, so
 * rewording a message in the class breaks tests here. Some tests change the process-wide current
 * directory or create the lock singleton, and these have to be put back for the tests that follow.
 */
#include "TDACDatabase.h"
#include "DbTestSupport.h"
#include "MissingValues.h"
#include "TFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The constraints are there to be broken: the error tests violate the primary key, the CHECK on
// VAL and the NOT NULL on NAME. VAL, WHEN_ and MEMO accept null, which the tests on missing values
// depend on.
const QString kTable =
    QStringLiteral("CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
                   "VAL DOUBLE PRECISION CHECK (VAL > 0), WHEN_ TIMESTAMP, MEMO BLOB SUB_TYPE TEXT)");

class TDACDatabaseTest : public DbTempDirTest {
protected:
    // GoogleTest builds a new fixture object for each test, so the table starts out empty every
    // time. The path is kept rather than a connection, which leaves a test free to choose the
    // connection type or to connect by hand.
    void SetUp() override { FPath = CreateDatabase("db.fdb", {kTable}); }
    // A further call opens another connection to the same file. The caller owns the result, and
    // the connection goes when the pointer leaves its scope.
    std::unique_ptr<TDACDatabase> Db(TDACServerDBType aType = dtDBXFirebirdEmbedded) {
        return ConnectDatabase(FPath, aType);
    }
    static QString User() { return QString::fromLatin1(TestDbUser); }
    static QString Password() { return QString::fromLatin1(TestDbPassword); }
    QString FPath;
};

TEST_F(TDACDatabaseTest, RelativePathIsStoredInFullAndDisconnectIsIdempotent) {
    const QString previous = QDir::currentPath();
    // The bare name "db.fdb" passed to Connect below can be found only while the current directory
    // is the temporary folder.
    QDir::setCurrent(FTempDir.path());
    TDACDatabase db;
    int closing = 0;
    // The hook must run while the connection still works, hence the check on Connected() inside
    // it. The counter shows whether the second Disconnect fires it again.
    db.SetDBBeforeCloseEvent([&](TDACDatabase& aDB) {
        EXPECT_TRUE(aDB.Connected());
        ++closing;
    });
    db.Connect(dtDBXFirebirdEmbedded, QString(), "db.fdb", User(), Password(), false, QString());
    // Restoring the directory before DBPath() is read proves that the path was made absolute
    // during Connect. If it were resolved on reading, it would now point into the old directory.
    QDir::setCurrent(previous);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.DBPath(), QFileInfo(FPath).absoluteFilePath());
    db.Disconnect();
    db.Disconnect();
    EXPECT_EQ(closing, 1);
    EXPECT_FALSE(db.Connected());
    // The connection type outlives the connection, so it does not tell whether the object is
    // connected. Running a statement does check that, and raises.
    EXPECT_EQ(db.DBType(), dtDBXFirebirdEmbedded);
    EXPECT_EQ(ExceptionMessage([&] { db.ExecuteDirect("DELETE FROM T"); }),
              "TDACDatabase.CheckConnectStatus: Database connection does not exist.");
}

TEST_F(TDACDatabaseTest, BadFilesRaiseAndLeaveTheObjectDisconnected) {
    TDACDatabase db;
    const QString missing = Path("absent.fdb");
    EXPECT_EQ(ExceptionMessage(
                  [&] { db.Connect(dtDBXFirebirdEmbedded, "", missing, User(), Password(), false, ""); }),
              QString("File \"%1\" does not exist").arg(missing));
    EXPECT_FALSE(db.Connected());

    const QString text = Path("text.fdb");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line is 15 bytes long including its newline, so 1000 copies give the 15000 bytes checked
    // below. An unchanged size shows that the failed connect did not truncate or extend a file
    // that is not a database.
    file.write(QByteArray("not a database\n").repeated(1000));
    file.close();
    const QString message =
        ExceptionMessage([&] { db.Connect(dtDBXFirebirdEmbedded, "", text, User(), Password(), false, ""); });
    // Only the start and the end of the message are fixed, because the engine's own text sits
    // between them. The directory named is the current one, not the folder of the file, and the
    // line breaks are bare carriage returns.
    EXPECT_TRUE(message.startsWith(
        QString("Cannot connect with database file \"%1.\"\rCheck directory \"%2\", and for "
                "network connections\rthat RemoteFileOpenAbility")
            .arg(text, QDir::currentPath())))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(", ErrorClass = EFbError)"));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(QFileInfo(text).size(), 15000);

    // Two spaces count as an empty path, and one space counts as an empty password below, so blank
    // input is refused just like an empty string.
    EXPECT_EQ(
        ExceptionMessage([&] { db.Connect(dtDBXFirebirdEmbedded, "", "  ", User(), Password(), false, ""); }),
        "TDACDatabase.Connect: Path is empty");
    EXPECT_EQ(
        ExceptionMessage([&] { db.Connect(dtDBXFirebirdEmbedded, "", FPath, User(), " ", false, ""); }),
        "TDACDatabase.SetDBXFirebirdEmbeddedDB : An empty Password will give problems when the user does not "
        "have admin rights");
    // The FD connection type is used here, and the method named in the message changes with it:
    // each type has its own setup method with its own check on credentials.
    EXPECT_EQ(
        ExceptionMessage([&] { db.Connect(dtFDFirebirdEmbedded, "", FPath, "", Password(), false, ""); }),
        "TDACDatabase.SetFDFirebirdEmbeddedDB : An empty UserName will give problems when the user does not "
        "have admin rights");
    EXPECT_EQ(ExceptionMessage([&] { db.Connect(dtUnknown, "", FPath, User(), Password(), false, ""); }),
              "TDACDatabase.Connect: DBType=Unknown is illegal");
    // PostgreSQL is a known type, so it gets past the "illegal" message given for dtUnknown and
    // fails on platform support instead.
    EXPECT_TRUE(ExceptionMessage([&] {
                    db.Connect(dtDBXPostgreSQL, "host", "db", User(), Password(), false, "");
                }).contains("not available on this platform"));
    EXPECT_FALSE(db.Connected());
}

// A ':' in a folder name makes the engine look for a network server; the message says why instead.
TEST_F(TDACDatabaseTest, ColonInThePathIsNamedInTheMessage) {
    // The folder name needs a file system that allows a colon, as those on Linux do. A valid
    // database is copied into it, so the path is the only thing wrong when the connect fails.
    ASSERT_TRUE(QDir().mkpath(Path("survey:2024")));
    const QString path = Path("survey:2024/db.fdb");
    ASSERT_TRUE(QFile::copy(FPath, path));
    TDACDatabase db;
    const QString message =
        ExceptionMessage([&] { db.Connect(dtDBXFirebirdEmbedded, "", path, User(), Password(), false, ""); });
    EXPECT_TRUE(message.startsWith(QString("Cannot connect with database file \"%1.\"").arg(path)));
    EXPECT_TRUE(
        message.contains(QString("The path \"%1\" contains a ':' in a folder or file name").arg(path)))
        << message.toStdString();
    // The user should not be sent looking for a network problem. The path is part of the message
    // too, so a temporary folder with "host" in its name would make this check fail.
    EXPECT_FALSE(message.contains("host"));
    EXPECT_FALSE(db.Connected());
}

TEST_F(TDACDatabaseTest, ClientFolderIsCheckedAndProcessStateRestored) {
    // The search path and the current directory belong to the whole process, so a connect that
    // left them changed would affect unrelated code. They are compared after a refused client
    // folder, after a successful connect and after a failed one.
    const QByteArray path = qgetenv("PATH");
    const QString current = QDir::currentPath();
    const QString emptyDir = Path("emptyclient");
    // The folder exists but is empty, so the refusal is about the library file inside it and not
    // about the folder.
    QDir().mkpath(emptyDir);
    TDACDatabase db;
    EXPECT_EQ(ExceptionMessage(
                  [&] { db.Connect(dtDBXFirebirdEmbedded, "", FPath, User(), Password(), false, emptyDir); }),
              QString("File \"%1/libfbclient.so\" does not exist").arg(emptyDir));
    EXPECT_EQ(qgetenv("PATH"), path);
    EXPECT_EQ(QDir::currentPath(), current);

    const QString clientDir = Path("Bin");
    QDir().mkpath(clientDir);
    // The link target ties this test to 64-bit x86 Linux with the Firebird client installed in
    // that place. A symbolic link can be made to a missing target, so without the library the test
    // fails at the connect and not here.
    ASSERT_TRUE(QFile::link("/usr/lib/x86_64-linux-gnu/libfbclient.so.2", clientDir + "/libfbclient.so"));
    db.Connect(dtDBXFirebirdEmbedded, "", FPath, User(), Password(), false, clientDir);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Clientdir(), clientDir);
    EXPECT_EQ(qgetenv("PATH"), path);
    EXPECT_EQ(QDir::currentPath(), current);

    // The client library serves as a file that exists but holds no database. The object was still
    // connected at this point, so the check below also shows that a failed reconnect does not keep
    // the previous connection.
    EXPECT_THROW(db.Connect(dtDBXFirebirdEmbedded, "", Path("Bin/libfbclient.so"), User(), Password(), false,
                            clientDir),
                 Exception);
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(qgetenv("PATH"), path);
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST_F(TDACDatabaseTest, NestedTransactionsReachTheEngineOnce) {
    auto db = Db();
    // A second connection has its own view of the data and sees committed rows only. That makes it
    // the witness for what really reached the database.
    std::unique_ptr<TDACDatabase> observer;
    db->CloneConnection(observer);
    const auto visible = [&] { return observer->CountOfQuery("SELECT ID FROM T"); };

    db->StartTransaction();
    // This second start opens no transaction in the engine and only adds a nesting level, which
    // needs its own Commit or Rollback.
    db->StartTransaction();
    EXPECT_EQ(db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (1, 'a')"), 1);
    // This ends the inner level only: the transaction stays open and the observer still counts 0
    // rows. The second Commit, further down, is the one that makes the row visible.
    db->Commit();
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(visible(), 0);
    // Reads inside the transaction see its own work.
    EXPECT_EQ(db->CountOfQuery("SELECT ID FROM T"), 1);
    db->Commit();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(visible(), 1);

    db->StartTransaction();
    db->StartTransaction();
    db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (2, 'b')");
    // A rollback of the inner level does not undo the insert. The outer Commit still stores row 2,
    // and the observer's count goes from 1 to 2, so nested levels cannot be used to undo part of
    // the work.
    db->Rollback();
    EXPECT_TRUE(db->InTransaction());
    db->Commit();
    EXPECT_EQ(visible(), 2);

    db->StartTransaction();
    db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (3, 'c')");
    // With a single level open the rollback does reach the engine: row 3 is gone and the count
    // stays at 2.
    db->Rollback();
    EXPECT_EQ(visible(), 2);
    // No level is open any more, and an unmatched Commit is treated as a programming error instead
    // of being ignored.
    EXPECT_THROW(db->Commit(), EAssertionFailed);
}

TEST_F(TDACDatabaseTest, StatementFailuresCarryTheStatement) {
    auto db = Db();
    const QString sql = "INSERT INTO NOPE VALUES (1)";
    try {
        db->ExecuteDirect(sql);
        FAIL();
    } catch (const EFbError& e) {
        // The engine's text comes first and the statement is added at the end. The part in between
        // is left open, as its wording belongs to the engine.
        EXPECT_TRUE(e.Message().startsWith("Dynamic SQL Error")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(", SQL=\"" + sql + "\""));
    }
    std::unique_ptr<TDACQuery> query;
    // The items of the list are joined with one space to form the statement, as the end of the
    // message shows. A word must therefore not be split over two items.
    const QString listMessage = ExceptionMessage([&] {
        db->OpenQuery(QStringList{"SELECT X", "FROM NOPE"}, query);
    });
    EXPECT_TRUE(listMessage.endsWith(", SQL=\"SELECT X FROM NOPE\"")) << listMessage.toStdString();
    EXPECT_EQ(ExceptionMessage([&] { db->OpenQuery(QStringList{}, query); }),
              "TDACDatabase.OpenQuery: empty SQLList");
    EXPECT_EQ(ExceptionMessage([&] { db->OpenQuery(" ", query); }),
              "TDACDatabase.OpenQuery: SQLString empty");
    EXPECT_EQ(ExceptionMessage([&] { db->CountOfQuery(""); }), "TDACDatabase.CountOfQuery: SQLString empty");
    // An update that matches no rows returns 0 and is not an error. It also shows that the
    // connection still works after the failures above.
    EXPECT_EQ(db->ExecuteDirect("UPDATE T SET NAME='x'"), 0);
}

TEST_F(TDACDatabaseTest, QueriesReadByNameWithNullsAsSentinels) {
    auto db = Db();
    db->ExecuteDirect("INSERT INTO T VALUES (1, 'één', 2.5, '2024-03-05 14:07:09', 'long memo')");
    db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (2, 'x')");
    std::unique_ptr<TDACQuery> query;
    db->OpenQuery(QStringList{"SELECT ID, NAME, VAL, WHEN_, MEMO", "FROM T ORDER BY ID"}, query);
    ASSERT_FALSE(query->Eof());
    // Field names are matched without regard to case, so "id" finds the column ID.
    EXPECT_EQ(query->ValInt64("id"), 1);
    EXPECT_EQ(query->AsString("NAME"), QString::fromUtf8("één"));
    EXPECT_DOUBLE_EQ(query->ValDouble("VAL"), 2.5);
    // A TDateTime counts days, with the time as a fraction: 14:07:09 is 50829 seconds, and 50829 /
    // 86400 is about 0.5883. The tolerance of 1e-9 day is less than a tenth of a millisecond.
    EXPECT_NEAR(query->ValDateTime("WHEN_"), EncodeDate(2024, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0,
                1e-9);
    EXPECT_EQ(query->AsString("MEMO"), "long memo");
    query->Next();
    EXPECT_TRUE(IsMissingDouble(query->ValDouble("VAL")));
    EXPECT_TRUE(IsMissingDateTime(query->ValDateTime("WHEN_")));
    // The missing value follows the reader that is called and not the column: VAL is a double, yet
    // ValInteger gives the integer sentinel for its null.
    EXPECT_EQ(query->ValInteger("VAL"), MissingInteger);
    // A null memo reads as an empty string, so IsNull is needed to tell it from a memo that is
    // really empty.
    EXPECT_EQ(query->AsString("MEMO"), QString());
    EXPECT_TRUE(query->IsNull("MEMO"));
    query->Next();
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(ExceptionMessage([&] { query->FieldByName("NOPE"); }),
              "TDACQuery.FieldByName: Field \"NOPE\" not found");

    // The result is the number of rows the query yields, not a value read from it: of IDs 1 and 2,
    // one is greater than 1.
    EXPECT_EQ(db->CountOfQuery(QStringList{"SELECT * FROM T", "WHERE ID > 1"}), 1);
    EXPECT_EQ(db->CountOfQuery("SELECT * FROM T WHERE ID > 5"), 0);
    EXPECT_TRUE(db->OpenQuery("SELECT * FROM T WHERE ID > 5")->Eof());
}

TEST_F(TDACDatabaseTest, SingleValueFetchForms) {
    auto db = Db();
    db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (7, 'seven')");
    EXPECT_EQ(db->SingleValueFetch("NAME", "T", "ID=7").toString(), "seven");
    // With an empty condition the WHERE part is left out altogether, as the statement in the error
    // text further down confirms.
    EXPECT_EQ(db->SingleValueFetch("COUNT(*)", "T", "").toInt(), 1);
    // Without a default, a null in an existing row comes back as a null variant, while a condition
    // that finds no row raises an exception.
    EXPECT_TRUE(db->SingleValueFetch("VAL", "T", "ID=7").isNull());
    EXPECT_EQ(ExceptionMessage([&] { db->SingleValueFetch("NAME", "T", "ID=8"); }),
              "TDACDatabase.SingleValueFetch: Empty recordset for query \"SELECT NAME AS MVALUE FROM T WHERE "
              "ID=8\".");
    // A default covers both cases: -1 replaces the missing row here, and -2 replaces the null in
    // an existing row on the next line.
    EXPECT_EQ(db->SingleValueFetch("NAME", "T", "ID=8", QVariant(-1)).toInt(), -1);
    EXPECT_EQ(db->SingleValueFetch("VAL", "T", "ID=7", QVariant(-2)).toInt(), -2);
    EXPECT_TRUE(ExceptionMessage([&] {
                    db->SingleValueFetch("NAME", "NOPE", "");
                }).endsWith(", SQL=\"SELECT NAME AS MVALUE FROM NOPE\""));
    // 1/1440 of a day is one minute, which leaves room for the time between the two clock
    // readings.
    EXPECT_NEAR(db->ServerDateTime(), NowDateTime(), 1.0 / 1440);
}

TEST_F(TDACDatabaseTest, DialectConversions) {
    auto db = Db();
    // The second argument asks for quotes around the literal, here and in the date and number
    // conversions below.
    EXPECT_EQ(db->ServerBooleanToStr(true, true), "'Y'");
    EXPECT_EQ(db->ServerBooleanToStr(false, false), "N");
    EXPECT_EQ(db->ServerBoolSize(), 1);
    // Case is ignored but spaces are not trimmed: "y" is true and " Y" is false. A string of
    // blanks is no value at all and raises.
    EXPECT_TRUE(db->ServerStrToBoolean("y"));
    EXPECT_FALSE(db->ServerStrToBoolean(" Y"));
    EXPECT_EQ(ExceptionMessage([&] { db->ServerStrToBoolean(" "); }),
              "TDACDatabase.ServerStrToBoolean: empty string");
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(db->ServerDateTimeToStr(day + (14 * 3600 + 7 * 60 + 9) / 86400.0, false),
              "2024/03/05 14:07:09.000");
    // A value without a time part is written as a date alone, whereas the one above, with a time,
    // is written down to the milliseconds.
    EXPECT_EQ(db->ServerDateTimeToStr(day, true), "'2024/03/05'");
    EXPECT_EQ(db->ServerFloatToStr(0.1, false), "0.1");
    // The number is written with a point, without thousands separators or an exponent, since it
    // has to be read back as SQL.
    EXPECT_EQ(db->ServerFloatToStr(1234567.5, true), "'1234567.5'");
    EXPECT_EQ(db->ServerSQLUpperCase("NAME"), "UPPER(NAME)");
    EXPECT_TRUE(db->StringIndexCaseSensitive());
    EXPECT_TRUE(db->HasFreeSize("T", 10, true));
    EXPECT_EQ(TDACDatabase::QuotedStr("it's"), "'it''s'");
    // The literal texts are what the engine reads back.
    db->ExecuteDirect("INSERT INTO T (ID, NAME, WHEN_) VALUES (1, " + TDACDatabase::QuotedStr("it's") + ", " +
                      db->ServerDateTimeToStr(day + 0.5, true) + ")");
    // Adding 0.5 to the day gives noon, which must come back as 12:00 exactly. The doubled
    // apostrophe in the condition finds the row stored through QuotedStr.
    EXPECT_DOUBLE_EQ(db->SingleValueFetch("WHEN_", "T", "NAME='it''s'").toDateTime().toMSecsSinceEpoch(),
                     QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toMSecsSinceEpoch());
    // An object that was never connected has no dialect to convert for, so even a plain number
    // raises.
    TDACDatabase none;
    EXPECT_EQ(ExceptionMessage([&] { none.ServerFloatToStr(1, false); }),
              "TDACDatabase.CheckConnectStatus : Unknown TDACConnectionType");
    EXPECT_EQ(ExceptionMessage([&] { db->ServerDateTimeToDateStr(day, dtDBXFirebirdEmbedded); }),
              "TDACDatabase.ServerDateTimeToDateStr: Unknown database type.");
    // Asking for the connection object of the other kind raises instead of returning null. The
    // connection was opened with a DBX type, so DBXDatabase() is the accessor that works.
    EXPECT_EQ(ExceptionMessage([&] { db->FDDatabase(); }),
              "TDACDatabase.GetFDDatabase : Unknown TDACConnectionType");
    EXPECT_NE(db->DBXDatabase(), nullptr);
}

TEST_F(TDACDatabaseTest, GetDBErrorClassifiesTheEngineTexts) {
    // GetDBError classifies errors for the FD connection type. With the DBX connection at the end
    // of this test it refuses, so the type given here matters.
    auto db = Db(dtFDFirebirdEmbedded);
    const auto errorOf = [&](const QString& aSQL) {
        try {
            db->ExecuteDirect(aSQL);
        } catch (const Exception& e) {
            return db->GetDBError(e);
        }
        // A statement that unexpectedly succeeds yields a text that matches none of the
        // expectations, so the test fails instead of passing unnoticed.
        return QString("no error");
    };
    db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (1, 'a')");
    // ID 1 was stored just above. The column and the value in the readable message have to be
    // taken from the engine's text, which follows in SystemText.
    const QString unique = errorOf("INSERT INTO T (ID, NAME) VALUES (1, 'b')");
    EXPECT_TRUE(unique.startsWith("A unique constraint is violated. The problematic value is: \"ID\" = 1.\r\r"
                                  "(SystemText=\"violation of PRIMARY or UNIQUE KEY constraint"))
        << unique.toStdString();
    const QString check = errorOf("INSERT INTO T (ID, NAME, VAL) VALUES (2, 'b', -1)");
    EXPECT_TRUE(
        check.startsWith("The check condition \"CHECK (VAL > 0)\" is violated.\r\r(SystemText=\"Operation "
                         "violates CHECK constraint"))
        << check.toStdString();
    // NAME is left out, so a null goes into a NOT NULL column. Here the engine's sentence itself
    // serves as the readable part and is repeated as SystemText.
    const QString missing = errorOf("INSERT INTO T (ID) VALUES (3)");
    EXPECT_TRUE(missing.startsWith("validation error for column \"T\".\"NAME\", value \"*** null ***\""))
        << missing.toStdString();
    EXPECT_TRUE(missing.contains("\r\r(SystemText=\"validation error"));
    // The text alone is enough to recognise this error, whatever the exception class. An
    // unrecognised text, as on the next check, is reported together with its class name.
    EXPECT_EQ(db->GetDBError(Exception("Field NAME must have a value")),
              "Field NAME must have a value\r\r(SystemText=\"Field NAME must have a value\")");
    EXPECT_EQ(db->GetDBError(Exception("boom", "EOther")), "Unexpected error EOther (boom)");

    auto dbx = Db();
    EXPECT_EQ(ExceptionMessage([&] { dbx->GetDBError(Exception("x")); }),
              "TDACDatabase.GetDBError: Unknown DBType");
}

TEST_F(TDACDatabaseTest, LockFileKindsLockTheFileUntilDisconnect) {
    // The singleton has to exist before a connection of a lock-file type is opened.
    TFileLock::CreateSingleton();
    // This guard is declared before the connections, and locals are destroyed in reverse order. A
    // connection that is still open when the test ends therefore finds the lock singleton alive.
    struct Destroy {
        ~Destroy() { TFileLock::DestroySingleton(); }
    } destroy;
    auto db = Db(dtDBXFirebirdEmbeddedLckFile);
    EXPECT_TRUE(TFileLock::GetSingleton().LockedByThisApplication(FPath));
    EXPECT_TRUE(QFileInfo::exists(FPath + ".lck"));
    TDACDatabase second;
    // The lock belongs to the file: a second connect is refused even from the same process and
    // through a different lock-file type.
    EXPECT_EQ(ExceptionMessage([&] {
                  second.Connect(dtFDFirebirdEmbeddedLckFile, "", FPath, User(), Password(), false, "");
              }),
              QString("The database file \"%1\" is currently locked.").arg(FPath));
    std::unique_ptr<TDACDatabase> clone;
    db->CloneConnection(clone);
    // The clone gets the plain type without a lock file. With the type of its source it would meet
    // the refusal shown above, because the file is already locked.
    EXPECT_EQ(clone->DBType(), dtDBXFirebirdEmbedded);
    EXPECT_EQ(clone->ServerBoolTrue(), "Y");
    EXPECT_EQ(ExceptionMessage([&] { db->CloneConnection(clone); }),
              "TDACDatabase.CloneConnection: Target database object is already assigned");
    // Disconnecting the source releases the lock and removes the lock file, although the clone is
    // still connected.
    db->Disconnect();
    EXPECT_FALSE(TFileLock::GetSingleton().LockedByThisApplication(FPath));
    EXPECT_FALSE(QFileInfo::exists(FPath + ".lck"));
}

TEST_F(TDACDatabaseTest, UpdaterHookSeesTheVersionAndCanRefuse) {
    TDACDatabase db;
    // The start value differs from the -1 expected below, so the comparison also proves that the
    // hook was called.
    int seen = -2;
    db.SetDBUpdater([&](TDACDatabase& aDB, int32_t aVersion, bool aForce) {
        seen = aVersion;
        EXPECT_TRUE(aForce);
        EXPECT_TRUE(aDB.Connected());
        // Returning false refuses the database. Connect then ends without an exception but leaves
        // the object disconnected, so a caller with an updater has to check Connected()
        // afterwards.
        return false;
    });
    db.Connect(dtDBXFirebirdEmbedded, "", FPath, User(), Password(), true, "");
    EXPECT_EQ(seen, -1);
    EXPECT_FALSE(db.Connected());
}

TEST_F(TDACDatabaseTest, WrittenFileStaysReadableByIsql) {
    {
        // The inner scope closes the connection before isql opens the file, so the row has to come
        // from what was written to disk.
        auto db = Db();
        db->ExecuteDirect("INSERT INTO T (ID, NAME) VALUES (42, 'isql')");
    }
    EXPECT_TRUE(RunIsql(FPath, "SELECT NAME FROM T WHERE ID = 42;").contains("isql"));
}

} // namespace
