/*
 * Compares the figures of a measurement store, and the wells list built from it, with simple loops
 * over the store's own records. Random records go into an in-memory source, the store gets its
 * criteria, and ApplySelection marks the records; a copy of the marked records then serves as the
 * reference. Because the reference relies on those marks, they are first checked against the
 * criteria, and in the rounds with substance 1 alone the record contents are checked against a
 * separate loader. Two further tests vary the order of the records and switch between selections,
 * to see that answers follow the latest one.
 */
#include "MemoryDataSource.h"
#include "TAggregator.h"
#include "TInt64List.h"
#include "TMeetWaarden.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <random>
#include <set>

// The store answers its counts and statistics from lists of the selected records that ApplySelection
// makes. These tests compare every answer, bit for bit, with the plain computation over the records.

namespace {

using enum TConcentratieType;
using Value = MemoryDataSource::Value;

constexpr TConcentratieType AllTypes[] = {ctUnknown, ctBelowDetection_D, ctBelowquantification_Q,
                                          ctBelowReporting_R, ctMeasured_V};

// Stricter than ==: 0.0 and -0.0 differ here, and a NaN equals one with the same bits, so missing
// values can be compared whatever number marks them.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// True when comparing the concentration with aRef, at tolerance aEps, gives one of the outcomes in
// aRel. With an empty aRel nothing passes.
bool Within(const TMeetWaarde& r, double aRef, double aEps, const TValueRelationships& aRel) {
    return aRel.Contains(CompareValue(r.Concentratie, aRef, aEps));
}

// The plain computations: one pass over every record of the entry.
struct Plain {
    // A copy that includes the marks as they stood after ApplySelection; later calls on the store
    // do not touch it.
    std::vector<TMeetWaarde> Records;

