/*
 * Times the store on a large demo database in two ways: loading a substance, and changing the
 * selection on a loaded one. The load is compared with isql running the same two statements and
 * with a bare API fetch of them; the selections are compared with SQL that counts the same things.
 * The loading rounds also find the substance and the network ids that the later steps use, so they
 * come first. Each load needs a fresh connection and store, while the selection part keeps one of
 * each, and the sums of both routes are compared at the end.
 */
#include "../BenchSupport.h"

#include "Exception.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMeetWaarden.h"
#include "TMeetWaardenCached.h"
#include "TMeetnetIDsTable.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The size selects which demo database is used, so another number means another database and a new
// build.
constexpr int64_t kDemoValues = 3000000;

// The demo takes minutes to build: it is made once and reused by later runs.
QString DemoDatabase() {
    return DemoDatabaseOf(kDemoValues);
}

// The caller owns the connection and ends it by letting the pointer go; the steps that start isql
// on the same file depend on that.
std::unique_ptr<TDACDatabase> Connect(const QString& aPath) {
    auto db = std::make_unique<TDACDatabase>();
    db->Connect(dtDBXFirebirdEmbedded, QString(), aPath, QStringLiteral("SYSDBA"),
                QStringLiteral("masterkey"), false, QString());
    return db;
}

// Reads the first column of the first row. No row and a null both give 0, and Eof is tested first
// so that no field is read from an empty result.
int64_t Scalar(TDACDatabase& aDB, const QString& aSQL) {
    std::unique_ptr<TDACQuery> query = aDB.OpenQuery(aSQL);
    return query->Eof() || query->IsNull(0) ? 0 : query->ValInt64(0);
}

// One set of criteria that Apply hands to the store and SQLCounts turns into SQL. Both must treat
// a field the same way, or the sums compared at the end differ. The years are inclusive, and an
// absent Diepte means no depth criterion.
struct TSelection {
    int32_t BeginJaar;
    int32_t EindJaar;
    std::optional<std::pair<double, double>> Diepte;
    std::vector<int64_t> Meetnetten; // empty: no network criterion
};

// The changes a user makes between two looks at a statistics window.
std::vector<TSelection> Selections(const std::vector<int64_t>& aMeetnetIDs) {
    std::vector<TSelection> selections;
    // The remainders mix the criteria: odd rounds get a depth range, and rounds 2, 3, 6 and 7 get
    // networks. Round 3 gives 2001 to 2015, depth 4 to 21 and, with ten networks, the ids at index
    // 3 and 24 % 10 = 4. The latest begin year is 2009 and the earliest end year 2012, so no
    // period is reversed.
    for (int i = 0; i < 8; ++i) {
        TSelection selection{1995 + i * 2, 2012 + i % 4, {}, {}};
        if (i % 2 == 1)
            selection.Diepte = std::pair{1.0 + i, 15.0 + 2 * i};
        if (i % 4 >= 2 && !aMeetnetIDs.empty()) {
            // The remainder keeps the index inside the list however few networks there are; with a
            // single one both lines add the same id.
            selection.Meetnetten.push_back(aMeetnetIDs[static_cast<size_t>(i) % aMeetnetIDs.size()]);
            selection.Meetnetten.push_back(aMeetnetIDs[static_cast<size_t>(i * 7 + 3) % aMeetnetIDs.size()]);
        }
        selections.push_back(selection);
    }
    return selections;
}

void Apply(TMeetWaardenCached& aStore, int64_t aStofID, const TSelection& aSelection) {
    // Depth and networks are set only when the selection has them, so without this reset those of
    // the previous selection would stay in force.
    aStore.ClearSelections();
    aStore.AddSelectionStof(aStofID);
    aStore.SetPutTypeSelection(0);
    aStore.SetSelectionPeriode(aSelection.BeginJaar, aSelection.EindJaar);
    if (aSelection.Diepte)
        aStore.SetSelectionFilterDiepte(aSelection.Diepte->first, aSelection.Diepte->second);
    if (!aSelection.Meetnetten.empty()) {
        TInt64List networks;
        QStringList text;
        for (int64_t id : aSelection.Meetnetten) {
            networks.Add(id);
            text.append(QString::number(id));
        }
        aStore.SetSelectionMeetnetID(&networks, text.join(QStringLiteral(", ")));
    }
    aStore.ApplySelection();
}

// The figures a statistics window shows for the selection.
int64_t WindowCounts(const TMeetWaardenCached& aStore) {
    using enum TConcentratieType;
    // Folds seven counts into one number, which must be built the same way as in SQLCounts. Ten
    // values of these four types in 3 wells and 5 tubes give 10 + 3 + 5, plus 10 again over the
    // types: 28.
    int64_t sum = aStore.CountSelected() + aStore.CountSelectedPutten() + aStore.CountSelectedBuizen();
    for (TConcentratieType type :
         {ctBelowDetection_D, ctBelowquantification_Q, ctBelowReporting_R, ctMeasured_V})
        sum += aStore.CountSelectedByConcentrationType(type);
    return sum;
}

