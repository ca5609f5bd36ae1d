/*
 * Runs the saver against a Firebird database created for each test, and checks the text of the
 * bulk files for Firebird, Oracle and PostgreSQL without loading the latter two. Values are
 * collected as pairs of old and new content, after which an insert, update or key check turns them
 * into one statement and empties the collection. In bulk mode an insert writes a row to a file
 * instead, and the rows reach the table only when bulk mode is switched off. The last test follows
 * the same route through a list, where new items go to the file and edited ones are updated
 * directly. Tests on the fixture must call Connect before they create a saver or read a value.
 */
#include "DACBulkFiles.h"
#include "FileUtils.h"
#include "SpecialPathUtils.h"
#include "TDACDatabaseClassTestEntities.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// PUT serves the ordinary statements, DOC the memo and binary columns that need parameters, and
// MEETING has a column for every kind of value that AddMeetingRow writes.
const QStringList SaverSchema = {
    TestPutSchema[0],
    "CREATE TABLE DOC (DOCID BIGINT NOT NULL PRIMARY KEY, TITEL VARCHAR(20), NOTE BLOB SUB_TYPE TEXT, DATA "
    "BLOB SUB_TYPE "
    "BINARY, "
    "FLAG VARCHAR(1))",
    "CREATE TABLE MEETING (MEETINGID BIGINT NOT NULL PRIMARY KEY, N INTEGER, BIG BIGINT, V DOUBLE PRECISION, "
    "NAAM VARCHAR(20), DATUM TIMESTAMP, OK VARCHAR(1))"};

// SetUp only creates the database file; FDB stays empty until Connect. Savers and lists receive a
// raw pointer to it, while the fixture keeps ownership and outlives them because they are locals
// of the test body.
class TDACSaverTest : public DbTempDirTest {
protected:
    void SetUp() override { FPath = CreateDatabase(QStringLiteral("saver.fdb"), SaverSchema); }
    // Bulk loading reads external files, which the engine allows only in the temporary folder and only
    // on connections that ask for it.
    void Connect(TDACServerDBType aType = dtDBXFirebirdEmbedded, bool aBulkLoading = false) {
        FDB = std::make_unique<TDACDatabase>();
        // Has to come before Connect, so that the connection is opened with these settings.
        if (aBulkLoading)
            FDB->SetConnectionConfig(FireBirdBulkLoadConfig());
        FDB->Connect(aType, QString(), FPath, TestDbUser, TestDbPassword, false, QString());
        // Booleans are stored as text, so the checks on FLAG and OK expect Y for true.
        FDB->SetServerBoolTrue("Y");
        FDB->SetServerBoolFalse("N");
    }
    // Reads through the same connection as the saver, so it also sees rows of a transaction that
    // is still open. An empty condition covers the whole table.
    QVariant Value(const QString& aField, const QString& aTable, const QString& aWhere) {
        return FDB->SingleValueFetch(aField, aTable, aWhere);
    }
    // The old value is passed first and is the missing marker for each column, as befits a new
    // row. A missing new value is therefore equal to the old one, yet an insert still has to write
    // it.
    void AddPut(TDACSaver& aSaver, const QString& aCode, int32_t aTypeBron, double aX, TDateTime aDatum) {
        aSaver.AddValueAsString("CODE", 10, QString(), aCode);
        aSaver.AddValueAsInteger("TYPEBRON", MissingInteger, aTypeBron);
        aSaver.AddValueAsDouble("X_RD", MissingDouble, aX);
        aSaver.AddValueAsDateTime("DATUM", MissingDateTime, aDatum);
    }
    QString FPath;
    std::unique_ptr<TDACDatabase> FDB;
};

