/*
 * Times the command-line tool as separate processes and prints the durations and two ratios. The
 * substance IDs are first read straight from the demo database; the same IDs, options and database
 * then go to each variant, so only the way of running differs. A failing tool run throws, which
 * ends the benchmark before any figure is printed.
 */
#include "../BenchSupport.h"

#include "Exception.h"
#include "FbApi.h"
#include "Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// Registration reports for the 20 authorised substances with the most values: the tool's batch form
// with two workers against one, and one batch run against 20 runs of the single form (each opening the
// database and reading the language file again).

namespace {

// Returns the IDs as text, ready for the command line, and fewer than aCount when fewer substances
// qualify. Equal counts are ordered by STOFID to keep the choice stable. The attachment lives only
// inside this function, so it is released before the tool opens the same file.
QStringList TopSubstances(const QString& aDatabase, int aCount) {
    std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).Attach(
        aDatabase, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
    std::shared_ptr<TFbTransaction> transaction = db->StartTransaction(true);
    std::unique_ptr<TFbCursor> cursor = db->OpenCursor(
        *transaction, Format("SELECT FIRST %d STOFID FROM STOF WHERE TOELATINGGEWASBESCHERMING = 'Y' AND "
                             "AANTALMEETWAARDEN > 0 ORDER BY AANTALMEETWAARDEN DESC, STOFID",
                             {aCount}));
    QStringList ids;
    while (cursor->Fetch())
        ids << cursor->AsString(0).trimmed();
    return ids;
}

void RunTool(const QStringList& aArguments) {
    QProcess tool;
    tool.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("freatica-dbtool")),
               aArguments);
    // The wait is limited to 3600000 ms, one hour, and also fails when the tool could not be
    // started. The exit status is tested before the exit code because the code means nothing after
    // a crash.
    if (!tool.waitForFinished(3600000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw Exception(Format("freatica-dbtool %s failed: %s",
                               {aArguments.join(u' '), QString::fromUtf8(tool.readAllStandardError())}));
}

} // namespace

void RunBatchBenchmark() {
    const QString database = DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES"));
    const QStringList ids = TopSubstances(database, 20);
    QTemporaryDir folder;
    const QStringList options = {QStringLiteral("--years"),    QStringLiteral("1990-2025"),
                                 QStringLiteral("--depth"),    QStringLiteral("0-50"),
                                 QStringLiteral("--today"),    QStringLiteral("2026-01-01"),
                                 QStringLiteral("--language"), QStringLiteral("en")};
    // The number of workers is the only thing that varies between calls. Each timing includes
    // starting the process and writing all reports into the shared temporary folder.
    const auto batch = [&](int aJobs) {
        return BestSeconds(2, [&] {
            RunTool(QStringList{QStringLiteral("report"), database, folder.path(), QStringLiteral("--stof"),
                                ids.join(u','), QStringLiteral("--jobs"), QString::number(aJobs),
                                QStringLiteral("--force"), QStringLiteral("--quiet")} +
                    options);
        });
    };
    const double jobs1 = batch(1);
    const double jobs2 = batch(2);
    // One measurement covers the whole loop over the IDs, so it compares directly with one batch
    // run. Here the target is a file per substance, where the batch form receives the folder.
    const double single = BestSeconds(2, [&] {
        for (const QString& id : ids)
            RunTool(QStringList{QStringLiteral("report"), database,
                                folder.filePath(id + QStringLiteral(".xlsx")), QStringLiteral("--stof"), id} +
                    options);
    });
    PrintFigure(QStringLiteral("batch_jobs1_ms"), jobs1 * 1000);
    PrintFigure(QStringLiteral("batch_jobs2_ms"), jobs2 * 1000);
    PrintFigure(QStringLiteral("batch_single_runs_ms"), single * 1000);
    // Below 1 means a gain: 6 s with two workers against 10 s with one gives 0.6. The next ratio
    // reads the same way, for one batch against the separate runs.
    PrintFigure(QStringLiteral("batch_jobs2_vs_jobs1_ratio"), jobs2 / jobs1);
    PrintFigure(QStringLiteral("batch_vs_single_runs_ratio"), jobs1 / single);
}
