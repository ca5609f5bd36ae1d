/*
 * Exercises the Firebird wrapper against real database files: typed parameters and columns, error
 * texts, transaction lifetime and date conversion. Tests create a file, attach through Open and
 * work through transactions, statements and cursors. What was written is read back over a new
 * attachment, so the checks see what reached the file.
 */
#include "FbApi.h"
#include "DbTestSupport.h"
#include "MissingValues.h"

#include <gtest/gtest.h>

namespace {

class FbApiTest : public DbTempDirTest {
protected:
    std::unique_ptr<TFbAttachment> Open(const QString& aPath) {
        TFbConnectParams params;
        params.UserName = QString::fromLatin1(TestDbUser);
        params.Password = QString::fromLatin1(TestDbPassword);
        return TFbClient::Load(QString()).Attach(aPath, params);
    }
    // The embedded engine holds the file exclusively while this process has it attached.
    static QString RunIsqlAfter(std::unique_ptr<TFbAttachment>& aDb, const QString& aPath) {
        // Resets the caller's own pointer, so the caller has to Open the file again before using
        // it. Work must be committed first, or isql will not see it.
        aDb.reset();
        return RunIsql(aPath, "SELECT B FROM T;");
    }
};

TEST_F(FbApiTest, PreparedInsertAndCursorRoundTripEveryType) {
    const QString path = CreateDatabase(
        "types.fdb", {"CREATE TABLE T (I INTEGER, B BIGINT, D DOUBLE PRECISION, N NUMERIC(10,2), "
                      "S VARCHAR(20), C CHAR(4), TS TIMESTAMP, DT DATE, M BLOB SUB_TYPE TEXT)"});
    auto db = Open(path);
    auto tra = db->StartTransaction();
    auto insert = db->Prepare(*tra, "INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    ASSERT_EQ(insert->ParamCount(), 9);
    // 14:07:09 as a fraction of a day, added to the whole day number.
    const TDateTime stamp = EncodeDate(2024, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0;
    insert->SetInt32(0, -7);
    insert->SetInt64(1, 9000000000LL);
    insert->SetDouble(2, 0.125);
    // One decimal more than NUMERIC(10,2) holds, so it reads back as 12.35.
    insert->SetDouble(3, 12.345);
    insert->SetText(4, QString::fromUtf8("grondwater µg/L"));
    insert->SetText(5, "ab");
    insert->SetDateTime(6, stamp);
    insert->SetDateTime(7, stamp);
    insert->SetText(8, QString("memo ").repeated(20000));
    EXPECT_EQ(insert->Execute(*tra), 1);
    // Overwrites all nine parameters of the same prepared statement, so nothing of the first row
    // carries over into the second.
    for (int i = 0; i < 9; ++i)
        insert->SetNull(i);
    EXPECT_EQ(insert->Execute(*tra), 1);
    tra->Commit();
    const QString inserted = RunIsqlAfter(db, path);
    EXPECT_TRUE(inserted.contains("9000000000")) << inserted.toStdString();

    db = Open(path);
    auto read = db->StartTransaction(true);
    // NULLS LAST puts the row with -7 first and the row of NULLs second, the order the checks rely
    // on.
    auto cursor = db->OpenCursor(*read, "SELECT * FROM T ORDER BY I NULLS LAST");
    ASSERT_TRUE(cursor->Fetch());
    // The column is I, so the lookup by name ignores case.
    EXPECT_EQ(cursor->AsInt32(cursor->FieldIndex("i")), -7);
    EXPECT_EQ(cursor->AsInt64(1), 9000000000LL);
    EXPECT_DOUBLE_EQ(cursor->AsDouble(2), 0.125);
    EXPECT_DOUBLE_EQ(cursor->AsDouble(3), 12.35);
    EXPECT_EQ(cursor->AsString(3), "12.35");
    EXPECT_EQ(cursor->AsString(4), QString::fromUtf8("grondwater µg/L"));
    // CHAR(4) pads "ab" with blanks to its full length.
    EXPECT_EQ(cursor->AsString(5), "ab  ");
    EXPECT_EQ(cursor->CharLength(5), 4);
    EXPECT_NEAR(cursor->AsDateTime(6), stamp, 1e-9);
    // The DATE column received the same stamp but keeps only the day.
    EXPECT_DOUBLE_EQ(cursor->AsDateTime(7), EncodeDate(2024, 3, 5));
    EXPECT_EQ(cursor->AsString(8).size(), 100000);
    EXPECT_FALSE(cursor->IsNull(0));
    ASSERT_TRUE(cursor->Fetch());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(cursor->IsNull(i)) << i;
    EXPECT_EQ(cursor->AsString(4), QString());
    EXPECT_FALSE(cursor->Fetch());
    // Fetching again after the end still returns false.
    EXPECT_FALSE(cursor->Fetch());
    EXPECT_EQ(cursor->FieldIndex("NOPE"), -1);
}

TEST_F(FbApiTest, EngineErrorsCarryTheEngineText) {
    const QString path = CreateDatabase("err.fdb");
    auto db = Open(path);
    auto tra = db->StartTransaction();
    try {
        db->Prepare(*tra, "SELECT * FROM NO_SUCH_TABLE");
        // Reached only if Prepare accepts the statement: the error has to come at preparation,
        // before anything is executed.
        FAIL() << "no error";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.Message().contains("Table unknown")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("NO_SUCH_TABLE"));
        EXPECT_NE(e.ErrorCode(), 0);
    }
}

TEST_F(FbApiTest, UncommittedTransactionRollsBackAndDetachEndsOpenWork) {
    const QString path = CreateDatabase("tx.fdb", {"CREATE TABLE T (ID INTEGER)"});
    {
        auto db = Open(path);
        {
            // Leaves scope without a Commit, so its insert must be undone.
            auto tra = db->StartTransaction();
            db->ExecuteImmediate(*tra, "INSERT INTO T VALUES (1)");
        }
        auto open = db->StartTransaction();
        db->ExecuteImmediate(*open, "INSERT INTO T VALUES (2)");
        auto read = db->StartTransaction(true);
        auto cursor = db->OpenCursor(*read, "SELECT ID FROM T");
        db->Detach(); // with a transaction and a cursor still open
        EXPECT_FALSE(open->Active());
        // After Detach the cursor may either throw or return false; both count as no row fetched.
        bool fetched = true;
        try {
            fetched = cursor->Fetch();
        } catch (const Exception&) {
            fetched = false;
        }
        EXPECT_FALSE(fetched);
    }
    // A new attachment shows what is in the file: 0 rows means that both the abandoned insert and
    // the one cut off by Detach were rolled back.
    auto db = Open(path);
    auto read = db->StartTransaction(true);
    auto cursor = db->OpenCursor(*read, "SELECT COUNT(*) FROM T");
    ASSERT_TRUE(cursor->Fetch());
    EXPECT_EQ(cursor->AsInt64(0), 0);
}

TEST_F(FbApiTest, MissingFileIsAnEngineError) {
    EXPECT_THROW(Open(Path("absent.fdb")), EFbError);
}

TEST(FbDateTime, ConvertsBothWaysAroundTheOrigin) {
    // Negative values test the split into day and time, where rounding down and cutting off
    // differ: -1.25 gives -2 or -1. The last value is one millisecond before a midnight, where
    // rounding could spill into the next day. The tolerance of 1e-9 day is about 0.09 ms, just
    // under one ISC_TIME unit of 0.1 ms.
    for (double value : {0.0, 1.5, 45356.25, -1.25, 2.0 - 1.0 / 86400000.0}) {
        ISC_DATE date;
        ISC_TIME time;
        FbFromDateTime(value, date, time);
        EXPECT_NEAR(FbToDateTime(date, time), value, 1e-9) << value;
    }
}

} // namespace