    template <class F> int32_t Count(F aWhere) const {
        int32_t n = 0;
        for (const TMeetWaarde& r : Records)
            n += r.Selected && aWhere(r) ? 1 : 0;
        return n;
    }
    // Collects the keys in a set, so a well or tube with several matching records counts once.
    template <class F, class K> int32_t Distinct(F aWhere, K aKey) const {
        std::set<int64_t> ids;
        for (const TMeetWaarde& r : Records)
            if (r.Selected && aWhere(r))
                ids.insert(aKey(r));
        return static_cast<int32_t>(ids.size());
    }
    // DBL_MAX means that nothing matched and turns into MissingDouble at the end.
    template <class F> double Min(F aWhere) const {
        double m = DBL_MAX;
        for (const TMeetWaarde& r : Records)
            if (r.Selected && aWhere(r) && r.Concentratie < m)
                m = r.Concentratie;
        return m == DBL_MAX ? MissingDouble : m;
    }
    // The start is DBL_MIN, the smallest positive normal double, not a negative number: a
    // selection of zeros alone gives MissingDouble, while 0.0 and 0.05 give 0.05. The store is
    // held to the same answer, so the start value is part of the rule under test.
    template <class F> double Max(F aWhere) const {
        double m = DBL_MIN;
        for (const TMeetWaarde& r : Records)
            if (r.Selected && aWhere(r) && r.Concentratie > m)
                m = r.Concentratie;
        return m == DBL_MIN ? MissingDouble : m;
    }
    // Leaves the percentile rule to TAggregator and decides only which values enter. Without any
    // value the aggregator is not asked and the answer is MissingDouble.
    template <class F> double Percentile(F aWhere, double aPerc) const {
        TAggregator aggregator;
        for (const TMeetWaarde& r : Records)
            if (r.Selected && aWhere(r))
                aggregator.Add(r.Concentratie);
        return aggregator.Count() > 0 ? aggregator.Percentile(aPerc) : MissingDouble;
    }
};

std::vector<Value> RandomValues(std::mt19937& aRandom, int64_t aFirstMonster, int aCount) {
    // Several values lie very close to 0.1, one of the reference values, so that the tolerance
    // decides on which side they fall. Zero and repeated values serve the extremes and
    // percentiles.
    const double concentrations[] = {0.0, 0.01, 0.05, 0.1, 0.1 + 5e-7, 0.1 - 5e-7, 0.1 + 1e-9,
                                     0.3, 1.0,  1.0,  7.5, 0.02,       0.1};
    const char* codes[] = {"D", "Q", "R", "V", "V", "V"};
    std::vector<Value> values;
    for (int i = 0; i < aCount; ++i) {
        // Sixty wells for many more records, so wells and tubes recur. A tube ID is the well
        // number times ten plus 0 to 2, which keeps the tubes of different wells apart.
        const int64_t put = 1 + aRandom() % 60;
        Value v{.PutID = put,
                .BuisID = put * 10 + static_cast<int64_t>(aRandom() % 3),
                .MonsterID = aFirstMonster + i};
        // Wells 7, 14 and so on up to 56 are springs; the type hangs on the well number, so all
        // records of a well agree on it.
        v.TypeBron = put % 7 == 0 ? 1 : 0;
        v.Jaar = aRandom() % 25 == 0 ? QVariant() : QVariant(int(2000 + aRandom() % 12));
        // 0 to 12 pick one of the thirteen table values and 13 leaves the concentration empty. 14
        // leaves it empty at first and then gets a random value from 0 to about 1.002.
        const int c = static_cast<int>(aRandom() % 15);
        v.Concentratie = c >= 13 ? QVariant() : QVariant(concentrations[c]);
        if (c == 14)
            v.Concentratie = (aRandom() % 1000) / 997.0;
        v.Code = QString::fromLatin1(codes[aRandom() % 6]);
        // The top runs from 0 to 19 and the bottom is the top plus 2, so a depth range can cut off
        // filters at either end.
        v.Boven = double(aRandom() % 20);
        v.Onder = v.Boven.toDouble() + 2;
        values.push_back(v);
    }
    return values;
}

// The marks from the criteria that the rounds below set, decided record by record.
void ExpectMarksOfCriteria(const std::vector<TMeetWaarde>& aRecords, int aRound) {
    // The arithmetic on aRound repeats that of the rounds in EveryFigureEqualsThePlainComputation,
    // where the criteria are set; a change in one place needs the same change in the other.
    const int32_t putType = aRound % 5 == 4 ? 1 : 0;
    for (const TMeetWaarde& r : aRecords) {
        bool expected = r.PutType == putType;
        // Both years are inclusive and a record without a year fails. Round 10 asks for 2004 to
        // 2005: 2000 + 10 % 6 and 2004 + 10 % 9.
        if (aRound % 2 == 0)
            expected = expected && r.MonsterJaar != MissingInteger && r.MonsterJaar >= 2000 + aRound % 6 &&
                       r.MonsterJaar <= 2004 + aRound % 9;
        // The whole filter must lie within the range. Round 5 asks for a top of at least 5 and a
        // bottom of at most 12, so 10 to 12 passes and 11 to 13 does not; a missing depth fails.
        if (aRound % 4 == 1 && putType == 0)
            expected = expected && !IsMissingDouble(r.FilterDiepteBovenM) &&
                       !IsMissingDouble(r.FilterDiepteOnderM) && r.FilterDiepteBovenM >= aRound % 7 &&
                       r.FilterDiepteOnderM <= 12 + aRound % 5;
        // In these rounds 1 + aRound % 4 is 4, the network that the test gives to wells whose
        // number is divisible by three.
        if (aRound % 4 == 3)
            expected = expected && r.MeetnetIDs.IndexOf(1 + aRound % 4) >= 0;
        ASSERT_EQ(r.Selected, expected) << "monster " << r.MonsterID;
    }
}

// The store's records of one substance are the loader's, field by field.
void ExpectRecordsOfLoader(MemoryDataSource& aDB, int64_t aStofID, const std::vector<TMeetWaarde>& aRecords) {
    // Loads the substance anew through a TMeetWaarden of its own. The sizes must agree first, as
    // the loop uses one index for both sides. The Selected mark is not compared.
    TMeetWaarden loader(&aDB);
    loader.SetStofSelection(aStofID);
    loader.Query();
    ASSERT_EQ(static_cast<size_t>(loader.Count()), aRecords.size());
    for (size_t i = 0; i < aRecords.size(); ++i) {
        const TMeetWaarde expected = loader.Item(static_cast<int32_t>(i));
        const TMeetWaarde& r = aRecords[i];
        EXPECT_EQ(r.PutID, expected.PutID);
        EXPECT_EQ(r.BuisID, expected.BuisID);
        EXPECT_EQ(r.MonsterID, expected.MonsterID);
        EXPECT_EQ(r.PutType, expected.PutType);
        EXPECT_EQ(r.X_RD, expected.X_RD);
        EXPECT_EQ(r.Y_RD, expected.Y_RD);
        EXPECT_EQ(r.MonsterJaar, expected.MonsterJaar);
        EXPECT_TRUE(SameBits(r.FilterDiepteBovenM, expected.FilterDiepteBovenM));
        EXPECT_TRUE(SameBits(r.FilterDiepteOnderM, expected.FilterDiepteOnderM));
        EXPECT_TRUE(SameBits(r.Concentratie, expected.Concentratie));
        EXPECT_EQ(r.MeetnetIDs.GetArray(), expected.MeetnetIDs.GetArray());
        EXPECT_EQ(r.ConcentratieType, expected.ConcentratieType);
    }
}

// The wells list: the wells in order of first occurrence among the selected records, each with its
// selected values in record order and its distinct tubes in order of first occurrence.
void ExpectPuttenListOfRecords(const TMeetWaardenCached& aStore, const std::vector<TMeetWaarde>& aRecords) {
    struct Well {
        int64_t PutID;
        // Pointers into aRecords, valid as long as the caller leaves that vector unchanged.
        std::vector<const TMeetWaarde*> Values;
        std::vector<int64_t> Buizen;
    };
    std::vector<Well> wells;
    for (const TMeetWaarde& r : aRecords) {
        if (!r.Selected)
            continue;
        // A linear search that appends unknown wells keeps them in order of first occurrence. The
        // insert can move the wells in memory, so the iterator it returns replaces the old one.
        auto it = std::find_if(wells.begin(), wells.end(), [&](const Well& w) { return w.PutID == r.PutID; });
        if (it == wells.end())
            it = wells.insert(wells.end(), Well{r.PutID, {}, {}});
        it->Values.push_back(&r);
        if (std::find(it->Buizen.begin(), it->Buizen.end(), r.BuisID) == it->Buizen.end())
            it->Buizen.push_back(r.BuisID);
    }
    const TPuttenList list(&aStore);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(wells.size()));
    for (size_t w = 0; w < wells.size(); ++w) {
        const TPutItem& item = list.Items(static_cast<int32_t>(w));
        ASSERT_EQ(item.PutID, wells[w].PutID);
        EXPECT_EQ(list.IndexOf(item.PutID), static_cast<int32_t>(w));
        // The lookup must give the very element that Items refers to, not an equal one elsewhere.
        EXPECT_EQ(list.findPutItem(item.PutID), &item);
        // One array for the values of all wells, well after well.
        if (w > 0) {
            const TPutItem& before = list.Items(static_cast<int32_t>(w - 1));
            EXPECT_EQ(item.FMeetresultaten.data(),
                      before.FMeetresultaten.data() + before.FMeetresultaten.size());
        }
        // Records of one well may differ in place; the first selected one decides.
        EXPECT_EQ(item.PutType, wells[w].Values[0]->PutType);
        EXPECT_EQ(item.X_RD, wells[w].Values[0]->X_RD);
        EXPECT_EQ(item.Y_RD, wells[w].Values[0]->Y_RD);
        EXPECT_EQ(item.FBuizen.GetArray(), wells[w].Buizen);
        ASSERT_EQ(item.FMeetresultaten.size(), wells[w].Values.size());
        int32_t measured = 0;
        // Stays -1 when no value is measured: values of other types belong to the well's values
        // but do not raise its maximum.
        double maximum = -1;
        for (size_t v = 0; v < wells[w].Values.size(); ++v) {
            const TMeetWaarde& r = *wells[w].Values[v];
            EXPECT_TRUE(SameBits(item.FMeetresultaten[v].Concentratie, r.Concentratie));
            EXPECT_EQ(item.FMeetresultaten[v].MonsterJaar, r.MonsterJaar);
            EXPECT_EQ(item.FMeetresultaten[v].ConcentratieType, r.ConcentratieType);
            if (r.ConcentratieType == ctMeasured_V) {
                ++measured;
                maximum = r.Concentratie > maximum ? r.Concentratie : maximum;
            }
        }
        EXPECT_EQ(item.countMeetwaarden(), measured);
        EXPECT_TRUE(SameBits(item.maxMeetwaarde(), maximum));
    }
}

