/*
 * Runs TDACRecordSet against a real Firebird file. A definitions object names the table, the
 * columns and any fixed condition or grouping; the record set builds its SELECT from it on
 * construction and sends that to the database on Open. Filters, ordering and HAVING conditions can
 * be changed in between and take effect at the next Open. Rows are read forward only, through
 * typed readers that turn nulls into missing values. The fixture holds the connection, which has
 * to outlive the record sets that were given a pointer to it.
 */
#include "TDACRecordSet.h"

#include "DACTestDefinitions.h"
#include "DbTestSupport.h"
#include "MissingValues.h"
#include "TDACDatabase.h"

#include <cstring>

namespace {

// PUT has the columns of the well definitions. SAMPLE adds what PUT lacks: a double, a
// one-character flag, and a text and a binary blob.
const QStringList kSchema = {
    "CREATE TABLE PUT (PUTID BIGINT NOT NULL PRIMARY KEY, CODE VARCHAR(20), CODETNO VARCHAR(15), "
    "PUTGROEP VARCHAR(10), TYPEBRON INTEGER, JAARINRICHTING INTEGER, DATUMINRICHTING TIMESTAMP, "
    "PUTEIGENAARID BIGINT, X_RD INTEGER, Y_RD INTEGER, KWALITEITSCODE INTEGER, CREATIONDATE TIMESTAMP, "
    "MODIFICATIONDATE TIMESTAMP)",
    "CREATE TABLE SAMPLE (SAMPLEID BIGINT NOT NULL PRIMARY KEY, AMOUNT DOUBLE PRECISION, FLAG VARCHAR(1), "
    "NOTE BLOB SUB_TYPE TEXT, RAW BLOB SUB_TYPE BINARY)",
};

// Record sets take such a getter as a function and not the definitions themselves. The static
// local is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const TDACRecordSetDefs& PutDefs() {
    static const TrsdTestPut defs;
    return defs;
}

const TDACRecordSetDefs& WellsOnlyDefs() {
    // The spaces around the condition are deliberate: the generated SQL is expected to contain it
    // trimmed, as WHERE TYPEBRON=0.
    static const TrsdTestPut defs(" TYPEBRON=0 ");
    return defs;
}

// A grouped view of the wells: one row per type with its count and mean x coordinate.
class TrsdPutPerType : public TDACRecordSetDefs {
public:
    TrsdPutPerType() : TDACRecordSetDefs("TrsdPutPerType") {
        AddNormalField("TypeBron", ftInteger, foPersistent);
        AddExpressionField("N", ftInteger, "COUNT(*)");
        // At 35 characters this name is too long to be used unchanged as an alias. The SQL uses
        // its first 26 characters followed by _002, where 2 matches the field's position counted
        // from zero, and readers have to use that shortened name.
        AddExpressionField("MEAN_X_RD_OF_THE_WELLS_OF_THIS_TYPE", ftFloat, "AVG(X_RD)");
    }
    QString BrowseFrom() const override { return "PUT"; }
    QString SaveFrom() const override { return "PUT"; }
    QString Where() const override { return ""; }
    // TYPEBRON is selected next to two aggregates, so the statement is valid SQL only when it is
    // grouped by that column.
    QString GroupBy() const override { return "TYPEBRON"; }
    QString NameID() const override { return "TYPEBRON"; }
};

const TDACRecordSetDefs& PerTypeDefs() {
    static const TrsdPutPerType defs;
    return defs;
}

class TrsdSample : public TDACRecordSetDefs {
public:
    TrsdSample() : TDACRecordSetDefs("TrsdSample") {
        AddNormalField("SampleID", ftLargeint, foPersistent);
        AddNormalField("Amount", ftFloat, foPersistent);
        AddNormalField("Flag", ftString, foPersistent);
        AddNormalField("Note", ftMemo, foPersistent);
        AddNormalField("Raw", ftBlob, foPersistent);
    }
    QString BrowseFrom() const override { return "SAMPLE"; }
    QString SaveFrom() const override { return "SAMPLE"; }
    QString Where() const override { return ""; }
    QString GroupBy() const override { return ""; }
    QString NameID() const override { return "SAMPLEID"; }
};

