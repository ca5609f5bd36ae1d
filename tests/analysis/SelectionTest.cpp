/*
 * Drives TMeetWaardenCached on an in-memory data source and checks how substances, well type and
 * criteria become cached entries, merged records and selection marks. Tests put rows in the
 * source, set criteria on the store, call ApplySelection, which loads or reuses an entry and marks
 * its records, and then read the results. Criteria stay in force until they are cleared or
 * replaced, so the order of the setters matters. Error tests compare the full message, built from
 * the same text tables where the message has one.
 */
#include "AnalysisTexts.h"
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaarden.h"
#include "TMeetWaardenCached.h"
#include "TMeetnetIDsTable.h"
#include "TestSupport.h"

namespace {

using enum TConcentratieType;
using Value = MemoryDataSource::Value;

constexpr int64_t StofA = 10;
constexpr int64_t StofB = 20;

// The test framework builds a new fixture for each test, so the cache starts empty and the first
// entry loaded has index 0.
class SelectionTest : public ::testing::Test {
protected:
    // Clearing comes first and drops the earlier criteria, so a test sets period, depth or
    // networks after this call. The type must be set before a depth range, which is refused
    // without it. Nothing is loaded or marked until ApplySelection.
    void Select(std::initializer_list<int64_t> aStofIDs, int32_t aPutType = 0) {
        FStore.ClearSelections();
        for (int64_t id : aStofIDs)
            FStore.AddSelectionStof(id);
        FStore.SetPutTypeSelection(aPutType);
    }
    // Counts only logged queries that name the measurements, so lookups in other tables do not
    // disturb a comparison of before and after.
    int MeasurementQueries() const {
        int result = 0;
        for (const QString& sql : FDB.Queries)
            result += sql.contains("MEETWAARDE") ? 1 : 0;
        return result;
    }
    // Keeps the order of the records, so the expected lists in the tests check order as well as
    // membership.
    std::vector<int64_t> SelectedMonsterIDs() const {
        std::vector<int64_t> result;
        for (const TMeetWaarde& record : FStore.Records())
            if (record.Selected)
                result.push_back(record.MonsterID);
        return result;
    }
    static QString NotQueryOpened(const char* aMethod) {
        return AnalysisError("TMeetWaardenCached", aMethod, {"TMeetWaardenCached", "NotQueryOpened"});
    }

    // Declared before the store, which holds its address: members are built in this order and
    // destroyed in reverse, so the source outlives the store.
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

TEST_F(SelectionTest, CacheReusesEntriesForTheSameSetInAnyOrder) {
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101}});
    FDB.AddValues(StofB, {{.PutID = 1, .BuisID = 11, .MonsterID = 102}});
    Select({StofA});
    FStore.ApplySelection();
    EXPECT_EQ(FStore.SelectionIndex(), 0);
    Select({StofB});
    FStore.ApplySelection();
    EXPECT_EQ(FStore.SelectionIndex(), 1);
    // Taken after both substances are loaded, so any further measurement query would come from
    // selecting A again.
    const int queries = MeasurementQueries();
    Select({StofA});
    FStore.ApplySelection();
    EXPECT_EQ(FStore.SelectionIndex(), 0);
    EXPECT_EQ(MeasurementQueries(), queries); // no database work for a known set

    Select({StofA, StofB});
    FStore.ApplySelection();
    EXPECT_EQ(FStore.SelectionIndex(), 2);
    Select({StofB, StofA, StofB}); // duplicates are ignored
    // The first addition of each substance fixes its place, so B, A, B gives B, A. The entry made
    // for A, B is still found, since the lookup does not depend on order.
    EXPECT_EQ(FStore.GetStofSelectionID(), (std::vector<int64_t>{StofB, StofA}));
    FStore.ApplySelection();
    EXPECT_EQ(FStore.SelectionIndex(), 2);
    EXPECT_EQ(FStore.EntryCount(), 3);
    EXPECT_EQ(FStore.CountByStof(2), 2);
    // With three entries, 2 is still accepted and 3 fails the assertion.
    EXPECT_THROW(FStore.CountByStof(3), EAssertionFailed);
}

