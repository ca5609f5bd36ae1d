/*
 * Compares the yearly figures of TMeetWaardenPerJaar with those the store works out one year at a
 * time, and the store's network group counts for all years at once with its counts per year.
 * Records go into an in-memory source, Load applies a selection on the store, and the per-year
 * object is then made from that store. The mixed data set is run with and without an unselected
 * record in a far-off year. Smaller hand-made sets cover undated records, networks and error
 * messages.
 */
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TMeetWaardenPerJaar.h"
#include "TestSupport.h"

#include <random>

namespace {

using enum TConcentratieType;
using Value = MemoryDataSource::Value;

constexpr int64_t StofA = 10;
// This text is the key under which the tests supply the table, count its queries and make it fail,
// so it must match the store's query exactly.
const QString MeetnetSQL = QStringLiteral("SELECT MEETNETID,HOORTBIJID FROM MEETNET");

class PerJaarTest : public ::testing::Test {
protected:
    // The values are in the source before ApplySelection runs. Put type 0 keeps the wells and
    // leaves out records with TypeBron 1.
    void Load(const std::vector<Value>& aValues) {
        FDB.AddValues(StofA, aValues);
        FStore.AddSelectionStof(StofA);
        FStore.SetPutTypeSelection(0);
        FStore.ApplySelection();
    }
    // FDB stands before FStore because the store is given its address: members are built in this
    // order and destroyed in reverse, so the source outlives the store.
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

// Values that sit on and around the class limits of a reference of 0.1, limits of every kind, missing
// years and concentrations, a spring, and years with gaps.
std::vector<Value> MixedValues() {
    // A fixed seed, with plain remainders instead of library distributions, gives the same values
    // on each run and platform.
    std::mt19937 random(11);
    const std::vector<double> concentrations = {0.01, 0.01 + 5e-7, 0.1,  0.1 - 2e-6, 1.0,    1.0 + 1e-7,
                                                0.0,  0.003,       0.25, 4.5,        1e-300, 12.0};
    // V fills three of the six places, so about half of the records are measured values.
    const std::vector<const char*> codes = {"V", "V", "V", "D", "Q", "R"};
    std::vector<Value> values;
    for (int i = 0; i < 600; ++i) {
        // Wells run from 1 to 17 and filters from 100 to 122. The two cycles differ in length, so
        // one filter number occurs with several wells: record 0 has well 1 and filter 100, record
        // 23 has well 7 and filter 100.
        Value v{.PutID = 1 + i % 17, .BuisID = 100 + i % 23, .MonsterID = i + 1};
        v.Jaar = 2001 + static_cast<int>(random() % 9) * 2; // odd years only: even years stay empty
        // The year is drawn first and then cleared, so missing years do not shift the random
        // sequence. The same holds for the concentration below.
        if (i % 97 == 0)
            v.Jaar = QVariant();
        v.Concentratie = concentrations[random() % concentrations.size()];
        if (i % 89 == 0)
            v.Concentratie = QVariant();
        v.Code = codes[random() % codes.size()];
        // Records 0, 31, 62 and so on are springs, 20 of the 600, mixed in among the years of the
        // wells.
        v.TypeBron = i % 31 == 0 ? 1 : 0;
        values.push_back(v);
    }
    // Springs, not selected, in years far from the selected ones.
    values.push_back({.PutID = 90, .BuisID = 900, .MonsterID = 1001, .TypeBron = 1, .Jaar = 1950});
    // The wells lie within 2001 to 2017, so a year range that took in unselected records would
    // show up as 1950 or 2040.
    values.push_back({.PutID = 91, .BuisID = 910, .MonsterID = 1002, .TypeBron = 1, .Jaar = 2040});
    return values;
}

// The same with a stray year no table could span.
std::vector<Value> MixedValuesWithAStrayYear() {
    std::vector<Value> values = MixedValues();
    // The record is a spring, so it falls outside the selection and the expected figures stay
    // those of MixedValues.
    values.push_back({.PutID = 92, .BuisID = 920, .MonsterID = 1003, .TypeBron = 1, .Jaar = 200000});
    return values;
}

// The parameter chooses the data set: true adds the stray year.
class PerJaarMixedTest : public PerJaarTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PerJaarMixedTest, EveryFigureEqualsTheStoresYearOperation) {
    // Network 40 belongs to network 4; networks 4 and 2 have no parent.
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
    for (int64_t put = 1; put <= 17; ++put) {
        // Wells divisible by 3 are in network 40, the others in 2, and those divisible by 4 are in
        // 4 as well. Well 12 is thus in two networks of one group, and well 4 in one of each
        // group.
        FDB.AddMeetnet(put, put % 3 == 0 ? 40 : 2);
        if (put % 4 == 0)
            FDB.AddMeetnet(put, 4);
    }
    Load(GetParam() ? MixedValuesWithAStrayYear() : MixedValues());
    const std::map<int32_t, TMeetWaardenCached::TMeetnetGroepCounts> groups =
        FStore.CountSelectedByMeetnetGroepPerJaren();
    // Made after Load, so that the store already holds the applied selection.
    const TMeetWaardenPerJaar perJaar(FStore);
    // The whole selection first: its percentiles must leave the years' values as they were.
    const std::vector<double> wholeFirst = perJaar.FreqPercMeasured({50.0, 90.0});
    EXPECT_EQ(perJaar.JaarMin(), FStore.MonsterJaarMin());
    EXPECT_EQ(perJaar.JaarMax(), FStore.MonsterJaarMax());
    const std::vector<TConcentratieTypes> sets = {
        {ctMeasured_V},
        {ctBelowDetection_D, ctBelowquantification_Q, ctBelowReporting_R},
        {ctBelowDetection_D, ctBelowquantification_Q, ctBelowReporting_R, ctMeasured_V},
        {ctBelowReporting_R, ctMeasured_V}};
    // The empty set is a case of its own: both sides must treat a reference without a relation
    // alike.
    const std::vector<TValueRelationships> relations = {
        {LessThanValue, EqualsValue}, {GreaterThanValue}, {}, {EqualsValue}};
    int32_t seen = 0;
    // One year outside the range on each side: nothing there.
    for (int32_t year = perJaar.JaarMin() - 1; year <= perJaar.JaarMax() + 1; ++year) {
        SCOPED_TRACE(year);
        for (size_t s = 0; s < sets.size(); ++s) {
            SCOPED_TRACE(s);
            const TConcentratieTypes set = sets[s];
            EXPECT_EQ(perJaar.CountSelectedByConcentrationTypeYear(set, year),
                      FStore.CountSelectedByConcentrationTypeYear(set, year));
            // The first three references have concentrations on or close to them, 0.0 equals one
            // of the concentrations, and -1.0 lies below them all.
            for (double reference : {0.01, 0.1, 1.0, 0.0, -1.0})
                for (const TValueRelationships& relation : relations)
                    EXPECT_EQ(perJaar.CountSelectedByConcentrationTypeYear(set, year, reference, relation),
                              FStore.CountSelectedByConcentrationTypeYear(set, year, reference, relation));
        }
        EXPECT_EQ(perJaar.MaxMeasured(year), FStore.MaxSelectedByConcentrationType({ctMeasured_V}, year));
        // Years without counts may be absent from the map, which stands for 0 in both groups.
        const auto group = groups.find(year);
        EXPECT_EQ(group == groups.end() ? 0 : group->second.Waterbedrijven,
                  FStore.CountSelectedByMeetnetGroepPerJaar(true, year));
        EXPECT_EQ(group == groups.end() ? 0 : group->second.Overige,
                  FStore.CountSelectedByMeetnetGroepPerJaar(false, year));
        // One call asks for four percentages together, where the store is asked for them one by
        // one; the results must come back in the order of the request.
        const std::vector<double> percentiles = perJaar.FreqPercMeasured({0.0, 50.0, 90.0, 100.0}, year);
        for (size_t i = 0; i < percentiles.size(); ++i)
            EXPECT_EQ(percentiles[i], FStore.FreqPercSelectedByConcentrationType(
                                          {ctMeasured_V}, std::vector{0.0, 50.0, 90.0, 100.0}[i], year));
        seen += perJaar.CountSelectedByConcentrationTypeYear({ctMeasured_V}, year);
    }
    // Equal figures prove little if both sides are empty, so more than 100 measured values must
    // have been compared.
    EXPECT_GT(seen, 100);
    // The whole selection, undated records included.
    EXPECT_EQ(perJaar.MaxMeasured(), FStore.MaxSelectedByConcentrationType({ctMeasured_V}));
    const std::vector<double> percentiles = perJaar.FreqPercMeasured({50.0, 90.0});
    EXPECT_EQ(percentiles[0], FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 50.0));
    EXPECT_EQ(percentiles[1], FStore.FreqPercSelectedByConcentrationType({ctMeasured_V}, 90.0));
    // The same request before and after the yearly calls must give the same result, so neither
    // kind of call may disturb the other.
    EXPECT_EQ(wholeFirst, percentiles);
}

