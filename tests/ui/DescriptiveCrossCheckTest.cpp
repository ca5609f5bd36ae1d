/*
 * Compares the descriptive tables, counts per category and frequency curve with figures that the
 * database engine computes itself. For each set of criteria the same selection is applied to the
 * store and written as an SQL clause, after which every cell, count and curve point is checked
 * against a query. Where SQL has no direct figure, for the percentiles and the curve, the sorted
 * values are fetched and the expected result is worked out here.
 */
#include "DescriptiveFigures.h"
#include "EngineCrossCheck.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaardenCached.h"
#include "UiTestSupport.h"

#include <algorithm>
#include <optional>

namespace {

using enum TConcentratieType;

// The figures of the descriptive windows against the engine's own counts, extremes and sorted values
// on a demo database.
class DescriptiveCrossCheckTest : public EngineCrossCheckTest {
protected:
    double Extreme(const QString& aSQL) {
        // MIN and MAX over no rows give one row with a null, so that case and an empty result both
        // have to become MissingDouble.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        return query->Eof() || query->IsNull(0) ? MissingDouble : query->ValDouble(0);
    }
    std::vector<double> Sorted(const QString& aSQL) {
        std::vector<double> values;
        // aSQL starts at the FROM clause. The ascending order is needed by the percentile, by the
        // use of back() as the maximum and by the curve.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery("SELECT W.CONCENTRATIE " + aSQL + " ORDER BY 1");
        for (; !query->Eof(); query->Next())
            values.push_back(query->ValDouble(0));
        return values;
    }