// One row of the merge table: E and e are the code and value of the sample under StofA, N and n
// those under StofB, which is added to the selection second.
struct MergeCase {
    const char* E;
    double e;
    const char* N;
    double n;
    double Expected;
    TConcentratieType ExpectedType;
};

// In these cases a measured value wins over a limit and two measured values add up. Of two limits
// the larger value is kept, with the type that ranks higher in the order D, Q, R, even if it came
// with the other value: R at 0.03 and D at 0.05 give 0.05 as R.
TEST_F(SelectionTest, MergingCombinesValuesOfOneSampleByTheTable) {
    const double e = 0.03, n = 0.05;
    const MergeCase cases[] = {
        {"D", e, "D", n, n, ctBelowDetection_D},
        {"D", e, "Q", n, n, ctBelowquantification_Q},
        {"D", e, "R", n, n, ctBelowReporting_R},
        {"D", e, "V", n, n, ctMeasured_V},
        {"Q", n, "D", e, n, ctBelowquantification_Q},
        {"Q", e, "Q", n, n, ctBelowquantification_Q},
        {"Q", e, "R", n, n, ctBelowReporting_R},
        {"Q", n, "V", e, e, ctMeasured_V},
        {"R", e, "D", n, n, ctBelowReporting_R},
        {"R", n, "Q", e, n, ctBelowReporting_R},
        {"R", e, "R", n, n, ctBelowReporting_R},
        {"R", e, "V", n, n, ctMeasured_V},
        {"V", e, "D", n, e, ctMeasured_V},
        {"V", e, "Q", n, e, ctMeasured_V},
        {"V", e, "R", n, e, ctMeasured_V},
        {"V", e, "V", n, e + n, ctMeasured_V},
        {"D", 0.01, "R", 0.02, 0.02, ctBelowReporting_R},
    };
    for (const MergeCase& c : cases) {
        // Each case needs its own source and store; in a shared store the entry for A and B would
        // be found again and the new values never merged.
        MemoryDataSource db;
        db.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = c.e, .Code = c.E}});
        db.AddValues(StofB, {{.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = c.n, .Code = c.N},
                             {.PutID = 2, .BuisID = 21, .MonsterID = 201, .Concentratie = 0.7}});
        TMeetWaardenCached store(&db);
        store.AddSelectionStof(StofA);
        store.AddSelectionStof(StofB);
        store.SetPutTypeSelection(0);
        store.ApplySelection();
        // Three values make two records, because the two of sample 101 become one. The test stops
        // here on another count, as the Item calls below rely on both.
        ASSERT_EQ(store.Count(), 2) << c.E << c.N;
        const TMeetWaarde merged = store.Item(store.SelectionIndex(), 0);
        // Exact comparison works because the expected sum is formed from the same two numbers in
        // the same order.
        EXPECT_EQ(merged.Concentratie, c.Expected) << c.E << " " << c.N;
        EXPECT_EQ(merged.ConcentratieType, c.ExpectedType) << c.E << " " << c.N;
        // A sample of B without a value of A is a record of its own.
        EXPECT_EQ(store.Item(store.SelectionIndex(), 1).MonsterID, 201);
        EXPECT_EQ(store.Item(store.SelectionIndex(), 1).Concentratie, 0.7);
    }
}

TEST_F(SelectionTest, MergeMatchesTheFirstRecordOfTheSampleOnly) {
    // Sample 101 appears twice in A; the merge always combines with the first of them, and a sample
    // first met in B is then found again for B's next value of that sample.
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = 0.1},
                          {.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = 0.2}});
    FDB.AddValues(StofB, {{.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = 0.01},
                          {.PutID = 2, .BuisID = 21, .MonsterID = 201, .Concentratie = 0.3},
                          {.PutID = 2, .BuisID = 21, .MonsterID = 201, .Concentratie = 0.4},
                          {.PutID = 1, .BuisID = 11, .MonsterID = 101, .Concentratie = 0.02}});
    Select({StofA, StofB});
    FStore.ApplySelection();
    ASSERT_EQ(FStore.Count(), 3);
    // The first record takes both of B's values, 0.1 + 0.01 + 0.02 = 0.13, while the second keeps
    // its 0.2. Sample 201 is appended after A's records and becomes 0.3 + 0.4 = 0.7. Rounding in
    // the sums calls for the tolerant comparison.
    EXPECT_DOUBLE_EQ(FStore.Item(0, 0).Concentratie, 0.13);
    EXPECT_DOUBLE_EQ(FStore.Item(0, 1).Concentratie, 0.2);
    EXPECT_DOUBLE_EQ(FStore.Item(0, 2).Concentratie, 0.7);
}

