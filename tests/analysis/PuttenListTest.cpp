/*
 * Checks how selected measurement records are grouped into a list of wells, how the filters of
 * that list mark wells, and which counts it reports. The usual path is: records go into an
 * in-memory data source, a store over it gets its criteria and ApplySelection, and only then is
 * the list built from the store. Small fixed data show exact results and the edges of each filter.
 * Two larger tests compare two ways of copying the selected values, and run random filters against
 * a simple model kept beside the list.
 */
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"
#include "TestSupport.h"

#include "Format.h"

#include <cfloat>
#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

using enum TConcentratieType;

// GoogleTest makes a new fixture object for each test, so a period changed or a selection cleared
// in one test does not reach another.
class PuttenListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records without a Jaar or Code take the defaults of MemoryDataSource::Value; the tests
        // count on these being 2010 and measured. Well 7 lies between the values of well 5, so the
        // grouping has to bring those together.
        FDB.AddValues(1,
                      {
                          // Well 5: three values in two tubes, two of them measured.
                          {.PutID = 5, .BuisID = 51, .MonsterID = 1, .Concentratie = 0.2, .X = 10, .Y = 20},
                          {.PutID = 7, .BuisID = 71, .MonsterID = 2, .Concentratie = 0.01, .Code = "D"},
                          {.PutID = 5, .BuisID = 52, .MonsterID = 3, .Concentratie = 0.4},
                          {.PutID = 5, .BuisID = 51, .MonsterID = 4, .Concentratie = 0.9, .Code = "R"},
                          // Well 9: one measured value.
                          {.PutID = 9, .BuisID = 91, .MonsterID = 5, .Jaar = 2015, .Concentratie = 0.1},
                          // Not selected (another year).
                          {.PutID = 8, .BuisID = 81, .MonsterID = 6, .Jaar = 2020},
                      });
        // The period includes both ends: the value of 2015 keeps well 9, that of 2020 leaves well
        // 8 out. ApplySelection comes last, because it sets the marks from which a TPuttenList is
        // built.
        FStore.AddSelectionStof(1);
        FStore.SetPutTypeSelection(0);
        FStore.SetSelectionPeriode(2010, 2015);
        FStore.ApplySelection();
    }
    // Goes through the wells in list order, so a comparison with {7, 9} checks the order too.
    std::vector<int64_t> SelectedWells(const TPuttenList& aList) const {
        std::vector<int64_t> result;
        for (int32_t i = 0; i < aList.Count(); ++i)
            if (aList.Items(i).Selected)
                result.push_back(aList.Items(i).PutID);
        return result;
    }
    // FDB stands before FStore because the store is given its address: members are constructed in
    // this order and destroyed in reverse, so the source outlives the store.
    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};

TEST_F(PuttenListTest, GroupsSelectedValuesPerWellInOrderOfFirstOccurrence) {
    TPuttenList list(&FStore);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0).PutID, 5);
    EXPECT_EQ(list.Items(1).PutID, 7);
    EXPECT_EQ(list.Items(2).PutID, 9);
    EXPECT_EQ(list.CountSelected(), 3);
    const TPutItem& well = list.Items(0);
    EXPECT_EQ(well.X_RD, 10);
    EXPECT_EQ(well.Y_RD, 20);
    // Tubes 51, 52 and 51 make three values but two tubes. The value 0.9 has code R, so it counts
    // as a result but not as a measured value, and the maximum stays 0.4.
    EXPECT_EQ(well.countMeetresultaten(), 3);
    EXPECT_EQ(well.countBuizen(), 2);
    EXPECT_EQ(well.countMeetwaarden(), 2);
    EXPECT_EQ(well.maxMeetwaarde(), 0.4);
    // Index 2 is the fourth record of the store: the record of well 7 in between is skipped, while
    // the order within the well is kept.
    EXPECT_EQ(well.FMeetresultaten[2].ConcentratieType, ctBelowReporting_R);
    EXPECT_EQ(well.FMeetresultaten[2].MonsterJaar, 2010);
    EXPECT_EQ(well.FMeetresultaten[2].Concentratie, 0.9);
    // The values of all wells lie in one array, well after well.
    EXPECT_EQ(list.Items(1).FMeetresultaten.data(), well.FMeetresultaten.data() + 3);
    // -1 stands for a well without a measured value; its only value, 0.01, has code D.
    EXPECT_EQ(list.Items(1).maxMeetwaarde(), -1);
    EXPECT_EQ(list.IndexOf(9), 2);
    // Well 8 has a record in the store but no selected one, so a lookup gives -1 or nullptr. An
    // index past the end, such as 3 with three wells, throws instead.
    EXPECT_EQ(list.IndexOf(8), -1);
    EXPECT_EQ(list.findPutItem(8), nullptr);
    EXPECT_EQ(list.findPutItem(7), &list.Items(1));
    EXPECT_THROW(list.Items(3), EAssertionFailed);
}