TEST_F(TDACSaverTest, InsertWritesEveryValueAndNullForMissingOnes) {
    Connect();
    TDACSaver saver(FDB.get());
    // The quote inside A'1 checks that text is escaped in the statement and comes back unchanged.
    AddPut(saver, "A'1", 1, 12.5, EncodeDate(2024, 3, 5));
    saver.InsertWithID("PUT", "PUTID", "1");
    // A successful insert empties the collection, so the same saver can take the next row at once.
    EXPECT_FALSE(saver.PendingUpdates());
    AddPut(saver, QString(), MissingInteger, MissingDouble, MissingDateTime);
    saver.InsertWithID("PUT", "PUTID", "2");

    EXPECT_EQ(Value("CODE", "PUT", "PUTID=1").toString(), "A'1");
    EXPECT_EQ(Value("X_RD", "PUT", "PUTID=1").toDouble(), 12.5);
    // One count covers all columns. An empty string is stored as an empty string, whereas the
    // missing number and date markers become NULL.
    EXPECT_EQ(Value("COUNT(*)", "PUT",
                    "PUTID=2 AND CODE='' AND TYPEBRON IS NULL AND X_RD IS NULL AND DATUM IS NULL")
                  .toInt(),
              1);

    // The key is collected like any other value here, since InsertWithoutID takes no key name or
    // value of its own.
    saver.AddValueAsString("PUTID", 10, QString(), "3");
    saver.AddValueAsString("CODE", 10, QString(), "C");
    saver.InsertWithoutID("PUT");
    EXPECT_EQ(Value("CODE", "PUT", "PUTID=3").toString(), "C");
}

// Whether a value changed is decided from the pair that is passed in, not from the stored row. The
// pair 5, 5 counts as unchanged although the row holds 0.
TEST_F(TDACSaverTest, UpdateSendsOnlyTheChangedValues) {
    Connect();
    FDB->ExecuteDirect("INSERT INTO PUT (PUTID, CODE, TYPEBRON) VALUES (1, 'A', 0)");
    TDACSaver saver(FDB.get());
    saver.AddValueAsString("CODE", 10, "A", "B");
    saver.AddValueAsInteger("TYPEBRON", 5, 5); // unchanged: not sent, so the stored 0 stays
    saver.Update("PUT", "PUTID", "1");
    EXPECT_EQ(Value("CODE || '/' || TYPEBRON", "PUT", "PUTID=1").toString(), "B/0");

    // Nothing changed: nothing is sent, so even a missing row goes unnoticed.
    saver.AddValueAsString("CODE", 10, "B", "B");
    EXPECT_NO_THROW(saver.Update("PUT", "PUTID", "99"));
    EXPECT_FALSE(saver.PendingUpdates());

    // As soon as something is sent, exactly one row must be affected. A key that matches nothing
    // raises an error that includes the full statement.
    saver.AddValueAsString("CODE", 10, "B", "C");
    EXPECT_EQ(ExceptionMessage([&] { saver.Update("PUT", "PUTID", "99"); }),
              "Internal error, expected 1 affected record, but found 0., SQL=\"UPDATE PUT SET CODE='C' WHERE "
              "PUTID=99\"");
}

TEST_F(TDACSaverTest, UpdateOfAnEditedItemWhoseRowIsGone) {
    Connect();
    FDB->ExecuteDirect("INSERT INTO PUT (PUTID, CODE, TYPEBRON) VALUES (1, 'A', 0)");
    TdcTestPut list(FDB.get());
    // The row must be read before it is deleted below, so that the list still holds an item for a
    // key that no longer exists.
    list.Open(omReplace);
    list.Item(0)->SetCode("B");
    FDB->ExecuteDirect("DELETE FROM PUT");
    EXPECT_EQ(ExceptionMessage([&] { list.Save(0); }),
              "Internal error, expected 1 affected record, but found 0., SQL=\"UPDATE PUT SET CODE='B' WHERE "
              "PUTID=1\"");
    // A failed save leaves the item marked as edited, so the change is not mistaken for a stored
    // one.
    EXPECT_EQ(list.Item(0)->ItemState(), isEdited);
    // Drops the edit that the failed save left pending.
    list.CancelChanges();
}

