/*
 * Computes each figure twice on a generated demo database and compares the two: once by the
 * measurement store in memory, once by Firebird through SQL. A TCriteria describes a selection,
 * Apply turns it into calls on the store and From turns it into joins and conditions, so a new
 * criterion has to be added to both. The single test walks through a list of such selections and
 * compares counts, counts per code and per year, and percentiles.
 */
#include "DbTestSupport.h"
#include "DemoDatabase.h"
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

// An optional without a value means that no condition is set. The bounds of both ranges belong to
// the range, as From writes them with BETWEEN, >= and <=.
struct TCriteria {
    const char* Name;
    int32_t PutType;
    std::optional<std::pair<int32_t, int32_t>> Periode;
    std::optional<std::pair<double, double>> Diepte;
    // Indexes into the demo's networks, the largest first; set but empty selects nothing.
    std::optional<std::vector<int>> Meetnetten;
};

// The measurement store against the same figures computed by the engine on a demo database.
class DemoCrossCheckTest : public DbTempDirTest {
protected:
    void SetUp() override {
        FDB = ConnectDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb")), TDemoDatabase(20000, 7)));
        FSource = std::make_unique<TDACAnalysisDataSource>(FDB.get());
        // The substance with the most values gives the selections the most to count. Ties go to
        // the lowest STOFID, so the choice does not depend on the order in which the engine
        // returns its groups.
        FStofID =
            Scalar("SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID");
        // Sorted by number of linked wells, with MEETNETID to break ties, so that an index in
        // TCriteria means the same network on each run.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(QStringLiteral(
            "SELECT MEETNETID FROM PUTXMEETNET GROUP BY MEETNETID ORDER BY COUNT(*) DESC, MEETNETID"));
        for (; !query->Eof(); query->Next())
            FMeetnetIDs.push_back(query->ValInt64(0));
    }

    // Gives 0 for no row as well as for NULL, so a caller cannot tell these from a real zero. The
    // COUNT queries are not affected, as they return one row even when nothing matches.
    int64_t Scalar(const QString& aSQL) {
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(aSQL);
        return query->Eof() || query->IsNull(0) ? 0 : query->ValInt64(0);
    }

    // The selected records written as the engine's own joins and conditions.
    QString From(const TCriteria& aCriteria) const {
        // A well without TYPEBRON counts as type 0, the same rule the loader applies. The text
        // always contains a WHERE, which is why callers can append further conditions starting
        // with AND.
        QString sql = QStringLiteral("FROM PUT P JOIN BUIS B ON B.PUTID = P.PUTID "
                                     "JOIN MONSTER M ON M.BUISID = B.BUISID "
                                     "JOIN ANALYSE A ON A.MONSTERID = M.MONSTERID "
                                     "JOIN MEETWAARDE W ON W.ANALYSEID = A.ANALYSEID "
                                     "WHERE W.STOFID = %1 AND COALESCE(P.TYPEBRON, 0) = %2")
                          .arg(FStofID)
                          .arg(aCriteria.PutType);
        // The year of the sample date goes before the year column. A sample with neither yields
        // NULL, which BETWEEN does not accept, so it drops out once a period is set.
        if (aCriteria.Periode)
            sql += QStringLiteral(" AND COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) "
                                  "BETWEEN %1 AND %2")
                       .arg(aCriteria.Periode->first)
                       .arg(aCriteria.Periode->second);
        // The whole filter must lie within the range: for 5 to 25, a filter from 10 to 12 counts
        // and one from 20 to 26 does not. A missing depth fails the comparison and drops the
        // record.
        if (aCriteria.Diepte)
            sql += QStringLiteral(" AND B.FILTERDIEPTEBOVENM >= %1 AND B.FILTERDIEPTEONDERM <= %2")
                       .arg(aCriteria.Diepte->first)
                       .arg(aCriteria.Diepte->second);
        if (aCriteria.Meetnetten) {
            QStringList ids;
            for (int index : *aCriteria.Meetnetten)
                ids.append(QString::number(FMeetnetIDs.at(static_cast<size_t>(index))));
            // IN with an empty list is not valid SQL, so an empty selection becomes a condition
            // that is never true. EXISTS instead of a join keeps a well that is in two of the
            // chosen networks from being counted twice.
            sql += ids.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                 : QStringLiteral(" AND EXISTS (SELECT 1 FROM PUTXMEETNET X WHERE X.PUTID = "
                                                  "P.PUTID AND X.MEETNETID IN (%1))")
                                       .arg(ids.join(QStringLiteral(", ")));
        }
        return sql;
    }

    void Apply(TMeetWaardenCached& aStore, const TCriteria& aCriteria) const {
        // The same store serves one case after another, so the previous criteria must go first;
        // the fourth case, for example, has no period while the third has 2010.
        aStore.ClearSelections();
        aStore.AddSelectionStof(FStofID);
        aStore.SetPutTypeSelection(aCriteria.PutType);
        if (aCriteria.Periode)
            aStore.SetSelectionPeriode(aCriteria.Periode->first, aCriteria.Periode->second);
        if (aCriteria.Diepte)
            aStore.SetSelectionFilterDiepte(aCriteria.Diepte->first, aCriteria.Diepte->second);
        // Declared outside the block below because the store receives its address; this way the
        // list still exists when ApplySelection runs.
        TInt64List networks;
        QStringList text;
        // Tests whether the list is set, not whether it has entries: an empty one is still passed
        // on, and must select nothing rather than everything.
        if (aCriteria.Meetnetten) {
            for (int index : *aCriteria.Meetnetten) {
                networks.Add(FMeetnetIDs.at(static_cast<size_t>(index)));
                text.append(QString::number(FMeetnetIDs.at(static_cast<size_t>(index))));
            }
            aStore.SetSelectionMeetnetID(&networks, text.join(QStringLiteral(", ")));
        }
        aStore.ApplySelection();
    }

    std::unique_ptr<TDACDatabase> FDB;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
    int64_t FStofID = 0;
    std::vector<int64_t> FMeetnetIDs;
};

