/*
 * Checks which wells each class of a spatial plot selects, and its title, colour index and legend
 * flag. The fixture turns short well descriptions into rows of a memory data source, loads them
 * through a cached store and makes a well list. The Selected marks of that list are both input and
 * output: the count classes are made from the wells marked at that moment, and applying a class
 * overwrites the marks. Classes must therefore be made before the first one is applied. The last
 * test derives the expected classes of random selections itself.
 */
#include "SpatialPlotClasses.h"
#include "Exception.h"
#include "MemoryDataSource.h"
#include "TAggregator.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"
#include "TestSupport.h"

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

// One well of a hand-made selection: its measured values (all at Max), its values below a limit and
// the number of tubes they are spread over.
struct WellSpec {
    int64_t PutID;
    int Measured;
    int Below = 0;
    int Tubes = 1;
    double Max = 0.05;
    int TypeBron = 0;
};

// What a window draws for one class: title, colour, legend and the wells the class selects.
struct DrawnClass {
    QString Title;
    int ColourIndex;
    bool LegendVisible;
    int Wells;
    bool operator==(const DrawnClass&) const = default;
};

void PrintTo(const DrawnClass& aClass, std::ostream* aOut) {
    *aOut << "{\"" << aClass.Title.toStdString() << "\", " << aClass.ColourIndex << ", "
          << aClass.LegendVisible << ", " << aClass.Wells << "}";
}

class SpatialPlotClassesTest : public ::testing::Test {
protected:
    // Makes one row per value, loads them and leaves the new list in FPutten. Rows are added to
    // what FDB already holds, so a test that builds twice clears FDB.Tables in between. A spec
    // without values yields no row at all.
    TPuttenList& Build(const std::vector<WellSpec>& aWells, int aPutType = 0) {
        std::vector<MemoryDataSource::Value> values;
        int64_t monster = 1;
        for (const WellSpec& well : aWells) {
            // The measured rows come first and the tubes take turns. PutID 2 with Measured 2,
            // Below 1 and Tubes 2 gives BuisID 200, 201 and 200, with codes V, V and D.
            for (int i = 0; i < well.Measured + well.Below; ++i) {
                values.push_back({.PutID = well.PutID,
                                  .BuisID = well.PutID * 100 + i % well.Tubes,
                                  .MonsterID = monster++,
                                  .TypeBron = well.TypeBron,
                                  .Concentratie = i < well.Measured ? well.Max : 0.01,
                                  .Code = i < well.Measured ? "V" : "D",
                                  .X = int(well.PutID * 1000),
                                  .Y = 400000});
            }
        }
        FDB.AddValues(1, values);
        FStore = std::make_unique<TMeetWaardenCached>(&FDB);
        FStore->AddSelectionStof(1);
        FStore->SetPutTypeSelection(aPutType);
        FStore->ApplySelection();
        FPutten = std::make_unique<TPuttenList>(FStore.get());
        return *FPutten;
    }

    // Applies the classes in order, as a window draws them.
    std::vector<DrawnClass> Draw(const std::vector<TSpatialPlotClass>& aClasses) {
        std::vector<DrawnClass> result;
        for (const TSpatialPlotClass& c : aClasses) {
            // The count is taken right after each apply because the next class sets the marks
            // anew.
            ApplySpatialPlotClass(*FPutten, c);
            result.push_back({c.Title, c.ColourIndex, c.LegendVisible, FPutten->CountSelected()});
        }
        return result;
    }

    static std::vector<WellSpec> WellsWithResultCounts(const std::vector<int>& aCounts) {
        std::vector<WellSpec> wells;
        for (size_t i = 0; i < aCounts.size(); ++i)
            wells.push_back({.PutID = int64_t(i + 1), .Measured = 0, .Below = aCounts[i]});
        return wells;
    }
    // The one extra row below the limit keeps a well with 0 measured values in the selection; such
    // wells are what fills the silver class.
    static std::vector<WellSpec> WellsWithMeasuredCounts(const std::vector<int>& aCounts) {
        std::vector<WellSpec> wells;
        for (size_t i = 0; i < aCounts.size(); ++i)
            wells.push_back({.PutID = int64_t(i + 1), .Measured = aCounts[i], .Below = 1});
        return wells;
    }

