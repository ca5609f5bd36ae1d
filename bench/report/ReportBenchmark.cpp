/*
 * Times the report on a demo database in three rounds, each with its own session, and sets the
 * best time against two SQL scripts run on the same file through isql. The first round also picks
 * the substance and builds the second script, because both need an open connection; the later
 * rounds reuse them. The isql runs come after the loop, when the last session has been destroyed.
 * The results are one time in milliseconds and two ratios.
 */
#include "../BenchSupport.h"

#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "ReportQueries.h"
#include "TDACDatabaseConnection.h"
#include "TLanguagesManager.h"
#include "TReportRegistration.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// The registration report of the substance with the most values against isql-fb running the SQL of the
// report's cross-check test (every count by layer and group, the target-layer concentrations and the
// land-use sums) on the same file.

namespace {

QString DemoDatabase(int64_t aValues) {
    return DemoDatabaseOf(aValues);
}

// The singletons the report reads through, on the connection of the connection commands.
class TReportEnvironment : public TBenchSession {
public:
    explicit TReportEnvironment(const QString& aPath) : TBenchSession(aPath, QStringLiteral("English, UK")) {
        // The base class is constructed first, so DB() is ready here; the destructor body likewise
        // runs before the base is torn down, so the singleton goes before its session.
        TdcsProductGroep::CreateSingleton(&DB());
    }
    ~TReportEnvironment() { TdcsProductGroep::DestroySingleton(); }
};

// EXISTS yields one truth value per well, so a well with several matching network links doesn't
// multiply the rows it is joined to.
const QString WatComWell = QStringLiteral(
    "EXISTS (SELECT 1 FROM PUTXMEETNET X JOIN MEETNET N ON N.MEETNETID = X.MEETNETID WHERE X.PUTID = P.PUTID "
    "AND (N.MEETNETID = 4 OR N.HOORTBIJID = 4))");

// The statements of the cross-check for the period 2000 to 2024 and the layer 10 to 15 m.
QString CrossCheckScript(int64_t aStofID) {
    // Starts at FROM so that each statement can put its own select list in front and append
    // further conditions. A missing quality code counts as 0 and stays in. The cast drops the time
    // of day, so a sample taken in the afternoon of 2024-12-31 still counts.
    const QString base = Format(
        "FROM MEETWAARDE W JOIN ANALYSE A ON A.ANALYSEID = W.ANALYSEID JOIN MONSTER M ON M.MONSTERID = "
        "A.MONSTERID JOIN BUIS B ON B.BUISID = M.BUISID JOIN PUT P ON P.PUTID = B.PUTID WHERE W.STOFID = %d "
        "AND "
        "P.TYPEBRON = 0 AND COALESCE(M.KWALITEITSCODE, 0) NOT IN (1, 2) AND CAST(M.MONSTERDATUM AS DATE) "
        "BETWEEN "
        "'2000-01-01' AND '2024-12-31' AND B.FILTERDIEPTEBOVENM IS NOT NULL AND B.FILTERDIEPTEONDERM IS NOT "
        "NULL "
        "AND EXISTS (SELECT 1 FROM PUTXMEETNET X JOIN MEETNET N ON N.MEETNETID = X.MEETNETID WHERE X.PUTID = "
        "P.PUTID)",
        {aStofID});
    const QString inLayer = QStringLiteral("B.FILTERDIEPTEBOVENM >= 10 AND B.FILTERDIEPTEONDERM <= 15");
    // The three conditions split the rows without overlap, as both depths are known to be
    // non-null: a filter at 8 to 12 m or 10 to 20 m falls in the first, 11 to 14 m in the second,
    // 12 to 18 m in the third.
    const QString layers[3] = {
        QStringLiteral("NOT (") + inLayer + QStringLiteral(") AND B.FILTERDIEPTEBOVENM <= 10"), inLayer,
        QStringLiteral("NOT (") + inLayer + QStringLiteral(") AND B.FILTERDIEPTEBOVENM > 10")};
    const QString groups[2] = {QStringLiteral("NOT ") + WatComWell, WatComWell};
    QString script;
    for (const QString& layer : layers)
        for (const QString& group : groups) {
            const QString where = base + " AND " + layer + " AND " + group;
            script += "SELECT COUNT(*) " + where + ";\n";
            script += "SELECT COUNT(*) " + where + " AND W.CONCENTRATIECODE = 'V';\n";
        }
    script += "SELECT W.CONCENTRATIE, " + WatComWell + " " + base + " AND " + inLayer +
              " AND W.CONCENTRATIECODE = 'V';\n";
    const QString agri = QStringLiteral(
        "(BM.PAST_PERC + BM.MAIZ_PERC + BM.ACRO_PERC + BM.GRHO_PERC + BM.ORCH_PERC + BM.FBLB_PERC)");
    // The first pass takes tubes with any result in the layer, the second only those with a
    // measured one. IN counts a tube once however many values it has.
    for (const char* measured : {"", " AND W.CONCENTRATIECODE = 'V'"})
        script +=
            Format("SELECT COUNT(*), SUM(%s), SUM(BM.URBA_PERC), SUM(BM.NATU_PERC), SUM(BM.SWAT_PERC) FROM "
                   "BUIS BT JOIN BUIS_META BM ON BM.BUISID = BT.BUISID WHERE %s >= 5 AND BT.BUISID IN "
                   "(SELECT B.BUISID %s AND %s%s);\n",
                   {agri, agri, base, inLayer, measured});
    return script;
}

} // namespace

