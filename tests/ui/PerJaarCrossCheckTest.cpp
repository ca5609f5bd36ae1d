/*
 * Checks the per-year charts and grids against figures worked out independently with SQL on the
 * same database. For each set of criteria the store gets the selection through Apply and the SQL
 * gets it through From, so both sides describe the same values. EngineYears runs three queries and
 * merges them into one record per year. The test then rebuilds each expected bar, cell and total
 * from those records and compares them with the class chart, the statistics chart, the statistics
 * grid and the network-group grid in turn.
 */
#include "AnalysisHelpers.h"
#include "EngineCrossCheck.h"
#include "Format.h"
#include "PerJaarFigures.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "UiTestSupport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Everything the engine says about one year of a selection.
struct TEngineYear {
    // The zeros matter: a year without results is represented by a default-constructed record.
    int64_t All = 0;
    int64_t Measured = 0;
    int64_t BelowLimit = 0;
    std::vector<double> Values; // measured, sorted
    // This and Overige count pairs of a value and a network, so together they can exceed All when
    // a well belongs to several networks.
    int64_t Waterbedrijven = 0;
    int64_t Overige = 0;
};

const QString Jaar = QLatin1String(EngineYearSql);

// The figures of the per-year and network-group windows against the same figures computed by the engine
// on a demo database, for several selections.
class PerJaarCrossCheckTest : public EngineCrossCheckTest {
protected:
    std::vector<int64_t> Scalars(const QString& aSQL) {
        std::vector<int64_t> result;
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        for (int i = 0; !query->Eof() && i < query->FieldCount(); ++i)
            result.push_back(query->IsNull(i) ? 0 : query->ValInt64(i));
        return result;
    }

    // aFrom must already hold a WHERE clause, because conditions are appended with AND. The third
    // query also puts its joins in place of " WHERE ", and replace() changes every occurrence, so
    // that text may stand in aFrom only once, with a space on both sides.
    std::map<int32_t, TEngineYear> EngineYears(const QString& aFrom) {
        std::map<int32_t, TEngineYear> years;
        std::unique_ptr<TDACQuery> counts =
            FDB->OpenQuery("SELECT " + Jaar +
                           ", COUNT(*), SUM(CASE WHEN W.CONCENTRATIECODE = 'V' THEN 1 ELSE 0 END), "
                           "SUM(CASE WHEN W.CONCENTRATIECODE IN ('D', 'Q', 'R') THEN 1 ELSE 0 END) " +
                           aFrom + " AND " + Jaar + " IS NOT NULL GROUP BY 1");
        for (; !counts->Eof(); counts->Next()) {
            TEngineYear& year = years[counts->ValInteger(0)];
            year.All = counts->ValInt64(1);
            year.Measured = counts->ValInt64(2);
            year.BelowLimit = counts->ValInt64(3);
        }
        // The second sort key puts the values in ascending order within a year. The test relies on
        // it when it takes the last value as the maximum.
        std::unique_ptr<TDACQuery> values =
            FDB->OpenQuery("SELECT " + Jaar + ", W.CONCENTRATIE " + aFrom +
                           " AND W.CONCENTRATIECODE = 'V' AND W.CONCENTRATIE IS NOT NULL AND " + Jaar +
                           " IS NOT NULL ORDER BY 1, 2");
        for (; !values->Eof(); values->Next())
            years[values->ValInteger(0)].Values.push_back(values->ValDouble(1));
        // One count per pair of value and network; the water companies are network 4 and its children.
        std::unique_ptr<TDACQuery> groups = FDB->OpenQuery(
            "SELECT " + Jaar +
            ", SUM(CASE WHEN N.MEETNETID = 4 OR N.HOORTBIJID = 4 THEN 1 ELSE 0 END), COUNT(*) " +
            QString(aFrom).replace(QStringLiteral(" WHERE "),
                                   QStringLiteral(" JOIN PUTXMEETNET XN ON XN.PUTID = P.PUTID "
                                                  "JOIN MEETNET N ON N.MEETNETID = XN.MEETNETID WHERE ")) +
            " AND " + Jaar + " IS NOT NULL GROUP BY 1");
        // The inner joins drop wells without a network, so a year with only such wells gets no row
        // here and keeps 0 in both group counts.
        for (; !groups->Eof(); groups->Next()) {
            TEngineYear& year = years[groups->ValInteger(0)];
            year.Waterbedrijven = groups->ValInt64(1);
            year.Overige = groups->ValInt64(2) - year.Waterbedrijven;
        }
        return years;
    }