TEST_F(TDACSaverTest, DeleteAndItsChecks) {
    Connect();
    FDB->ExecuteDirect("INSERT INTO PUT (PUTID, CODE) VALUES (1, 'A')");
    TDACSaver saver(FDB.get());
    saver.AddValueAsString("CODE", 10, "A", "A");
    // Delete refuses to run while values are collected, even if the pair is unchanged. The row is
    // still there afterwards, as the successful delete after Clear shows.
    EXPECT_THROW(saver.Delete("PUT", "PUTID", "1"), EAssertionFailed);
    saver.Clear();
    saver.Delete("PUT", "PUTID", "1");
    EXPECT_EQ(Value("COUNT(*)", "PUT", "").toInt(), 0);
    EXPECT_EQ(
        ExceptionMessage([&] { saver.Delete("PUT", "PUTID", "1"); }),
        "Internal error, expected 1 affected record, but found 0., SQL=\"DELETE FROM PUT WHERE PUTID=1\"");
    // A blank table name and an insert without values are caught by assertions, before an engine
    // error could arise.
    EXPECT_THROW(saver.Delete(" ", "PUTID", "1"), EAssertionFailed);
    EXPECT_THROW(saver.InsertWithID("PUT", "PUTID", "1"), EAssertionFailed); // no values
}

// The row is visible inside the transaction and gone after the rollback, which proves that the
// saver does not commit on its own when a transaction is already open.
TEST_F(TDACSaverTest, StatementsJoinTheOpenTransaction) {
    Connect();
    FDB->StartTransaction();
    TDACSaver saver(FDB.get());
    saver.AddValueAsString("CODE", 10, QString(), "T");
    saver.InsertWithID("PUT", "PUTID", "1");
    EXPECT_EQ(Value("COUNT(*)", "PUT", "").toInt(), 1);
    FDB->Rollback();
    EXPECT_EQ(Value("COUNT(*)", "PUT", "").toInt(), 0);
}

TEST_F(TDACSaverTest, EngineFailuresCarryTheStatement) {
    Connect();
    TDACSaver saver(FDB.get());
    saver.AddValueAsInteger("NOSUCHCOLUMN", 0, 1);
    const QString message = ExceptionMessage([&] { saver.InsertWithID("PUT", "PUTID", "1"); });
    // The engine words the first part of the message, so only the column name is looked for there.
    // The suffix is the saver's own and is compared exactly, with the key as the first column.
    EXPECT_TRUE(message.contains("NOSUCHCOLUMN")) << qPrintable(message);
    EXPECT_TRUE(message.endsWith(", SQL=\"INSERT INTO PUT (PUTID,NOSUCHCOLUMN) VALUES(1,1)\""))
        << qPrintable(message);
}

