/*
 * Cross-checks the well classes of four spatial plots against classes derived separately from SQL
 * aggregates over a generated demo database. SetUp picks one substance, EngineFigures has the
 * engine work out each well's counts and maximum, and CodeClasses applies the plot classes to a
 * TPuttenList and records which wells end up selected. Both sides meet as ClassWells maps from
 * title to well ids, so a wrong title fails just as a wrong well does. CountTitles rebuilds the
 * titles of the count classes from the engine's counts. The selection must be applied to the store
 * before the list is built on it.
 */
#include "DbTestSupport.h"
#include "DemoDatabase.h"
#include "Format.h"
#include "SpatialPlotClasses.h"
#include "TAggregator.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

// The per-well figures the engine computes for a selection.
struct WellFigures {
    int32_t Buizen = 0;
    int32_t Meetresultaten = 0;
    // Counts only the results coded 'V', so it can be 0 for a well whose Meetresultaten is 1 or
    // more.
    int32_t Meetwaarden = 0;
    // -1 marks a well without a 'V' result; the test recognises it by Max < 0, so a real
    // concentration has to be zero or higher.
    double Max = -1;
};

using ClassWells = std::map<QString, std::set<int64_t>>;

// The classes of the four spatial plots against the same classes made from per-well figures of the
// engine, read from a demo database.
class SpatialPlotDemoCrossCheckTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FDB = ConnectDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb")), TDemoDatabase(20000, 11)));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
        // Takes the substance with the most results so the selections have data to compare; STOFID
        // as second sort key settles ties and keeps the choice repeatable.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(QStringLiteral(
            "SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
        FStofID = query->ValInt64(0);
    }

    // The inner joins drop a well that has no result for the substance in the period, so each
    // entry has at least one result. COUNT(DISTINCT) is needed because the joins repeat a tube for
    // each of its results. A NULL TYPEBRON counts as 0, MONSTERJAAR stands in where the sample has
    // no date, and both period bounds are inclusive.
    std::map<int64_t, WellFigures> EngineFigures(int32_t aPutType, int32_t aBegin, int32_t aEind) {
        const QString sql =
            QStringLiteral(
                "SELECT P.PUTID, COUNT(DISTINCT B.BUISID), COUNT(*), "
                "SUM(CASE WHEN W.CONCENTRATIECODE = 'V' THEN 1 ELSE 0 END), "
                "MAX(CASE WHEN W.CONCENTRATIECODE = 'V' THEN W.CONCENTRATIE END) "
                "FROM PUT P JOIN BUIS B ON B.PUTID = P.PUTID JOIN MONSTER M ON M.BUISID = B.BUISID "
                "JOIN ANALYSE A ON A.MONSTERID = M.MONSTERID JOIN MEETWAARDE W ON W.ANALYSEID = A.ANALYSEID "
                "WHERE W.STOFID = %1 AND COALESCE(P.TYPEBRON, 0) = %2 "
                "AND COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) BETWEEN %3 AND %4 "
                "GROUP BY P.PUTID")
                .arg(FStofID)
                .arg(aPutType)
                .arg(aBegin)
                .arg(aEind);
        std::map<int64_t, WellFigures> result;
        for (std::unique_ptr<TDACQuery> query = FDB->OpenQuery(sql); !query->Eof(); query->Next()) {
            WellFigures& well = result[query->ValInt64(0)];
            // Tubes matter for type 0 only; the 0 given to other types keeps those wells out of
            // the expected filter classes.
            well.Buizen = aPutType == 0 ? query->ValInteger(1) : 0;
            well.Meetresultaten = query->ValInteger(2);
            well.Meetwaarden = query->ValInteger(3);
            // The CASE has no ELSE, so the maximum is NULL when none of the well's results is
            // coded 'V'.
            well.Max = query->IsNull(4) ? -1 : query->ValDouble(4);
        }
        return result;
    }

    // The wells each class of the code selects, by title; the drawing order is kept in aOrder.
    static ClassWells CodeClasses(TPuttenList& aPutten, const std::vector<TSpatialPlotClass>& aClasses,
                                  QStringList* aOrder = nullptr) {
        ClassWells result;
        for (const TSpatialPlotClass& c : aClasses) {
            ApplySpatialPlotClass(aPutten, c);
            // Indexing creates the entry before a well is found, so a class that selects nothing
            // stays in the map as an empty set. Two classes with the same title would merge.
            std::set<int64_t>& wells = result[c.Title + (c.LegendVisible ? "" : " (hidden)")];
            for (int32_t i = 0; i < aPutten.Count(); ++i)
                if (aPutten.Items(i).Selected)
                    wells.insert(aPutten.Items(i).PutID);
            if (aOrder)
                aOrder->append(c.Title);
        }
        return result;
    }

    // Count classes as the window describes them: a class per distinct count while there are few,
    // else up to four quartile classes of the counts, whose first three bounds are raised to the
    // first three counts. aOffset is 1 when the count 0 has its own class in front.
    static std::map<int32_t, QString> CountTitles(const std::vector<int32_t>& aWellCounts, size_t aShortLimit,
                                                  int aOffset) {
        std::set<int32_t> distinct(aWellCounts.begin(), aWellCounts.end());
        // Added even if no well has the count 0, so that counts[0] is 0 and counts[aOffset] is the
        // first positive count.
        if (aOffset == 1)
            distinct.insert(0);
        const std::vector<int32_t> counts(distinct.begin(), distinct.end());
        std::map<int32_t, QString> titles;
        if (counts.size() <= aShortLimit) {
            for (int32_t c : counts)
                titles[c] = Format("%6d", {c});
            return titles;
        }
        // Eight wells with the counts 1 to 8 have quartiles 2.5, 4.5, 6.5 and 8.5, rounded up to
        // the bounds 3, 5, 7 and 9. That gives the titles "1-3", "4-5", "6-7" and "8".
        TAggregator aggregator;
        for (int32_t c : aWellCounts)
            if (c > 0)
                aggregator.Add(c);
        std::vector<double> bounds;
        for (int k = 1; k <= 4; ++k) {
            double u = std::ceil(aggregator.Percentile(25.0 * k));
            // If most wells have the count 1, the first three quartiles are all 1; raising them to
            // 1, 2 and 3 keeps the classes apart. The index stays in range because the callers'
            // limits (4 with offset 0, 5 with offset 1) leave at least five or six distinct counts
            // here.
            if (k <= 3)
                u = std::max(u, double(counts[size_t(k - 1 + aOffset)]));
            bounds.push_back(u);
        }
        std::vector<std::vector<int32_t>> classes(4);
        // A count goes to the first bound that is not below it, so of two equal bounds the later
        // class stays empty.
        for (size_t i = size_t(aOffset); i < counts.size(); ++i) {
            const auto bound =
                std::find_if(bounds.begin(), bounds.end(), [&](double u) { return u >= counts[i]; });
            if (bound != bounds.end())
                classes[size_t(bound - bounds.begin())].push_back(counts[i]);
        }
        for (const std::vector<int32_t>& members : classes) {
            for (int32_t c : members)
                titles[c] = members.size() == 1
                                ? QString::number(c)
                                : QStringLiteral("%1-%2").arg(members.front()).arg(members.back());
        }
        return titles;
    }

    // Declared before FSource, which is built on its raw pointer: members are destroyed in reverse
    // order, so the source goes first.
    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
    int64_t FStofID = 0;
};

