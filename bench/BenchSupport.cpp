#include "BenchSupport.h"

#include "Exception.h"

#include <QDir>
#include <QProcess>

#include <chrono>
#include <cstdio>

const std::vector<TBenchmark>& Benchmarks() {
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
    };
    return benchmarks;
}

QString BenchDataDir() {
    const QString dir = QStringLiteral(FREATICA_BENCH_DATA_DIR);
    QDir().mkpath(dir);
    return dir;
}

void PrintFigure(const QString& aName, double aValue) {
    std::printf("%s: %.3f\n", aName.toUtf8().constData(), aValue);
    std::fflush(stdout);
}

double TimeSeconds(const std::function<void()>& aAction) {
    const auto start = std::chrono::steady_clock::now();
    aAction();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeIsql(const QString& aDatabase, const QString& aScript) {
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    return TimeSeconds([&] {
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                    QStringLiteral("-password"), QStringLiteral("masterkey"), aDatabase});
        if (!isql.waitForStarted())
            throw Exception(QStringLiteral("isql-fb could not be started"));
        isql.write(aScript.toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(-1);
        if (isql.exitCode() != 0)
            throw Exception(QStringLiteral("isql-fb failed: ") +
                            QString::fromUtf8(isql.readAllStandardError()));
    });
}