TEST_F(SelectionTest, FailedLoadOrMergeLeavesNoEntry) {
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101}});
    // Both substances have sample 101, and the code "x" of the second is not a known one, so
    // applying the selection fails.
    FDB.AddValues(StofB, {{.PutID = 1, .BuisID = 11, .MonsterID = 101, .Code = "x"}});
    Select({StofA, StofB});
    EXPECT_EQ(ExceptionMessage([&] { FStore.ApplySelection(); }),
              "Internal error A6569CAB-7228-4E03-8E76-B0B71CD8A19F");
    // After the failure there is no current entry, and readers answer as if nothing had been
    // applied.
    EXPECT_EQ(FStore.SelectionIndex(), -1);
    EXPECT_EQ(FStore.EntryCount(), 0);
    EXPECT_EQ(ExceptionMessage([&] { FStore.Count(); }), NotQueryOpened("Count"));

    // The source fails on exactly this query, before giving a row. Its own message must come
    // through unchanged.
    FDB.FailOn = TMeetWaarden::MeetwaardenSQL(StofA);
    FDB.FailAfterRows = 0;
    Select({StofA});
    EXPECT_EQ(ExceptionMessage([&] { FStore.ApplySelection(); }), "connection lost");
    EXPECT_EQ(FStore.EntryCount(), 0);

    // The criteria survive a failed ApplySelection, so it can be called again without a new
    // Select. The failed attempts used up no index, so the entry gets 0.
    FDB.FailOn.clear();
    FStore.ApplySelection(); // the same selection loads cleanly afterwards
    EXPECT_EQ(FStore.SelectionIndex(), 0);
    EXPECT_EQ(FStore.CountSelected(), 1);
}

TEST_F(SelectionTest, SubstanceAddedToTheAllWellsSelectionKeepsItsOwnRecords) {
    // The table is found by the text of its query, so the key must come from PuttenSQL itself.
    // Values in a row follow the order of Columns.
    MemoryTable& put = FDB.Tables[TMeetWaarden::PuttenSQL()];
    put.Columns = {"PUTID", "X_RD", "Y_RD", "TYPEBRON"};
    put.Rows = {{1, 100, 200, 0}};
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101}});
    Select({AllPuttenStofID, StofA});
    // The wells carry no sample, so nothing matches: the value is appended.
    FStore.ApplySelection();
    EXPECT_EQ(FStore.Count(), 2);
}