    // The store is built on a pointer to FDB and the list on a pointer to the store. Members are
    // destroyed in reverse order, so the list goes first.
    MemoryDataSource FDB;
    std::unique_ptr<TMeetWaardenCached> FStore;
    std::unique_ptr<TPuttenList> FPutten;
};

// Valid indices run from 0 to 8. SpatialColourNone, which the separator line of the maximum-value
// classes carries, is refused like 9, so it must not be looked up.
TEST(SpatialPlotColourTest, TableOfNineColours) {
    const TSpatialColour first = SpatialPlotColour(0);
    EXPECT_EQ(std::tuple(first.Red, first.Green, first.Blue), std::tuple(242, 240, 247));
    const TSpatialColour shade = SpatialPlotColour(3);
    EXPECT_EQ(std::tuple(shade.Red, shade.Green, shade.Blue), std::tuple(106, 81, 163));
    const TSpatialColour silver = SpatialPlotColour(4);
    EXPECT_EQ(std::tuple(silver.Red, silver.Green, silver.Blue), std::tuple(192, 192, 192));
    const TSpatialColour orange = SpatialPlotColour(7);
    EXPECT_EQ(std::tuple(orange.Red, orange.Green, orange.Blue), std::tuple(255, 165, 0));
    EXPECT_THROW(SpatialPlotColour(9), EAssertionFailed);
    EXPECT_THROW(SpatialPlotColour(SpatialColourNone), EAssertionFailed);
}

TEST(SpatialPlotCountListTest, ParsesTheSixCharacterTexts) {
    EXPECT_EQ(ParseCountList({"     0", "     7", "123456"}), (std::vector<int32_t>{0, 7, 123456}));
    EXPECT_THROW(ParseCountList({"  x"}), EAssertionFailed);
}

// Wells 5 and 6 separate tubes from rows: 6 rows over 5 tubes belong in ">3", 5 rows in a single
// tube belong in "1". With wells 4 and 1 that makes two wells in each of those classes.
TEST_F(SpatialPlotClassesTest, FiltersByNumberOfTubes) {
    Build({{.PutID = 1, .Measured = 1},
           {.PutID = 2, .Measured = 2, .Tubes = 2},
           {.PutID = 3, .Measured = 3, .Tubes = 3},
           {.PutID = 4, .Measured = 4, .Tubes = 4},
           {.PutID = 5, .Measured = 6, .Tubes = 5},
           {.PutID = 6, .Measured = 5, .Tubes = 1}});
    EXPECT_EQ(Draw(PlotFiltersClasses()),
              (std::vector<DrawnClass>{
                  {"1", 0, true, 2}, {"2", 1, true, 1}, {"3", 2, true, 1}, {">3", 3, true, 2}}));
}

TEST_F(SpatialPlotClassesTest, SpringsHaveNoTubesSoEveryFilterClassIsEmpty) {
    Build(
        {{.PutID = 1, .Measured = 2, .Tubes = 2, .TypeBron = 1}, {.PutID = 2, .Measured = 1, .TypeBron = 1}},
        1);
    // Both springs must be in the list, or the zeros below would also come from an empty
    // selection.
    ASSERT_EQ(FPutten->Count(), 2);
    for (const DrawnClass& drawn : Draw(PlotFiltersClasses()))
        EXPECT_EQ(drawn.Wells, 0) << drawn.Title.toStdString();
}

TEST_F(SpatialPlotClassesTest, ResultsWithAtMostFourCountsGetAClassPerCountTitledWithTheListText) {
    // Three distinct counts, classed in ascending order whatever the order of the wells; the two
    // wells with 2 share a class.
    Build(WellsWithResultCounts({5, 2, 9, 2}));
    EXPECT_EQ(
        Draw(PlotPutMeetresultatenClasses(*FPutten)),
        (std::vector<DrawnClass>{{"     2", 0, true, 2}, {"     5", 1, true, 1}, {"     9", 2, true, 1}}));
}

TEST_F(SpatialPlotClassesTest, ResultQuartilesRaiseTheLowerBoundsSoEachOfTheFirstClassesHoldsACount) {
    // Most wells at 1: P25 and P50 are 1, P75 is 1.25 and P100 extrapolates to 55.
    std::vector<int> counts(9, 1);
    counts.insert(counts.end(), {2, 3, 10, 40});
    Build(WellsWithResultCounts(counts));
    // Thirteen values put P75 at sorted index 0.75 * 13 - 0.5 = 9.25, between 2 and 3, so it is
    // 2.25 and rounds up to 3. The second quartile is 1 like the first, but its bound is raised to
    // the second distinct count, 2. Bounds 1, 2, 3 and 55 leave 10 and 40 to the last class.
    EXPECT_EQ(Draw(PlotPutMeetresultatenClasses(*FPutten)),
              (std::vector<DrawnClass>{
                  {"1", 0, true, 9}, {"2", 1, true, 1}, {"3", 2, true, 1}, {"10-40", 3, true, 2}}));
}

