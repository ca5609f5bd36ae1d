/*
 * Runs the report for three substances with two sets of options and compares its counts, maxima,
 * percentiles and land-use averages with queries assembled from shared fragments. The period is
 * read back from the report, so the queries check what is counted within it, not how it was
 * chosen. A base selection is narrowed by a layer condition and a group condition. Two running
 * totals, checked at the end, guard against a run that compared next to nothing.
 */
#include "DateTimeUtils.h"
#include "Format.h"
#include "ReportTestSupport.h"
#include "TReportRegistration.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Every figure of the report on a demo database (wells in several networks) equals what independent SQL
// gives on the same file, with the percentile computed here.

namespace {

// The 90th percentile as the system defines it: unit weights at (i - 0.5) / n, straight lines between
// them and beyond the ends.
double Percentile90(std::vector<double> aValues) {
    // Sorts its own copy, so callers may pass values in any order. The list must not be empty.
    // With six values the fifth lies at 0.75 and the sixth at 0.917, so the result is the fifth
    // plus 0.9 of the step to the sixth.
    std::sort(aValues.begin(), aValues.end());
    const size_t n = aValues.size();
    // A single value gives no line to follow, and the clamp below would get an upper bound of 0
    // under its lower bound of 1.
    if (n == 1)
        return aValues[0];
    const double p = 0.9;
    size_t k = 0; // 1-based: the last position below p
    for (size_t i = 1; i <= n; ++i)
        if ((i - 0.5) / n < p)
            k = i;
    // With two to four values every position lies below 0.9, so k would be n and aValues[k] would
    // read past the end. Stopping at n - 1 extends the last line instead: values 1 and 2 lie at
    // 0.25 and 0.75 and give 1 + 1.3 = 2.3, above the highest.
    k = std::clamp<size_t>(k, 1, n - 1);
    const double x1 = (k - 0.5) / n;
    const double x2 = (k + 0.5) / n;
    return aValues[k - 1] + (aValues[k] - aValues[k - 1]) * (p - x1) / (x2 - x1);
}

class DemoCrossCheckTest : public ReportDbTest {
protected:
    // Meant for a bare COUNT, which yields one row even when nothing matches, so there is no test
    // for the end.
    int64_t Count(const QString& aSQL) {
        std::unique_ptr<TDACQuery> query = DB().OpenQuery(aSQL);
        const int64_t count = query->AsLargeInt(0);
        query->Close();
        return count;
    }
    std::vector<double> Doubles(const QString& aSQL) {
        std::vector<double> values;
        std::unique_ptr<TDACQuery> query = DB().OpenQuery(aSQL);
        for (; !query->Eof(); query->Next())
            values.push_back(query->AsFloat(0));
        query->Close();
        return values;
    }
};

// Holds for a well with at least one network that is number 4 or refers to 4 in HOORTBIJID. P is
// the well's alias in the query around it. EXISTS keeps one row per measurement, where a join
// would repeat it for each network of the well.
const QString WatComWell = QStringLiteral(
    "EXISTS (SELECT 1 FROM PUTXMEETNET X JOIN MEETNET N ON N.MEETNETID = X.MEETNETID WHERE X.PUTID = P.PUTID "
    "AND (N.MEETNETID = 4 OR N.HOORTBIJID = 4))");
const QString NetworkWell = QStringLiteral("EXISTS (SELECT 1 FROM PUTXMEETNET X JOIN MEETNET N ON "
                                           "N.MEETNETID = X.MEETNETID WHERE X.PUTID = P.PUTID)");

TEST_F(DemoCrossCheckTest, EveryFigureEqualsIndependentSql) {
    OpenDemo();
    // Without such wells, a report that counted a measurement once per network would still pass.
    ASSERT_GT(
        Count(QStringLiteral("SELECT COUNT(*) FROM (SELECT PUTID FROM PUTXMEETNET GROUP BY PUTID HAVING "
                             "COUNT(*) >= 2)")),
        0)
        << "the demo must hold wells in several networks";
    std::vector<int64_t> stofIDs;
    {
        // The second sort key settles ties, so the same three substances are chosen on each run.
        std::unique_ptr<TDACQuery> query = DB().OpenQuery(QStringLiteral(
            "SELECT FIRST 3 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
        for (; !query->Eof(); query->Next())
            stofIDs.push_back(query->AsLargeInt(0));
        query->Close();
    }
    ASSERT_EQ(stofIDs.size(), 3u);

    struct TOption {
        bool Registration;
        double Boven;
        double Onder;
    };
    int64_t grandTotal = 0;
    int32_t percentilesShown = 0;
    for (int64_t stofID : stofIDs) {
        // The queries take the layer from these numbers in both runs, so the registration run
        // matches only if the report itself uses 10 to 15.
        for (const TOption option : {TOption{false, 5.0, 20.0}, TOption{true, 10.0, 15.0}}) {
            SCOPED_TRACE(
                Format("substance %d, registration %d", {stofID, option.Registration ? 1 : 0}).toStdString());
            TReportRegistration report(&DB());
            // A fixed day keeps a period that depends on today the same whenever the test runs.
            report.SetToday(QDate(2020, 6, 30));
            try {
                report.Report(Path(QStringLiteral("demo.xlsx")), QStringLiteral("Report"), stofID,
                              option.Boven, option.Onder, 2005, 2020, option.Registration,
                              option.Registration);
            } catch (const ENothingToReport&) {
                // A substance whose authorisation expired before 2005 has, as proposed for registration,
                // a period that ends before it begins: refused instead of counted as zero.
                EXPECT_TRUE(option.Registration);
                continue;
            }
            const QDate begin = QDateFromDateTime(report.DateBegin());
            const QDate eind = QDateFromDateTime(report.DateEind());
            // COALESCE keeps samples without a quality code, since NULL NOT IN (1, 2) is not true.
            // The cast to DATE keeps a sample taken in the afternoon of the last day, which a
            // comparison with midnight would drop.
            const QString base =
                Format("FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = W.ANALYSEID JOIN MONSTER M ON "
                       "M.MONSTERID = "
                       "A.MONSTERID JOIN BUIS B ON B.BUISID = M.BUISID JOIN PUT P ON P.PUTID = B.PUTID WHERE "
                       "W.STOFID = "
                       "%d AND P.TYPEBRON = 0 AND COALESCE(M.KWALITEITSCODE, 0) NOT IN (1, 2) AND "
                       "CAST(M.MONSTERDATUM AS "
                       "DATE) BETWEEN '%s' AND '%s' AND B.FILTERDIEPTEBOVENM IS NOT NULL AND "
                       "B.FILTERDIEPTEONDERM IS NOT "
                       "NULL AND %s",
                       {stofID, begin.toString(Qt::ISODate), eind.toString(Qt::ISODate), NetworkWell});
            const QString inLayer = Format("B.FILTERDIEPTEBOVENM >= %s AND B.FILTERDIEPTEONDERM <= %s",
                                           {FloatToStrG(option.Boven), FloatToStrG(option.Onder)});
            // The three conditions exclude each other and together cover each tube with known
            // depths. A tube that sticks out of the layer is placed by its top: with a layer of 5
            // to 20, a tube from 4 to 12 counts as above and one from 6 to 25 as below.
            const QString layers[3] = {
                Format("NOT (%s) AND B.FILTERDIEPTEBOVENM <= %s", {inLayer, FloatToStrG(option.Boven)}),
                inLayer,
                Format("NOT (%s) AND B.FILTERDIEPTEBOVENM > %s", {inLayer, FloatToStrG(option.Boven)})};
            const QString groups[2] = {QStringLiteral("NOT ") + WatComWell, WatComWell};
            // Rows follow the order of layers and columns that of groups, because the same indexes
            // pick the SQL condition.
            const int32_t results[3][2] = {
                {report.ResultsCntAbvTgtLayOther, report.ResultsCntAbvTgtLayWatCom},
                {report.ResultsCntInTgtLayOther, report.ResultsCntInTgtLayWatCom},
                {report.ResultsCntBelTgtLayOther, report.ResultsCntBelTgtLayWatCom}};
            const int32_t values[3][2] = {{report.ValuesCntAbvTgtLayOther, report.ValuesCntAbvTgtLayWatCom},
                                          {report.ValuesCntInTgtLayOther, report.ValuesCntInTgtLayWatCom},
                                          {report.ValuesCntBelTgtLayOther, report.ValuesCntBelTgtLayWatCom}};
            int64_t total = 0;
            for (int layer = 0; layer < 3; ++layer)
                for (int group = 0; group < 2; ++group) {
                    const QString where = base + " AND " + layers[layer] + " AND " + groups[group];
                    EXPECT_EQ(results[layer][group], Count("SELECT COUNT(*) " + where)) << layer << group;
                    EXPECT_EQ(values[layer][group],
                              Count("SELECT COUNT(*) " + where + " AND W.CONCENTRATIECODE = 'V'"))
                        << layer << group;
                    total += results[layer][group];
                }
            grandTotal += total;

            const double maxima[3] = {report.MaxValueInTgtLayOther, report.MaxValueInTgtLayWatCom,
                                      report.MaxValueInTgtLayBoth};
            const double p90s[3] = {report.P90ValuesInTgtLayOther, report.P90ValuesInTgtLayWatCom,
                                    report.P90ValuesInTgtLayBoth};
            // The third entry adds a condition that is true for each row, so the same query text
            // also serves both groups together.
            const QString groupOrBoth[3] = {groups[0], groups[1], QStringLiteral("1 = 1")};
            for (int group = 0; group < 3; ++group) {
                const std::vector<double> concentrations =
                    Doubles("SELECT W.CONCENTRATIE " + base + " AND " + inLayer + " AND " +
                            groupOrBoth[group] + " AND W.CONCENTRATIECODE = 'V'");
                if (concentrations.empty()) {
                    // Without measured values the report must give the missing marker, not zero.
                    EXPECT_TRUE(IsMissingDouble(maxima[group])) << group;
                    EXPECT_TRUE(IsMissingDouble(p90s[group])) << group;
                    continue;
                }
                const double maximum = *std::max_element(concentrations.begin(), concentrations.end());
                EXPECT_DOUBLE_EQ(maxima[group], maximum) << group;
                const double p90 = Percentile90(concentrations);
                // A percentile is expected only from two values up and below the maximum; values 1
                // and 2 give 2.3, so there it must be missing. The increment stands last, so it
                // runs only when the other conditions hold, and its result is never zero.
                if (concentrations.size() >= 2 && p90 < maximum && ++percentilesShown) {
                    // The tolerance is absolute up to a maximum of 1 and grows with it above that:
                    // 5e-8 for a maximum of 50.
                    EXPECT_NEAR(p90s[group], p90, 1e-9 * std::max(1.0, maximum)) << group;
                } else {
                    EXPECT_TRUE(IsMissingDouble(p90s[group])) << group;
                }
            }

            // Land use: the target-layer tubes with a complete record of at least 5 % agriculture, each
            // once, among those with results and among those with measured values.
            const QString agri = QStringLiteral(
                "(BM.PAST_PERC + BM.MAIZ_PERC + BM.ACRO_PERC + BM.GRHO_PERC + BM.ORCH_PERC + BM.FBLB_PERC)");
            for (bool measured : {false, true}) {
                // A NULL in one of the six percentages makes their sum NULL, which fails the test
                // for 5, so incomplete records drop out. IN takes a tube once, however many
                // measurements it has.
                const QString tubes = Format(
                    "FROM BUIS BT JOIN BUIS_META BM ON BM.BUISID = BT.BUISID WHERE %s >= 5 AND BT.BUISID IN "
                    "(SELECT B.BUISID %s AND %s%s)",
                    {agri, base, inLayer,
                     measured ? QStringLiteral(" AND W.CONCENTRATIECODE = 'V'") : QString()});
                // URBA_PERC is not part of that sum and may be NULL in a record that passed, so it
                // counts as 0 and still weighs in the average.
                std::unique_ptr<TDACQuery> query = DB().OpenQuery(
                    Format("SELECT COUNT(*), SUM(%s), SUM(COALESCE(BM.URBA_PERC, 0)), SUM(BM.ACRO_PERC) %s",
                           {agri, tubes}));
                const int64_t n = query->AsLargeInt(0);
                const int32_t reported = measured ? report.ValuesLandUseCnt : report.ResultsLandUseCnt;
                EXPECT_EQ(reported, n) << measured;
                // With no tubes the sums are NULL and there is nothing to divide by, so only the
                // count is compared.
                if (n > 0) {
                    const double agriAverage = query->AsFloat(1) / n;
                    EXPECT_NEAR(measured ? report.ValuesAGRIPerc() : report.ResultsAGRIPerc(), agriAverage,
                                1e-9);
                    EXPECT_NEAR(measured ? report.ValuesURBAPerc() : report.ResultsURBAPerc(),
                                query->AsFloat(2) / n, 1e-9);
                    EXPECT_NEAR(measured ? report.ValuesARCRPerc() : report.ResultsARCRPerc(),
                                query->AsFloat(3) / n, 1e-9);
                }
                query->Close();
            }
        }
    }
    // The demo gives the comparison something to compare.
    EXPECT_GT(grandTotal, 100);
    // Shows that the percentile comparison was reached, not just the branch for missing ones.
    EXPECT_GT(percentilesShown, 0);
}

} // namespace
