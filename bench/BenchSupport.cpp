/*
 * Registers the benchmarks and gives them their shared tools: demo databases, timers, printed
 * figures, connections and the singletons that the program's code reads through. A benchmark
 * usually gets a file from DemoDatabaseOf, which BuiltDatabase makes once and later runs reuse,
 * times its work with TimeSeconds or BestSeconds and reports through PrintFigure. Errors leave as
 * Exception and end the run in main. TBenchLanguages and TBenchSession create and destroy the same
 * TLanguagesManager singleton, so their objects should not live at the same time.
 */
#include "BenchSupport.h"

#include "DemoDatabase.h"
#include "EntityDefinitions.h"
#include "Exception.h"
#include "Format.h"
#include "TAnalysisForm.h"
#include "TDACDatabase.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>

const std::vector<TBenchmark>& Benchmarks() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // main, which walks the list twice.
    static const std::vector<TBenchmark> benchmarks = {
        {"fetch", RunFetchBenchmark},
        {"analysis", RunAnalysisBenchmark},
        {"store_demo", RunDemoStoreBenchmark},
        {"report", RunReportBenchmark},
        {"map", RunMapBenchmark},
        {"export", RunExportBenchmark},
        {"upgrade", RunUpgradeBenchmark},
        {"analysis_windows", RunAnalysisWindowsBenchmark},
        {"per_jaar_windows", RunPerJaarWindowsBenchmark},
        {"spatial_windows", RunSpatialWindowsBenchmark},
        {"batch", RunBatchBenchmark},
        {"censored_stats", RunCensoredStatsBenchmark},
        {"trends", RunTrendsBenchmark},
        {"trend_screen", RunTrendScreenBenchmark},
        {"server", RunServerBenchmark},
    };
    return benchmarks;
}

QString BenchDataDir() {
    const QString dir = QStringLiteral(FREATICA_BENCH_DATA_DIR);
    QDir().mkpath(dir);
    return dir;
}

// The fixed seed goes after the caller's own arguments. As a file is found again by its name,
// arguments that change the content must show in aFileName: DemoDatabaseOf(200000) asks for
// demo_200000.fdb, beside demo_3000000.fdb.
QString BuiltDatabase(const QString& aFileName, const QStringList& aCommand, const QStringList& aArguments) {
    // Kept once made: the large demos take minutes, and a figure compares runs on the same file.
    return BuiltByDbTool(aFileName, aCommand,
                         aArguments + QStringList{QStringLiteral("--seed"), QStringLiteral("7")},
                         BenchDataDir(), false);
}

QString DemoDatabaseOf(int64_t aValues) {
    return BuiltDatabase(QStringLiteral("demo_%1.fdb").arg(aValues), {QStringLiteral("demo")},
                         {QStringLiteral("--values"), QString::number(aValues)});
}

int64_t BenchDemoValues(const char* aVariable) {
    // toLongLong gives 0 for an unset variable or text that is no number, so "abc", "0" and "-5"
    // lead to 3000000, while "200000" gives 200000.
    const qlonglong values = qEnvironmentVariable(aVariable).toLongLong();
    return values > 0 ? values : 3000000;
}

void PrintFigure(const QString& aName, double aValue) {
    std::printf("%s: %.3f\n", aName.toUtf8().constData(), aValue);
    // Flushed at once, so that a figure shows during a long run even through a pipe.
    std::fflush(stdout);
}