const TDACRecordSetDefs& SampleDefs() {
    static const TrsdSample defs;
    return defs;
}

class TrsdMissingTable : public TrsdTestPut {
public:
    // Only the table name differs from the normal definitions. The record set can therefore be
    // constructed as usual, and the error appears when the database sees the statement.
    QString BrowseFrom() const override { return "NO_SUCH_TABLE"; }
};

const TDACRecordSetDefs& MissingTableDefs() {
    static const TrsdMissingTable defs;
    return defs;
}

class TrsTest : public TDACRecordSet {
public:
    // The name "TrsTest" given to the base class is what the expected error messages start with.
    TrsTest(TDACDatabase* aDB, const QStringList& aFieldList, TFieldDefsGetter aDefs = &PutDefs,
            bool aBiDirectional = false)
        : TDACRecordSet("TrsTest", aDB, aFieldList, aBiDirectional, aDefs) {}
};

class TDACRecordSetTest : public DbTempDirTest {
protected:
    void SetUp() override { FDB = ConnectDatabase(CreateDatabase("rs.fdb", kSchema)); }
    void Insert(const QStringList& aStatements) {
        for (const QString& statement : aStatements)
            FDB->ExecuteDirect(statement);
    }
    // Wells 1 and 3 have type 0 and well 2 has type 1. The code of well 2 contains an apostrophe,
    // well 3 has no code, and only well 1 has a date; the tests below count on these differences.
    void InsertWells() {
        Insert({"INSERT INTO PUT (PUTID, CODE, TYPEBRON, X_RD, DATUMINRICHTING) VALUES (1, 'B31', 0, 100, "
                "'2024-03-05 14:07:09')",
                "INSERT INTO PUT (PUTID, CODE, TYPEBRON, X_RD) VALUES (2, 'A''7', 1, 200)",
                "INSERT INTO PUT (PUTID, CODE, TYPEBRON, X_RD) VALUES (3, NULL, 0, 300)"});
    }
    std::unique_ptr<TDACDatabase> FDB;
};