// The same figures from the engine, as a program without the store would ask for them.
int64_t SQLCounts(TDACDatabase& aDB, int64_t aStofID, const TSelection& aSelection) {
    // The type test mirrors SetPutTypeSelection(0), with a missing type counted as 0. The year
    // comes from the sample date and falls back on MONSTERJAAR; when both are null the comparison
    // is not true and the row drops out.
    QString from =
        QStringLiteral("FROM PUT P JOIN BUIS B ON B.PUTID = P.PUTID JOIN MONSTER M ON M.BUISID = "
                       "B.BUISID JOIN ANALYSE A ON A.MONSTERID = M.MONSTERID JOIN MEETWAARDE W ON "
                       "W.ANALYSEID = A.ANALYSEID WHERE W.STOFID = %1 AND COALESCE(P.TYPEBRON, 0) = 0 "
                       "AND COALESCE(EXTRACT(YEAR FROM M.MONSTERDATUM), M.MONSTERJAAR) BETWEEN %2 "
                       "AND %3")
            .arg(aStofID)
            .arg(aSelection.BeginJaar)
            .arg(aSelection.EindJaar);
    if (aSelection.Diepte)
        from += QStringLiteral(" AND B.FILTERDIEPTEBOVENM >= %1 AND B.FILTERDIEPTEONDERM <= %2")
                    .arg(aSelection.Diepte->first)
                    .arg(aSelection.Diepte->second);
    if (!aSelection.Meetnetten.empty()) {
        QStringList ids;
        for (int64_t id : aSelection.Meetnetten)
            ids.append(QString::number(id));
        // EXISTS instead of a join: a well that is in two of the chosen networks would otherwise
        // give each of its values twice.
        from += QStringLiteral(" AND EXISTS (SELECT 1 FROM PUTXMEETNET X WHERE X.PUTID = P.PUTID AND "
                               "X.MEETNETID IN (%1))")
                    .arg(ids.join(QStringLiteral(", ")));
    }
    int64_t sum = 0;
    // The joins give one row for each value, hence DISTINCT for wells and tubes. An aggregate
    // without GROUP BY returns one row even when nothing matches, so it is read without testing
    // Eof.
    std::unique_ptr<TDACQuery> totals =
        aDB.OpenQuery("SELECT COUNT(*), COUNT(DISTINCT P.PUTID), COUNT(DISTINCT B.BUISID) " + from);
    sum += totals->ValInt64(0) + totals->ValInt64(1) + totals->ValInt64(2);
    std::unique_ptr<TDACQuery> perType =
        aDB.OpenQuery("SELECT W.CONCENTRATIECODE, COUNT(*) " + from + " GROUP BY W.CONCENTRATIECODE");
    for (; !perType->Eof(); perType->Next())
        sum += perType->ValInt64(1);
    return sum;
}

} // namespace