double TimeSeconds(const std::function<void()>& aAction) {
    // The steady clock does not jump when the system time is set. An exception from aAction passes
    // to the caller, and no time is returned.
    const auto start = std::chrono::steady_clock::now();
    aAction();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestSeconds(int aRounds, const std::function<void()>& aAction) {
    // Starts above any real time, so the first round replaces it; with aRounds of 0 or less it is
    // returned as it stands. The minimum is used because other work on the machine can only
    // lengthen a round.
    double best = 1e300;
    for (int round = 0; round < aRounds; ++round)
        best = std::min(best, TimeSeconds(aAction));
    return best;
}

double TimeIsql(const QString& aDatabase, const QString& aScript) {
    QProcess isql;
    // Rows go to the null device, so they are not collected in this process; standard error stays
    // readable for the message below.
    isql.setStandardOutputFile(QProcess::nullDevice());
    return TimeSeconds([&] {
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                    QStringLiteral("-password"), QStringLiteral("masterkey"), aDatabase});
        if (!isql.waitForStarted())
            throw Exception(QStringLiteral("isql-fb could not be started"));
        isql.write(aScript.toUtf8());
        // End of input lets isql-fb leave after the script. Without it the wait below, which has
        // no time limit, would not end.
        isql.closeWriteChannel();
        isql.waitForFinished(-1);
        if (isql.exitCode() != 0)
            throw Exception(QStringLiteral("isql-fb failed: ") +
                            QString::fromUtf8(isql.readAllStandardError()));
    });
}

TBenchDemo OpenBenchDemo() {
    TBenchDemo demo;
    demo.DB = std::make_unique<TDACDatabase>();
    demo.DB->Connect(dtDBXFirebirdEmbedded, QString(),
                     DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES")), QStringLiteral("SYSDBA"),
                     QStringLiteral("masterkey"), false, QString());
    // Equal counts are settled by the lowest STOFID, so that the same file gives the same
    // substance in each run.
    std::unique_ptr<TDACQuery> query = demo.DB->OpenQuery(
        QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
    demo.LargestStofID = query->ValInt64(0);
    return demo;
}

double OpenFormSeconds(TAnalysisForm& aForm) {
    bool ready = false;
    // Connected before show, so that a signal sent while showing is not missed. Only this signal
    // ends the loop below.
    QObject::connect(&aForm, &TAnalysisForm::ContentReady, [&] { ready = true; });
    QElapsedTimer timer;
    timer.start();
    aForm.show();
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Read before close, so that closing is not counted; the events pending after it are then
    // handled here and not in the next measurement.
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    aForm.close();
    QCoreApplication::processEvents();
    return seconds;
}

TBenchLanguages::TBenchLanguages() {
    TLanguagesManager::CreateSingleton(QStringLiteral("Orvalis\\freatica-bench"),
                                       QStringLiteral(FREATICA_RESOURCES_DIR "/Freatica_Languages.txt"));
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    languages.SetLanguage(languages.GetLanguageByIndex(0));
}

TBenchLanguages::~TBenchLanguages() {
    TLanguagesManager::DestroySingleton();
}

// The connection singleton owns the database and FDB only borrows it, so DB() is valid until the
// destructor runs. The record set definitions come last, as they take the type of the connected
// database.
TBenchSession::TBenchSession(const QString& aPath, const QString& aLanguage) {
    TVersionInfo::CreateSingleton();
    TDACDatabaseConnection::CreateSingleton();
    TLanguagesManager::CreateSingleton(QStringLiteral("Orvalis\\freatica-bench"),
                                       QStringLiteral(FREATICA_RESOURCES_DIR "/Freatica_Languages.txt"));
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    languages.SetLanguage(aLanguage.isEmpty() ? languages.GetLanguageByIndex(0) : aLanguage);
    FDB = TDACDatabaseConnection::GetSingleton().DACDatabase();
    FDB->Connect(dtDBXFirebirdEmbedded, QString(), aPath, QStringLiteral("SYSDBA"),
                 QStringLiteral("masterkey"), false, QString());
    FDB->SetServerBoolTrue(QStringLiteral("Y"));
    FDB->SetServerBoolFalse(QStringLiteral("N"));
    CreateRecordSetDefinitions(FDB->DBType());
}

// Exactly the reverse of the constructor: the definitions go first, and the connection outlives
// them and the languages.
TBenchSession::~TBenchSession() {
    DestroyRecordSetDefinitions();
    TLanguagesManager::DestroySingleton();
    TDACDatabaseConnection::DestroySingleton();
    TVersionInfo::DestroySingleton();
}