// All the steps work on one entry of five records; each ApplySelection only marks them anew under
// the criteria then in force.
TEST_F(SelectionTest, CriteriaDeselectRecords) {
    FDB.AddValues(
        StofA,
        {
            {.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Boven = 10.0, .Onder = 15.0},
            {.PutID = 1, .BuisID = 12, .MonsterID = 2, .Jaar = 2011, .Boven = 9.5, .Onder = 12.0},
            {.PutID = 2, .BuisID = 21, .MonsterID = 3, .Jaar = 2010, .Boven = 11.0, .Onder = QVariant()},
            {.PutID = 3, .BuisID = 31, .MonsterID = 4, .TypeBron = 1, .Jaar = 2010},
            {.PutID = 2, .BuisID = 22, .MonsterID = 5, .Jaar = QVariant(), .Boven = 12.0, .Onder = 14.0},
        });
    // The first number is the well and the second the network: well 1 is in network 4, well 2 in
    // networks 6 and 7, and well 3 in none.
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(2, 6);
    FDB.AddMeetnet(2, 7);
    using Ids = std::vector<int64_t>;

    Select({StofA});
    FStore.ApplySelection();
    // Sample 4 drops out because its TypeBron is 1 while type 0 is selected.
    EXPECT_EQ(SelectedMonsterIDs(), (Ids{1, 2, 3, 5})); // type only

    Select({StofA});
    FStore.SetSelectionPeriode(2010, 2010);
    FStore.ApplySelection();
    EXPECT_EQ(SelectedMonsterIDs(), (Ids{1, 3})); // a record without year is never in a period

    Select({StofA});
    FStore.SetSelectionFilterDiepte(10, 15);
    FStore.ApplySelection();
    // The limits themselves count as inside: sample 1 runs from exactly 10 to 15. Sample 2 begins
    // at 9.5 and falls out, although its bottom at 12 lies within the range.
    EXPECT_EQ(SelectedMonsterIDs(), (Ids{1, 5})); // wholly inside; a missing bottom drops the filter

    Select({StofA});
    FStore.SetSelectionFilterDiepte(10, 15);
    FStore.SetPutTypeSelection(1);
    FStore.ApplySelection();
    EXPECT_EQ(SelectedMonsterIDs(), (Ids{4})); // springs only, depth range no longer set

    TInt64List networks;
    Select({StofA});
    // Setting an empty list is not the same as setting no list: without this call the networks
    // play no part, as in the first step.
    FStore.SetSelectionMeetnetID(&networks, "none");
    FStore.ApplySelection();
    EXPECT_EQ(SelectedMonsterIDs(), Ids{}); // an empty network list selects nothing
    EXPECT_EQ(FStore.MeetnetSelection(), "none");

    networks.Add(7);
    // No well belongs to network 99, so it adds nothing and raises no error. Network 7 brings in
    // well 2, with samples 3 and 5.
    networks.Add(99);
    Select({StofA});
    FStore.SetSelectionMeetnetID(&networks, "7, 99");
    FStore.ApplySelection();
    EXPECT_EQ(SelectedMonsterIDs(), (Ids{3, 5}));
    EXPECT_EQ(FStore.CountSelected(), 2);
    // Deselected records stay in the entry; only their mark changes.
    EXPECT_EQ(FStore.Count(), 5);
}

TEST_F(SelectionTest, AllWellsSelectionFiltersOnTypeOnly) {
    MemoryTable& put = FDB.Tables[TMeetWaarden::PuttenSQL()];
    put.Columns = {"PUTID", "X_RD", "Y_RD", "TYPEBRON"};
    put.Rows = {{1, 100, 200, 0}, {2, 100, 200, 1}, {3, 100, 200, 0}};
    Select({AllPuttenStofID});
    FStore.SetSelectionPeriode(2000, 2001); // does not apply to wells
    FStore.ApplySelection();
    EXPECT_EQ(FStore.CountSelected(), 2);
    // The type is not part of what identifies an entry: wells of type 1 are marked in the entry
    // already loaded, so the index stays 0.
    Select({AllPuttenStofID}, 1);
    FStore.ApplySelection();
    EXPECT_EQ(FStore.CountSelected(), 1);
    EXPECT_EQ(FStore.SelectionIndex(), 0);
    EXPECT_FALSE(FDB.Queries.join(" ").contains("MEETWAARDE"));

    // The setter accepts type 2; only ApplySelection refuses it. Wells and measurements are marked
    // along different paths, each with its own error number.
    Select({AllPuttenStofID}, 2);
    EXPECT_EQ(ExceptionMessage([&] { FStore.ApplySelection(); }),
              "Internal error GUID=3D03DC3E-5C08-4926-BD88-730B7136D004");
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 101}});
    Select({StofA}, 2);
    EXPECT_EQ(ExceptionMessage([&] { FStore.ApplySelection(); }),
              "Internal error GUID=8E859753-E546-4D00-B6A3-3BF36E564F75");
}

