/*
 * Checks the counts and percentiles a TMeetWaardenCached store gives against SQL run on the same
 * demo database. For each selection, Apply sets the criteria on the store and From turns the same
 * criteria into the tail of a query, so both sides describe the same records. Totals, counts per
 * concentration type, counts per year and percentiles of measured values are then compared. A
 * final check on the largest selection keeps the test from passing on next to nothing.
 */
#include "EngineCrossCheck.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

using enum TConcentratieType;

// The measurement store against the same figures computed by the engine on a demo database.
class DemoCrossCheckTest : public EngineCrossCheckTest {
protected:
    DemoCrossCheckTest() : EngineCrossCheckTest(TDemoDatabase(20000, 7)) {}
};

TEST_F(DemoCrossCheckTest, CountsAndPercentilesEqualTheEnginesForSeveralSelections) {
    // The cases below use network positions 0, 1 and 2, so fewer than three networks must stop the
    // test here instead of failing later.
    ASSERT_GE(FMeetnetIDs.size(), 3u);
    const int last = static_cast<int>(FMeetnetIDs.size()) - 1;
    // In the last field {} means no network criterion at all, while an empty vector is a criterion
    // that lists no networks. The first and last cases differ in just that.
    const std::vector<TStoreCriteria> cases = {
        {"wells, no further criteria", 0, {}, {}, {}},
        {"wells, period and depth", 0, std::pair{2005, 2015}, std::pair{5.0, 25.0}, {}},
        {"wells, one year and two networks", 0, std::pair{2010, 2010}, {}, std::vector<int>{0, last}},
        {"wells, shallow filters in the largest network", 0, {}, std::pair{0.0, 15.0}, std::vector<int>{0}},
        {"wells, a period in three networks", 0, std::pair{2000, 2012}, {}, std::vector<int>{0, 1, 2}},
        {"springs in a period", 1, std::pair{2000, 2020}, {}, {}},
        {"empty network list", 0, {}, {}, std::vector<int>{}},
    };
    const std::vector<std::pair<TConcentratieType, const char*>> types = {{ctBelowDetection_D, "D"},
                                                                          {ctBelowquantification_Q, "Q"},
                                                                          {ctBelowReporting_R, "R"},
                                                                          {ctMeasured_V, "V"}};

    TMeetWaardenCached store(FSource.get());
    int32_t largest = 0;
    for (const TStoreCriteria& criteria : cases) {
        SCOPED_TRACE(criteria.Name);
        Apply(store, criteria);
        const QString from = From(criteria);

        EXPECT_EQ(store.CountSelected(), Scalar("SELECT COUNT(*) " + from));
        EXPECT_EQ(store.CountSelectedPutten(), Scalar("SELECT COUNT(DISTINCT P.PUTID) " + from));
        // Filters are counted for wells; with put type 1 the store must give 0, whatever the
        // joined rows hold.
        EXPECT_EQ(store.CountSelectedBuizen(),
                  criteria.PutType == 0 ? Scalar("SELECT COUNT(DISTINCT B.BUISID) " + from) : 0);
        for (const auto& [type, code] : types) {
            SCOPED_TRACE(code);
            // The text of From ends inside a WHERE clause, so further conditions can be added with
            // AND.
            const QString ofType = from + QStringLiteral(" AND W.CONCENTRATIECODE = '%1'").arg(code);
            EXPECT_EQ(store.CountSelectedByConcentrationType(type), Scalar("SELECT COUNT(*) " + ofType));
            EXPECT_EQ(store.CountSelectedPuttenByConcentrationType(type),
                      Scalar("SELECT COUNT(DISTINCT P.PUTID) " + ofType));
            EXPECT_EQ(store.CountSelectedBuizenByConcentrationType(type),
                      criteria.PutType == 0 ? Scalar("SELECT COUNT(DISTINCT B.BUISID) " + ofType) : 0);
        }

        std::map<int32_t, int64_t> perYear;
        // The year comes from the sample date, and from MONSTERJAAR where the date is null. GROUP
        // BY 1 groups on that combined year.
        std::unique_ptr<TDACQuery> years = FDB->OpenQuery(
            "SELECT COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) AS JAAR, COUNT(*) " + from +
            " AND W.CONCENTRATIECODE IN ('V', 'D') GROUP BY 1");
        for (; !years->Eof(); years->Next())
            perYear[years->ValInteger(0)] = years->ValInt64(1);
        for (const auto& [year, count] : perYear)
            EXPECT_EQ(store.CountSelectedByConcentrationTypeYear({ctMeasured_V, ctBelowDetection_D}, year),
                      count)
                << year;

        std::vector<double> measured;
        // Nulls are left out and the engine sorts, so measured is already in ascending order when
        // it goes to DefinitionPercentile.
        std::unique_ptr<TDACQuery> values = FDB->OpenQuery(
            "SELECT W.CONCENTRATIE " + from +
            " AND W.CONCENTRATIECODE = 'V' AND W.CONCENTRATIE IS NOT NULL ORDER BY W.CONCENTRATIE");
        for (; !values->Eof(); values->Next())
            measured.push_back(values->ValDouble(0));
        // The store interpolates in its own order of operations: equal up to rounding of the last digits.
        for (double percent : {50.0, 90.0}) {
            // The tolerance is relative above 1 and absolute below it: an expected 250 may differ
            // by 2.5e-10, an expected 0.02 by 1e-12.
            const double expected = DefinitionPercentile(measured, percent);
            EXPECT_NEAR(store.FreqPercSelectedByConcentrationType({ctMeasured_V}, percent), expected,
                        1e-12 * std::max(1.0, std::fabs(expected)))
                << percent;
        }
        largest = std::max(largest, store.CountSelected());
    }
    // The cross-check means little unless the selections hold real numbers of values.
    EXPECT_GT(largest, 100);
}

} // namespace