TEST_F(TDACRecordSetTest, AllFieldsSelectsEveryColumnOnItsOwnLine) {
    TrsTest rs(FDB.get(), {"*"});
    QStringList expected;
    // There are 13 columns, so the one at index 12 is the last and gets no comma.
    for (qsizetype i = 0; i < PutColumnNames.size(); ++i)
        expected.append((i == 0 ? "SELECT " : "") + PutColumnNames[i] + (i < 12 ? "," : ""));
    expected.append("FROM PUT");
    EXPECT_EQ(rs.SQLGenerator().SQLStrings(), expected);
    EXPECT_EQ(rs.UserFieldList(), PutColumnNames);
    // Construction builds the SQL but runs nothing; the status changes on Open.
    EXPECT_EQ(rs.rsStatus(), rssInActive);

    InsertWells();
    rs.Open();
    EXPECT_EQ(rs.rsStatus(), rssActiveNotEmpty);
    EXPECT_EQ(rs.ValInt64("PUTID"), 1);
    EXPECT_EQ(rs.ValString("code"), "B31");
    EXPECT_EQ(rs.ValDateTime("DATUMINRICHTING"), EncodeDate(2024, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0);
    EXPECT_EQ(rs.ValInteger("Y_RD"), MissingInteger);
    EXPECT_EQ(rs.ValInt64("PUTEIGENAARID"), MissingInt64);
    EXPECT_TRUE(IsMissingDateTime(rs.ValDateTime("CREATIONDATE")));
    EXPECT_EQ(rs.ValString("CODETNO"), "");
    // Size is the declared width, 20 for VARCHAR(20), and not the length of the current value,
    // which is 3 for 'B31'.
    EXPECT_EQ(rs.Size("CODE"), 20);
    EXPECT_EQ(rs.Size("PutGroep"), 10);
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_F(TDACRecordSetTest, FieldListsThatAreNotPlainColumnsAreRefused) {
    // Each entry contains something that a plain column name cannot have: a dot, brackets, an
    // operator or a space. PUTID before it is valid, so the refusal is about the second field.
    for (const char* entry : {"PUT.CODE", "COUNT(*)", "X_RD+1", "X_RD-1", "X_RD/2", "CODE DESC"}) {
        EXPECT_EQ(
            ExceptionMessage([&] {
                TrsTest rs(FDB.get(), {"PUTID", entry});
            }),
            QString("TrsTest.Create: Cannot create composed field \"%1\"").arg(QString(entry).toUpper()));
    }
    // STOFID is a plain name but is not among the defined fields, so the error comes from the
    // definitions class and carries its name.
    EXPECT_EQ(ExceptionMessage([&] {
                  TrsTest rs(FDB.get(), {"PUTID", "STOFID"});
              }),
              "TrsdTestPut.IndexOf: Field \"STOFID\" not found");

    TDACDatabase closed;
    EXPECT_EQ(ExceptionMessage([&] { TrsTest rs(nullptr, {"*"}); }),
              "TrsTest.Create: Database object not assigned");
    EXPECT_EQ(ExceptionMessage([&] { TrsTest rs(FDB.get(), {"*"}, &PutDefs, true); }),
              "TrsTest.Create: BiDirectional not supported yet");
    EXPECT_EQ(ExceptionMessage([&] { TrsTest rs(FDB.get(), {}); }), "TrsTest.Create: Empty field list");
    EXPECT_EQ(ExceptionMessage([&] { TrsTest rs(&closed, {"*"}); }),
              "TrsTest.Create: Database not connected");

    // Field names in any case select the defined names in the caller's order.
    TrsTest rs(FDB.get(), {"x_rd", "PutId"});
    EXPECT_EQ(rs.UserFieldList(), QStringList({"X_RD", "PUTID"}));
    EXPECT_EQ(rs.SQLGenerator().SQLString(), "SELECT X_RD,PUTID FROM PUT");
}

TEST_F(TDACRecordSetTest, FixedWhereAndFilterConditionsReadTheMatchingRows) {
    InsertWells();
    TrsTest rs(FDB.get(), {"PUTID", "CODE"}, &WellsOnlyDefs);
    rs.AddFilter("PUTID=%d", {3});
    // The fixed condition of the definitions comes first and the filter is added with AND. Well 3
    // has type 0 and so meets both.
    EXPECT_EQ(rs.SQLGenerator().SQLStrings(),
              QStringList({"SELECT PUTID,", "CODE", "FROM PUT", "WHERE TYPEBRON=0", "AND PUTID=3"}));
    rs.Open();
    EXPECT_EQ(rs.ValInt64("PUTID"), 3);
    EXPECT_EQ(rs.RecordCount(), 1);

    // Conditions and ordering apply to the next Open; the cached count belongs to one Open.
    rs.RemoveFilter("putid = %d");
    // Of the type 0 wells only well 1 remains. Well 3 has a null code, and in SQL a comparison
    // with null is not true, so <> drops that row as well.
    rs.AddFilterFormatted("CODE<>%s", "CODE<>'A''7'", 1);
    rs.OrderByAdd("PUTID DESC");
    rs.Open();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.ValInt64("PUTID"), 1);
    // This removes the filter but not the condition in the definitions, so the result stays
    // limited to wells of type 0.
    rs.ClearAllFilters();
    rs.ClearAllOrderBy();
    // The brackets are needed because the clause is joined to the fixed condition with AND, which
    // binds more tightly than OR.
    rs.AddWhereClause("(X_RD=100 OR X_RD=300)");
    rs.Open();
    EXPECT_EQ(rs.RecordCount(), 2);
    QList<int64_t> ids;
    for (; !rs.Eof(); rs.Next())
        ids.append(rs.ValInt64("PUTID"));
    // The ordering was cleared, so the database may return the rows in any order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int64_t>({1, 3}));
}

TEST_F(TDACRecordSetTest, EmptyRecordSetNavigatesWithoutMoving) {
    TrsTest rs(FDB.get(), {"*"});
    rs.Open();
    EXPECT_EQ(rs.rsStatus(), rssActiveEmpty);
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    // On an empty set these calls do nothing at all. Prior and First do not raise the error about
    // unidirectional datasets that they give once rows have been passed.
    rs.Next();
    rs.First();
    rs.Prior();
    rs.Last();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(ExceptionMessage([&] { rs.Value("CODE"); }), "TrsTest.Value: No records in recordset");
    // ValDouble reads through Value, so the message names Value and not the reader that was
    // called.
    EXPECT_EQ(ExceptionMessage([&] { rs.ValDouble("X_RD"); }), "TrsTest.Value: No records in recordset");
    EXPECT_EQ(rs.RecordCount(), 0);
    // The declared width comes from the result's description, rows or not.
    EXPECT_EQ(rs.Size("CODETNO"), 15);
}

TEST_F(TDACRecordSetTest, ForwardOnlyNavigationAndClosedRecordSet) {
    InsertWells();
    TrsTest rs(FDB.get(), {"PUTID"});
    rs.OrderByAdd("PUTID");
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    // This record set has not been opened yet, and "already closed" covers that state too.
    // RecordCount reports through AssertActive and ValInt64 through Value, which explains the
    // method names in their messages.
    const Case closedCases[] = {
        {"close", [&] { rs.Close(); }, "TrsTest.Close: Recordset already closed"},
        {"first", [&] { rs.First(); }, "TrsTest.First: Recordset already closed"},
        {"prior", [&] { rs.Prior(); }, "TrsTest.Prior: Recordset already closed"},
        {"next", [&] { rs.Next(); }, "TrsTest.Next: Recordset already closed"},
        {"last", [&] { rs.Last(); }, "TrsTest.Last: Recordset already closed"},
        {"bof", [&] { rs.Bof(); }, "TrsTest.Bof: Recordset already closed"},
        {"eof", [&] { rs.Eof(); }, "TrsTest.Eof: Recordset already closed"},
        {"active", [&] { rs.AssertActive(); }, "TrsTest.AssertActive: Error: Recordset not open"},
        {"count", [&] { rs.RecordCount(); }, "TrsTest.AssertActive: Error: Recordset not open"},
        {"value", [&] { rs.Value("PUTID"); }, "TrsTest.Value: Recordset not open"},
        {"reader", [&] { rs.ValInt64("PUTID"); }, "TrsTest.Value: Recordset not open"},
        {"size", [&] { rs.Size("PUTID"); }, "TrsTest.Size: Recordset not open"},
    };
    for (const Case& c : closedCases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message) << c.name;

    rs.Open();
    EXPECT_TRUE(rs.Bof());
    // First is accepted as long as the cursor is still on the first row. After a Next it would
    // mean going back, and it raises as Prior does.
    rs.First();
    EXPECT_EQ(rs.ValInt64("PUTID"), 1);
    rs.Next();
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.ValInt64("PUTID"), 2);
    EXPECT_EQ(ExceptionMessage([&] { rs.Prior(); }),
              "TrsTest.Prior: Operation not allowed on a unidirectional dataset");
    EXPECT_EQ(ExceptionMessage([&] { rs.First(); }),
              "TrsTest.First: Operation not allowed on a unidirectional dataset");
    // CODE is a defined column but was not in this record set's field list, so the query result
    // does not contain it.
    EXPECT_EQ(ExceptionMessage([&] { rs.Value("CODE"); }), "TDACQuery.FieldByName: Field \"CODE\" not found");
    // The cursor is on row 2: this call goes to row 3 and the next one past the end. A further
    // Next at the end is harmless.
    rs.Next();
    rs.Next();
    EXPECT_TRUE(rs.Eof());
    rs.Next();
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    EXPECT_EQ(rs.rsStatus(), rssInActive);
    // Reopening starts over.
    rs.Open();
    EXPECT_EQ(rs.ValInt64("PUTID"), 1);
}