// Goes from missing preconditions, which raise assertions, to invalid values, which raise messages
// for the user.
TEST_F(SelectionTest, PreconditionsAndSetterErrors) {
    EXPECT_THROW(FStore.ApplySelection(), EAssertionFailed); // no substance
    FStore.AddSelectionStof(StofA);
    EXPECT_THROW(FStore.ApplySelection(), EAssertionFailed); // no type chosen since ClearSelections
    EXPECT_THROW(FStore.SetSelectionMeetnetID(nullptr, ""), EAssertionFailed);
    EXPECT_THROW(FStore.SetSelectionFilterDiepte(1, 2), EAssertionFailed); // type is not "PUT"

    // With the type set, the depth calls below get past the assertion and reach the checks of
    // their values.
    FStore.SetPutTypeSelection(0);
    auto text = [](const char* aID) {
        return AnalysisText({"TMeetWaardenCached", "SetSelectionFilterDiepte", aID});
    };
    // The message names the class and method, then the text, then the refused values: a negative
    // top, a negative bottom, and a top of 3.5 below a bottom of 2.
    EXPECT_EQ(ExceptionMessage([&] { FStore.SetSelectionFilterDiepte(-0.5, 2); }),
              "TMeetWaardenCached.SetSelectionFilterDiepte : " + text("DepthInvalid1") + " (-0.5).");
    EXPECT_EQ(ExceptionMessage([&] { FStore.SetSelectionFilterDiepte(1, -2); }),
              "TMeetWaardenCached.SetSelectionFilterDiepte : " + text("DepthInvalid2") + " (-2).");
    EXPECT_EQ(ExceptionMessage([&] { FStore.SetSelectionFilterDiepte(3.5, 2); }),
              "TMeetWaardenCached.SetSelectionFilterDiepte : " + text("DepthInvalid3") + " (3.5, 2).");
    EXPECT_EQ(ExceptionMessage([&] { FStore.SetSelectionPeriode(2011, 2010); }),
              AnalysisError("TMeetWaardenCached", "SetSelectionPeriode",
                            {"TMeetWaardenCached", "SetSelectionPeriode", "PeriodInvalid"}));

    // A failed setter keeps the earlier criterion.
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Boven = 1, .Onder = 2},
                          {.PutID = 1, .BuisID = 11, .MonsterID = 2, .Jaar = 2012, .Boven = 5, .Onder = 6}});
    // Sample 1 meets both criteria, with year 2010 and depths 1 to 2; sample 2 meets neither.
    FStore.SetSelectionPeriode(2010, 2010);
    FStore.SetSelectionFilterDiepte(0, 3);
    // Had either refused call stored its limits, sample 1 would no longer be selected and the
    // values read back below would differ.
    EXPECT_THROW(FStore.SetSelectionPeriode(2013, 2012), Exception);
    EXPECT_THROW(FStore.SetSelectionFilterDiepte(4, 3), Exception);
    FStore.ApplySelection();
    EXPECT_EQ(SelectedMonsterIDs(), (std::vector<int64_t>{1}));
    EXPECT_EQ(FStore.BeginJaarSelection(), 2010);
    EXPECT_EQ(FStore.FilterDiepteEndSelection(), 3);
}