TEST_F(SpatialPlotClassesTest, ResultQuartilesWithRangesAndEmptyClasses) {
    // Counts 1..8 once each: bounds 3, 5, 7, 9 (P100 extrapolates to 8.5).
    Build(WellsWithResultCounts({1, 2, 3, 4, 5, 6, 7, 8}));
    // P25 lies at sorted index 0.25 * 8 - 0.5 = 1.5, which is 2.5 and rounds up to 3. Titles name
    // the smallest and largest count present in a class, not its bounds, so the last one reads "8"
    // and not "8-9".
    EXPECT_EQ(Draw(PlotPutMeetresultatenClasses(*FPutten)),
              (std::vector<DrawnClass>{
                  {"1-3", 0, true, 3}, {"4-5", 1, true, 2}, {"6-7", 2, true, 2}, {"8", 3, true, 1}}));
    // Counts 1 to 4 once and 100 wells at 5: every quartile is 5, so the first class takes every
    // count and the empty classes get no series.
    std::vector<int> heavy{1, 2, 3, 4};
    heavy.insert(heavy.end(), 100, 5);
    // The ids start at 1 again, so rows left from the first selection would mix with those of the
    // new wells.
    FDB.Tables.clear();
    Build(WellsWithResultCounts(heavy));
    EXPECT_EQ(Draw(PlotPutMeetresultatenClasses(*FPutten)), (std::vector<DrawnClass>{{"1-5", 0, true, 104}}));
}

TEST_F(SpatialPlotClassesTest, MeasuredCountsWithANonDetectWellStartWithTheSilverClass) {
    Build(WellsWithMeasuredCounts({0, 1, 3, 1, 0, 0}));
    EXPECT_EQ(Draw(PlotPutMeetwaardenClasses(*FPutten)),
              (std::vector<DrawnClass>{
                  {"<LOD/LOQ/LOR", 4, true, 3}, {"     1", 0, true, 2}, {"     3", 1, true, 1}}));
}

TEST_F(SpatialPlotClassesTest, WithoutNonDetectWellsTheSilverClassStaysEmptyAndEveryCountKeepsItsShade) {
    Build(WellsWithMeasuredCounts({2, 4, 4, 7}));
    // Unlike an empty quartile class, the silver class is kept with 0 wells.
    EXPECT_EQ(Draw(PlotPutMeetwaardenClasses(*FPutten)),
              (std::vector<DrawnClass>{{"<LOD/LOQ/LOR", 4, true, 0},
                                       {"     2", 0, true, 1},
                                       {"     4", 1, true, 2},
                                       {"     7", 2, true, 1}}));
    // Five positive counts no longer fit the short form: quartile classes after the empty silver one.
    FDB.Tables.clear();
    Build(WellsWithMeasuredCounts({1, 2, 3, 4, 5}));
    // Quartiles 1.75, 3, 4.25 and 5.5 round up to 2, 3, 5 and 6. No count lies above 5, so the
    // fourth class is dropped.
    EXPECT_EQ(
        Draw(PlotPutMeetwaardenClasses(*FPutten)),
        (std::vector<DrawnClass>{
            {"<LOD/LOQ/LOR", 4, true, 0}, {"1-2", 0, true, 2}, {"3", 1, true, 1}, {"4-5", 2, true, 2}}));
}

