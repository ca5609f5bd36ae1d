#include "PerJaarFigures.h"
#include "MemoryDataSource.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TestSupport.h"

#include <QSettings>

namespace {

using Value = MemoryDataSource::Value;

constexpr int64_t StofA = 10;
const QString MeetnetSQL = QStringLiteral("SELECT MEETNETID,HOORTBIJID FROM MEETNET");

// The figures of the per-year and network-group windows on hand-made stores, with the Dutch texts of
// the program's language file.
class PerJaarFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        TLanguagesManager::DestroySingleton();
        QSettings(QSettings::UserScope, "FreaticaTests", "PerJaarFigures").clear();
        TLanguagesManager::CreateSingleton(QString("FreaticaTests\\PerJaarFigures"),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }

    void Load(const std::vector<Value>& aValues) {
        FDB.AddValues(StofA, aValues);
        FStore.AddSelectionStof(StofA);
        FStore.SetPutTypeSelection(0);
        FStore.ApplySelection();
    }
    // Values of one well in year aJaar, each its own sample.
    void Add(std::vector<Value>& aValues, int aJaar, std::initializer_list<double> aConcentraties,
             const char* aCode = "V", int64_t aPutID = 1) {
        for (double c : aConcentraties)
            aValues.push_back({.PutID = aPutID,
                               .BuisID = aPutID * 10,
                               .MonsterID = static_cast<int64_t>(aValues.size()) + 1,
                               .Jaar = aJaar,
                               .Concentratie = c,
                               .Code = aCode});
    }

    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

std::vector<double> ValuesOf(const TYearBarChart& aChart, size_t aSet) {
    return aChart.Sets.at(aSet).Values;
}

// Interpolated percentiles, equal up to rounding.
void ExpectValues(const std::vector<double>& aActual, const std::vector<double>& aExpected) {
    ASSERT_EQ(aActual.size(), aExpected.size());
    for (size_t i = 0; i < aExpected.size(); ++i)
        EXPECT_NEAR(aActual[i], aExpected[i], 1e-12) << i;
}

TEST_F(PerJaarFiguresTest, ClassesPerYearWithTheLimitsInTheLowerClass) {
    std::vector<Value> values;
    // Exactly 0.1 x, 1 x and 10 x the reference, one above 10 x, and the three kinds of limit.
    Add(values, 2010, {0.01, 0.1, 1.0, 1.5});
    Add(values, 2010, {0.02}, "D");
    Add(values, 2010, {0.05}, "Q");
    Add(values, 2010, {0.5}, "R"); // a limit counts as silver whatever its value
    // One value in each of the three lower classes; 2012 has no results; a value within the tolerance
    // above the reference is still not above it.
    Add(values, 2011, {0.005, 0.05, 0.5});
    Add(values, 2013, {0.1 + 5e-7, 0.0100005});
    Load(values);

    const TYearBarChart chart = MeetresultatenPerJaarFigures(FStore, 0.1, QStringLiteral("Norm"));
    EXPECT_EQ(chart.Years, (std::vector<int32_t>{2010, 2011, 2012, 2013}));
    ASSERT_EQ(chart.Sets.size(), 5u);
    const std::vector<std::pair<QString, TFigureColour>> legend = {{"≤ 0.1*Norm", {0, 128, 0}},
                                                                   {"0.1*Norm - ≤ Norm", {255, 255, 0}},
                                                                   {"Norm - ≤ 10*Norm", {255, 165, 0}},
                                                                   {"> 10*Norm", {255, 0, 0}},
                                                                   {"< LOD/LOQ/LOR", {192, 192, 192}}};
    for (size_t s = 0; s < legend.size(); ++s) {
        EXPECT_EQ(chart.Sets[s].Title, legend[s].first);
        EXPECT_EQ(chart.Sets[s].Colour, legend[s].second) << s;
    }
    EXPECT_EQ(ValuesOf(chart, 0), (std::vector<double>{1, 1, 0, 1}));
    EXPECT_EQ(ValuesOf(chart, 1), (std::vector<double>{1, 1, 0, 1}));
    EXPECT_EQ(ValuesOf(chart, 2), (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(ValuesOf(chart, 3), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(ValuesOf(chart, 4), (std::vector<double>{3, 0, 0, 0}));
}

TEST_F(PerJaarFiguresTest, ReferenceZeroOrNegativeGivesTheClassesOfTheFormulas) {
    std::vector<Value> values;
    Add(values, 2010, {0.0, 0.2, 3.0});
    Add(values, 2010, {0.01}, "D");
    Add(values, 2011, {-0.5});
    Load(values);
    // Reference 0: every limit is 0, so 0 and below are in the lowest class and the rest above 10 x.
    TYearBarChart chart = MeetresultatenPerJaarFigures(FStore, 0, QStringLiteral("Norm"));
    EXPECT_EQ(ValuesOf(chart, 0), (std::vector<double>{1, 1}));
    EXPECT_EQ(ValuesOf(chart, 1), (std::vector<double>{0, 0}));
    EXPECT_EQ(ValuesOf(chart, 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(ValuesOf(chart, 3), (std::vector<double>{2, 0}));
    EXPECT_EQ(ValuesOf(chart, 4), (std::vector<double>{1, 0}));
    // A negative reference turns the limits around: -0.5 is at most 0.1 x but not at most 1 x, so the
    // second class of 2011 comes out negative and gets no bar.
    chart = MeetresultatenPerJaarFigures(FStore, -1, QStringLiteral("Norm"));
    EXPECT_EQ(ValuesOf(chart, 0), (std::vector<double>{0, 1}));
    EXPECT_EQ(ValuesOf(chart, 1), (std::vector<double>{0, 0}));
    EXPECT_EQ(ValuesOf(chart, 2), (std::vector<double>{0, 0}));
    EXPECT_EQ(ValuesOf(chart, 3), (std::vector<double>{3, 1}));
    EXPECT_EQ(ValuesOf(chart, 4), (std::vector<double>{1, 0}));
}

TEST_F(PerJaarFiguresTest, StatisticsPerYearLeaveOutMissingAndUnsupportedPoints) {
    std::vector<Value> values;
    Add(values, 2010, {0.3});                           // one value: median = maximum, no P90
    Add(values, 2011, {1, 2, 3, 4});                    // P90 4.1 above the maximum: left out
    Add(values, 2012, {0.02}, "D");                     // no measured value: no point at all
    Add(values, 2013, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); // P90 9.5
    Load(values);

    const TYearBarChart chart = MeetresultatenStatisticsPerJaarFigures(FStore);
    EXPECT_EQ(chart.Years, (std::vector<int32_t>{2010, 2011, 2012, 2013}));
    ASSERT_EQ(chart.Sets.size(), 3u);
    EXPECT_EQ(chart.Sets[0].Title, "Mediaan");
    EXPECT_EQ(chart.Sets[1].Title, "P90");
    EXPECT_EQ(chart.Sets[2].Title, "Maximum");
    EXPECT_EQ(chart.Sets[0].Colour, (TFigureColour{0, 128, 0}));
    EXPECT_EQ(chart.Sets[1].Colour, (TFigureColour{255, 0, 0}));
    EXPECT_EQ(chart.Sets[2].Colour, (TFigureColour{0, 0, 255}));
    ExpectValues(ValuesOf(chart, 0), {0.3, 2.5, 0, 5.5});
    ExpectValues(ValuesOf(chart, 1), {0, 0, 0, 9.5});
    ExpectValues(ValuesOf(chart, 2), {0.3, 4, 0, 10});
}

TEST_F(PerJaarFiguresTest, StatisticsGridRowsAndTotal) {
    std::vector<Value> values;
    Add(values, 2010, {0.125});                                            // one measured value
    Add(values, 2010, {0.01, 0.01}, "D");                                  // and two limits: 33.3 %
    Add(values, 2011, {0.01, 0.02, 0.03, 0.04}, "Q");                      // results without a measured value
    Add(values, 2013, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}); // 2012 has no results
    Add(values, 2013, {0.05, 0.05}, "R");
    Load(values);

    const TYearGrid grid = StatisticsPerJaarFigures(FStore);
    EXPECT_EQ(grid.Header,
              QStringList({"Jaar", "Aantal meetresultaten", "Aantal meetwaarden", "Meetwaarden (%)",
                           "Maximum (µg/L)", "Mediaan (µg/L)", "P90 (µg/L)"}));
    ASSERT_EQ(grid.Rows.size(), 5u);
    EXPECT_EQ(grid.Rows[0], QStringList({"2010", "3", "1", "33.3", "0.13", "0.13", "*"}));
    EXPECT_EQ(grid.Rows[1], QStringList({"2011", "4", "", "", "", "", ""}));
    EXPECT_EQ(grid.Rows[2], QStringList({"2012", "", "", "", "", "", ""}));
    EXPECT_EQ(grid.Rows[3], QStringList({"2013", "12", "10", "83.3", "1", "0.55", "0.95"}));
    // The four results of 2011 stay out of the total: 11 measured values of 15 results.
    EXPECT_EQ(grid.Rows[4], QStringList({"Totaal", "15", "11", "73.3", "1", "0.5", "0.94"}));
    EXPECT_TRUE(grid.ShowFootnote);
}

TEST_F(PerJaarFiguresTest, StatisticsGridOfAnEmptySelectionShowsTheTotalLabelOnly) {
    Load({{.PutID = 1, .BuisID = 10, .MonsterID = 1, .Jaar = 2010}});
    FStore.SetSelectionPeriode(1990, 1991);
    FStore.ApplySelection();
    TYearGrid grid = StatisticsPerJaarFigures(FStore);
    ASSERT_EQ(grid.Rows.size(), 1u);
    EXPECT_EQ(grid.Rows[0], QStringList({"Totaal", "", "", "", "", "", ""}));
    EXPECT_FALSE(grid.ShowFootnote);
    EXPECT_TRUE(MeetresultatenPerJaarFigures(FStore, 0.1, "Norm").Years.empty());
    EXPECT_TRUE(MeetresultatenStatisticsPerJaarFigures(FStore).Years.empty());
}

TEST_F(PerJaarFiguresTest, SelectionWithoutDatedResultsHasNoYears) {
    // The values count in the statistics of the whole selection, but in no year: the total stays a label.
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}}};
    FDB.AddMeetnet(1, 4);
    Load({{.PutID = 1, .BuisID = 10, .MonsterID = 1, .Jaar = QVariant(), .Concentratie = 0.4},
          {.PutID = 1, .BuisID = 10, .MonsterID = 2, .Jaar = QVariant(), .Concentratie = 0.6}});
    EXPECT_TRUE(MeetresultatenPerJaarFigures(FStore, 0.1, "Norm").Years.empty());
    EXPECT_TRUE(MeetresultatenStatisticsPerJaarFigures(FStore).Years.empty());
    const TYearGrid grid = StatisticsPerJaarFigures(FStore);
    ASSERT_EQ(grid.Rows.size(), 1u);
    EXPECT_EQ(grid.Rows[0][0], "Totaal");
    const TYearGrid groups = MeetnetGroepStatisticsFigures(FStore);
    ASSERT_EQ(groups.Rows.size(), 1u);
    EXPECT_EQ(groups.Rows[0], QStringList({"Totaal", "", "", "0"}));
}

TEST_F(PerJaarFiguresTest, NetworkGroupGrid) {
    // Well 1 in the water companies' network 4 and its child 40: each value counts twice. Well 2 in the
    // provincial network 2; well 3 in no network (its results are in no group).
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(1, 40);
    FDB.AddMeetnet(2, 2);
    std::vector<Value> values;
    Add(values, 2010, {0.1, 0.2}, "V", 1); // all from water companies
    Add(values, 2011, {0.1}, "D", 2);
    Add(values, 2011, {0.3}, "V", 1);
    Add(values, 2012, {0.3}, "V", 3); // no row
    Add(values, 2013, {0.3, 0.4, 0.5}, "Q", 2);
    Load(values);

    const TYearGrid grid = MeetnetGroepStatisticsFigures(FStore);
    EXPECT_EQ(grid.Header,
              QStringList({"Jaar", "Overige meetnetten", "Meetnetten drinkwaterbedrijven", "Totaal"}));
    ASSERT_EQ(grid.Rows.size(), 4u);
    EXPECT_EQ(grid.Rows[0], QStringList({"2010", "", "4", "4"}));
    EXPECT_EQ(grid.Rows[1], QStringList({"2011", "1", "2", "3"}));
    EXPECT_EQ(grid.Rows[2], QStringList({"2013", "3", "", "3"}));
    EXPECT_EQ(grid.Rows[3], QStringList({"Totaal", "4", "6", "10"}));
    EXPECT_FALSE(grid.ShowFootnote);
}

TEST_F(PerJaarFiguresTest, NetworkGroupGridOfNothingSelectedAndOfAnUnknownNetwork) {
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}}};
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(2, 99);
    std::vector<Value> values;
    Add(values, 2010, {0.1}, "V", 1);
    Add(values, 2011, {0.1}, "V", 2);
    Load(values);
    FStore.SetSelectionPeriode(2000, 2001);
    FStore.ApplySelection();
    TYearGrid grid = MeetnetGroepStatisticsFigures(FStore);
    ASSERT_EQ(grid.Rows.size(), 1u);
    EXPECT_EQ(grid.Rows[0], QStringList({"Totaal", "", "", "0"}));

    FStore.SetSelectionPeriode(2000, 2020);
    FStore.ApplySelection();
    EXPECT_EQ(ExceptionMessage([&] { MeetnetGroepStatisticsFigures(FStore); }),
              "TMeetWaardenCached.CountSelectedByMeetnetGroepPerJaar : Unknown MeetnetID 99.");
}

} // namespace