// The years and depths of the selected records follow each marking: of another selection of one entry,
// and of another entry.
TEST_F(SelectionTest, YearsAndDepthsFollowTheMarks) {
    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Boven = 1, .Onder = 2},
                          {.PutID = 2, .BuisID = 21, .MonsterID = 2, .Jaar = 2012, .Boven = 5, .Onder = 6}});
    FDB.AddValues(StofB, {{.PutID = 3, .BuisID = 31, .MonsterID = 3, .Jaar = 2001, .Boven = 7, .Onder = 8}});
    // Reads all four values anew at each call; the years become doubles so that one comparison
    // covers them.
    const auto extremes = [&] {
        return std::vector<double>{static_cast<double>(FStore.MonsterJaarMin()),
                                   static_cast<double>(FStore.MonsterJaarMax()),
                                   FStore.FilterDiepteBovenMMin(), FStore.FilterDiepteOnderMMax()};
    };
    Select({StofA});
    FStore.ApplySelection();
    // The smallest top is given 0.01 lower than stored, so 1 reads as 0.99; the largest bottom is
    // given as it is.
    EXPECT_EQ(extremes(), (std::vector<double>{2010, 2012, 0.99, 6}));
    // Marks the same entry again, now with only the record from 5 to 6 selected. Extremes
    // remembered for the entry and not renewed would still give 2010 and 0.99.
    FStore.SetSelectionFilterDiepte(4, 7);
    FStore.ApplySelection();
    EXPECT_EQ(extremes(), (std::vector<double>{2012, 2012, 4.99, 6}));
    // Select also clears the depth range; under 4 to 7, B's record from 7 to 8 would not be
    // selected.
    Select({StofB});
    FStore.ApplySelection();
    EXPECT_EQ(extremes(), (std::vector<double>{2001, 2001, 6.99, 8}));
}

TEST_F(SelectionTest, ReadingBeforeApplyRaisesNotQueryOpened) {
    // Each name must be the one the error reports, since it becomes part of the expected message.
    for (const auto& [name, call] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"Count", [&] { FStore.Count(); }},
             {"CountSelected", [&] { FStore.CountSelected(); }},
             {"MonsterJaarMin", [&] { FStore.MonsterJaarMin(); }},
             {"FilterDiepteOnderMMax", [&] { FStore.FilterDiepteOnderMMax(); }},
             {"CountSelectedPutten", [&] { FStore.CountSelectedPutten(); }},
             {"CalculateCumFrequency", [&] { FStore.CalculateCumFrequency(); }},
             {"Item", [&] { FStore.Item(0, 0); }},
         })
        EXPECT_EQ(ExceptionMessage(call), NotQueryOpened(name));

    FDB.AddValues(StofA, {{.PutID = 1, .BuisID = 11, .MonsterID = 1}});
    Select({StofA});
    FStore.ApplySelection();
    // Clearing takes away the current selection but not the cached entries, so Count fails again
    // while the loaded records remain.
    FStore.ClearSelections();
    EXPECT_EQ(ExceptionMessage([&] { FStore.Count(); }), NotQueryOpened("Count"));
    // Item reads any entry while the cache holds one.
    EXPECT_EQ(FStore.Item(0, 0).MonsterID, 1);
    const QString outOfRange =
        AnalysisError("TMeetWaardenCached", "Item", {"TMeetWaardenCached", "Item", "IndexNotInRange"});
    // With one entry of one record, a record number of 1 and entry numbers 1 and -1 all lie
    // outside. The cache is no longer empty, so the error is now about the range.
    EXPECT_EQ(ExceptionMessage([&] { FStore.Item(0, 1); }), outOfRange);
    EXPECT_EQ(ExceptionMessage([&] { FStore.Item(1, 0); }), outOfRange);
    EXPECT_EQ(ExceptionMessage([&] { FStore.Item(-1, 0); }), outOfRange);
}

