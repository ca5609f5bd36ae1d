#include "Exception.h"
#include "MemoryDataSource.h"
#include "MissingValues.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenSource.h"

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <thread>

namespace {

using Value = MemoryDataSource::Value;

// Well 1 in network 2, which belongs to the group 1, with tube 11 (censored results of each type, then
// detects, and a result of another substance) and tube 12; well 3 in network 3 with one tube without depth
// and a result without a year; well 5 in no network and without a code.
class TrendScreenSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDB.AddValues(
            1,
            {
                {.PutID = 1, .BuisID = 11, .MonsterID = 101, .Jaar = 2001, .Concentratie = 0.1, .Code = "D"},
                {.PutID = 1, .BuisID = 11, .MonsterID = 102, .Jaar = 2002, .Concentratie = 0.1, .Code = "Q"},
                {.PutID = 1, .BuisID = 12, .MonsterID = 108, .Jaar = 2001, .Concentratie = 0.2},
                {.PutID = 1, .BuisID = 11, .MonsterID = 103, .Jaar = 2003, .Concentratie = 0.1, .Code = "R"},
                // two samples of one year: two sampled dates
                {.PutID = 1, .BuisID = 11, .MonsterID = 105, .Jaar = 2005, .Concentratie = 0.5},
                {.PutID = 1, .BuisID = 11, .MonsterID = 104, .Jaar = 2004, .Concentratie = 0.3},
                {.PutID = 1, .BuisID = 11, .MonsterID = 106, .Jaar = 2005, .Concentratie = 0.8},
                {.PutID = 1, .BuisID = 11, .MonsterID = 107, .Jaar = 2006, .Concentratie = QVariant()},
                {.PutID = 3,
                 .BuisID = 31,
                 .MonsterID = 111,
                 .Jaar = 2010,
                 .Boven = QVariant(),
                 .Onder = QVariant(),
                 .X = 120000},
                {.PutID = 3,
                 .BuisID = 31,
                 .MonsterID = 112,
                 .Jaar = QVariant(),
                 .Boven = QVariant(),
                 .Onder = QVariant(),
                 .X = 120000},
                {.PutID = 5, .BuisID = 51, .MonsterID = 121, .Jaar = 2010},
            });
        FDB.AddValues(3, {{.PutID = 1, .BuisID = 11, .MonsterID = 105, .Jaar = 2005, .Concentratie = 9.0}});
        FDB.AddMeetnet(1, 2);
        FDB.AddMeetnet(3, 3);
        MemoryTable& networks = FDB.Tables[TrendScreenNetworksSQL()];
        networks.Columns = {"MEETNETID", "NAAM", "HOORTBIJID"};
        networks.Rows = {
            {1, "Provinciaal", QVariant()}, {2, "PMG Utrecht ", 1}, {3, "Landelijk", QVariant()}};
        MemoryTable& tubes = FDB.Tables[TrendScreenTubesSQL()];
        tubes.Columns = {"BUISID", "BUISNR"};
        tubes.Rows = {{11, 1}, {12, 2}, {31, 1}, {41, 1}};
        MemoryTable& wells = FDB.Tables[TrendScreenWellsSQL()];
        wells.Columns = {"PUTID", "CODE"};
        wells.Rows = {{1, "B01"}, {3, "B03 "}, {4, "B04"}, {5, QVariant()}};
        FStore.AddSelectionStof(1);
        FStore.SetPutTypeSelection(0);
        FStore.ApplySelection();
    }
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

