/*
 * Runs the measurement store against a small Firebird file, from the SQL select through to the
 * merged and counted records. The fixture creates the database from a fixed list of statements and
 * puts a data source on top of it. Each test then builds its own store, sets the selections and
 * calls ApplySelection before it reads anything, because the criteria take effect in that call.
 * The last test also registers a recording progress bar with the global TProgressEvents and
 * removes it again after the load.
 */
#include "DbTestSupport.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"
#include "TProgressEvents.h"

namespace {

using enum TConcentratieType;

// The columns of the real tables that the store reads, with their types.
const QStringList Schema = {
    "CREATE TABLE PUT (PUTID BIGINT NOT NULL PRIMARY KEY, X_RD INTEGER, Y_RD INTEGER, TYPEBRON INTEGER)",
    "CREATE TABLE BUIS (BUISID BIGINT NOT NULL PRIMARY KEY, PUTID BIGINT, FILTERDIEPTEBOVENM DOUBLE "
    "PRECISION, "
    "FILTERDIEPTEONDERM DOUBLE PRECISION)",
    "CREATE TABLE MONSTER (MONSTERID BIGINT NOT NULL PRIMARY KEY, BUISID BIGINT, MONSTERDATUM TIMESTAMP, "
    "MONSTERJAAR INTEGER)",
    "CREATE TABLE ANALYSE (ANALYSEID BIGINT NOT NULL PRIMARY KEY, MONSTERID BIGINT)",
    "CREATE TABLE MEETWAARDE (MEETWAARDEID BIGINT NOT NULL PRIMARY KEY, ANALYSEID BIGINT, STOFID BIGINT, "
    "CONCENTRATIE DOUBLE PRECISION, CONCENTRATIECODE VARCHAR(1))",
    "CREATE TABLE PUTXMEETNET (PUTXMEETNETID BIGINT NOT NULL PRIMARY KEY, PUTID BIGINT, MEETNETID BIGINT)",
    "CREATE TABLE MEETNET (MEETNETID BIGINT NOT NULL PRIMARY KEY, HOORTBIJID BIGINT)",
    "CREATE TABLE STOF (STOFID BIGINT NOT NULL PRIMARY KEY, NAAMNL VARCHAR(100), NAAMUK VARCHAR(100), "
    "AANTALMEETWAARDEN INTEGER)",
    "INSERT INTO PUT VALUES (1, 155000, 463000, 0)",
    "INSERT INTO PUT VALUES (2, NULL, NULL, 1)",
    "INSERT INTO BUIS VALUES (11, 1, 10.0, 12.5)",
    "INSERT INTO BUIS VALUES (21, 2, NULL, NULL)",
    "INSERT INTO MONSTER VALUES (101, 11, '2012-05-01 10:30:00', 2009)",
    "INSERT INTO MONSTER VALUES (102, 11, NULL, 2013)",
    "INSERT INTO MONSTER VALUES (201, 21, NULL, NULL)",
    "INSERT INTO ANALYSE VALUES (1001, 101)",
    "INSERT INTO ANALYSE VALUES (1002, 102)",
    "INSERT INTO ANALYSE VALUES (2001, 201)",
    "INSERT INTO MEETWAARDE VALUES (1, 1001, 7, 0.25, 'V')",
    "INSERT INTO MEETWAARDE VALUES (2, 1002, 7, 0.01, 'D')",
    "INSERT INTO MEETWAARDE VALUES (3, 2001, 7, NULL, 'Q')",
    "INSERT INTO MEETWAARDE VALUES (4, 1001, 8, 0.5, 'V')",
    "INSERT INTO PUTXMEETNET VALUES (1, 1, 40)",
    "INSERT INTO PUTXMEETNET VALUES (2, 2, 2)",
    "INSERT INTO PUTXMEETNET VALUES (3, 1, 4)",
    "INSERT INTO MEETNET VALUES (4, NULL)",
    "INSERT INTO MEETNET VALUES (40, 4)",
    "INSERT INTO MEETNET VALUES (2, NULL)",
    "INSERT INTO STOF VALUES (7, 'atrazine', 'atrazine UK', 3)",
    "INSERT INTO STOF VALUES (8, 'simazine', 'simazine UK', NULL)",
};

// The framework constructs a new fixture for each test, so a test that changes rows, such as the
// update of STOF below, starts from the inserted data and leaves nothing behind for the next one.
class DACAnalysisDataSourceTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FDB = ConnectDatabase(CreateDatabase("analysis.fdb", Schema));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
    }
    // Declared before FSource, which holds a raw pointer to it. Members are destroyed in reverse
    // order, so the source goes before the connection it uses; swapping the two lines would
    // reverse that.
    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
};