TEST_F(TDACRecordSetTest, NullsAndBlobsReadThroughTheTypedReaders) {
    Insert({"INSERT INTO SAMPLE (SAMPLEID, AMOUNT, FLAG, NOTE, RAW) VALUES (1, NULL, 'y', NULL, NULL)",
            "INSERT INTO SAMPLE (SAMPLEID, AMOUNT, FLAG, NOTE, RAW) VALUES (2, 0.25, 'N', 'lange tekst é', "
            "x'00FF10')"});
    TrsTest rs(FDB.get(), {"*"}, &SampleDefs);
    rs.OrderByAdd("SAMPLEID");
    rs.Open();
    const double amount = rs.ValDouble("AMOUNT");
    // The bits are compared instead of the values, so the check also holds for a sentinel that
    // does not compare equal to itself, as is the case with NaN.
    EXPECT_EQ(std::memcmp(&amount, &MissingDouble, sizeof(double)), 0);
    EXPECT_TRUE(rs.ValBoolean("FLAG"));
    EXPECT_EQ(rs.ValMemo("NOTE"), "");
    // The buffer starts with content to show that reading a null blob empties it and does not
    // leave the old bytes behind.
    QByteArray blob("stale");
    rs.ValBlob("RAW", blob);
    EXPECT_TRUE(blob.isEmpty());
    rs.Next();
    EXPECT_EQ(rs.ValDouble("AMOUNT"), 0.25);
    EXPECT_FALSE(rs.ValBoolean("FLAG"));
    EXPECT_EQ(rs.ValMemo("NOTE"), QString::fromUtf8("lange tekst é"));
    rs.ValBlob("RAW", blob);
    // The blob starts with a zero byte, so a reader that handled it as a zero-terminated string
    // would lose all of it.
    EXPECT_EQ(blob, QByteArray::fromHex("00FF10"));

    // Values fills the array by position, so index 0 is SAMPLEID and index 2 is FLAG. An array
    // shorter than the five columns is allowed, but one with six entries is refused.
    std::array<TDACField, 3> fields;
    rs.Values(fields);
    EXPECT_EQ(fields[0].AsLargeInt(), 2);
    EXPECT_EQ(fields[2].AsString(), "N");
    std::array<TDACField, 6> tooMany;
    EXPECT_EQ(ExceptionMessage([&] { rs.Values(tooMany); }), "TrsTest.Values: Too many items in in list");
}

