/*
 * Checks the trends per tube of a well against a small database that is built anew for each
 * database test. The fixture creates the file from the table and row statements of the trend
 * fixture, connects to it and puts a data source on that connection. The tests ask for one well or
 * for all of them, and compare series, trend and shortage reason with what the rows must give. The
 * last test compares depth texts and needs no database.
 */
#include "DbTestSupport.h"
#include "Format.h"
#include "TDACAnalysisDataSource.h"
#include "TTubeTrends.h"
#include "TrendFixture.h"

#include <gtest/gtest.h>

namespace {

class TubeTrendsTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FDB = ConnectDatabase(
            CreateDatabase(QStringLiteral("trend.fdb"), TrendFixtureTables() + TrendFixtureRows()));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
    }
    // FSource works on the raw pointer of FDB, so FDB is declared first: members are destroyed in
    // reverse order, and the source goes before its database.
    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
};

TEST_F(TubeTrendsTest, EveryTubeOfTheWellItsOwnSeriesAndTrend) {
    const TWellTrends well = TTubeTrends::ForPut(*FSource, 1, 1, false);
    ASSERT_EQ(well.Shortage, TWellTrendShortage::wsNone);
    ASSERT_EQ(well.Tubes.size(), 2u);
    const TTubeTrend& first = well.Tubes[0];
    EXPECT_EQ(first.BuisNr, 1);
    EXPECT_EQ(TTubeTrends::DepthText(first), QStringLiteral("10-12 m"));
    // D, Q and R are below their value; the result of another substance stays out.
    ASSERT_EQ(first.Results.size(), 6u);
    EXPECT_TRUE(first.Results[0].Censored && first.Results[1].Censored && first.Results[2].Censored);
    EXPECT_FALSE(first.Results[3].Censored);
    EXPECT_EQ(first.Results[0].Date, QDate(2001, 3, 1));
    ASSERT_TRUE(first.Trend.Valid());
    // Six results make 15 pairs. The 3 pairs among the censored results give no order, which
    // leaves 12 when each of the other pairs rises.
    EXPECT_EQ(first.Trend.S, 12);
    EXPECT_EQ(first.Trend.Censored, 3);
    EXPECT_EQ(well.Tubes[1].Trend.Shortage, TTrendShortage::tsFewResults);
}

TEST_F(TubeTrendsTest, BadInputBecomesAReason) {
    EXPECT_EQ(TTubeTrends::ForPut(*FSource, 1, 2, false).Shortage, TWellTrendShortage::wsNoTubes);
    EXPECT_EQ(TTubeTrends::ForPut(*FSource, 1, 4, false).Shortage, TWellTrendShortage::wsNoValues);
    EXPECT_EQ(TTubeTrends::ForPut(*FSource, 1, 99, false).Shortage, TWellTrendShortage::wsNoWell);
    const TWellTrends undated = TTubeTrends::ForPut(*FSource, 1, 3, false);
    ASSERT_EQ(undated.Tubes.size(), 1u);
    EXPECT_FALSE(undated.Tubes[0].HasDepth());
    // The undated result is counted and the missing depth is reported, yet neither stops the
    // trend.
    EXPECT_EQ(undated.Tubes[0].Undated, 1);
    EXPECT_EQ(undated.Tubes[0].Results.size(), 4u);
    EXPECT_TRUE(undated.Tubes[0].Trend.Valid());
    for (auto shortage :
         {TWellTrendShortage::wsNoTubes, TWellTrendShortage::wsNoValues, TWellTrendShortage::wsNoWell})
        EXPECT_FALSE(TTubeTrends::ShortageText(shortage).isEmpty());
}

TEST_F(TubeTrendsTest, AllGivesEveryTubeWithResults) {
    const std::vector<TTubeTrend> all = TTubeTrends::ForAll(*FSource, 1, true);
    // Two tubes of well 1 and one of well 3; wells 2 and 4 gave a shortage above and add nothing.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].PutID, 1);
    EXPECT_EQ(all[2].PutID, 3);
}

} // namespace

// A depth's text is FloatToStrG's, whether it is of whole centimetres or not.
TEST(TubeTrendsDepthTest, DepthTextsAreThoseOfTheFormat) {
    // The values include negative zero, a sum that is not exactly 0.3, three decimals, and sizes
    // such as 1e-7 and 1e20 that %g writes with an exponent.
    for (const double depth : {0.0, -0.0, 7.0, 0.5, 12.35, 12.3, -3.2, -0.05, 1234.56, 12.345, 0.1 + 0.2,
                               1e-7, 123456789.12, 5e9, 1e20})
        EXPECT_EQ(TTubeTrends::DepthText(depth, 40.25), Format("%g-%g m", {depth, 40.25})) << depth;
}