// Sample 4 has the earliest year, the smallest top and the largest bottom, but is deselected by
// its type; if it counted, all four results would change. The missing values of sample 3 are
// passed over.
TEST_F(SelectionTest, RangesOfTheSelectedRecords) {
    FDB.AddValues(StofA,
                  {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2008, .Boven = 2.5, .Onder = 4.0},
                   {.PutID = 1, .BuisID = 12, .MonsterID = 2, .Jaar = 2012, .Boven = 3.1, .Onder = 7.25},
                   {.PutID = 2,
                    .BuisID = 21,
                    .MonsterID = 3,
                    .Jaar = QVariant(),
                    .Boven = QVariant(),
                    .Onder = QVariant()},
                   {.PutID = 3,
                    .BuisID = 31,
                    .MonsterID = 4,
                    .TypeBron = 1,
                    .Jaar = 1990,
                    .Boven = 0.1,
                    .Onder = 99.0}});
    Select({StofA});
    FStore.ApplySelection();
    EXPECT_EQ(FStore.MonsterJaarMin(), 2008);
    EXPECT_EQ(FStore.MonsterJaarMax(), 2012);
    EXPECT_EQ(FStore.FilterDiepteBovenMMin(), 2.49);
    EXPECT_EQ(FStore.FilterDiepteOnderMMax(), 7.25);
    // With no period or depth range set, the selection's limits fall back on the extremes of the
    // selected records.
    EXPECT_EQ(FStore.BeginJaarSelection(), 2008);
    EXPECT_EQ(FStore.EindJaarSelection(), 2012);
    EXPECT_EQ(FStore.FilterDiepteBeginSelection(), 2.49);
    EXPECT_EQ(FStore.FilterDiepteEndSelection(), 7.25);
    // All four from one pass, as the separate calls give them; set criteria are given back as set.
    const auto expectBounds = [](const TMeetWaardenCached& aStore) {
        const TMeetWaardenCached::TSelectionBounds bounds = aStore.SelectionBounds();
        EXPECT_EQ(bounds.BeginJaar, aStore.BeginJaarSelection());
        EXPECT_EQ(bounds.EindJaar, aStore.EindJaarSelection());
        EXPECT_EQ(bounds.FilterDiepteBegin, aStore.FilterDiepteBeginSelection());
        EXPECT_EQ(bounds.FilterDiepteEnd, aStore.FilterDiepteEndSelection());
    };
    expectBounds(FStore);
    FStore.SetSelectionPeriode(2000, 2015);
    FStore.ApplySelection();
    expectBounds(FStore);
    // The period that was set comes back, not 2008, the first year found in the records.
    EXPECT_EQ(FStore.SelectionBounds().BeginJaar, 2000);
    FStore.SetSelectionFilterDiepte(3, 8);
    FStore.ApplySelection();
    expectBounds(FStore);
    // Only the record from 3.1 to 7.25 is left, yet the answer is the 3 that was set and not a
    // depth taken from that record.
    EXPECT_EQ(FStore.SelectionBounds().FilterDiepteBegin, 3);

    MemoryDataSource db;
    db.AddValues(StofA,
                 {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = QVariant(), .Boven = 10.0, .Onder = 0.0},
                  {.PutID = 1,
                   .BuisID = 11,
                   .MonsterID = 2,
                   .Jaar = QVariant(),
                   .Boven = 10.015,
                   .Onder = QVariant()}});
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(StofA);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    // The smaller top, 10.0, decides and becomes 9.99; the tops count even though neither record
    // has a usable bottom.
    EXPECT_EQ(store.FilterDiepteBovenMMin(), 9.99);
    EXPECT_TRUE(IsMissingDouble(store.FilterDiepteOnderMMax())); // 0 is never a maximum
    EXPECT_EQ(store.MonsterJaarMin(), MissingInteger);
    // Compares missing values too, so the number for a missing double must equal itself; a NaN
    // would fail here.
    expectBounds(store);

    // No record has type 1, so nothing is selected and the extremes are missing, which is not an
    // error.
    store.SetPutTypeSelection(1);
    store.ApplySelection();
    EXPECT_TRUE(IsMissingDouble(store.FilterDiepteBovenMMin()));
    expectBounds(store);
    TMeetWaardenCached unapplied(&db);
    // The error carries the name MonsterJaarMin even though SelectionBounds was called.
    EXPECT_EQ(ExceptionMessage([&] { unapplied.SelectionBounds(); }), NotQueryOpened("MonsterJaarMin"));
}

// The caption follows the substances as they are added, in that order, and needs no
// ApplySelection.
TEST_F(SelectionTest, CaptionJoinsSubstanceNames) {
    EXPECT_EQ(FStore.CaptionStoffen(), "<no selection>");
    FDB.Names = {{StofA, "atrazine"}, {StofB, "simazine"}};
    FStore.AddSelectionStof(StofA);
    EXPECT_EQ(FStore.CaptionStoffen(), "atrazine");
    FStore.AddSelectionStof(StofB);
    EXPECT_EQ(FStore.CaptionStoffen(), "atrazine+simazine");
}

} // namespace