TEST_F(SpatialPlotDemoCrossCheckTest, ClassesHoldTheWellsOfTheEnginesPerWellFigures) {
    struct Case {
        const char* Name;
        int32_t PutType;
        int32_t Begin;
        int32_t Eind;
    };
    const std::vector<Case> cases = {{"wells, every year", 0, 1900, 2100},
                                     {"wells, ten years", 0, 2005, 2014},
                                     {"wells, one year", 0, 2012, 2012},
                                     {"springs", 1, 1900, 2100}};
    const double reference = 0.1;
    TMeetWaardenCached store(FSource.get());
    size_t largest = 0;
    int quartileResults = 0, quartileMeasured = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One store serves all cases, so each case clears the previous selection and sets its own
        // before applying it.
        store.ClearSelections();
        store.AddSelectionStof(FStofID);
        store.SetPutTypeSelection(c.PutType);
        store.SetSelectionPeriode(c.Begin, c.Eind);
        store.ApplySelection();
        const std::map<int64_t, WellFigures> figures = EngineFigures(c.PutType, c.Begin, c.Eind);
        largest = std::max(largest, figures.size());

        std::vector<int32_t> results, measured;
        for (const auto& [id, well] : figures) {
            results.push_back(well.Meetresultaten);
            measured.push_back(well.Meetwaarden);
        }
        const std::map<int32_t, QString> resultTitles = CountTitles(results, 4, 0);
        const std::map<int32_t, QString> measuredTitles = CountTitles(measured, 5, 1);
        // Adds one for each distinct count inside a range, not one per class: "1-3" over the
        // counts 1, 2 and 3 adds three. Counts are never negative, so a hyphen can only come from
        // a range.
        for (const auto& [count, title] : resultTitles)
            quartileResults += title.contains('-') ? 1 : 0;
        for (const auto& [count, title] : measuredTitles)
            quartileMeasured += title.contains('-') ? 1 : 0;

        ClassWells filters, perResults, perMeasured, perMax;
        for (const auto& [id, well] : figures) {
            if (well.Buizen > 0)
                filters[well.Buizen > 3 ? QStringLiteral(">3") : QString::number(well.Buizen)].insert(id);
            // at() throws for a count that CountTitles gave no title, so a gap there fails the
            // test instead of creating an unnamed class.
            perResults[resultTitles.at(well.Meetresultaten)].insert(id);
            perMeasured[well.Meetwaarden == 0 ? QStringLiteral("<LOD/LOQ/LOR")
                                              : measuredTitles.at(well.Meetwaarden)]
                .insert(id);
            // With the reference 0.1 the upper limits are 0.01, 0.1 and 1, each belonging to the
            // lower class: a maximum of 0.05 falls in "0.1*Norm - ≤ Norm".
            const double m = well.Max;
            const QString title = m < 0                  ? QStringLiteral("< LOD/LOQ/LOR (hidden)")
                                  : m <= 0.1 * reference ? QStringLiteral("≤ 0.1*Norm")
                                  : m <= reference       ? QStringLiteral("0.1*Norm - ≤ Norm")
                                  : m <= 10 * reference  ? QStringLiteral("Norm - ≤ 10*Norm")
                                                         : QStringLiteral("> 10*Norm");
            perMax[title].insert(id);
        }

        TPuttenList putten(&store);
        // Stops here on a difference in number, since every comparison below would then fail as
        // well.
        ASSERT_EQ(size_t(putten.Count()), figures.size());
        // The expected maps only get an entry once a well falls in it, so empty classes of the
        // code have to go before comparing.
        const auto withoutEmpty = [](ClassWells aClasses) {
            std::erase_if(aClasses, [](const auto& aEntry) { return aEntry.second.empty(); });
            return aClasses;
        };
        EXPECT_EQ(withoutEmpty(CodeClasses(putten, PlotFiltersClasses())), filters);
        // CodeClasses leaves the list with the selection of its last class; selecting all wells
        // again gives the next plot the full list to start from.
        putten.selectAll();
        // Compared with empty classes left in, so a class of this plot that holds no well is an
        // error.
        EXPECT_EQ(CodeClasses(putten, PlotPutMeetresultatenClasses(putten)), perResults);
        putten.selectAll();
        EXPECT_EQ(withoutEmpty(CodeClasses(putten, PlotPutMeetwaardenClasses(putten))), perMeasured);
        putten.selectAll();
        EXPECT_EQ(withoutEmpty(CodeClasses(putten, PlotPutMaxMeetwaardeClasses(reference, "Norm"))), perMax);
    }
    // The check means little unless the selections hold real numbers of wells.
    EXPECT_GT(largest, 20u);
    // Both count windows reached their quartile classes with ranges in at least one selection.
    EXPECT_GT(quartileResults, 0);
    EXPECT_GT(quartileMeasured, 0);
}

} // namespace