TEST_F(PuttenListTest, SpringsHaveNoTubes) {
    MemoryDataSource db;
    db.AddValues(1, {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .TypeBron = 1},
                     {.PutID = 3, .BuisID = 32, .MonsterID = 2, .TypeBron = 1}});
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(1);
    store.ApplySelection();
    TPuttenList list(&store);
    ASSERT_EQ(list.Count(), 1);
    // A spring reports no tubes although its two tube IDs are kept in FBuizen, so the two figures
    // are not interchangeable.
    EXPECT_EQ(list.Items(0).countBuizen(), 0);
    EXPECT_EQ(list.Items(0).FBuizen.Count(), 2);
}

// Each filter sets the marks of all wells from their own figures, whatever was marked before: {7,
// 9} follows directly on {5}. For wells 5, 7 and 9 the figures are: tubes 2, 1, 1; results 3, 1,
// 1; measured values 2, 0, 1; maxima 0.4, -1, 0.1.
TEST_F(PuttenListTest, FiltersSelectWellsAnew) {
    TPuttenList list(&FStore);
    using Ids = std::vector<int64_t>;
    list.setFilterMeetresultaten(2, 4);
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetwaarden(0, 1);
    EXPECT_EQ(SelectedWells(list), (Ids{7, 9}));
    list.setFilterBuizen(1, {EqualsValue});
    EXPECT_EQ(SelectedWells(list), (Ids{7, 9}));
    // The set holds the allowed outcomes of comparing the well's figure with the given number: 2
    // tubes against 1 is greater, so well 5 passes.
    list.setFilterBuizen(1, {GreaterThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetresultaten(1, {LessThanValue, GreaterThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.setFilterMeetwaarden(1, {LessThanValue});
    EXPECT_EQ(SelectedWells(list), Ids{7});
    // The lower bound is exclusive: a well without measured values (-1) never passes from -1.
    list.setFilterMaxMeetresultaat(-1, 1);
    EXPECT_EQ(SelectedWells(list), (Ids{5, 9}));
    // Well 9 drops out because its maximum 0.1 equals the exclusive lower bound; well 5 stays
    // because the upper bound 0.4 is inclusive.
    list.setFilterMaxMeetresultaat(0.1, 0.4);
    EXPECT_EQ(SelectedWells(list), Ids{5});
    list.selectNone();
    EXPECT_EQ(list.CountSelected(), 0);
    list.selectAll();
    EXPECT_EQ(list.CountSelected(), 3);
}

TEST_F(PuttenListTest, DistinctCountTexts) {
    TPuttenList list(&FStore);
    // The old text must vanish: the call replaces the contents of the list and does not add to
    // them.
    QStringList texts{"stale"};
    list.getNumberOfMeetwaarden(&texts);
    // Each distinct count appears once, in rising order and right-aligned in six places. Wells 7
    // and 9 share the count of one result, so the next list has two texts for three wells.
    EXPECT_EQ(texts, QStringList({"     0", "     1", "     2"}));
    list.getNumberOfMeetresultaten(&texts);
    EXPECT_EQ(texts, QStringList({"     1", "     3"}));
    // The texts cover marked wells only, so the count 1 goes when wells 7 and 9 lose their marks.
    list.setFilterMeetresultaten(2, 4);
    list.getNumberOfMeetresultaten(&texts);
    EXPECT_EQ(texts, QStringList({"     3"}));
    EXPECT_THROW(list.getNumberOfMeetwaarden(nullptr), EAssertionFailed);
}

TEST_F(PuttenListTest, EmptySelectionAndUnappliedStore) {
    // A selection that matches nothing is still an applied one and gives an empty list. After
    // ClearSelections none is applied and the constructor throws; a null store fails an assertion
    // instead.
    FStore.SetSelectionPeriode(1900, 1901);
    FStore.ApplySelection();
    EXPECT_EQ(TPuttenList(&FStore).Count(), 0);
    FStore.ClearSelections();
    EXPECT_THROW(TPuttenList list(&FStore), Exception);
    EXPECT_THROW(TPuttenList list(nullptr), EAssertionFailed);
}

// Records that lie well by well are grouped in one pass, others by counting and placing; the wells,
// their tubes and their values in record order are the same either way, and unselected records
// between a well's values do not split it.
TEST(PuttenListOrderTest, WellsAreTheSameWhetherTheirRecordsLieTogetherOrNot) {
    using V = MemoryDataSource::Value;
    // In the first order well 3 is one run with an unselected record of tube 99 inside it; in the
    // second, well 4 splits it. Tube 99 must not count, so well 3 has two tubes both times.
    const std::vector<std::vector<V>> orders = {
        {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .Concentratie = 0.5},
         {.PutID = 3, .BuisID = 32, .MonsterID = 2, .Concentratie = 0.7},
         {.PutID = 3, .BuisID = 99, .MonsterID = 9, .Jaar = 2020},
         {.PutID = 3, .BuisID = 31, .MonsterID = 3, .Concentratie = 0.6},
         {.PutID = 4, .BuisID = 41, .MonsterID = 4, .Concentratie = 0.1}},
        {{.PutID = 3, .BuisID = 31, .MonsterID = 1, .Concentratie = 0.5},
         {.PutID = 4, .BuisID = 41, .MonsterID = 4, .Concentratie = 0.1},
         {.PutID = 3, .BuisID = 32, .MonsterID = 2, .Concentratie = 0.7},
         {.PutID = 3, .BuisID = 31, .MonsterID = 3, .Concentratie = 0.6}},
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        SCOPED_TRACE(o);
        MemoryDataSource db;
        db.AddValues(1, orders[o]);
        TMeetWaardenCached store(&db);
        store.AddSelectionStof(1);
        store.SetPutTypeSelection(0);
        store.SetSelectionPeriode(2010, 2015);
        store.ApplySelection();
        TPuttenList list(&store);
        ASSERT_EQ(list.Count(), 2);
        const TPutItem& three = list.Items(0);
        EXPECT_EQ(three.PutID, 3);
        EXPECT_EQ(three.countBuizen(), 2);
        ASSERT_EQ(three.countMeetresultaten(), 3);
        EXPECT_EQ(three.FMeetresultaten[0].Concentratie, 0.5);
        EXPECT_EQ(three.FMeetresultaten[1].Concentratie, 0.7);
        EXPECT_EQ(three.FMeetresultaten[2].Concentratie, 0.6);
        EXPECT_EQ(list.Items(1).PutID, 4);
        ASSERT_EQ(list.Items(1).countMeetresultaten(), 1);
        EXPECT_EQ(list.Items(1).FMeetresultaten[0].Concentratie, 0.1);
        EXPECT_EQ(list.IndexOf(4), 1);
    }
}

TEST(PuttenListOrderTest, BothWaysOfCopyingTheSelectedValuesAgree) {
    using V = MemoryDataSource::Value;
    const QString codes[] = {QStringLiteral("V"), QStringLiteral("D"), QStringLiteral("Q"),
                             QStringLiteral("R")};
    // A new well starts every seven records and a new tube every three, while the year moves by
    // seven within 2000 to 2022, so selected and unselected records mix within a block.
    std::vector<V> values;
    // 1003 records: not a whole number of blocks of eight.
    for (int64_t i = 0; i < 1003; ++i)
        values.push_back({.PutID = 1 + i / 7,
                          .BuisID = 100 + i / 3,
                          .MonsterID = i,
                          .Jaar = static_cast<int>(2000 + i * 7 % 23),
                          .Concentratie = 0.001 * static_cast<double>(i * 37 % 1000),
                          .Code = codes[i % 4]});
    MemoryDataSource db;
    db.AddValues(1, values);
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    store.SetSelectionPeriode(2005, 2015);
    store.ApplySelection();
    const TMeetWaardenColumns& columns = store.Columns();
    // Eight elements more than there are records leave room for a copy that writes a whole block
    // at a time.
    std::vector<TPutMeetresultaat> wide(columns.size() + 8), plain(columns.size() + 8);
    const size_t count = TPuttenList::CopySelectedValues(columns, wide.data(), true);
    ASSERT_EQ(TPuttenList::CopySelectedValues(columns, plain.data(), false), count);
    ASSERT_EQ(count, static_cast<size_t>(store.CountSelected()));
    // Only the first count elements are the result; what lies beyond them is not compared.
    // Concentrations go by their bytes, so even the sign of a zero must match.
    for (size_t k = 0; k < count; ++k) {
        EXPECT_EQ(std::memcmp(&wide[k].Concentratie, &plain[k].Concentratie, sizeof(double)), 0) << k;
        EXPECT_EQ(wide[k].MonsterJaar, plain[k].MonsterJaar) << k;
        EXPECT_EQ(wide[k].ConcentratieType, plain[k].ConcentratieType) << k;
    }
}

// The filters, marks set through the wells and the count lists in a random order, against the plain
// rules read from every well's own figures; the list keeps its figures and marks apart from the wells.
// With one well of more values than two bytes count, the list filters its counts in four bytes each.
class PuttenListRandomTest : public ::testing::TestWithParam<int> {};

// Keeps a model beside the list: the figures of each well, read once, and one expected mark per
// well. Each step changes list and model by the same rule and then compares the counts and count
// lists; the trace names the step.
TEST_P(PuttenListRandomTest, FiltersMarksAndCountListsFollowThePlainRules) {
    const int largeWell = GetParam();
    // The fixed seed repeats the same draws in each run. Every draw moves the generator on, so
    // adding or moving one changes the data and steps after it.
    std::mt19937_64 random(20270107);
    const auto below = [&](int aLimit) { return static_cast<int>(random() % static_cast<uint64_t>(aLimit)); };
    using V = MemoryDataSource::Value;
    const QString codes[] = {QStringLiteral("V"), QStringLiteral("D"), QStringLiteral("Q"),
                             QStringLiteral("R")};
    std::vector<V> values;
    int64_t monster = 1;
    for (int64_t put = 1; put <= 300; ++put) {
        // Mostly a few values, now and then many; some wells never measured, some always.
        const int count = below(7) == 0 ? 1 + below(80) : 1 + below(6);
        const int tubes = 1 + below(5);
        // The number of values in four, on average, that are measured: with 0 no draw from 0 to 3
        // is smaller, with 4 every draw is.
        const int measuredIn4 = below(5);
        for (int i = 0; i < count; ++i)
            values.push_back({.PutID = put,
                              .BuisID = put * 10 + below(tubes),
                              .MonsterID = monster++,
                              .Jaar = 2000 + below(20),
                              .Concentratie = 0.001 * below(400),
                              .Code = below(4) < measuredIn4 ? codes[0] : codes[1 + below(3)]});
    }
    // With 70000 values, V and D taking turns give 35000 measured ones, spread over seven tubes.
    // All lie in 2005, within the period, so the selection keeps every one.
    for (int i = 0; i < largeWell; ++i)
        values.push_back({.PutID = 999,
                          .BuisID = 9990 + i % 7,
                          .MonsterID = monster++,
                          .Jaar = 2005,
                          .Code = codes[i % 2]});
    std::shuffle(values.begin(), values.end(), random);
    MemoryDataSource db;
    db.AddValues(1, values);
    TMeetWaardenCached store(&db);
    store.AddSelectionStof(1);
    store.SetPutTypeSelection(0);
    store.SetSelectionPeriode(2003, 2016);
    store.ApplySelection();
    TPuttenList list(&store);
    const size_t wells = static_cast<size_t>(list.Count());
    // The period drops six of the twenty years, so a well with few values can vanish whole. The
    // draws below need at least one well.
    ASSERT_GT(wells, 250u);

    struct TFigures {
        int32_t Buizen, Meetresultaten, Meetwaarden;
        double Max;
    };
    // Read once before the first filter: the figures come from the selected values, not from the
    // marks, so they hold for all steps.
    std::vector<TFigures> figures;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TPutItem& item = list.Items(i);
        figures.push_back(
            {item.countBuizen(), item.countMeetresultaten(), item.countMeetwaarden(), item.maxMeetwaarde()});
    }
    std::vector<bool> expected(wells, true);
    const auto expectWhere = [&](const std::function<bool(const TFigures&)>& aRule) {
        for (size_t w = 0; w < wells; ++w)
            expected[w] = aRule(figures[w]);
    };
    // Draws one of eight subsets, the empty one included, for which no well may pass. The caller's
    // vector keeps the same relations for the expected marks.
    const auto relationships = [&](std::vector<TValueRelationship>& aList) {
        aList.clear();
        for (TValueRelationship r : {LessThanValue, EqualsValue, GreaterThanValue})
            if (below(2) == 0)
                aList.push_back(r);
        return TValueRelationships(std::span<const TValueRelationship>(aList));
    };
    const auto related = [](int64_t aValue, int64_t aCount, const std::vector<TValueRelationship>& aList) {
        return std::find(aList.begin(), aList.end(), CompareValue(aValue, aCount)) != aList.end();
    };
    // Bounds on the highest value: the maxima themselves, their tenth, the ends of the classes.
    const auto maxBound = [&]() {
        // -1 is the maximum of a well without measured values. A bound equal to some well's
        // maximum tests which end of the range is inclusive.
        switch (below(5)) {
        case 0:
            return -1.0;
        case 1:
            return 0.0;
        case 2:
            return DBL_MAX;
        case 3:
            return 0.1 * figures[static_cast<size_t>(below(static_cast<int>(wells)))].Max;
        default:
            return figures[static_cast<size_t>(below(static_cast<int>(wells)))].Max;
        }
    };
    const auto countTexts = [&](bool aMeasured) {
        std::set<int32_t> counts;
        for (size_t w = 0; w < wells; ++w)
            if (expected[w] && (aMeasured || figures[w].Meetresultaten > 0))
                counts.insert(aMeasured ? figures[w].Meetwaarden : figures[w].Meetresultaten);
        QStringList texts;
        for (int32_t c : counts)
            texts.append(Format("%6d", {c}));
        return texts;
    };
    // Element c is the number of marked wells with count c. For both tallies the size follows the
    // largest result count of all wells, marked or not; a measured count never exceeds its well's
    // result count, so c fits.
    const auto tally = [&](bool aMeasured) {
        std::vector<int32_t> result;
        for (size_t w = 0; w < wells; ++w) {
            const size_t c =
                static_cast<size_t>(aMeasured ? figures[w].Meetwaarden : figures[w].Meetresultaten);
            result.resize(std::max(result.size(), static_cast<size_t>(figures[w].Meetresultaten) + 1));
            result[c] += expected[w] ? 1 : 0;
        }
        return result;
    };

    std::vector<TValueRelationship> rels;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        // Mostly counts the wells have; now and then at the ends of two and four bytes.
        const auto someCount = [&]() {
            constexpr int32_t ends[] = {INT32_MIN, -65536, 32767, 32768, 65535, 65536, 65537, INT32_MAX};
            return below(8) == 0 ? ends[below(8)] : below(90) - 1;
        };
        const int32_t count = someCount();
        const int32_t other = someCount();
        switch (below(10)) {
        case 0:
            list.selectAll();
            expectWhere([](const TFigures&) { return true; });
            break;
        case 1:
            list.selectNone();
            expectWhere([](const TFigures&) { return false; });
            break;
        case 2: {
            const int32_t tubes = below(4) == 0 ? count : below(7) - 1;
            list.setFilterBuizen(tubes, relationships(rels));
            expectWhere([&](const TFigures& f) { return related(f.Buizen, tubes, rels); });
            break;
        }
        case 3:
            list.setFilterMeetresultaten(count, relationships(rels));
            expectWhere([&](const TFigures& f) { return related(f.Meetresultaten, count, rels); });
            break;
        case 4:
            // The two bounds are drawn separately, so the lower can exceed the upper; then no well
            // passes.
            list.setFilterMeetresultaten(count, other);
            expectWhere(
                [&](const TFigures& f) { return count <= f.Meetresultaten && f.Meetresultaten <= other; });
            break;
        case 5:
            // The remainder keeps the sign of the dividend: -1 stays -1, and -65536 becomes 0.
            list.setFilterMeetwaarden(count % 8, relationships(rels));
            expectWhere([&](const TFigures& f) { return related(f.Meetwaarden, count % 8, rels); });
            break;
        case 6:
            list.setFilterMeetwaarden(count % 10, other % 20);
            expectWhere([&](const TFigures& f) {
                return count % 10 <= f.Meetwaarden && f.Meetwaarden <= other % 20;
            });
            break;
        case 7: {
            const double low = maxBound();
            const double high = maxBound();
            list.setFilterMaxMeetresultaat(low, high);
            expectWhere([&](const TFigures& f) { return low < f.Max && f.Max <= high; });
            break;
        }
        case 8:
            // A few marks changed by hand, through the wells.
            for (int k = 0; k < 5; ++k) {
                const int32_t w = below(static_cast<int>(wells));
                const bool mark = below(2) == 0;
                // Writes straight into the well, outside the filters; CountSelected and the count
                // lists below must take these marks into account.
                list.Items(w).Selected = mark;
                expected[static_cast<size_t>(w)] = mark;
            }
            break;
        default:
            break;
        }
        ASSERT_EQ(list.CountSelected(), std::count(expected.begin(), expected.end(), true));
        QStringList texts;
        list.getNumberOfMeetresultaten(&texts);
        ASSERT_EQ(texts, countTexts(false));
        list.getNumberOfMeetwaarden(&texts);
        ASSERT_EQ(texts, countTexts(true));
        const std::span<const int32_t> perResults = list.SelectedWellsPerMeetresultaten();
        ASSERT_EQ(std::vector<int32_t>(perResults.begin(), perResults.end()), tally(false));
        const std::span<const int32_t> perMeasured = list.SelectedWellsPerMeetwaarden();
        ASSERT_EQ(std::vector<int32_t>(perMeasured.begin(), perMeasured.end()), tally(true));
        // Now and then every well's own mark; otherwise the list reads its own marks on.
        if (below(3) == 0) {
            for (size_t w = 0; w < wells; ++w)
                ASSERT_EQ(list.Items(static_cast<int32_t>(w)).Selected, expected[w]) << "well " << w;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, PuttenListRandomTest, ::testing::Values(0, 70000));

} // namespace