    // Puts the engine's number through the formatting function, so it can be compared with the
    // text in a cell.
    static QString Stat(double aValue) { return FormatStatValue(aValue, 2, QString()); }
};

TEST_F(DescriptiveCrossCheckTest, EveryCellBarAndPointEqualsTheEngine) {
    const std::vector<TStoreCriteria> cases = {
        {"wells, no further criteria", 0, {}, {}, {}, 0.1},
        {"wells, period and depth", 0, std::pair{2005, 2015}, std::pair{5.0, 25.0}, {}, 0.05},
        {"wells, one year", 0, std::pair{2010, 2010}, {}, {}, 0.5},
        {"springs in a period", 1, std::pair{2000, 2020}, {}, {}, 0.1},
    };
    const char* codes[] = {"D", "Q", "R"};
    // One store serves all cases in turn, so criteria left over from an earlier case would show up
    // as wrong counts in the next.
    TMeetWaardenCached store(FSource.get());
    int32_t largest = 0;
    for (const TStoreCriteria& criteria : cases) {
        SCOPED_TRACE(criteria.Name);
        Apply(store, criteria);
        const QString from = From(criteria);
        const double ref = criteria.RefWaarde;
        // Counts compare with the store's tolerance of 1e-6, extremes and percentiles exactly.
        const QString measured = from + " AND W.CONCENTRATIECODE = 'V'";
        // Seventeen significant digits give back exactly the same double, so the engine and the
        // store compare against one limit.
        const QString countLE =
            measured + QStringLiteral(" AND W.CONCENTRATIE <= %1").arg(ref + 1e-6, 0, 'g', 17);
        const QString countGT =
            measured + QStringLiteral(" AND W.CONCENTRATIE > %1").arg(ref + 1e-6, 0, 'g', 17);
        // With reference 0.1 a value of 0.1000005 is counted as not above it, because the count
        // limit is 0.100001, but here it belongs to the values above.
        const QString exactLE = measured + QStringLiteral(" AND W.CONCENTRATIE <= %1").arg(ref, 0, 'g', 17);
        const QString exactGT = measured + QStringLiteral(" AND W.CONCENTRATIE > %1").arg(ref, 0, 'g', 17);

        const TDescriptiveStatisticsTable table =
            DescriptiveStatisticsTable(store, ref, QStringLiteral("Norm"));
        const TCategoryCounts results = ResultsPerCategory(store, ref);
        const TCategoryCounts putten = PuttenPerCategory(store, ref);
        const TCategoryCounts buizen = BuizenPerCategory(store, ref);
        // Categories 0 to 2 are the results with a code, 3 the measured values up to the reference
        // and 4 those above it. The table keeps its first column for labels, hence i + 1.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const QString category =
                i < 3 ? from + QStringLiteral(" AND W.CONCENTRATIECODE = '%1'").arg(codes[i])
                      : (i == 3 ? countLE : countGT);
            const int64_t count = Scalar("SELECT COUNT(*) " + category);
            EXPECT_EQ(table.Cells[1][i + 1], QString::number(count));
            EXPECT_EQ(results[i], count);
            EXPECT_EQ(putten[i], Scalar("SELECT COUNT(DISTINCT P.PUTID) " + category));
            // Springs are expected to count no BUISID at all, whatever the query would find.
            EXPECT_EQ(buizen[i],
                      criteria.PutType == 0 ? Scalar("SELECT COUNT(DISTINCT B.BUISID) " + category) : 0);
            const QString values = i < 3 ? category : (i == 3 ? exactLE : exactGT);
            EXPECT_EQ(table.Cells[2][i + 1], Stat(Extreme("SELECT MIN(W.CONCENTRATIE) " + values)));
            EXPECT_EQ(table.Cells[3][i + 1], Stat(Extreme("SELECT MAX(W.CONCENTRATIE) " + values)));
            // Results with a code have a count and extremes but no percentiles, so both cells stay
            // empty.
            if (i < 3) {
                EXPECT_EQ(table.Cells[4][i + 1], "");
                EXPECT_EQ(table.Cells[5][i + 1], "");
                continue;
            }
            const std::vector<double> sorted = Sorted(values);
            const bool enough = count >= MinValuesForPercentile;
            EXPECT_EQ(table.Cells[4][i + 1], enough ? Stat(DefinitionPercentile(sorted, 50)) : QString());
            const double p90 = DefinitionPercentile(sorted, 90);
            // P90 is shown only with enough values and when it lies below the highest one;
            // otherwise the cell has an asterisk. P50 is left empty when there are too few.
            const bool shown = enough && !sorted.empty() && p90 < sorted.back();
            EXPECT_EQ(table.Cells[5][i + 1], shown ? Stat(p90) : QStringLiteral("*"));
        }

        // The curve: every measured value at its cumulative percentage among all selected results.
        const TFrequencyCurve curve = FrequencyCurve(store, ref);
        const std::vector<double> all = Sorted(measured);
        const int64_t selected = Scalar("SELECT COUNT(*) " + from);
        ASSERT_EQ(curve.HasValues, !all.empty());
        ASSERT_EQ(curve.Curve.size(), all.size());
        for (size_t j = 0; j < all.size(); ++j) {
            EXPECT_EQ(curve.Curve[j].x(), all[j]);
            // Results with a code count as lying below every measured value. With 10 selected
            // results of which 4 measured, the first point is at (10 - 4 + 0 + 1) / 10 = 70 % and
            // the last at 100 %.
            EXPECT_NEAR(
                curve.Curve[j].y(),
                100.0 * static_cast<double>(selected - static_cast<int64_t>(all.size()) + int64_t(j) + 1) /
                    static_cast<double>(selected),
                1e-9);
        }
        if (curve.HasValues) {
            // The line starts at nine tenths of the first point's height: 63 % if the curve starts
            // at 70 %.
            EXPECT_EQ(curve.ReferenceLine[0], QPointF(ref, 0.9 * curve.Curve.front().y()));
            EXPECT_EQ(curve.ReferenceLine[1], QPointF(ref, 100.0));
        }
        largest = std::max(largest, store.CountSelected());
    }
    // Guards against a database so empty that all comparisons above would hold without testing
    // much.
    EXPECT_GT(largest, 100);
}

} // namespace