    // The number of values at most aLimit, as the store compares them (equal within 1e-6).
    static int64_t AtMost(const std::vector<double>& aValues, double aLimit) {
        // With a limit of 0.1, a value of 0.1000005 still counts as at most the limit, and
        // 0.100002 does not.
        return std::count_if(aValues.begin(), aValues.end(),
                             [&](double v) { return v < aLimit || std::fabs(v - aLimit) <= 1e-6; });
    }

    static void ExpectNear(double aActual, double aExpected) {
        // The tolerance is absolute up to 1 and relative above it: 1e-12 for an expected 0.3,
        // 2.5e-10 for an expected 250.
        EXPECT_NEAR(aActual, aExpected, 1e-12 * std::max(1.0, std::fabs(aExpected)));
    }
};

TEST_F(PerJaarCrossCheckTest, EveryBarCellAndTotalEqualsTheEngines) {
    // The two-network case picks the first and last positions in this list. With at least three
    // entries these differ and leave some network out of the selection.
    ASSERT_GE(FMeetnetIDs.size(), 3u);
    const int last = static_cast<int>(FMeetnetIDs.size()) - 1;
    const std::vector<TStoreCriteria> cases = {
        {"wells, no further criteria", 0, {}, {}, {}},
        {"wells, period and depth", 0, std::pair{2005, 2015}, std::pair{5.0, 25.0}, {}},
        {"wells, a period in two networks", 0, std::pair{2000, 2012}, {}, std::vector<int>{0, last}},
        {"springs", 1, {}, {}, {}},
        {"empty network list", 0, {}, {}, std::vector<int>{}},
    };
    // One store serves all cases, so each Apply has to replace the criteria of the case before it.
    // A leftover would show up as a difference from the engine.
    TMeetWaardenCached store(FSource.get());
    int64_t largest = 0;
    for (const TStoreCriteria& criteria : cases) {
        SCOPED_TRACE(criteria.Name);
        Apply(store, criteria);
        const QString from = From(criteria);
        const std::map<int32_t, TEngineYear> engine = EngineYears(from);
        // The windows show an unbroken range, so years between the first and last are filled in:
        // results in 2005 and 2007 give 2005, 2006 and 2007. An empty map has no first key, hence
        // the test before the loop.
        std::vector<int32_t> years;
        if (!engine.empty())
            for (int32_t y = engine.begin()->first; y <= engine.rbegin()->first; ++y)
                years.push_back(y);
        auto yearOf = [&](int32_t y) {
            const auto it = engine.find(y);
            return it == engine.end() ? TEngineYear{} : it->second;
        };

        for (double reference : {0.1, 0.01}) {
            SCOPED_TRACE(reference);
            const TYearBarChart classes = MeetresultatenPerJaarFigures(store, reference, "Norm");
            ASSERT_EQ(classes.Years, years);
            for (size_t i = 0; i < years.size(); ++i) {
                SCOPED_TRACE(years[i]);
                const TEngineYear year = yearOf(years[i]);
                // The counts up to each limit are cumulative, and the classes are their
                // differences. For reference 0.1 the limits are 0.01, 0.1 and 1: the values 0.005,
                // 0.05, 0.5 and 2 give cumulative counts 1, 2 and 3, so each of the four classes
                // holds one value.
                const int64_t a = AtMost(year.Values, 0.1 * reference);
                const int64_t upToOne = AtMost(year.Values, reference);
                const int64_t upToTen = AtMost(year.Values, 10 * reference);
                const std::vector<int64_t> expected = {a, upToOne - a, upToTen - upToOne,
                                                       year.Measured - upToTen, year.BelowLimit};
                for (size_t s = 0; s < expected.size(); ++s)
                    EXPECT_EQ(classes.Sets[s].Values[i], static_cast<double>(expected[s])) << s;
            }
        }

        const TYearBarChart statistics = MeetresultatenStatisticsPerJaarFigures(store);
        ASSERT_EQ(statistics.Years, years);
        const TYearGrid grid = StatisticsPerJaarFigures(store);
        ASSERT_EQ(grid.Rows.size(), years.size() + 1);
        int64_t totalResults = 0;
        int64_t totalValues = 0;
        for (size_t i = 0; i < years.size(); ++i) {
            SCOPED_TRACE(years[i]);
            const TEngineYear year = yearOf(years[i]);
            const double p50 = DefinitionPercentile(year.Values, 50);
            const double p90 = DefinitionPercentile(year.Values, 90);
            const double max = year.Values.empty() ? MissingDouble : year.Values.back();
            // A P90 is shown only when it lies below the maximum. The values 1 to 10 give 9.5,
            // which is shown; 1 to 4 give 4.1, which is not. The size test comes first, so an
            // empty year never gets as far as the comparison.
            const bool p90Shown = year.Values.size() >= 2 && p90 < max;
            ExpectNear(statistics.Sets[0].Values[i], year.Values.empty() ? 0 : p50);
            ExpectNear(statistics.Sets[1].Values[i], p90Shown ? p90 : 0);
            ExpectNear(statistics.Sets[2].Values[i], year.Values.empty() ? 0 : max);

            // All seven cells start blank. A year without results keeps only its year number, and
            // one without measured values also its number of results.
            QStringList row(7);
            row[0] = QString::number(years[i]);
            if (year.All > 0) {
                row[1] = QString::number(year.All);
                totalValues += year.Measured;
            }
            // Only years with a measured value add their results to the total. A year with four
            // results below the limit shows 4 in its own row and adds nothing to the total row.
            if (year.Measured > 0) {
                totalResults += year.All;
                row[2] = QString::number(year.Measured);
                row[3] = Format("%2.1f", {static_cast<double>(year.Measured) * 100 / year.All});
                row[4] = FormatStatValue(max, 2, "");
                row[5] = FormatStatValue(p50, 2, "");
                row[6] = p90Shown ? FormatStatValue(p90, 2, "") : "*";
            }
            EXPECT_EQ(grid.Rows[i], row);
        }
        // The statistics of the total row are those of the whole selection, undated values included.
        std::vector<double> all;
        std::unique_ptr<TDACQuery> values =
            FDB->OpenQuery("SELECT W.CONCENTRATIE " + from +
                           " AND W.CONCENTRATIECODE = 'V' AND W.CONCENTRATIE IS NOT NULL ORDER BY 1");
        for (; !values->Eof(); values->Next())
            all.push_back(values->ValDouble(0));
        QStringList total(7);
        // The label depends on the program's language, so it is copied from the grid and only the
        // figures are compared.
        total[0] = grid.Rows.back()[0];
        if (totalResults > 0)
            total[1] = QString::number(totalResults);
        if (totalValues > 0) {
            total[2] = QString::number(totalValues);
            // totalResults cannot be 0 here, because a year that adds to totalValues also adds its
            // results.
            total[3] = Format("%2.1f", {static_cast<double>(totalValues) * 100 / totalResults});
            const double p90 = DefinitionPercentile(all, 90);
            total[4] = FormatStatValue(all.back(), 2, "");
            total[5] = FormatStatValue(DefinitionPercentile(all, 50), 2, "");
            total[6] = totalValues >= 2 && p90 < all.back() ? FormatStatValue(p90, 2, "") : "*";
        }
        EXPECT_EQ(grid.Rows.back(), total);

        const TYearGrid groups = MeetnetGroepStatisticsFigures(store);
        std::vector<QStringList> expectedGroups;
        int64_t totalW = 0;
        int64_t totalO = 0;
        for (int32_t y : years) {
            const TEngineYear year = yearOf(y);
            // Unlike the statistics grid, this grid has no row for a year without any count.
            if (year.Waterbedrijven + year.Overige == 0)
                continue;
            totalW += year.Waterbedrijven;
            totalO += year.Overige;
            expectedGroups.push_back(
                {QString::number(y), year.Overige > 0 ? QString::number(year.Overige) : QString(),
                 year.Waterbedrijven > 0 ? QString::number(year.Waterbedrijven) : QString(),
                 QString::number(year.Waterbedrijven + year.Overige)});
        }
        ASSERT_EQ(groups.Rows.size(), expectedGroups.size() + 1);
        for (size_t i = 0; i < expectedGroups.size(); ++i)
            EXPECT_EQ(groups.Rows[i], expectedGroups[i]);
        // The grand total is a number even when nothing was counted, so an empty selection is
        // expected to show "0".
        EXPECT_EQ(groups.Rows.back()[3], QString::number(totalW + totalO));
        largest = std::max(largest, totalW + totalO);
    }
    // The cross-check means little unless the selections hold real numbers of values.
    EXPECT_GT(largest, 100);
}

} // namespace
