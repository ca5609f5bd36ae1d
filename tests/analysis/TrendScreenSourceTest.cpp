#include "DbTestSupport.h"
#include "MissingValues.h"
#include "TDACAnalysisDataSource.h"
#include "TTrendScreenSource.h"
#include "TrendFixture.h"

#include <gtest/gtest.h>

namespace {

// The trend fixture's wells in networks: well 1 in network 2, which belongs to the group 1; well 3 in
// network 3.
class TrendScreenSourceTest : public DbTempDirTest {
protected:
    void SetUp() override {
        QStringList statements = TrendFixtureTables() + TrendFixtureRows();
        statements << "CREATE TABLE MEETNET (MEETNETID BIGINT, NAAM VARCHAR(100), HOORTBIJID BIGINT)"
                   << "CREATE TABLE PUTXMEETNET (PUTXMEETNETID BIGINT, PUTID BIGINT, MEETNETID BIGINT)"
                   << "INSERT INTO MEETNET VALUES (1, 'Provinciaal', NULL)"
                   << "INSERT INTO MEETNET VALUES (2, 'PMG Utrecht', 1)"
                   << "INSERT INTO MEETNET VALUES (3, 'Landelijk', NULL)"
                   << "INSERT INTO PUTXMEETNET VALUES (1, 1, 2)"
                   << "INSERT INTO PUTXMEETNET VALUES (2, 3, 3)";
        FDB = ConnectDatabase(CreateDatabase(QStringLiteral("screen.fdb"), statements));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
    }
    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
};

TEST_F(TrendScreenSourceTest, TubesOfTheChosenNetworksAndTheirGroups) {
    const TScreenInput all = LoadTrendScreenInput(*FSource, 1, {});
    ASSERT_EQ(all.Tubes.size(), 3u);
    const TScreenTube& first = all.Tubes[0];
    EXPECT_EQ(first.PutCode, QStringLiteral("B01"));
    EXPECT_EQ(first.X, 100000);
    EXPECT_EQ(first.Networks, std::vector<int64_t>{2});
    EXPECT_EQ(first.Results.size(), 6u); // the result of another substance stays out
    EXPECT_TRUE(first.Results[0].Censored);
    EXPECT_EQ(all.Tubes[2].FilterDiepteBovenM, MissingDouble);
    EXPECT_EQ(all.Tubes[2].Undated, 1);
    EXPECT_EQ(all.NetworkParents.at(2), 1);
    EXPECT_EQ(TTrendScreen::NetworksText(all, first), QStringLiteral("PMG Utrecht"));

    struct TCase {
        std::vector<int64_t> Networks;
        std::vector<int64_t> Wells;
    };
    const TCase cases[] = {{{1}, {1, 1}}, {{2}, {1, 1}}, {{3}, {3}}, {{2, 3}, {1, 1, 3}}, {{99}, {}}};
    for (const TCase& c : cases) {
        std::vector<int64_t> wells;
        for (const TScreenTube& tube : LoadTrendScreenInput(*FSource, 1, c.Networks).Tubes)
            wells.push_back(tube.PutID);
        EXPECT_EQ(wells, c.Wells) << c.Networks.front();
    }
}

} // namespace
