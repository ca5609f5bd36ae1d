#include "DbTestSupport.h"
#include "DemoDatabase.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenSource.h"

#include <gtest/gtest.h>

namespace {

// The wells the demo builder adds last, each planted with a known shape of its values (a rise, a fall, a
// rise then a fall, ...), get the verdict that shape should give, whatever the size and seed of the demo.
class TrendScreenDemoTest : public DbTempDirTest, public ::testing::WithParamInterface<TDemoDatabase> {};

TEST_P(TrendScreenDemoTest, ThePlantedTubesGetTheirVerdicts) {
    const std::unique_ptr<TDACDatabase> db =
        ConnectDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb")), GetParam()));
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(258);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    const TScreenInput input = LoadTrendScreenInput(store, source, {});
    TTrendScreenOptions options;
    options.Reference = 0.01; // every planted level lies far above 75 % of it
    const TTrendScreenResult screen = TTrendScreen::Screen(input, options);
    ASSERT_GT(screen.Rows.size(), 6u);
    // What the window and the command screen, while the codes are read, is the screen of the input.
    const TStoreScreen shownScreen = ScreenOfStore(store, source, {}, options);
    const TScreenInput& shownInput = *shownScreen.Input;
    const TTrendScreenResult& shown = shownScreen.Result;
    ASSERT_EQ(shown.Rows.size(), screen.Rows.size());
    EXPECT_EQ(shown.LastYear, screen.LastYear);
    for (size_t i = 0; i < screen.Rows.size(); ++i) {
        const TScreenRow &a = screen.Rows[i], &b = shown.Rows[i];
        ASSERT_EQ(b.Tube, i);
        EXPECT_EQ(shownInput.Tubes[i].BuisID, input.Tubes[i].BuisID) << i;
        EXPECT_EQ(shownInput.Tubes[i].PutCode, input.Tubes[i].PutCode) << i;
        EXPECT_EQ(b.Verdict, a.Verdict) << i;
        EXPECT_EQ(b.Trend.S, a.Trend.S) << i;
        EXPECT_EQ(b.PAdjusted, a.PAdjusted) << i;
        EXPECT_EQ(b.Dates, a.Dates) << i;
    }

    struct TPlanted {
        TTrendVerdict Verdict;
        bool Relevant;
        bool Reversal;
        TScreenShortage Shortage;
    };
    // In the builder's order: rise, fall, rise then fall, flat, mostly below the limit, falling limit.
    const TPlanted planted[] = {
        {TTrendVerdict::tvRise, true, false, TScreenShortage::ssNone},
        {TTrendVerdict::tvFall, false, false, TScreenShortage::ssNone},
        {TTrendVerdict::tvNoTrend, false, true, TScreenShortage::ssNone},
        {TTrendVerdict::tvNoTrend, false, false, TScreenShortage::ssNone},
        {TTrendVerdict::tvInsufficient, false, false, TScreenShortage::ssFewDetectYears},
        {TTrendVerdict::tvNoTrend, false, false, TScreenShortage::ssNone},
    };
    const size_t first = screen.Rows.size() - std::size(planted);
    for (size_t i = 0; i < std::size(planted); ++i) {
        const TScreenRow& row = screen.Rows[first + i];
        EXPECT_EQ(row.Verdict, planted[i].Verdict) << i;
        EXPECT_EQ(row.Relevant, planted[i].Relevant) << i;
        EXPECT_EQ(row.Reversal.Reversed, planted[i].Reversal) << i;
        EXPECT_EQ(row.Shortage, planted[i].Shortage) << i;
        EXPECT_EQ(row.Years.size(), 20u) << i;
        EXPECT_FALSE(row.FewDates || row.SparsePeriods) << i;
    }
    // Each planted well is its own, with one tube.
    EXPECT_LT(input.Tubes[first - 1].PutID, input.Tubes[first].PutID);
    EXPECT_EQ(input.Tubes.back().PutID - input.Tubes[first].PutID, 5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrendScreenDemoTest,
                         ::testing::Values(TDemoDatabase(20000, 7), TDemoDatabase(3000, 2),
                                           TDemoDatabase(60000, 13)),
                         [](const ::testing::TestParamInfo<TDemoDatabase>& aInfo) {
                             return "values" + std::to_string(aInfo.param.Values) + "_seed" +
                                    std::to_string(aInfo.param.Seed);
                         });

} // namespace
