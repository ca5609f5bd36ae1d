/*
 * Checks how rows of a query become measurement records, without a database: a MemoryDataSource
 * answers each statement from tables that are looked up by the exact SQL text. A loader is given
 * its source, then optionally a substance, then Query, and only after that may Count and Item be
 * called. Around this the tests cover the conversion of the one-letter codes, the values that
 * stand for missing data, the errors that end a load and the network lists that records of one
 * well share.
 */
#include "AnalysisTexts.h"
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaarden.h"
#include "TMeetnetIDsTable.h"
#include "TProgressEvents.h"
#include "TestSupport.h"

#include <QDate>

namespace {

using enum TConcentratieType;

TEST(ConcentratieType, CodesConvertBothWaysExactly) {
    const std::pair<const char*, TConcentratieType> known[] = {{"D", ctBelowDetection_D},
                                                               {"Q", ctBelowquantification_Q},
                                                               {"R", ctBelowReporting_R},
                                                               {"V", ctMeasured_V}};
    for (const auto& [code, type] : known) {
        EXPECT_EQ(ConcentratieTypeFromCode(QString::fromLatin1(code)), type) << code;
        EXPECT_EQ(ConcentratieCodeFromType(type), QString::fromLatin1(code));
    }
    // Nothing is trimmed or changed in case before the comparison, so a lower-case letter, a
    // padded one, two letters and an empty text are refused just like an unknown letter.
    for (const char* bad : {"d", "v", "", " V", "V ", "DV", "X"}) {
        EXPECT_EQ(ExceptionMessage([&] { ConcentratieTypeFromCode(QString::fromLatin1(bad)); }),
                  "Internal error A6569CAB-7228-4E03-8E76-B0B71CD8A19F")
            << '"' << bad << '"';
    }
    // ctUnknown is the state of a record without a code, so it has no letter to convert to, and
    // asking for one raises an error of its own.
    EXPECT_EQ(ExceptionMessage([] { ConcentratieCodeFromType(ctUnknown); }),
              "Internal error D43C0FB9-DA39-424D-8442-FDF41D874495");
}

// Fields start as missing and not as zero, because zero can be real data: PutType 0, for instance,
// is an ordinary well. A field the loader does not fill therefore stays recognisable.
TEST(TMeetWaarde, NewRecordIsAllMissing) {
    const TMeetWaarde record;
    EXPECT_EQ(record.PutID, MissingInt64);
    EXPECT_EQ(record.BuisID, MissingInt64);
    EXPECT_EQ(record.MonsterID, MissingInt64);
    EXPECT_EQ(record.PutType, MissingInteger);
    EXPECT_EQ(record.X_RD, MissingInteger);
    EXPECT_EQ(record.MonsterJaar, MissingInteger);
    EXPECT_TRUE(IsMissingDouble(record.Concentratie));
    EXPECT_TRUE(IsMissingDouble(record.FilterDiepteBovenM));
    EXPECT_EQ(record.ConcentratieType, ctUnknown);
    EXPECT_EQ(record.MeetnetIDs.Count(), 0);
    EXPECT_FALSE(record.Selected);
}

TEST(TMeetWaarden, StatementIsBuiltAsOneJoinWithoutOrdering) {
    // The column order is part of what is fixed here. The range test further down changes the
    // fourth column by its position, 3, and relies on that being TYPEBRON.
    EXPECT_EQ(
        TMeetWaarden::MeetwaardenSQL(42),
        "SELECT PUT.PUTID,PUT.X_RD,PUT.Y_RD,PUT.TYPEBRON,BUIS.BUISID,BUIS.FILTERDIEPTEBOVENM,"
        "BUIS.FILTERDIEPTEONDERM,MONSTER.MONSTERID,MONSTER.MONSTERJAAR,MEETWAARDE.CONCENTRATIE,"
        "MEETWAARDE.CONCENTRATIECODE,MONSTER.MONSTERDATUM FROM PUT, BUIS, MONSTER, ANALYSE, MEETWAARDE "
        "WHERE PUT.PUTID=BUIS.PUTID AND BUIS.BUISID=MONSTER.BUISID AND MONSTER.MONSTERID=ANALYSE.MONSTERID "
        "AND ANALYSE.ANALYSEID=MEETWAARDE.ANALYSEID AND STOFID=42");
    // The lowest 64-bit number is written as a subtraction because the literal 9223372036854775808
    // does not fit a signed 64-bit type before the minus is applied.
    EXPECT_TRUE(
        TMeetWaarden::MeetwaardenSQL(-9223372036854775807LL - 1).endsWith("STOFID=-9223372036854775808"));
}

class TMeetWaardenTest : public ::testing::Test {
protected:
    MemoryDataSource FDB;
};

TEST_F(TMeetWaardenTest, LoadsEveryFieldWithItsMissingRules) {
    // The first row has a date and a year that disagree, the second has no date, and the third
    // sets its nullable fields to NULL explicitly. Fields not named here take the defaults of the
    // memory source, which is where the coordinates and the filter from 10 to 12 in the checks
    // come from.
    FDB.AddValues(7, {
                         {.PutID = 1,
                          .BuisID = 11,
                          .MonsterID = 101,
                          .Jaar = 2009,
                          .Concentratie = 0.25,
                          .Code = "V",
                          .Datum = QDate(2012, 5, 1)},
                         {.PutID = 1, .BuisID = 11, .MonsterID = 102, .Jaar = 2009, .Code = "D"},
                         {.PutID = 2,
                          .BuisID = 21,
                          .MonsterID = 201,
                          .TypeBron = 1,
                          .Jaar = QVariant(),
                          .Concentratie = QVariant(),
                          .Code = "Q",
                          .Boven = QVariant(),
                          .Onder = QVariant(),
                          .X = QVariant(),
                          .Y = QVariant()},
                     });
    // The link of well 2 stands between the two of well 1, so the loader has to group by well
    // while keeping the row order: 5 before 3.
    FDB.AddMeetnet(1, 5);
    FDB.AddMeetnet(2, 9);
    FDB.AddMeetnet(1, 3);
    TMeetWaarden loader(&FDB);
    loader.SetStofSelection(7);
    loader.Query();
    ASSERT_EQ(loader.Count(), 3);
    const TMeetWaarde first = loader.Item(0);
    EXPECT_EQ(first.PutID, 1);
    EXPECT_EQ(first.BuisID, 11);
    EXPECT_EQ(first.MonsterID, 101);
    EXPECT_EQ(first.PutType, 0);
    EXPECT_EQ(first.X_RD, 100000);
    EXPECT_EQ(first.Y_RD, 400000);
    EXPECT_EQ(first.MonsterJaar, 2012); // the sample date wins over the year column
    EXPECT_EQ(first.Concentratie, 0.25);
    EXPECT_EQ(first.ConcentratieType, ctMeasured_V);
    EXPECT_EQ(first.FilterDiepteBovenM, 10.0);
    EXPECT_EQ(first.FilterDiepteOnderM, 12.0);
    EXPECT_EQ(first.MeetnetIDs.GetArray(), (std::vector<int64_t>{5, 3}));
    EXPECT_FALSE(first.Selected);

    const TMeetWaarde second = loader.Item(1);
    EXPECT_EQ(second.MonsterJaar, 2009); // no date: the year column
    EXPECT_EQ(second.ConcentratieType, ctBelowDetection_D);
    // Compares the storage itself and not the contents, so equal but separate copies would fail.
    EXPECT_EQ(second.MeetnetIDs.Block(), first.MeetnetIDs.Block()); // one list per well

    const TMeetWaarde spring = loader.Item(2);
    EXPECT_EQ(spring.PutType, 1);
    EXPECT_EQ(spring.MonsterJaar, MissingInteger);
    EXPECT_EQ(spring.X_RD, MissingInteger);
    EXPECT_EQ(spring.Y_RD, MissingInteger);
    EXPECT_TRUE(IsMissingDouble(spring.Concentratie));
    EXPECT_TRUE(IsMissingDouble(spring.FilterDiepteBovenM));
    EXPECT_TRUE(IsMissingDouble(spring.FilterDiepteOnderM));
    EXPECT_EQ(spring.MeetnetIDs.GetArray(), (std::vector<int64_t>{9}));

    // Progress was announced, advanced per row and cleared.
    EXPECT_EQ(TProgressEvents::MaxPosition(), 0);
    // Exactly two statements for the whole load, the networks first: the lists are fetched once
    // and not again for each row or well.
    EXPECT_EQ(FDB.Queries, QStringList({TMeetnetIDsTable::SQL(), TMeetWaarden::MeetwaardenSQL(7)}));
}

TEST_F(TMeetWaardenTest, ReadingBeforeQueryAndOutOfRangeRaise) {
    TMeetWaarden loader(&FDB);
    // Before Query, Count raises instead of returning 0, so that a load that never ran cannot be
    // taken for one that found nothing. The latter is checked next, with a substance that has no
    // values.
    EXPECT_EQ(ExceptionMessage([&] { loader.Count(); }),
              AnalysisError("TMeetWaarden", "Count", {"TMeetWaarden", "Count", "NotQueryOpened"}));
    EXPECT_EQ(ExceptionMessage([&] { loader.Item(0); }),
              AnalysisError("TMeetWaarden", "Item", {"TMeetWaarden", "Item", "NotQueryOpened"}));
    loader.SetStofSelection(99); // a substance without values
    loader.Query();
    EXPECT_EQ(loader.Count(), 0);
    const QString outOfRange =
        AnalysisError("TMeetWaarden", "Item", {"TMeetWaarden", "Item", "IndexNotInRange"});
    // With no records even index 0 is out of range. The negative index is tried separately, as a
    // check on the upper bound alone would let it through.
    EXPECT_EQ(ExceptionMessage([&] { loader.Item(0); }), outOfRange);
    EXPECT_EQ(ExceptionMessage([&] { loader.Item(-1); }), outOfRange);
    EXPECT_THROW(TMeetWaarden(nullptr), EAssertionFailed);
}

TEST_F(TMeetWaardenTest, UnknownCodeFailsTheWholeLoad) {
    for (const QVariant& code : {QVariant("d"), QVariant(""), QVariant()}) {
        // A source of its own for each code, so the rows of an earlier round do not take part.
        MemoryDataSource db;
        // The bad code is in the second row, so the load fails after one record has already been
        // read.
        db.AddValues(7, {{.PutID = 1, .BuisID = 11, .MonsterID = 101},
                         {.PutID = 1, .BuisID = 11, .MonsterID = 102, .Code = code}});
        TMeetWaarden loader(&db);
        loader.SetStofSelection(7);
        EXPECT_EQ(ExceptionMessage([&] { loader.Query(); }),
                  "Internal error A6569CAB-7228-4E03-8E76-B0B71CD8A19F");
        EXPECT_THROW(loader.Count(), Exception); // the rows read so far are not offered
        // The progress state is global and must be cleared on the error path too, or it would
        // carry over into whatever runs next.
        EXPECT_EQ(TProgressEvents::MaxPosition(), 0);
    }
}

TEST_F(TMeetWaardenTest, TypeOutsideThirtyTwoBitsIsARangeError) {
    FDB.AddValues(7, {{.PutID = 1, .BuisID = 11, .MonsterID = 101}});
    // 1LL << 33 is 8589934592, whose lower 32 bits are all zero. Cutting it down silently would
    // give 0, a valid well type, so only a range check reveals the problem. The key has to be the
    // very statement the loader will send for substance 7.
    FDB.Tables[TMeetWaarden::MeetwaardenSQL(7)].Rows[0][3] = QVariant::fromValue<qlonglong>(1LL << 33);
    TMeetWaarden loader(&FDB);
    loader.SetStofSelection(7);
    EXPECT_EQ(ExceptionMessage([&] { loader.Query(); }), "Range check error");
}

TEST_F(TMeetWaardenTest, WithoutSubstanceEveryWellOfBothTypes) {
    // No substance is set in this test, so the loader sends PuttenSQL, and the rows must be stored
    // under that statement.
    MemoryTable& put = FDB.Tables[TMeetWaarden::PuttenSQL()];
    put.Columns = {"PUTID", "X_RD", "Y_RD", "TYPEBRON"};
    put.Rows = {{1, 100, 200, 0}, {2, QVariant(), QVariant(), 1}, {3, 300, 400, QVariant()}};
    FDB.AddMeetnet(3, 4);
    TMeetWaarden loader(&FDB);
    loader.Query();
    ASSERT_EQ(loader.Count(), 3);
    EXPECT_EQ(loader.Item(0).PutType, 0);
    EXPECT_EQ(loader.Item(1).PutType, 1);
    EXPECT_EQ(loader.Item(1).X_RD, MissingInteger);
    // A NULL in TYPEBRON becomes type 0, unlike a NULL coordinate, which stays missing.
    EXPECT_EQ(loader.Item(2).PutType, 0);
    EXPECT_EQ(loader.Item(2).MeetnetIDs.GetArray(), (std::vector<int64_t>{4}));
    // Without a substance there is no measurement to read, so these fields keep the values of a
    // new record, while the network list of the well is still attached.
    EXPECT_EQ(loader.Item(2).ConcentratieType, ctUnknown);
    EXPECT_EQ(loader.Item(2).MonsterID, MissingInt64);
    EXPECT_TRUE(IsMissingDouble(loader.Item(2).Concentratie));
}

TEST(TMeetnetIDsTable, KeepsEachWellsOrderAndSharesOneBlock) {
    // The pairs of the two wells are interleaved and unsorted, so the expected 7, 3, 9 shows both
    // the grouping and the kept order.
    const auto table = TMeetnetIDsTable::FromPairs({{1, 7}, {2, 4}, {1, 3}, {1, 9}, {2, 1}});
    EXPECT_EQ(table->MeetnetIDs(1).GetArray(), (std::vector<int64_t>{7, 3, 9}));
    EXPECT_EQ(table->MeetnetIDs(2).GetArray(), (std::vector<int64_t>{4, 1}));
    // A well without networks gets an empty list, not an error.
    EXPECT_EQ(table->MeetnetIDs(3).Count(), 0);
    EXPECT_EQ(table->MeetnetIDs(1).IndexOf(9), 2);
    // Network 4 is in the list of well 2 only, so a search for it in well 1 must stay within that
    // well's own entries.
    EXPECT_EQ(table->MeetnetIDs(1).IndexOf(4), -1);
}

} // namespace