TEST_F(TDACSaverTest, MemoAndBlobValuesTravelAsParameters) {
    Connect();
    // The text has 50 characters and is repeated to 25,000. It contains quotes, a colon followed
    // by a word, a non-ASCII character and line ends, each of which could be damaged if the text
    // became part of the statement.
    const QString note = QString("Opmerking: 'vrij' tekst met :dubbelepunt en µg/L\r\n").repeated(500);
    // 70,000 bytes is more than a 16-bit length can express. Multiplying by 7 and keeping the low
    // byte runs through all 256 values, zero included, so truncation at a zero byte or a text
    // conversion would show.
    QByteArray data(70000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    TDACSaver saver(FDB.get());
    // The same statement has real parameters called NOTE and DATA, so this text would be replaced
    // if names inside quotes were recognised.
    saver.AddValueAsString("TITEL", 20, QString(), ":NOTE :DATA"); // literal text, not parameters
    saver.AddValueAsMemo("NOTE", QString(), note);
    saver.AddValueAsBlob("DATA", QByteArray(), data);
    saver.AddValueAsBoolean("FLAG", false, true);
    saver.InsertWithID("DOC", "DOCID", "1");
    EXPECT_EQ(Value("NOTE", "DOC", "DOCID=1").toString(), note);
    EXPECT_EQ(Value("DATA", "DOC", "DOCID=1").toByteArray(), data);
    EXPECT_EQ(Value("FLAG", "DOC", "DOCID=1").toString(), "Y");
    EXPECT_EQ(Value("TITEL", "DOC", "DOCID=1").toString(), ":NOTE :DATA");

    // Only the changed memo is sent; the unchanged blob keeps its content.
    saver.AddValueAsMemo("NOTE", note, "kort");
    saver.AddValueAsBlob("DATA", data, data);
    saver.Update("DOC", "DOCID", "1");
    EXPECT_EQ(Value("NOTE", "DOC", "DOCID=1").toString(), "kort");
    EXPECT_EQ(Value("DATA", "DOC", "DOCID=1").toByteArray(), data);

    // The changed blob appears in the error as :DATA, so the message shows the placeholder and not
    // the content. The unchanged memo is absent from the statement.
    saver.AddValueAsBlob("DATA", data, QByteArray("x"));
    saver.AddValueAsMemo("NOTE", "kort", "kort");
    EXPECT_EQ(ExceptionMessage([&] { saver.Update("DOC", "DOCID", "2"); }),
              "Internal error, expected 1 affected record, but found 0., SQL=\"UPDATE DOC SET DATA=:DATA "
              "WHERE DOCID=2\"");
}

// The result is false when a row matches all collected values, meaning that the key is taken. Each
// completed check empties the collection, so the values are added again before the next one.
TEST_F(TDACSaverTest, PrimaryKeyOKCountsRowsWithTheCollectedValues) {
    Connect();
    FDB->ExecuteDirect("INSERT INTO PUT (PUTID, CODE, TYPEBRON) VALUES (1, 'Abc', 0)");
    TDACSaver saver(FDB.get());
    saver.AddValueAsString("CODE", 10, QString(), "Abc");
    saver.AddValueAsInteger("TYPEBRON", MissingInteger, 0);
    EXPECT_FALSE(saver.PrimaryKeyOK("PUT", isInserted, false));
    EXPECT_FALSE(saver.PendingUpdates());
    // The last argument selects a comparison that ignores case: aBC then matches the stored Abc,
    // while the exact comparison further down finds nothing.
    saver.AddValueAsString("CODE", 10, QString(), "aBC");
    EXPECT_FALSE(saver.PrimaryKeyOK("PUT", isInserted, true)); // UPPER(CODE)='ABC'
    saver.AddValueAsString("CODE", 10, QString(), "aBC");
    EXPECT_TRUE(saver.PrimaryKeyOK("PUT", isInserted, false));
    // An edited item with an unchanged key would find its own row and be reported as a duplicate,
    // so the check is skipped.
    saver.AddValueAsString("CODE", 10, "Abc", "Abc");
    EXPECT_TRUE(saver.PrimaryKeyOK("PUT", isEdited, false)); // nothing changed: not checked
    saver.AddValueAsString("CODE", 10, "Abc", "X");
    // Only inserted and edited items can be checked here; a browse state is refused by an
    // assertion.
    EXPECT_THROW(saver.PrimaryKeyOK("PUT", isBrowse, false), EAssertionFailed);
}

TEST_F(TDACSaverTest, KindsWithoutABulkLoaderStayOutOfBulkMode) {
    Connect(dtFDFirebirdEmbedded);
    TDACSaver saver(FDB.get());
    // The request is ignored without an error for this connection type. Callers must ask
    // BulkInserts to learn whether bulk mode is really on.
    saver.SetBulkInserts(true);
    EXPECT_FALSE(saver.BulkInserts());
    // The statements belong to the other connection family.
    saver.AddValueAsString("CODE", 10, QString(), "A");
    EXPECT_TRUE(ExceptionMessage([&] {
                    saver.InsertWithID("PUT", "PUTID", "1");
                }).startsWith("TDACDatabase.GetDBXDatabase : Unknown TDACConnectionType"));
    EXPECT_EQ(ExceptionMessage([&] { saver.AddValueAsMemo("NOTE", QString(), "x"); }),
              "TDACSaver.AddValueAsMemo: DBType not supported");
}

TEST_F(TDACSaverTest, BulkModeWithoutRowsLoadsNothing) {
    Connect();
    TDACSaver saver(FDB.get());
    saver.SetBulkInserts(true);
    EXPECT_TRUE(saver.BulkInserts());
    // Memo values are refused in bulk mode.
    EXPECT_THROW(saver.AddValueAsMemo("NOTE", QString(), "x"), EAssertionFailed);
    // This connection was opened without the bulk settings, so an attempted load would throw here.
    // With no rows written there is nothing to load, and no file path remains.
    saver.SetBulkInserts(false);
    EXPECT_FALSE(saver.BulkInserts());
    EXPECT_TRUE(saver.BulkFilePath().isEmpty());
}

// A missing number or date is refused when the value is added, before any row is written. Empty
// strings are accepted, as AddMeetingRow uses them.
TEST_F(TDACSaverTest, BulkRowsRefuseMissingValues) {
    Connect();
    TDACSaver saver(FDB.get());
    saver.SetBulkInserts(true);
    EXPECT_EQ(ExceptionMessage([&] { saver.AddValueAsDouble("V", 0, MissingDouble); }),
              "TDACSaver.AddValueAsDouble: Missing values with bulk loading not supported yet");
    EXPECT_EQ(ExceptionMessage([&] { saver.AddValueAsInteger("N", 0, MissingInteger); }),
              "TDACSaver.AddValueAsInteger: Missing values with bulk loading not supported yet");
    EXPECT_EQ(ExceptionMessage([&] { saver.AddValueAsDateTime("DATUM", 0, MissingDateTime); }),
              "TDACSaver.AddValueAsDateTime: Missing values with bulk loading not supported yet");
    // With a value collected, the refusal below concerns InsertWithoutID itself and not an empty
    // row.
    saver.AddValueAsInteger("N", 0, 1);
    EXPECT_EQ(ExceptionMessage([&] { saver.InsertWithoutID("MEETING"); }),
              "TDACSaver.InsertWithoutID: not yet implemented");
}

// One row of every bulk kind of value.
void AddMeetingRow(TDACSaver& aSaver, int aRow) {
    // Row 0 gets 42 instead of 0, which makes it recognisable in the sum of N.
    aSaver.AddValueAsInteger("N", MissingInteger, aRow == 0 ? 42 : aRow);
    // Ten billion does not fit in 32 bits, so this column shows whether the wide integer path is
    // used.
    aSaver.AddValueAsInteger("BIG", MissingInt64, int64_t{10000000000} + aRow);
    // Eighths are exact in binary, so row 10 gives exactly -1.75 and text conversion is the only
    // possible source of a difference.
    aSaver.AddValueAsDouble("V", MissingDouble, aRow / 8.0 - 3.0);
    // Odd rows hold a character that takes two bytes in UTF-8, and even rows are empty.
    aSaver.AddValueAsString("NAAM", 20, QString(), aRow % 2 ? QString("µg put %1").arg(aRow) : QString());
    // Quarter days give midnight, 06:00 and 12:00 in turn, so the time part has to survive as
    // well.
    aSaver.AddValueAsDateTime("DATUM", MissingDateTime, EncodeDate(2024, 3, 5) + (aRow % 3) * 0.25);
    aSaver.AddValueAsBoolean("OK", false, aRow % 2 == 1);
}

TEST_F(TDACSaverTest, FireBirdBulkLoadArrivesComplete) {
    Connect(dtDBXFirebirdEmbedded, true);
    TDACSaver saver(FDB.get());
    saver.SetBulkInserts(true);
    constexpr int rows = 3000;
    for (int row = 0; row < rows; ++row) {
        AddMeetingRow(saver, row);
        // Keys start at 1 while rows start at 0: key 11 is row 10 and key 12 is row 11.
        saver.InsertWithID("MEETING", "MEETINGID", QString::number(row + 1));
    }
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "").toInt(), 0); // nothing loaded yet
    // Kept while bulk mode is on, because the checks after the load need the names of files that
    // should be gone by then.
    const QString bulkPath = saver.BulkFilePath();
    EXPECT_TRUE(QFileInfo(bulkPath).fileName().startsWith("tblMEETING_"));
    EXPECT_TRUE(bulkPath.endsWith("_fb.ff"));
    EXPECT_EQ(QFileInfo(bulkPath).absolutePath() + "/", GetTmpDir());
    // Cuts off the three characters of .ff, so a name ending in _fb.ff has its script next to it
    // as _fb.sql.
    const QString sqlPath = bulkPath.left(bulkPath.size() - 3) + ".sql";
    ASSERT_TRUE(QFile::exists(sqlPath));

    // Switching off performs the load, then removes both files.
    saver.SetBulkInserts(false);
    EXPECT_FALSE(saver.BulkInserts());
    EXPECT_FALSE(QFile::exists(bulkPath));
    EXPECT_FALSE(QFile::exists(sqlPath));
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "").toInt(), rows);
    // The rows 1 to 2999 add up to 4,498,500, and row 0 adds its 42.
    EXPECT_EQ(Value("SUM(N)", "MEETING", "").toLongLong(), 42 + (rows - 1) * rows / 2);
    EXPECT_EQ(Value("SUM(BIG - 10000000000)", "MEETING", "").toLongLong(), (rows - 1) * rows / 2);
    EXPECT_DOUBLE_EQ(Value("V", "MEETING", "MEETINGID=11").toDouble(), 10 / 8.0 - 3.0);
    EXPECT_EQ(Value("NAAM", "MEETING", "MEETINGID=12").toString(), "µg put 11");
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "NAAM=''").toInt(), rows / 2);
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "OK='Y'").toInt(), rows / 2);
    // Noon occurs where the row number leaves 2 after division by 3, which is 1000 of the 3000
    // rows.
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "DATUM='2024-03-05 12:00:00'").toInt(), rows / 3);
    // No external table is left behind.
    EXPECT_EQ(Value("COUNT(*)", "RDB$RELATIONS", "RDB$EXTERNAL_FILE IS NOT NULL").toInt(), 0);
}