void RunReportBenchmark() {
    const int64_t values = BenchDemoValues("FREATICA_REPORT_BENCH_VALUES");
    const QString path = DemoDatabase(values);
    QTemporaryDir folder;
    // Zero means not chosen yet.
    int64_t stofID = 0;
    QString ownScript;
    double reportSeconds = 0;
    for (int round = 0; round < 3; ++round) {
        TReportEnvironment environment(path);
        if (stofID == 0) {
            std::unique_ptr<TDACQuery> query = environment.DB().OpenQuery(QStringLiteral(
                "SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
            // Equal counts are ordered by STOFID, so the same data gives the same substance.
            stofID = query->AsLargeInt(0);
            query->Close();
            // The report's own four statements, for the figure of its overhead over the bare queries.
            const QString where =
                ReportValuesWhere(environment.DB(), stofID, EncodeDate(2000, 1, 1), EncodeDate(2024, 12, 31));
            ownScript =
                ReportWellsSQL() + ";\n" + ReportTubesSQL() + ";\n" +
                "SELECT MONSTER.BUISID, COUNT(*), SUM(CASE WHEN MEETWAARDE.CONCENTRATIECODE = 'V' THEN 1 "
                "ELSE 0 END) FROM MONSTER, ANALYSE, MEETWAARDE WHERE " +
                where + " GROUP BY MONSTER.BUISID;\n" +
                "SELECT MONSTER.BUISID, MEETWAARDE.CONCENTRATIE FROM MONSTER, ANALYSE, MEETWAARDE WHERE " +
                where + " AND MEETWAARDE.CONCENTRATIECODE = 'V';\n";
        }
        TReportRegistration report(&environment.DB());
        report.SetToday(QDate(2024, 12, 31));
        // Only the Report call is timed; opening the session and preparing the report stay
        // outside.
        const double seconds = TimeSeconds([&] {
            report.Report(folder.filePath(QStringLiteral("report.xlsx")),
                          QStringLiteral("Registration report"), stofID, 10.0, 15.0, 2000, 2024, false,
                          false);
        });
        // The first round must assign: a minimum with the initial 0 would stay 0. Times of 0.9,
        // 0.7 and 0.8 s give 0.7.
        reportSeconds = round == 0 ? seconds : std::min(reportSeconds, seconds);
    }
    // The engine holds the file for one process at a time: the report's connection is closed by now.
    const double crossCheckSeconds = TimeIsql(path, CrossCheckScript(stofID));
    double ownSeconds = TimeIsql(path, ownScript);
    ownSeconds = std::min(ownSeconds, TimeIsql(path, ownScript));
    std::fprintf(stderr, "report benchmark on %lld values, substance %lld\n", static_cast<long long>(values),
                 static_cast<long long>(stofID));
    PrintFigure(QStringLiteral("report_ms"), reportSeconds * 1000.0);
    // Above 1 the report is slower than the script: 0.6 s against 0.3 s gives 2.
    PrintFigure(QStringLiteral("report_vs_sql_ratio"), reportSeconds / crossCheckSeconds);
    PrintFigure(QStringLiteral("report_vs_own_queries_ratio"), reportSeconds / ownSeconds);
}