TEST_F(TDACRecordSetTest, GroupedRecordSetCountsItsGroups) {
    InsertWells();
    // Type 0 now has three wells with x values 100, 300 and 500, so its mean is 300. Type 1 keeps
    // its single well.
    Insert({"INSERT INTO PUT (PUTID, TYPEBRON, X_RD) VALUES (4, 0, 500)"});
    TrsTest rs(FDB.get(), {"*"}, &PerTypeDefs);
    EXPECT_EQ(rs.SQLGenerator().SQLString(), "SELECT TYPEBRON,COUNT(*) AS N,AVG(X_RD) AS "
                                             "MEAN_X_RD_OF_THE_WELLS_OF__002 FROM PUT GROUP BY TYPEBRON");
    rs.OrderByAdd("TYPEBRON");
    rs.HavingSet("COUNT(*)>0");
    rs.Open();
    // The count is that of the groups, 2, and not that of the 4 wells underneath.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.ValInteger("TYPEBRON"), 0);
    EXPECT_EQ(rs.ValInteger("N"), 3);
    EXPECT_EQ(rs.ValDouble("MEAN_X_RD_OF_THE_WELLS_OF__002"), 300.0);
    rs.ClearAllHaving();
    // Type 1 has one well and no longer qualifies, which leaves the group of type 0.
    rs.HavingSet("COUNT(*)>1");
    rs.Open();
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(TDACRecordSetTest, FailingOpenLeavesTheRecordSetClosed) {
    TrsTest rs(FDB.get(), {"PUTID"}, &MissingTableDefs);
    const QString message = ExceptionMessage([&] { rs.Open(); });
    EXPECT_TRUE(message.contains("NO_SUCH_TABLE")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(", SQL=\"SELECT PUTID FROM NO_SUCH_TABLE\"")) << message.toStdString();
    // After a failed Open the record set counts as closed, so a Close that follows raises. Cleanup
    // code should check the status before it calls Close.
    EXPECT_EQ(rs.rsStatus(), rssInActive);
    EXPECT_EQ(ExceptionMessage([&] { rs.Close(); }), "TrsTest.Close: Recordset already closed");
}

} // namespace