TEST_F(TDACSaverTest, FireBirdBulkLoadRefusedByTheEngineCleansUp) {
    Connect(); // this connection does not allow external files
    TDACSaver saver(FDB.get());
    saver.SetBulkInserts(true);
    AddMeetingRow(saver, 1);
    saver.InsertWithID("MEETING", "MEETINGID", "1");
    const QString bulkPath = saver.BulkFilePath();
    // The load happens in this call, so this is where the engine's refusal surfaces. Bulk mode
    // must end all the same, without files, an external table or rows left behind.
    const QString message = ExceptionMessage([&] { saver.SetBulkInserts(false); });
    EXPECT_TRUE(
        message.startsWith("Could not insert records, firebird.conf file may not be configured properly, "
                           "must have ExternalFileAccess = Full. (Exception="))
        << qPrintable(message);
    EXPECT_FALSE(saver.BulkInserts());
    EXPECT_FALSE(QFile::exists(bulkPath));
    EXPECT_FALSE(QFile::exists(bulkPath.left(bulkPath.size() - 3) + ".sql"));
    EXPECT_EQ(Value("COUNT(*)", "RDB$RELATIONS", "RDB$EXTERNAL_FILE IS NOT NULL").toInt(), 0);
    EXPECT_EQ(Value("COUNT(*)", "MEETING", "").toInt(), 0);
}