TEST_F(SpatialPlotClassesTest, MeasuredQuartilesLeaveTheNonDetectsInClassZero) {
    // Measured counts 1..8 once each and two wells without: class 0 holds 0, the rest as for results.
    Build(WellsWithMeasuredCounts({0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    // The zeros stay out of the quartiles. Had they counted, P25 would be sorted index 0.25 * 10 -
    // 0.5 = 2, which is the value 1, and the first range would be "1" instead of "1-3".
    EXPECT_EQ(Draw(PlotPutMeetwaardenClasses(*FPutten)),
              (std::vector<DrawnClass>{{"<LOD/LOQ/LOR", 4, true, 2},
                                       {"1-3", 0, true, 3},
                                       {"4-5", 1, true, 2},
                                       {"6-7", 2, true, 2},
                                       {"8", 3, true, 1}}));
}

TEST_F(SpatialPlotClassesTest, MaxValueClassesIncludeTheirUpperBound) {
    Build({{.PutID = 1, .Measured = 1, .Max = 0.1},
           {.PutID = 2, .Measured = 2, .Max = 1.0},
           {.PutID = 3, .Measured = 1, .Max = 0.05},
           {.PutID = 4, .Measured = 1, .Max = 5.0},
           {.PutID = 5, .Measured = 1, .Max = 10.0},
           {.PutID = 6, .Measured = 1, .Max = 10.5},
           {.PutID = 7, .Measured = 0, .Below = 3}});
    // Wells 1, 2 and 5 lie exactly on the limits 0.1, 1 and 10 and fall in the lower class each
    // time. The silver class appears twice: first with its wells but outside the legend, last with
    // the legend entry but no wells.
    EXPECT_EQ(Draw(PlotPutMaxMeetwaardeClasses(1.0, "Norm")),
              (std::vector<DrawnClass>{{"< LOD/LOQ/LOR", 4, false, 1},
                                       {"≤ 0.1*Norm", 5, true, 2},
                                       {"0.1*Norm - ≤ Norm", 6, true, 1},
                                       {"Norm - ≤ 10*Norm", 7, true, 2},
                                       {"> 10*Norm", 8, true, 1},
                                       {"--------------------------", SpatialColourNone, true, 0},
                                       {"< LOD/LOQ/LOR", 4, true, 0}}));
}

TEST_F(SpatialPlotClassesTest, MaxValueMapWithoutMeasuredValuesShowsOnlySilverWells) {
    Build({{.PutID = 1, .Measured = 0, .Below = 2}, {.PutID = 2, .Measured = 0, .Below = 1}});
    const std::vector<DrawnClass> drawn = Draw(PlotPutMaxMeetwaardeClasses(0.1, "Norm"));
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0].Wells, 2);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].Wells, 0) << drawn[i].Title.toStdString();
}

TEST_F(SpatialPlotClassesTest, EmptySelectionAndOddReferenceValuesGiveEmptyClasses) {
    Build({});
    EXPECT_TRUE(PlotPutMeetresultatenClasses(*FPutten).empty());
    EXPECT_EQ(Draw(PlotPutMeetwaardenClasses(*FPutten)),
              (std::vector<DrawnClass>{{"<LOD/LOQ/LOR", 4, true, 0}}));
    for (double reference : {0.0, -1.0})
        for (const DrawnClass& drawn : Draw(PlotPutMaxMeetwaardeClasses(reference, "Norm")))
            EXPECT_EQ(drawn.Wells, 0);
}