TEST(SelectionFastPathTest, EveryFigureEqualsThePlainComputation) {
    std::mt19937 random(20261214);
    MemoryDataSource db;
    db.AddValues(1, RandomValues(random, 1, 1500));
    db.AddValues(2, RandomValues(random, 1000, 800)); // shares samples 1000 .. 1500 with substance 1
    // Each well gets one network: 4 when its number is divisible by three, otherwise 2 for odd and
    // 1 for even numbers.
    for (int64_t put = 1; put <= 60; ++put)
        db.AddMeetnet(put, put % 3 == 0 ? 4 : 1 + put % 2);
    TMeetWaardenCached store(&db);

    const std::vector<double> refs = {0.1, 0.0, 1.0, 0.05, 0.1 + 5e-7};
    // All eight subsets of less (-1), equal (0) and greater (1), the empty one included.
    const std::vector<TValueRelationships> relationships = {{},      {-1},   {0},     {1},
                                                            {-1, 0}, {0, 1}, {-1, 1}, {-1, 0, 1}};
    const std::vector<TConcentratieTypes> typeSets = {{ctMeasured_V},
                                                      {ctBelowDetection_D, ctBelowReporting_R},
                                                      {ctBelowquantification_Q, ctMeasured_V},
                                                      {}};

    // Remainders of the round number choose the criteria: substance by 3, type by 5, period by 2,
    // depth and network by 4. Round 1, for example, takes both substances, wells rather than
    // springs, no period, and depths from 1 to 13.
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        // A round sets only some of the criteria, and the expected marks assume that no others
        // hold.
        store.ClearSelections();
        store.AddSelectionStof(1);
        if (round % 3 == 1)
            store.AddSelectionStof(2);
        if (round % 3 == 2) {
            store.ClearSelections();
            store.AddSelectionStof(2);
        }
        store.SetPutTypeSelection(round % 5 == 4 ? 1 : 0);
        if (round % 2 == 0)
            store.SetSelectionPeriode(2000 + round % 6, 2004 + round % 9);
        if (round % 4 == 1 && store.PutTypeSelection() == 0)
            store.SetSelectionFilterDiepte(round % 7, 12 + round % 5);
        if (round % 4 == 3) {
            TInt64List networks;
            networks.Add(1 + round % 4);
            store.SetSelectionMeetnetID(&networks, QStringLiteral("n"));
        }
        store.ApplySelection();
        const Plain plain{{store.Records().begin(), store.Records().end()}};
        // The marks are checked first, since each plain answer below rests on them.
        ExpectMarksOfCriteria(plain.Records, round);
        // Substance 1 is the only one selected in these rounds, so the store's records can be
        // matched one by one with a single load.
        if (round % 3 == 0)
            ExpectRecordsOfLoader(db, 1, plain.Records);
        ExpectPuttenListOfRecords(store, plain.Records);
        const auto any = [](const TMeetWaarde&) { return true; };
        const auto putID = [](const TMeetWaarde& r) { return r.PutID; };
        const auto buisID = [](const TMeetWaarde& r) { return r.BuisID; };
        const auto isPut = [](const TMeetWaarde& r) { return r.PutType == 0; };

        ASSERT_EQ(store.CountSelected(), plain.Count(any));
        // These two counts take all records of the store, marked or not; a spring adds to the
        // wells but not to the tubes.
        std::set<int64_t> allPutten, allBuizen;
        for (const TMeetWaarde& r : store.Records()) {
            allPutten.insert(r.PutID);
            if (r.PutType == 0)
                allBuizen.insert(r.BuisID);
        }
        EXPECT_EQ(store.CountPutten(), static_cast<int32_t>(allPutten.size()));
        EXPECT_EQ(store.CountBuizen(), static_cast<int32_t>(allBuizen.size()));
        EXPECT_EQ(store.CountSelectedPutten(), plain.Distinct(any, putID));
        EXPECT_EQ(store.CountSelectedBuizen(), plain.Distinct(isPut, buisID));
        if (round % 5 == 2) {
            // An apply that fails after the lists were dropped: the counts come from the marks kept.
            const int32_t putType = store.PutTypeSelection();
            store.SetPutTypeSelection(2);
            EXPECT_ANY_THROW(store.ApplySelection());
            EXPECT_EQ(store.CountSelectedPutten(), plain.Distinct(any, putID));
            EXPECT_EQ(store.CountSelectedBuizen(), plain.Distinct(isPut, buisID));
            // Only the criterion goes back, without a new ApplySelection. In these rounds the
            // figures below are therefore all asked after the failed apply and must still match
            // the marks from before it.
            store.SetPutTypeSelection(putType);
        }

        for (TConcentratieType type : AllTypes) {
            const auto ofType = [&](const TMeetWaarde& r) { return r.ConcentratieType == type; };
            const auto tubeOfType = [&](const TMeetWaarde& r) { return isPut(r) && ofType(r); };
            EXPECT_EQ(store.CountSelectedByConcentrationType(type), plain.Count(ofType));
            EXPECT_EQ(store.CountSelectedPuttenByConcentrationType(type), plain.Distinct(ofType, putID));
            EXPECT_EQ(store.CountSelectedBuizenByConcentrationType(type), plain.Distinct(tubeOfType, buisID));
            EXPECT_TRUE(SameBits(store.MinSelectedByConcentrationType(type), plain.Min(ofType)));
            EXPECT_TRUE(SameBits(store.MaxSelectedByConcentrationType({type}), plain.Max(ofType)));
            for (double ref : refs) {
                for (const TValueRelationships& rel : relationships) {
                    // A reference value divides measured values only; records of the other types
                    // are counted whatever the reference and relation.
                    const bool measured = type == ctMeasured_V;
                    const auto counted = [&](const TMeetWaarde& r) {
                        return ofType(r) && (!measured || Within(r, ref, ReferenceEpsilon, rel));
                    };
                    // The counts compare at ReferenceEpsilon, the extremes and percentiles at
                    // SingleEpsilon, so close to the reference the two may choose different
                    // records.
                    const auto exact = [&](const TMeetWaarde& r) {
                        return ofType(r) && (!measured || Within(r, ref, SingleEpsilon, rel));
                    };
                    EXPECT_EQ(store.CountSelectedByConcentrationType(type, ref, rel), plain.Count(counted));
                    // With a reference, wells and tubes are counted for measured values only. For
                    // type D at 0.1 the record count above is that of all selected D records,
                    // while these two counts are 0.
                    EXPECT_EQ(store.CountSelectedPuttenByConcentrationType(type, ref, rel),
                              measured ? plain.Distinct(counted, putID) : 0);
                    EXPECT_EQ(store.CountSelectedBuizenByConcentrationType(type, ref, rel),
                              measured
                                  ? plain.Distinct(
                                        [&](const TMeetWaarde& r) { return isPut(r) && counted(r); }, buisID)
                                  : 0);
                    EXPECT_TRUE(
                        SameBits(store.MinSelectedByConcentrationType(type, ref, rel), plain.Min(exact)));
                }
            }
        }

        for (const TConcentratieTypes& types : typeSets) {
            const auto inSet = [&](const TMeetWaarde& r) { return types.Contains(r.ConcentratieType); };
            EXPECT_TRUE(SameBits(store.MaxSelectedByConcentrationType(types), plain.Max(inSet)));
            for (double perc : {0.0, 10.0, 50.0, 90.0, 100.0})
                EXPECT_TRUE(SameBits(store.FreqPercSelectedByConcentrationType(types, perc),
                                     plain.Percentile(inSet, perc)));
            // 1999 lies before all data. MissingInteger asks for the records without a year, which
            // a round with a period has left out.
            for (int32_t year : {1999, 2000, 2003, 2011, MissingInteger}) {
                const auto inYear = [&](const TMeetWaarde& r) { return inSet(r) && r.MonsterJaar == year; };
                EXPECT_EQ(store.CountSelectedByConcentrationTypeYear(types, year), plain.Count(inYear));
                EXPECT_TRUE(SameBits(store.MaxSelectedByConcentrationType(types, year), plain.Max(inYear)));
                EXPECT_TRUE(SameBits(store.FreqPercSelectedByConcentrationType(types, 90.0, year),
                                     plain.Percentile(inYear, 90.0)));
                EXPECT_TRUE(SameBits(store.FreqPercSelectedByConcentrationType(types, 50.0, year),
                                     plain.Percentile(inYear, 50.0)));
                for (const TValueRelationships& rel : relationships) {
                    const auto counted = [&](const TMeetWaarde& r) {
                        return inYear(r) &&
                               (r.ConcentratieType != ctMeasured_V || Within(r, 0.1, ReferenceEpsilon, rel));
                    };
                    EXPECT_EQ(store.CountSelectedByConcentrationTypeYear(types, year, 0.1, rel),
                              plain.Count(counted));
                }
            }
            for (double ref : refs) {
                for (const TValueRelationships& rel : relationships) {
                    // Values of the other types join the maximum whenever their type is in the
                    // set; the reference holds back measured ones only.
                    const auto maxWhere = [&](const TMeetWaarde& r) {
                        return inSet(r) &&
                               (r.ConcentratieType != ctMeasured_V || Within(r, ref, SingleEpsilon, rel));
                    };
                    // A percentile with a reference is taken over measured values alone, and only
                    // when the set contains that type. For the set of D and R it is MissingDouble,
                    // even with such records selected.
                    const auto percWhere = [&](const TMeetWaarde& r) {
                        return types.Contains(ctMeasured_V) && r.ConcentratieType == ctMeasured_V &&
                               Within(r, ref, SingleEpsilon, rel);
                    };
                    EXPECT_TRUE(
                        SameBits(store.MaxSelectedByConcentrationType(types, ref, rel), plain.Max(maxWhere)));
                    for (double perc : {50.0, 90.0})
                        EXPECT_TRUE(SameBits(store.FreqPercSelectedByConcentrationType(types, perc, ref, rel),
                                             plain.Percentile(percWhere, perc)));
                }
            }
        }

        // The figures gathered in one pass equal the operations' own, bit for bit.
        const TMeetWaardenCached::TSelectionBounds bounds = store.SelectionBounds();
        EXPECT_EQ(bounds.BeginJaar, store.BeginJaarSelection());
        EXPECT_EQ(bounds.EindJaar, store.EindJaarSelection());
        EXPECT_TRUE(SameBits(bounds.FilterDiepteBegin, store.FilterDiepteBeginSelection()));
        EXPECT_TRUE(SameBits(bounds.FilterDiepteEnd, store.FilterDiepteEndSelection()));
        for (double ref : refs) {
            const std::array<TMeetWaardenCached::TCategoryFigures, 5> categories = store.CategoryFigures(ref);
            // The five categories have a fixed order: 0 to 2 are D, Q and R, 3 is measured up to
            // and including the reference, and 4 is measured above it.
            const TConcentratieType belowLimit[3] = {ctBelowDetection_D, ctBelowquantification_Q,
                                                     ctBelowReporting_R};
            for (size_t c = 0; c < 3; ++c) {
                EXPECT_EQ(categories[c].Count, store.CountSelectedByConcentrationType(belowLimit[c]));
                EXPECT_TRUE(SameBits(categories[c].Min, store.MinSelectedByConcentrationType(belowLimit[c])));
                EXPECT_TRUE(
                    SameBits(categories[c].Max, store.MaxSelectedByConcentrationType({belowLimit[c]})));
            }
            const TValueRelationships sides[2] = {{LessThanValue, EqualsValue}, {GreaterThanValue}};
            for (size_t k = 0; k < 2; ++k) {
                const TMeetWaardenCached::TCategoryFigures& side = categories[3 + k];
                EXPECT_EQ(side.Count, store.CountSelectedByConcentrationType(ctMeasured_V, ref, sides[k]));
                EXPECT_TRUE(
                    SameBits(side.Min, store.MinSelectedByConcentrationType(ctMeasured_V, ref, sides[k])));
                EXPECT_TRUE(
                    SameBits(side.Max, store.MaxSelectedByConcentrationType({ctMeasured_V}, ref, sides[k])));
                EXPECT_TRUE(SameBits(side.P50, store.FreqPercSelectedByConcentrationType({ctMeasured_V}, 50.0,
                                                                                         ref, sides[k])));
                EXPECT_TRUE(SameBits(side.P90, store.FreqPercSelectedByConcentrationType({ctMeasured_V}, 90.0,
                                                                                         ref, sides[k])));
            }
        }

        const TFrequencyWaardes curve = store.CalculateCumFrequency();
        std::vector<double> measured;
        for (const TMeetWaarde& r : store.Records())
            if (r.Selected && r.ConcentratieType == ctMeasured_V)
                measured.push_back(r.Concentratie);
        std::sort(measured.begin(), measured.end());
        const int32_t selected = plain.Count(any);
        ASSERT_EQ(curve.size(), selected == 0 ? 0u : measured.size());
        for (size_t j = 0; j < curve.size(); ++j) {
            EXPECT_TRUE(SameBits(curve[j].Concentratie, measured[j]));
            // Values that are not measured take up the lowest ranks together. With 10 selected and
            // 4 measured values, the points get ranks 7 to 10 and so 70, 80, 90 and 100 percent.
            const double rank = static_cast<double>(selected - static_cast<int32_t>(measured.size())) +
                                static_cast<double>(j + 1);
            // Dividing before multiplying matters here: the other order can round differently, and
            // the comparison is by bits.
            EXPECT_TRUE(SameBits(curve[j].FreqValue, rank / selected * 100));
        }
    }
}