INSTANTIATE_TEST_SUITE_P(Years, PerJaarMixedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& aInfo) {
                             return aInfo.param ? std::string("WithAStrayYear") : std::string("Plain");
                         });

// With just an undated record there is no year range, and both ends are MissingInteger.
TEST_F(PerJaarTest, SelectionWithoutDatedRecordsHasNoYears) {
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = QVariant()}});
    const TMeetWaardenPerJaar perJaar(FStore);
    EXPECT_EQ(perJaar.JaarMin(), MissingInteger);
    EXPECT_EQ(perJaar.JaarMax(), MissingInteger);
    // An undated record must not turn up under the missing marker as if that were a year.
    EXPECT_EQ(perJaar.CountSelectedByConcentrationTypeYear({ctMeasured_V}, MissingInteger), 0);
    EXPECT_EQ(perJaar.MaxMeasured(2010), MissingDouble);
    EXPECT_EQ(perJaar.FreqPercMeasured({50}, 2010), std::vector<double>{MissingDouble});
    // The undated value counts in the whole selection.
    EXPECT_EQ(perJaar.MaxMeasured(), 0.05);
    // With a single value, each percentile is that value.
    EXPECT_EQ(perJaar.FreqPercMeasured({50, 90}), (std::vector<double>{0.05, 0.05}));
}