void RunDemoStoreBenchmark() {
    const QString path = DemoDatabase();
    int64_t stofID = 0;
    std::vector<int64_t> meetnetIDs;
    double bestLoad = 1e300;
    double bestIsql = 1e300;
    int32_t records = 0;
    for (int round = 0; round < 2; ++round) {
        {
            // The inner block ends the store, source and connection, in that order, before isql
            // opens the file. A new store in each round also makes ApplySelection fetch the
            // substance again.
            std::unique_ptr<TDACDatabase> db = Connect(path);
            if (round == 0) {
                // STOFID breaks a tie in the number of values, so repeated runs on the same demo
                // measure the same substance.
                stofID = Scalar(*db, QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY "
                                                    "AANTALMEETWAARDEN DESC, STOFID"));
                std::unique_ptr<TDACQuery> query = db->OpenQuery(
                    QStringLiteral("SELECT DISTINCT MEETNETID FROM PUTXMEETNET ORDER BY MEETNETID"));
                for (; !query->Eof(); query->Next())
                    meetnetIDs.push_back(query->ValInt64(0));
            }
            TDACAnalysisDataSource source(db.get());
            TMeetWaardenCached store(&source);
            store.AddSelectionStof(stofID);
            store.SetPutTypeSelection(0);
            bestLoad = std::min(bestLoad, TimeSeconds([&] { store.ApplySelection(); }));
            records = store.Count();
        }
        // The embedded engine holds the file exclusively while this process is attached.
        bestIsql = std::min(bestIsql,
                            TimeIsql(path, QStringLiteral("SET HEADING OFF;\n") +
                                               TMeetWaarden::MeetwaardenSQL(stofID) + QStringLiteral(";\n") +
                                               TMeetnetIDsTable::SQL() + QStringLiteral(";\nQUIT;\n")));
    }
    PrintFigure(QStringLiteral("load_records"), records);
    PrintFigure(QStringLiteral("load_ms"), bestLoad * 1000.0);
    PrintFigure(QStringLiteral("load_isql_ms"), bestIsql * 1000.0);
    PrintFigure(QStringLiteral("load_vs_isql_ratio"), bestLoad / bestIsql);
    // isql-fb's own start and attachment are part of its time above; without them the ratio compares
    // the fetching alone.
    double bestStart = 1e300;
    for (int round = 0; round < 2; ++round)
        bestStart = std::min(bestStart, TimeIsql(path, QStringLiteral("QUIT;\n")));
    PrintFigure(QStringLiteral("load_isql_start_ms"), bestStart * 1000.0);
    // Printed only when the difference is positive, as timing noise could make it zero or
    // negative. A load of 6 s against isql's 5 s with a 1 s start gives 1.2 above and 6 / 4 = 1.5
    // here.
    if (bestIsql > bestStart)
        PrintFigure(QStringLiteral("load_vs_isql_fetch_ratio"), bestLoad / (bestIsql - bestStart));

    // The floor: the load's two statements (networks, then values) through the engine's bare API in this
    // process, in paired rounds with the store's own load of the same substance.
    {
        std::vector<double> ratios;
        double bestFloor = 1e300;
        const QStringList statements{TMeetnetIDsTable::SQL(), TMeetWaarden::MeetwaardenSQL(stofID)};
        for (int round = 0; round < 5; ++round) {
            const TFloorResult floor = FloorFetch(path, statements);
            std::unique_ptr<TDACDatabase> db = Connect(path);
            TDACAnalysisDataSource source(db.get());
            TMeetWaardenCached store(&source);
            store.AddSelectionStof(stofID);
            store.SetPutTypeSelection(0);
            const double ours = TimeSeconds([&] { store.ApplySelection(); });
            bestFloor = std::min(bestFloor, floor.Seconds);
            // Each ratio takes both times from the same round, so a slower machine in one round
            // weighs on both; the fastest floor is kept separately for its own figure.
            ratios.push_back(ours / floor.Seconds);
        }
        PrintFigure(QStringLiteral("load_floor_ms"), bestFloor * 1000.0);
        PrintFigure(QStringLiteral("load_vs_floor_ratio"), MedianRatio(ratios));
    }

    std::unique_ptr<TDACDatabase> db = Connect(path);
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    const std::vector<TSelection> selections = Selections(meetnetIDs);
    int64_t storeSum = 0;
    int64_t sqlSum = 0;
    const int rounds = 5;
    double applyOnly = 0;
    const double storeTime = TimeSeconds([&] {
        for (int round = 0; round < rounds; ++round) {
            for (const TSelection& selection : selections) {
                // This inner timer runs inside the outer one: storeTime covers selecting and
                // counting, applyOnly the Apply calls alone.
                applyOnly += TimeSeconds([&] { Apply(store, stofID, selection); });
                storeSum += WindowCounts(store);
            }
        }
    });
    // The SQL runs each selection once and the store five times, so the sums are compared after
    // multiplying by rounds and the times are divided differently. A mismatch is reported on
    // stderr, and the figures are still printed.
    const double sqlTime = TimeSeconds([&] {
        for (const TSelection& selection : selections)
            sqlSum += SQLCounts(*db, stofID, selection);
    });
    if (storeSum != sqlSum * rounds)
        std::fprintf(stderr, "selection: the store counted %lld, the engine %lld\n",
                     static_cast<long long>(storeSum / rounds), static_cast<long long>(sqlSum));
    const double perSelectionStore = storeTime / rounds / static_cast<double>(selections.size());
    const double perSelectionSQL = sqlTime / static_cast<double>(selections.size());
    PrintFigure(QStringLiteral("selection_store_ms"), perSelectionStore * 1000.0);
    PrintFigure(QStringLiteral("selection_sql_ms"), perSelectionSQL * 1000.0);
    PrintFigure(QStringLiteral("selection_vs_sql_speedup"), perSelectionSQL / perSelectionStore);
    // Spreads the Apply time over rounds, selections and loaded records: 0.4 s for 5 times 8
    // selections on 1 000 000 records is 10 ns. The lower bound of 1 avoids dividing by zero on an
    // empty load.
    PrintFigure(QStringLiteral("apply_selection_ns_per_record"),
                applyOnly * 1e9 / rounds / static_cast<double>(selections.size()) / std::max(records, 1));
}