TEST_F(DACAnalysisDataSourceTest, StoreLoadsAndMergesFromAFirebirdFile) {
    TMeetWaardenCached store(FSource.get());
    store.AddSelectionStof(7);
    store.SetPutTypeSelection(0);
    // The first load runs inside an explicit transaction that is rolled back before any result is
    // read, so the records checked below must already be in the store's memory. The second load,
    // further down, starts no transaction itself.
    FDB->StartTransaction();
    store.ApplySelection();
    FDB->Rollback();
    // Substance 7 has three values, including the one of the spring. The selected well type 0 does
    // not remove that record; it only keeps it out of the selected count, which is 2 below.
    ASSERT_EQ(store.Count(), 3);
    const TMeetWaarde first = store.Item(0, 0);
    EXPECT_EQ(first.PutID, 1);
    EXPECT_EQ(first.BuisID, 11);
    EXPECT_EQ(first.MonsterID, 101);
    EXPECT_EQ(first.X_RD, 155000);
    // Sample 101 has a date in 2012 and 2009 in its year column, so the date wins. Sample 102 has
    // no date and falls back to its year column, 2013.
    EXPECT_EQ(first.MonsterJaar, 2012);
    EXPECT_EQ(first.FilterDiepteOnderM, 12.5);
    EXPECT_EQ(first.Concentratie, 0.25);
    EXPECT_EQ(first.ConcentratieType, ctMeasured_V);
    // The order is that of the PUTXMEETNET rows, 40 before 4, and not numeric.
    EXPECT_EQ(first.MeetnetIDs.GetArray(), (std::vector<int64_t>{40, 4}));
    EXPECT_EQ(store.Item(0, 1).MonsterJaar, 2013);
    const TMeetWaarde spring = store.Item(0, 2);
    EXPECT_EQ(spring.PutType, 1);
    EXPECT_EQ(spring.X_RD, MissingInteger);
    EXPECT_EQ(spring.MonsterJaar, MissingInteger);
    EXPECT_TRUE(IsMissingDouble(spring.Concentratie));
    EXPECT_EQ(store.CountSelected(), 2);
    // Only sample 101 of the selected records falls in 2012, yet the figure is 2: its well is
    // linked to networks 40 and 4, so this is not a plain record count.
    EXPECT_EQ(store.CountSelectedByMeetnetGroepPerJaar(true, 2012), 2);
    EXPECT_EQ(store.CaptionStoffen(), "atrazine");

    // Adds to the selection, since nothing was cleared: substances 7 and 8 now count together. The
    // only value of substance 8 belongs to sample 101, which is already present, so the count
    // stays at 3 and that sample's concentration becomes 0.25 + 0.5 = 0.75.
    store.AddSelectionStof(8);
    store.ApplySelection();
    EXPECT_EQ(store.Count(), 3);
    EXPECT_DOUBLE_EQ(store.Item(1, 0).Concentratie, 0.75);
    EXPECT_EQ(store.CaptionStoffen(), "atrazine+simazine");
}

TEST_F(DACAnalysisDataSourceTest, AllWellsAndEmptySubstance) {
    TMeetWaardenCached store(FSource.get());
    // With this special id the store lists wells instead of measurements: two rows in PUT, of
    // which only well 2 has type 1.
    store.AddSelectionStof(AllPuttenStofID);
    store.SetPutTypeSelection(1);
    store.ApplySelection();
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.CountSelected(), 1);
    store.ClearSelections();
    // No value and no STOF row exists for 99. The load must end in an empty store, without an
    // error and without the two wells of the previous selection.
    store.AddSelectionStof(99);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    EXPECT_EQ(store.Count(), 0);
}

// Remembers where the load left the bar before it was hidden.
class RecordingBar : public IProgressBar {
public:
    bool Visible() const override { return FVisible; }
    void SetVisible(bool aVisible) override {
        // Records only on the change from visible to hidden, so a second hide or a later reset of
        // the position cannot overwrite the final state. If the bar was never shown, LastShown
        // stays at -1 and the check for a maximum above 0 fails.
        if (FVisible && !aVisible)
            LastShown = {Position, Maximum};
        FVisible = aVisible;
    }
    void SetMinimum(int32_t) override {}
    void SetMaximum(int32_t aMaximum) override { Maximum = aMaximum; }
    void SetPosition(int32_t aPosition) override {
        Position = aPosition;
        // Keeps the peak, because a bar that overshoots and is then set back would look correct
        // from its last position alone.
        HighestPosition = std::max(HighestPosition, aPosition);
    }
    bool FVisible = false;
    int32_t Maximum = 0, Position = 0, HighestPosition = 0;
    std::pair<int32_t, int32_t> LastShown{-1, -1};
};

// The bar's total comes from the substance's stored count, which may be stale: whatever it says, the
// load is complete and the bar ends exactly at its maximum without ever passing it.
TEST_F(DACAnalysisDataSourceTest, StaleStoredCountsLoadEverythingAndEndTheBarFull) {
    const std::vector<int64_t> ids{101, 102, 201};
    // Three values really exist, so the stored count is in turn too low, exact, too high, zero and
    // absent.
    for (const char* stored : {"1", "3", "50", "0", "NULL"}) {
        SCOPED_TRACE(stored);
        FDB->ExecuteDirect(QStringLiteral("UPDATE STOF SET AANTALMEETWAARDEN=%1 WHERE STOFID=7").arg(stored));
        RecordingBar bar;
        TProgressEvents::SetClearPause([](int) {});
        TProgressEvents::UseProgressBar(&bar);
        TMeetWaardenCached store(FSource.get());
        store.AddSelectionStof(7);
        store.SetPutTypeSelection(0);
        store.ApplySelection();
        // The bar is a local variable known globally by its address, so it must be unregistered
        // before it goes out of scope. This comes before the ASSERT below, which leaves the test
        // at once when it fails.
        TProgressEvents::UseProgressBar(nullptr);
        ASSERT_EQ(store.Count(), 3);
        std::vector<int64_t> loaded;
        for (int32_t i = 0; i < store.Count(); ++i)
            loaded.push_back(store.Item(0, i).MonsterID);
        // Sorting makes the comparison independent of load order, while a lost or doubled sample
        // still shows.
        std::sort(loaded.begin(), loaded.end());
        EXPECT_EQ(loaded, ids);
        EXPECT_GT(bar.LastShown.second, 0);
        EXPECT_EQ(bar.LastShown.first, bar.LastShown.second);
        EXPECT_LE(bar.HighestPosition, bar.LastShown.second);
    }
}

} // namespace