TEST_F(TDACSaverTest, FireBirdBulkFileLayout) {
    Connect();
    TDACSaver saver(FDB.get());
    saver.SetBulkInserts(true);
    AddMeetingRow(saver, 0);
    saver.InsertWithID("MEETING", "MEETINGID", "7");
    // A value is collected first, so that the assertion is about the different table and not about
    // an empty row. The refused insert leaves that value behind, hence the Clear.
    saver.AddValueAsInteger("N", 0, 1);
    EXPECT_THROW(saver.InsertWithID("PUT", "PUTID", "8"), EAssertionFailed); // one table per bulk file
    saver.Clear();

    const QString bulkPath = saver.BulkFilePath();
    const QString sqlPath = bulkPath.left(bulkPath.size() - 3) + ".sql";
    const QStringList sql = LoadFromFile(sqlPath, "\n", true).split('\n');
    // The script holds the external table's name, the statement that creates it and the one that
    // copies its rows.
    ASSERT_EQ(sql.size(), 3);
    EXPECT_TRUE(sql[0].startsWith("MEETING_"));
    EXPECT_EQ(sql[0].size(), 31);
    // The columns have fixed widths because the engine splits rows by position. Eleven characters
    // hold -2147483648 and twenty hold the lowest 64-bit integer; EOL covers the two characters
    // that end a row.
    EXPECT_EQ(sql[1], "create table " + sql[0] + " external '" + bulkPath +
                          "' (MEETINGID char(11) character set none,N char(11) character set none,"
                          "BIG char(20) character set none,V char(22) character set none,"
                          "NAAM char(20) character set none,DATUM char(24) character set none,"
                          "OK char(1) character set none,EOL char(2) character set none)");
    // Text is padded with blanks on the left in the file, so NAAM is trimmed at that side. EOL is
    // not copied.
    EXPECT_EQ(sql[2], "insert into MEETING (MEETINGID,N,BIG,V,NAAM,DATUM,OK) select MEETINGID,N,BIG,V,"
                      "TRIM(LEADING FROM NAAM),DATUM,OK from " +
                          sql[0]);
    // The line is complete once the file is closed; the load then fails on this connection.
    EXPECT_THROW(saver.SetBulkInserts(false), Exception);
}