TEST_F(DemoCrossCheckTest, CountsAndPercentilesEqualTheEnginesForSeveralSelections) {
    // The cases use indexes 0, 1 and 2. Stopping here gives a clear failure instead of an
    // exception from at().
    ASSERT_GE(FMeetnetIDs.size(), 3u);
    const int last = static_cast<int>(FMeetnetIDs.size()) - 1;
    // A bare {} leaves an optional unset, whereas std::vector<int>{} sets it to an empty list. The
    // first and last cases differ only in this.
    const std::vector<TCriteria> cases = {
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
    for (const TCriteria& criteria : cases) {
        SCOPED_TRACE(criteria.Name);
        Apply(store, criteria);
        const QString from = From(criteria);

        EXPECT_EQ(store.CountSelected(), Scalar("SELECT COUNT(*) " + from));
        EXPECT_EQ(store.CountSelectedPutten(), Scalar("SELECT COUNT(DISTINCT P.PUTID) " + from));
        // For springs the store reports no tubes at all, although the joins go through BUIS and
        // the engine would count them, so 0 is expected there.
        EXPECT_EQ(store.CountSelectedBuizen(),
                  criteria.PutType == 0 ? Scalar("SELECT COUNT(DISTINCT B.BUISID) " + from) : 0);
        for (const auto& [type, code] : types) {
            SCOPED_TRACE(code);
            const QString ofType = from + QStringLiteral(" AND W.CONCENTRATIECODE = '%1'").arg(code);
            EXPECT_EQ(store.CountSelectedByConcentrationType(type), Scalar("SELECT COUNT(*) " + ofType));
            EXPECT_EQ(store.CountSelectedPuttenByConcentrationType(type),
                      Scalar("SELECT COUNT(DISTINCT P.PUTID) " + ofType));
            EXPECT_EQ(store.CountSelectedBuizenByConcentrationType(type),
                      criteria.PutType == 0 ? Scalar("SELECT COUNT(DISTINCT B.BUISID) " + ofType) : 0);
        }

        // Holds only years in which the engine found rows; a year without any is not compared.
        std::map<int32_t, int64_t> perYear;
        std::unique_ptr<TDACQuery> years = FDB->OpenQuery(
            "SELECT COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) AS JAAR, COUNT(*) " + from +
            " AND W.CONCENTRATIECODE IN ('V', 'D') GROUP BY 1");
        for (; !years->Eof(); years->Next())
            perYear[years->ValInteger(0)] = years->ValInt64(1);
        for (const auto& [year, count] : perYear)
            EXPECT_EQ(store.CountSelectedByConcentrationTypeYear({ctMeasured_V, ctBelowDetection_D}, year),
                      count)
                << year;

        // The engine delivers the values sorted and without NULLs. With the empty network list
        // nothing is read, so both sides must also agree on the outcome for no data.
        std::vector<double> measured;
        std::unique_ptr<TDACQuery> values = FDB->OpenQuery(
            "SELECT W.CONCENTRATIE " + from +
            " AND W.CONCENTRATIECODE = 'V' AND W.CONCENTRATIE IS NOT NULL ORDER BY W.CONCENTRATIE");
        for (; !values->Eof(); values->Next())
            measured.push_back(values->ValDouble(0));
        // The store interpolates in its own order of operations: equal up to rounding of the last digits.
        for (double percent : {50.0, 90.0}) {
            const double expected = DefinitionPercentile(measured, percent);
            // The tolerance is absolute up to 1 and relative above it: 1e-12 for an expected 0.25,
            // 2.5e-10 for 250.
            EXPECT_NEAR(store.FreqPercSelectedByConcentrationType({ctMeasured_V}, percent), expected,
                        1e-12 * std::max(1.0, std::fabs(expected)))
                << percent;
        }
        // The maximum over the cases is kept because a single case may rightly select nothing.
        largest = std::max(largest, store.CountSelected());
    }
    // The cross-check means little unless the selections hold real numbers of values.
    EXPECT_GT(largest, 100);
}

} // namespace