TEST_F(TrendScreenSourceTest, TubesOfTheStoreInTheChosenNetworksAndTheirGroups) {
    const TScreenInput all = LoadTrendScreenInput(FStore, FDB, {});
    ASSERT_EQ(all.Tubes.size(), 4u);
    const TScreenTube& first = all.Tubes[0];
    EXPECT_EQ(first.PutCode, QStringLiteral("B01"));
    EXPECT_EQ(first.BuisNr, 1);
    EXPECT_EQ(first.X, 100000);
    EXPECT_EQ(first.FilterDiepteBovenM, 10);
    EXPECT_EQ(first.Networks, std::vector<int64_t>{2});
    // By year; the result without a value and the other substance's stay out.
    ASSERT_EQ(first.Results.size(), 6u);
    EXPECT_EQ(first.Samples, (std::vector<int64_t>{101, 102, 103, 104, 105, 106}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(first.Results[static_cast<size_t>(i)].Censored) << i;
    EXPECT_FALSE(first.Results[3].Censored);
    EXPECT_EQ(first.Results[3].Value, 0.3);
    EXPECT_EQ(all.Tubes[1].BuisNr, 2);
    EXPECT_EQ(all.Tubes[2].FilterDiepteBovenM, MissingDouble);
    EXPECT_EQ(all.Tubes[2].PutCode, QStringLiteral("B03"));
    EXPECT_EQ(all.Tubes[2].Undated, 1);
    EXPECT_EQ(all.Tubes[3].PutCode, QStringLiteral("5")); // a well without a code is its number
    EXPECT_EQ(all.NetworkParents.at(2), 1);
    EXPECT_EQ(TTrendScreen::NetworksText(all, first), QStringLiteral("PMG Utrecht"));
    // Two samples in 2005 are two sampled dates.
    EXPECT_EQ(TTrendScreen::Screen(all, {}).Rows[0].Dates, 6);
    EXPECT_EQ(TTrendScreen::Screen(all, {2004, 0}).Rows[0].Dates, 4);

    struct TCase {
        std::vector<int64_t> Networks;
        std::vector<int64_t> Wells;
    };
    const TCase cases[] = {{{1}, {1, 1}}, {{2}, {1, 1}}, {{3}, {3}}, {{2, 3}, {1, 1, 3}}, {{99}, {}}};
    for (const TCase& c : cases) {
        std::vector<int64_t> wells;
        for (const TScreenTube& tube : LoadTrendScreenInput(FStore, FDB, c.Networks).Tubes)
            wells.push_back(tube.PutID);
        EXPECT_EQ(wells, c.Wells) << c.Networks.front();
    }
}

// The codes and names are read once per store, and what each tube gives once per entry and last year: a
// later screen of any networks or reference opens no query and is the screen of its own input.
TEST_F(TrendScreenSourceTest, LaterScreensOfAStoreReuseWhatItKept) {
    const auto opened = [&](const QString& aSQL) { return FDB.Queries.count(aSQL); };
    const TStoreScreen first = ScreenOfStore(FStore, FDB, {}, {0, 0.1});
    for (const QString& sql : {TrendScreenTubesSQL(), TrendScreenWellsSQL(), TrendScreenNetworksSQL()})
        EXPECT_EQ(opened(sql), 1) << sql.toStdString();
    const qsizetype queries = FDB.Queries.size();
    struct TCase {
        std::vector<int64_t> Networks;
        TTrendScreenOptions Options;
        int32_t LastYear;
    };
    // Network 2 holds well 1 alone, whose latest result is of 2005: its own latest year.
    const TCase cases[] = {{{}, {0, 0.1}, 2010},     {{2}, {0, 0.5}, 2005},   {{1, 3}, {0, 0}, 2010},
                           {{2}, {2004, 0.1}, 2004}, {{}, {2004, 0.2}, 2004}, {{99}, {0, 0.1}, 0}};
    for (const TCase& c : cases) {
        const TStoreScreen kept = ScreenOfStore(FStore, FDB, c.Networks, c.Options);
        const TScreenInput input = LoadTrendScreenInput(FStore, FDB, c.Networks);
        const TTrendScreenResult screen = TTrendScreen::Screen(input, c.Options);
        EXPECT_EQ(kept.Result.LastYear, c.LastYear);
        EXPECT_EQ(kept.Result.LastYear, screen.LastYear);
        EXPECT_EQ(kept.Result.Reference, screen.Reference);
        ASSERT_EQ(kept.Result.Rows.size(), screen.Rows.size());
        ASSERT_EQ(kept.Input->Tubes.size(), input.Tubes.size());
        EXPECT_EQ(kept.Input->ChosenNetworks, c.Networks);
        for (size_t i = 0; i < screen.Rows.size(); ++i) {
            const TScreenRow &a = kept.Result.Rows[i], &b = screen.Rows[i];
            EXPECT_EQ(a.Tube, i);
            EXPECT_EQ(kept.Input->Tubes[a.Tube].BuisID, input.Tubes[b.Tube].BuisID);
            EXPECT_EQ(kept.Input->Tubes[a.Tube].PutCode, input.Tubes[b.Tube].PutCode);
            EXPECT_EQ(a.Years.size(), b.Years.size());
            EXPECT_EQ(a.Dates, b.Dates);
            EXPECT_EQ(a.Shortage, b.Shortage);
            EXPECT_EQ(a.Trend.S, b.Trend.S);
            EXPECT_EQ(a.Trend.P, b.Trend.P);
            EXPECT_EQ(a.Trend.Slope, b.Trend.Slope);
            EXPECT_EQ(a.PAdjusted, b.PAdjusted);
            EXPECT_EQ(a.Relevance, b.Relevance);
            EXPECT_EQ(a.Verdict, b.Verdict);
        }
    }
    EXPECT_EQ(FDB.Queries.size(), queries);
    // A store of its own (as a new connection makes) reads them again.
    TMeetWaardenCached other(&FDB);
    other.AddSelectionStof(1);
    other.SetPutTypeSelection(0);
    other.ApplySelection();
    ScreenOfStore(other, FDB, {}, {});
    EXPECT_EQ(opened(TrendScreenTubesSQL()), 2);
    EXPECT_EQ(opened(TrendScreenNetworksSQL()), 2);
}

// What the store keeps of a screen is screened again on another thread, reading neither the store nor the
// database, as ScreenOfStore screens it; a screen that needs an entry screen of an earlier year is left to
// ScreenOfStore.
TEST_F(TrendScreenSourceTest, AKeptScreenIsScreenedAsTheStoreScreensIt) {
    EXPECT_FALSE(KeptTrendScreen(FStore, 0));
    ScreenOfStore(FStore, FDB, {}, {0, 0.1});
    EXPECT_FALSE(KeptTrendScreen(FStore, 2004));
    const std::optional<TKeptTrendScreen> kept = KeptTrendScreen(FStore, 0);
    ASSERT_TRUE(kept);
    const qsizetype queries = FDB.Queries.size();
    struct TCase {
        std::vector<int64_t> Networks;
        TTrendScreenOptions Options;
        bool Kept;
    };
    // Network 2 holds well 1 alone, whose latest result is of 2005: without a last year it needs the
    // entry screen of 2005.
    const TCase cases[] = {
        {{}, {0, 0.1}, true}, {{1, 3}, {0, 0}, true}, {{99}, {0, 0.1}, true}, {{2}, {0, 0.1}, false}};
    for (const TCase& c : cases) {
        std::optional<TStoreScreen> ahead;
        std::jthread([&] { ahead = ScreenOfKept(*kept, c.Networks, c.Options); }).join();
        ASSERT_EQ(ahead.has_value(), c.Kept) << c.Networks.size();
        if (!ahead)
            continue;
        const TStoreScreen store = ScreenOfStore(FStore, FDB, c.Networks, c.Options);
        EXPECT_EQ(ahead->Result.LastYear, store.Result.LastYear);
        EXPECT_EQ(ahead->Input->ChosenNetworks, store.Input->ChosenNetworks);
        ASSERT_EQ(ahead->Result.Rows.size(), store.Result.Rows.size());
        for (size_t i = 0; i < store.Result.Rows.size(); ++i) {
            const TScreenRow &a = ahead->Result.Rows[i], &b = store.Result.Rows[i];
            EXPECT_EQ(ahead->Input->Tubes[a.Tube].BuisID, store.Input->Tubes[b.Tube].BuisID);
            EXPECT_EQ(a.PAdjusted, b.PAdjusted);
            EXPECT_EQ(a.Relevance, b.Relevance);
            EXPECT_EQ(a.Verdict, b.Verdict);
        }
    }
    EXPECT_EQ(FDB.Queries.size(), queries);
}

TEST_F(TrendScreenSourceTest, AStoreOfTwoSubstancesIsRefused) {
    FStore.AddSelectionStof(3);
    FStore.ApplySelection();
    EXPECT_THROW(LoadTrendScreenInput(FStore, FDB, {}), Exception);
}

} // namespace

// What a thread of its own prepares from the store's records, while the store's selection changes, is
// kept with the store and leaves the screen of the window nothing to read; a stopped preparation makes
// nothing.
TEST_F(TrendScreenSourceTest, APreparedScreenIsKeptAndOnlyConcluded) {
    MemoryDataSource reader = FDB; // the preparation's connection of its own
    const TScreenRecords records = ScreenRecordsOf(FStore);
    std::shared_ptr<const TPreparedTrendScreen> prepared;
    {
        std::jthread worker([&] { prepared = PrepareTrendScreen(records, reader, 0, {}); });
        for (int32_t year = 2001; year <= 2010; ++year) {
            FStore.SetSelectionPeriode(year, 2010);
            FStore.ApplySelection();
        }
    }
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(PrepareTrendScreen(records, reader, 0, stopped.get_token()), nullptr);
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(TrendScreenPrepared(FStore, 0));
    KeepPreparedTrendScreen(FStore, *prepared);
    EXPECT_TRUE(TrendScreenPrepared(FStore, 0));
    const qsizetype queries = FDB.Queries.size();
    const TStoreScreen shown = ScreenOfStore(FStore, FDB, {2}, {0, 0.1});
    EXPECT_EQ(FDB.Queries.size(), queries);
    const TTrendScreenResult screen =
        TTrendScreen::Screen(LoadTrendScreenInput(FStore, reader, {2}), {0, 0.1});
    ASSERT_EQ(shown.Result.Rows.size(), screen.Rows.size());
    for (size_t i = 0; i < screen.Rows.size(); ++i) {
        EXPECT_EQ(shown.Input->Tubes[i].PutCode, QStringLiteral("B01"));
        EXPECT_EQ(shown.Result.Rows[i].Trend.S, screen.Rows[i].Trend.S);
        EXPECT_EQ(shown.Result.Rows[i].Trend.P, screen.Rows[i].Trend.P);
        EXPECT_EQ(shown.Result.Rows[i].Verdict, screen.Rows[i].Verdict);
    }
}