TEST(DACBulkFilesTest, FireBirdLayouts) {
    // Names are cut at 31 characters. A table name of 40 fills them all, while PUT_ leaves room
    // for 27 characters of the identifier.
    EXPECT_EQ(FireBirdExternalTableName(QString(40, 'T'), "0123456789ABCDEF0123456789ABCDEF"),
              QString(31, 'T'));
    EXPECT_EQ(FireBirdExternalTableName("PUT", "0123456789ABCDEF0123456789ABCDEF"),
              "PUT_0123456789ABCDEF0123456789A");

    // The second text is the form used in a statement and the third the form for the bulk file.
    // The number is already padded to 11 characters, the string is not.
    _TFieldValue n{"N", "42", "         42", {}, ftInteger, -1, true};
    _TFieldValue code{"CODE", "'é'", "é", {}, ftString, 4, true};
    const std::vector<_TFieldValue> values = {n, code};
    // One width per value; the key has no entry here and is padded to 11 by itself. Widths count
    // bytes, so the two bytes of é in a column of 4 leave two blanks.
    const std::vector<int32_t> widths = {11, 4};
    // An integer 42 in an integer column: nine blanks and 42; a two-byte character takes one blank less.
    EXPECT_EQ(FireBirdBulkLine("5", values, widths), QByteArray("          5         42  ") + "é");
    // Two bytes do not fit in a width of 1. The value is refused, not cut, since a longer field
    // would shift everything after it.
    const std::vector<int32_t> narrow = {11, 1};
    EXPECT_THROW(FireBirdBulkLine("5", values, narrow), Exception);
}

TEST(DACBulkFilesTest, OracleLayouts) {
    const std::vector<_TFieldValue> values = {{"N", "42", "\"42\"", {}, ftInteger, -1, true},
                                              {"NAAM", "'a'", "\"a\"", {}, ftString, 20, true},
                                              {"DATUM", "NULL", "\"\"", {}, ftDateTime, -1, true}};
    // Text gets an explicit length because SQL*Loader otherwise assumes 255 characters for a
    // field. The date mask tells it how to read the digits.
    EXPECT_EQ(OracleControlFile("MEETING", "MEETINGID", values),
              QStringList({"-- SQL*Loader control file", "LOAD DATA", "INFILE *", "APPEND",
                           "INTO TABLE MEETING", "FIELDS TERMINATED BY ',' ENCLOSED BY '\"'", "(",
                           "MEETINGID", ",N", ",NAAM char(4000)", ",DATUM DATE \"yyyymmddhh24miss\"", ")"}));
    // The line uses the file form of each value, all enclosed in double quotes, so a missing date
    // becomes an empty pair and not the word NULL.
    EXPECT_EQ(OracleDataLine("7", values), "\"7\",\"42\",\"a\",\"\"");
    // ERRORS=0 makes the loader stop at the first rejected row instead of skipping it.
    EXPECT_EQ(OracleParameterLine("u", "p", "db", "/t/a.ctl", "/t/a.csv", "/t/a.log", "/t/a.bad"),
              "USERID=u/p@db CONTROL='/t/a.ctl' DATA='/t/a.csv' LOG='/t/a.log' BAD='/t/a.bad' ROWS=100000 "
              "BINDSIZE=100000000 READSIZE=100000000 ERRORS=0");
}