TEST_F(PerJaarTest, NetworkGroupsOfAllYearsEqualTheCountsPerYear) {
    // Well 1 in network 4 and its child 40 (both water companies), well 2 in network 2 and 40, well 3 in
    // network 2 only, well 4 in none; springs and undated values are not counted in any year.
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(1, 40);
    FDB.AddMeetnet(2, 2);
    FDB.AddMeetnet(2, 40);
    FDB.AddMeetnet(3, 2);
    // The records cover the exceptions: 2011 has just a spring, 2014 just a well without a
    // network, and 2012 just a value with code D, which does count.
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010},
          {.PutID = 2, .BuisID = 21, .MonsterID = 2, .Jaar = 2010},
          {.PutID = 1, .BuisID = 11, .MonsterID = 3, .Jaar = 2012, .Code = "D"},
          {.PutID = 3, .BuisID = 31, .MonsterID = 4, .Jaar = 2013},
          {.PutID = 4, .BuisID = 41, .MonsterID = 5, .Jaar = 2014},
          {.PutID = 1, .BuisID = 11, .MonsterID = 6, .Jaar = QVariant()},
          {.PutID = 2, .BuisID = 21, .MonsterID = 7, .Jaar = 2013},
          {.PutID = 3, .BuisID = 31, .MonsterID = 8, .TypeBron = 1, .Jaar = 2011}});
    const std::map<int32_t, TMeetWaardenCached::TMeetnetGroepCounts> counts =
        FStore.CountSelectedByMeetnetGroepPerJaren();
    std::vector<int32_t> years;
    for (const auto& [year, count] : counts)
        years.push_back(year);
    // 2011 and 2014 get no entry, and neither does the undated record.
    EXPECT_EQ(years, (std::vector<int32_t>{2010, 2012, 2013}));
    for (int32_t year = 2009; year <= 2015; ++year) {
        SCOPED_TRACE(year);
        const auto it = counts.find(year);
        const TMeetWaardenCached::TMeetnetGroepCounts count =
            it == counts.end() ? TMeetWaardenCached::TMeetnetGroepCounts{} : it->second;
        EXPECT_EQ(count.Waterbedrijven, FStore.CountSelectedByMeetnetGroepPerJaar(true, year));
        EXPECT_EQ(count.Overige, FStore.CountSelectedByMeetnetGroepPerJaar(false, year));
    }
    EXPECT_EQ(counts.at(2010).Waterbedrijven, 3); // well 1 twice, well 2 once
    // Counting goes by value and network: the 2010 value of well 2 counts here through network 2
    // and above through network 40.
    EXPECT_EQ(counts.at(2010).Overige, 1);

    // The networks are read once per call, with the per-year operation's name in its errors.
    const qsizetype before = FDB.Queries.count(MeetnetSQL);
    FStore.CountSelectedByMeetnetGroepPerJaren();
    EXPECT_EQ(FDB.Queries.count(MeetnetSQL), before + 1);
    // The earlier calls succeeded, so an error now also shows that the networks are read anew and
    // not kept.
    FDB.FailOn = MeetnetSQL;
    EXPECT_EQ(ExceptionMessage([&] { FStore.CountSelectedByMeetnetGroepPerJaren(); }),
              "TMeetWaardenCached.CountSelectedByMeetnetGroepPerJaar : engine failure");
}

TEST_F(PerJaarTest, NetworkMissingFromTheNetworkTableRaisesTheStoresMessage) {
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}}};
    // Well 1 refers to network 77, which the table above does not hold. Its value is selected and
    // dated, so both operations come across the unknown network.
    FDB.AddMeetnet(1, 77);
    Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010}});
    const QString expected = "TMeetWaardenCached.CountSelectedByMeetnetGroepPerJaar : Unknown MeetnetID 77.";
    EXPECT_EQ(ExceptionMessage([&] { FStore.CountSelectedByMeetnetGroepPerJaar(true, 2010); }), expected);
    EXPECT_EQ(ExceptionMessage([&] { FStore.CountSelectedByMeetnetGroepPerJaren(); }), expected);
}

} // namespace