// The count windows on random selections, some wells unmarked beforehand (the classes read the counts of
// the marked wells), against the test's own reading of the rules with an aggregator of those counts.
TEST_F(SpatialPlotClassesTest, CountClassesOfRandomSelectionsFollowAnAggregatorOfTheMarkedCounts) {
    std::mt19937_64 random(20270108);
    const auto below = [&](int aLimit) { return static_cast<int>(random() % static_cast<uint64_t>(aLimit)); };
    using Drawn = std::vector<std::pair<QString, std::set<int64_t>>>;
    int quartiles = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        std::vector<WellSpec> wells;
        const int count = 1 + below(40);
        // Few distinct counts with many ties, or many.
        const int spread = round % 2 == 0 ? 4 : 30;
        // The factor below(2) makes at least about half of the wells non-detects. Below is 1 or
        // more, so each spec yields a row and the list has as many wells as the vector.
        for (int i = 0; i < count; ++i)
            wells.push_back({.PutID = i + 1, .Measured = below(spread) * below(2), .Below = 1 + below(3)});
        FDB.Tables.clear();
        Build(wells);
        std::vector<bool> marked(wells.size(), true);
        if (round % 4 != 0) {
            for (size_t w = 0; w < wells.size(); ++w) {
                marked[w] = below(3) != 0;
                // Relies on the list keeping the order of the ids, so that index w means wells[w].
                FPutten->Items(static_cast<int32_t>(w)).Selected = marked[w];
            }
        }
        for (const bool measured : {false, true}) {
            SCOPED_TRACE(measured ? "measured values" : "values");
            const auto countOf = [&](const WellSpec& aWell) {
                return measured ? aWell.Measured : aWell.Measured + aWell.Below;
            };
            // The distinct counts of the marked wells; the measured list always begins with 0.
            std::set<int32_t> distinct;
            TAggregator aggregator;
            for (size_t w = 0; w < wells.size(); ++w) {
                if (!marked[w])
                    continue;
                distinct.insert(countOf(wells[w]));
                if (countOf(wells[w]) > 0)
                    aggregator.Add(countOf(wells[w]));
            }
            if (measured)
                distinct.insert(0);
            const std::vector<int32_t> counts(distinct.begin(), distinct.end());
            const size_t offset = measured ? 1 : 0;
            // Both limits allow four positive counts: the list of measured counts also holds the
            // 0.
            const size_t shortLimit = measured ? 5 : 4;
            // Each class as (title, the counts it holds).
            std::vector<std::pair<QString, std::vector<int32_t>>> classes;
            if (measured)
                classes.push_back({QStringLiteral("<LOD/LOQ/LOR"), {0}});
            if (counts.size() <= shortLimit) {
                for (size_t i = offset; i < counts.size(); ++i)
                    classes.push_back({Format("%6d", {counts[i]}), {counts[i]}});
            } else {
                // At least five positive counts are present here, so the aggregator is not empty
                // and the index k - 1 + offset below exists.
                ++quartiles;
                std::vector<std::vector<int32_t>> members(4);
                std::vector<double> bounds;
                for (int k = 1; k <= 4; ++k) {
                    double u = std::ceil(aggregator.Percentile(25.0 * k));
                    // The k-th positive count is the least the k-th bound may be, so ties at the
                    // low end with quartiles 1 and 1 still give different bounds. The last bound
                    // needs no raise, as P100 is never below the largest count.
                    if (k <= 3)
                        u = std::max(u, double(counts[size_t(k - 1) + offset]));
                    bounds.push_back(u);
                }
                // The first bound at or above a count takes it, so a count equal to a bound
                // belongs to the lower class.
                for (size_t i = offset; i < counts.size(); ++i) {
                    const auto bound =
                        std::find_if(bounds.begin(), bounds.end(), [&](double u) { return u >= counts[i]; });
                    if (bound != bounds.end())
                        members[size_t(bound - bounds.begin())].push_back(counts[i]);
                }
                for (const std::vector<int32_t>& m : members) {
                    if (m.size() == 1)
                        classes.push_back({QString::number(m.front()), m});
                    else if (m.size() > 1)
                        classes.push_back({Format("%d-%d", {m.front(), m.back()}), m});
                }
            }
            Drawn expected;
            for (const auto& [title, held] : classes) {
                // Goes over the unmarked wells too: the marks decide which classes are made, but
                // applying a class judges every well in the list. An unmarked well with 5 is
                // therefore drawn in a class "4-7" made from marked counts 4 and 7.
                std::set<int64_t> ids;
                for (const WellSpec& well : wells)
                    if (held.size() == 1 ? countOf(well) == held.front()
                                         : held.front() <= countOf(well) && countOf(well) <= held.back())
                        ids.insert(well.PutID);
                expected.push_back({title, ids});
            }
            // The classes are made from the marks as they are, then drawn.
            for (size_t w = 0; w < wells.size(); ++w)
                FPutten->Items(static_cast<int32_t>(w)).Selected = marked[w];
            // The marks had to be restored first, because the pass before this one left those of
            // its last applied class.
            const std::vector<TSpatialPlotClass> made =
                measured ? PlotPutMeetwaardenClasses(*FPutten) : PlotPutMeetresultatenClasses(*FPutten);
            Drawn drawn;
            for (const TSpatialPlotClass& c : made) {
                ApplySpatialPlotClass(*FPutten, c);
                std::set<int64_t> ids;
                for (int32_t i = 0; i < FPutten->Count(); ++i)
                    if (FPutten->Items(i).Selected)
                        ids.insert(FPutten->Items(i).PutID);
                drawn.push_back({c.Title, ids});
            }
            ASSERT_EQ(drawn, expected);
        }
    }
    // Most rounds reach the quartile classes.
    EXPECT_GT(quartiles, 40);
}

} // namespace