TEST(DACBulkFilesTest, PostgresLayouts) {
    const std::vector<_TFieldValue> values = {{"N", "42", "42", {}, ftInteger, -1, true},
                                              {"NAAM", "'it''s'", "'it''s'", {}, ftString, 20, true}};
    EXPECT_EQ(PostgresHeaderLine("MEETINGID", values), "MEETINGID,N,NAAM");
    // Strings keep their single quotes and doubled inner quotes, which matches the quote and null
    // options of the \copy command below.
    EXPECT_EQ(PostgresDataLine("7", values), "7,42,'it''s'");
    // The port is not an argument and is fixed at 5432. Error output is redirected to a file.
    EXPECT_EQ(
        PostgresBatchFile("localhost", "freatica", "user", "/usr/bin/psql", "pgBulkLoadSql.sql",
                          "pgBulkLoadErr.log"),
        QStringList({"set server=localhost", "set database=freatica", "set port=5432", "set username=user",
                     "\"/usr/bin/psql\" -h %server% -d %database% -U %username% -p %port% -f "
                     "pgBulkLoadSql.sql 2>pgBulkLoadErr.log"}));
    // The condition 1=0 copies the columns but no rows, giving an empty staging table. As \copy
    // names no columns, the file must have them in the table's own order.
    EXPECT_EQ(
        PostgresStatements("MEETING", "G1", "/tmp/tblMEETING_0000000001_pg.csv"),
        QStringList({"create table MEETING_G1 as select * from MEETING where 1=0;",
                     "\\copy MEETING_G1 from /tmp/tblMEETING_0000000001_pg.csv with csv header quote as '''' "
                     "null as 'NULL';",
                     "insert into MEETING select * from MEETING_G1;", "drop table MEETING_G1;"}));
}

TEST_F(TDACSaverTest, ListBulkInsertsLoadNewItemsInOneGo) {
    Connect(dtDBXFirebirdEmbedded, true);
    FDB->ExecuteDirect("INSERT INTO PUT (PUTID, CODE, TYPEBRON) VALUES (1000, 'OLD', 0)");
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    list.SetBulkIDs("PUT", "PUTID", 50, false);
    list.PrepareBulkInserts();
    EXPECT_TRUE(list.BulkInsertsInUse());
    for (int i = 0; i < 50; ++i) {
        // Insert returns the new item's position. The existing row is item 0, so the new items
        // take 1 to 50, and item 50 is the one with code B49.
        TdciTestPut* item = list.Item(list.Insert());
        item->SetCode(QString("B%1").arg(i));
        item->SetTypeBron(i % 2);
        item->SetX_RD(i * 1.5);
        item->SetDatum(EncodeDate(2020, 1, 1) + i);
    }
    list.Item(0)->SetCode("EDITED"); // a row read before goes through an ordinary UPDATE
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(Value("COUNT(*)", "PUT", "").toInt(), 1); // the new rows wait in the bulk file
    EXPECT_EQ(Value("CODE", "PUT", "PUTID=1000").toString(), "EDITED");
    // The list cannot be closed while rows wait in the file, as they would not have reached the
    // table yet.
    EXPECT_EQ(ExceptionMessage([&] { list.Close(); }),
              "TdcTestPut.CheckPendingChanges : bulk inserts still active");
    // Loads the waiting rows and ends bulk mode: 50 new rows and the existing one make 51.
    list.BulkInserts();
    EXPECT_FALSE(list.BulkInsertsInUse());
    EXPECT_EQ(Value("COUNT(*)", "PUT", "").toInt(), 51);
    EXPECT_EQ(Value("CODE", "PUT", QString("PUTID=%1").arg(list.Item(50)->PutID())).toString(), "B49");
    // Half of the 50 new rows have type 1, and the existing row has 0.
    EXPECT_EQ(Value("SUM(TYPEBRON)", "PUT", "").toInt(), 25);
    EXPECT_THROW(list.PrepareBulkInserts(), EAssertionFailed); // the saver stays until the list is cleared
    list.Close();

    // A new item with missing values cannot go into the bulk file and stays new.
    list.Open(omReplace);
    list.PrepareBulkInserts();
    // None of the setters is called, so the integer column still holds the missing marker when the
    // item is saved.
    const int32_t i = list.Insert();
    EXPECT_EQ(ExceptionMessage([&] { list.SaveAll(); }),
              "TDACSaver.AddValueAsInteger: Missing values with bulk loading not supported yet");
    EXPECT_EQ(list.Item(i)->ItemState(), isInserted);
    // The refused item has to be dropped first; ending bulk mode afterwards then has no rows to
    // load.
    list.CancelChanges();
    list.BulkInserts();
}

} // namespace