// Records that lie well by well, in an order of the wells that is not theirs by ID, with unselected
// records between a well's values, tube IDs that other wells have too, wells whose place or type
// differs from one record to the next; and the same with records of some wells moved to the end, so
// that those wells come back.
TEST(SelectionFastPathTest, TheWellsListEqualsThePlainGroupingInEveryOrder) {
    std::mt19937 random(20270104);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<int64_t> puts;
        // The first 101 numbers give distinct IDs from 0 to 100, as 7 and 101 have no common
        // divisor. From round 34 on there are more than 101, so the first IDs appear again and
        // their wells can come in two runs.
        for (int64_t put = 1; put <= 1 + round * 3; ++put)
            puts.push_back(put * 7 % 101);
        std::shuffle(puts.begin(), puts.end(), random);
        std::vector<Value> values;
        int64_t monster = 0;
        // In every third round some wells lie wholly outside the period, each in one run of the store:
        // a well without a selected record starts no well.
        const bool wholeWells = round % 3 == 0;
        for (const int64_t put : puts) {
            const int typeBron = random() % 5 == 0 ? 1 : 0;
            const int records = 1 + static_cast<int>(random() % 9);
            const bool outside = wholeWells && random() % 4 == 0;
            for (int i = 0; i < records; ++i) {
                // A few tube IDs belong to several wells.
                const int64_t buis = outside             ? put * 10
                                     : random() % 6 == 0 ? 9000 + random() % 3
                                                         : put * 10 + random() % 3;
                Value v{.PutID = put, .BuisID = buis, .MonsterID = ++monster};
                // About one record in fifteen takes the other type, so the type criterion too
                // leaves unselected records inside a well.
                v.TypeBron = random() % 15 == 0 && !outside ? 1 - typeBron : typeBron;
                // 2011 lies beyond the period's end of 2008. In rounds with such wells the others
                // stay within 2000 to 2006 and lose no record to the period; in the rest, years up
                // to 2011 can leave gaps inside a well.
                v.Jaar = outside ? 2011 : int(2000 + random() % (wholeWells ? 7 : 12));
                v.Concentratie = (random() % 1000) / 997.0;
                v.Code = QString::fromLatin1(random() % 3 == 0 ? "D" : "V");
                v.X = outside ? 100000 : int(100000 + random() % 3);
                values.push_back(v);
            }
        }
        if (round % 4 == 3) {
            // Each step copies a record to the end and removes it from its old place. The size
            // stays the same while i grows by 5 to 11, so the loop ends.
            for (size_t i = 0; i < values.size(); i += 5 + random() % 7) {
                values.push_back(values[i]);
                values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        MemoryDataSource db;
        db.AddValues(1, values);
        TMeetWaardenCached store(&db);
        store.AddSelectionStof(1);
        store.SetPutTypeSelection(round % 5 == 2 ? 1 : 0);
        // Even rounds without wells wholly outside get no period, so there the type alone decides.
        if (round % 2 == 1 || wholeWells)
            store.SetSelectionPeriode(wholeWells ? 2000 : 2002, 2008);
        store.ApplySelection();
        const std::vector<TMeetWaarde> records(store.Records().begin(), store.Records().end());
        ExpectPuttenListOfRecords(store, records);
    }
}

// A selection applied after ClearSelections answers from the new marks, never from lists of the
// selection before.
TEST(SelectionFastPathTest, AnswersFollowEverySelection) {
    MemoryDataSource db;
    db.AddValues(1, {{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2010, .Concentratie = 0.2},
                     {.PutID = 2, .BuisID = 21, .MonsterID = 2, .Jaar = 2011, .Concentratie = 0.4}});
    db.AddValues(2, {{.PutID = 3, .BuisID = 31, .MonsterID = 3, .Jaar = 2010, .Concentratie = 0.7}});
    TMeetWaardenCached store(&db);
    // Clears first, so that each selection depends on its own arguments only.
    const auto select = [&](int64_t aStof, int32_t aBegin, int32_t aEnd) {
        store.ClearSelections();
        store.AddSelectionStof(aStof);
        store.SetPutTypeSelection(0);
        store.SetSelectionPeriode(aBegin, aEnd);
        store.ApplySelection();
    };
    select(1, 2010, 2011);
    EXPECT_EQ(store.CountSelectedPutten(), 2);
    EXPECT_EQ(store.MaxSelectedByConcentrationType({ctMeasured_V}), 0.4);
    // The same substance with a shorter period drops 0.2: lists kept from the selection before
    // would still give two wells and a minimum of 0.2.
    select(1, 2011, 2011);
    EXPECT_EQ(store.CountSelectedPutten(), 1);
    EXPECT_EQ(store.MinSelectedByConcentrationType(ctMeasured_V), 0.4);
    // Another substance brings in other records, not just other marks.
    select(2, 2010, 2010);
    EXPECT_EQ(store.CountSelectedBuizen(), 1);
    EXPECT_EQ(store.FreqPercSelectedByConcentrationType({ctMeasured_V}, 50), 0.7);
    // Back to the first substance with its other year: 0.2 is a maximum that none of the earlier
    // selections had.
    select(1, 2010, 2010);
    EXPECT_EQ(store.CountSelected(), 1);
    EXPECT_EQ(store.MaxSelectedByConcentrationType({ctMeasured_V}), 0.2);
    // Without an applied selection the question must be refused, not answered from the marks of
    // the last one.
    store.ClearSelections();
    EXPECT_THROW(store.CountSelectedPutten(), Exception);
}

} // namespace
