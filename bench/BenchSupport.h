#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAnalysisForm;
class TDACDatabase;

// A benchmark prints its figures through PrintFigure; registered ones run by name from the command line.
struct TBenchmark {
    const char* Name;
    std::function<void()> Run;
};

// Every benchmark of the executable, in the order they run when none is named.
const std::vector<TBenchmark>& Benchmarks();

// Folder for the databases the benchmarks make once and reuse (under the build folder).
QString BenchDataDir();
// A database the builder makes once under BenchDataDir() and later runs reuse (the large ones take
// minutes): freatica-dbtool aCommand, the file, aArguments, "--seed 7 --force"; built under a temporary
// name and renamed when complete.
QString BuiltDatabase(const QString& aFileName, const QStringList& aCommand, const QStringList& aArguments);
// The demo of aValues values, "demo_<values>.fdb", shared by the benchmarks that use the same size.
QString DemoDatabaseOf(int64_t aValues);
// The size of the demo a benchmark's full figure is measured on, 3 000 000 values, unless the
// environment variable aVariable gives a positive number for a quick run on a smaller one.
int64_t BenchDemoValues(const char* aVariable);
void PrintFigure(const QString& aName, double aValue);
// The demo of the analysis benchmarks' size (FREATICA_BENCH_DEMO_VALUES), connected as the program
// connects, with its substance of the most values.
struct TBenchDemo {
    std::unique_ptr<TDACDatabase> DB;
    int64_t LargestStofID = 0;
};
TBenchDemo OpenBenchDemo();
// The singletons of the connection commands, the language file (aLanguage, else its first language)
// and the record set definitions, on an embedded connection to aPath as the program makes it, for the
// life of the object; the export and the report read through them.
class TBenchSession {
public:
    explicit TBenchSession(const QString& aPath, const QString& aLanguage = QString());
    ~TBenchSession();
    TBenchSession(const TBenchSession&) = delete;
    TBenchSession& operator=(const TBenchSession&) = delete;
    TDACDatabase& DB() const { return *FDB; }

private:
    TDACDatabase* FDB = nullptr;
};
// The language file in its first language for the life of the object, so that windows show their
// own texts (and widths) as the program shows them.
class TBenchLanguages {
public:
    TBenchLanguages();
    ~TBenchLanguages();
    TBenchLanguages(const TBenchLanguages&) = delete;
    TBenchLanguages& operator=(const TBenchLanguages&) = delete;
};
// Seconds from showing aForm to its content, offscreen; the window is closed afterwards.
double OpenFormSeconds(TAnalysisForm& aForm);
// Seconds that aAction takes by the steady clock.
double TimeSeconds(const std::function<void()>& aAction);
// The shortest of aRounds runs of aAction, in seconds.
double BestSeconds(int aRounds, const std::function<void()>& aAction);
// Runs isql-fb on aDatabase with aScript as its input, its output thrown away; the elapsed seconds.
double TimeIsql(const QString& aDatabase, const QString& aScript);

// One pass of aStatements on aDatabase over the engine's bare API, in this process: the floor any
// loader of the program is measured against.
struct TFloorResult {
    double Seconds = 0;
    int64_t Rows = 0;
    uint64_t Checksum = 0;
};
TFloorResult FloorFetch(const QString& aDatabase, const QStringList& aStatements);
// The median of paired ratios, robust against a round that the machine disturbed.
double MedianRatio(std::vector<double> aRatios);

void RunFetchBenchmark();
void RunAnalysisBenchmark();
void RunDemoStoreBenchmark();
void RunReportBenchmark();
void RunMapBenchmark();
void RunExportBenchmark();
void RunUpgradeBenchmark();
void RunAnalysisWindowsBenchmark();
void RunCensoredStatsBenchmark();
void RunPerJaarWindowsBenchmark();
void RunSpatialWindowsBenchmark();
void RunBatchBenchmark();
void RunTrendsBenchmark();
void RunTrendScreenBenchmark();
void RunServerBenchmark();
