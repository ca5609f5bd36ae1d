#include "../BenchSupport.h"

#include "EntityDefinitions.h"
#include "Exception.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabaseConnection.h"
#include "TDACQuery.h"
#include "TExportManager.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TVersionInfo.h"
#include "TdcsStof.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The demo of the store benchmark (3 000 000 values) unless FREATICA_BENCH_EXPORT_VALUES asks for
// another size, which is made once as well.
QString ExportDemoDatabase() {
    const QByteArray wanted = qgetenv("FREATICA_BENCH_EXPORT_VALUES");
    const qlonglong values = wanted.isEmpty() ? 3000000 : wanted.toLongLong();
    if (values < 1)
        throw Exception(QStringLiteral("FREATICA_BENCH_EXPORT_VALUES must be a positive number"));
    return DemoDatabaseOf(values);
}

// The peak resident set of this process in bytes, reset by ResetPeakRss where the kernel allows it.
int64_t PeakRssBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void ResetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The singletons an export needs, on the demo, for the life of the object.
class TExportSession : public TBenchSession {
public:
    explicit TExportSession(const QString& aPath) : TBenchSession(aPath) { TdcsStof::CreateSingleton(&DB()); }
    ~TExportSession() { TdcsStof::DestroySingleton(); }
};

// Every substance, wells, every network, 1900-2100, depths 0-1000.
std::unique_ptr<TExportManager> Manager(TDACDatabase& aDB, const T1DInt64Array& aStoffen,
                                        TInt64List& aNetworks) {
    auto manager = std::make_unique<TExportManager>(&aDB);
    manager->SetStofSelection(aStoffen);
    manager->SetSelectionPeriode(1900, 2100);
    manager->SetSelectionTypeMeetlocatie(0);
    manager->SetSelectionFilterDiepte(0, 1000);
    manager->SetSelectionMeetnetID(&aNetworks, QStringLiteral("alle"));
    return manager;
}

} // namespace

void RunExportBenchmark() {
    const QString path = ExportDemoDatabase();
    const QString workbook = QDir(BenchDataDir()).filePath(QStringLiteral("export_bench.xlsx"));
    T1DInt64Array stoffen;
    TInt64List networks;
    int64_t largest = 0;
    QStringList statements;
    {
        TExportSession session(path);
        std::unique_ptr<TDACQuery> query =
            session.DB().OpenQuery(QStringLiteral("SELECT STOFID FROM STOF ORDER BY STOFID"));
        for (; !query->Eof(); query->Next())
            stoffen.push_back(query->AsLargeInt(0));
        query = session.DB().OpenQuery(QStringLiteral("SELECT MEETNETID FROM MEETNET ORDER BY MEETNETID"));
        for (; !query->Eof(); query->Next())
            networks.Add(query->AsLargeInt(0));
        query = session.DB().OpenQuery(
            QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
        largest = query->AsLargeInt(0);
        const auto manager = Manager(session.DB(), stoffen, networks);
        for (const int64_t stofID : stoffen)
            statements << manager->ValueRowsSQL(stofID);
    }

    // One substance, the largest, against the store's load of its values (which reads the same values
    // through a join), in paired rounds.
    {
        std::vector<double> ratios, vsOneStatement;
        double bestExport = 1e300;
        int32_t rows = 0;
        for (int round = 0; round < 3; ++round) {
            TExportSession session(path);
            const auto manager = Manager(session.DB(), {largest}, networks);
            const double exportSeconds = TimeSeconds([&] { rows = manager->ExportSelection3(workbook); });
            // The same export with the small tables joined by the engine, in one statement per substance.
            const auto oneStatement = Manager(session.DB(), {largest}, networks);
            oneStatement->SetOneStatementPerStof(true);
            vsOneStatement.push_back(exportSeconds /
                                     TimeSeconds([&] { oneStatement->ExportSelection3(workbook); }));
            TDACAnalysisDataSource source(&session.DB());
            TMeetWaardenCached store(&source);
            store.AddSelectionStof(largest);
            store.SetPutTypeSelection(0);
            const double load = TimeSeconds([&] { store.ApplySelection(); });
            bestExport = std::min(bestExport, exportSeconds);
            ratios.push_back(exportSeconds / load);
            QFile::remove(workbook);
        }
        // Where the time goes: the engine's part is the statement the export runs, fetched over its bare API.
        double bestFloor = 1e300;
        for (int round = 0; round < 2; ++round)
            bestFloor = std::min(
                bestFloor,
                FloorFetch(path, {statements[std::ptrdiff_t(
                                     std::find(stoffen.begin(), stoffen.end(), largest) - stoffen.begin())]})
                    .Seconds);
        PrintFigure(QStringLiteral("export_one_substance_rows"), rows);
        PrintFigure(QStringLiteral("export_one_substance_floor_ms"), bestFloor * 1000.0);
        PrintFigure(QStringLiteral("export_one_substance_vs_floor_ratio"), bestExport / bestFloor);
        PrintFigure(QStringLiteral("export_one_substance_ms"), bestExport * 1000.0);
        PrintFigure(QStringLiteral("export_one_substance_vs_load_ratio"), MedianRatio(ratios));
        PrintFigure(QStringLiteral("export_one_substance_vs_one_statement_ratio"),
                    MedianRatio(vsOneStatement));
    }

    // FREATICA_BENCH_EXPORT_ONE_ONLY=1 stops after the one-substance figures (the export of every
    // substance takes minutes).
    if (qgetenv("FREATICA_BENCH_EXPORT_ONE_ONLY") == "1")
        return;

    // Every substance, once: the time, and the memory beyond what the engine itself takes for the same
    // statements fetched over its bare API (its page cache and sorts live in this process).
    int32_t rows = 0;
    double all = 0;
    int64_t bytesPerRecord = 0;
    int64_t withEngine = 0;
    {
        TExportSession session(path);
        const auto manager = Manager(session.DB(), stoffen, networks);
        ResetPeakRss();
        int64_t before = PeakRssBytes();
        const TFloorResult floor = FloorFetch(path, statements);
        const int64_t engine = PeakRssBytes() - before;
        PrintFigure(QStringLiteral("export_all_floor_ms"), floor.Seconds * 1000.0);
        ResetPeakRss();
        before = PeakRssBytes();
        all = TimeSeconds([&] { rows = manager->ExportSelection3(workbook); });
        const int64_t total = PeakRssBytes() - before;
        withEngine = total / std::max<int32_t>(rows, 1);
        bytesPerRecord = std::max<int64_t>(0, total - engine) / std::max<int32_t>(rows, 1);
        PrintFigure(QStringLiteral("export_all_vs_floor_ratio"), all / floor.Seconds);
        QFile::remove(workbook);
    }
    PrintFigure(QStringLiteral("export_all_rows"), rows);
    PrintFigure(QStringLiteral("export_all_ms"), all * 1000.0);
    PrintFigure(QStringLiteral("export_ms"), all * 1000.0);
    PrintFigure(QStringLiteral("export_ns_per_record"), all * 1e9 / std::max<int32_t>(rows, 1));
    PrintFigure(QStringLiteral("export_with_engine_bytes_per_record"), double(withEngine));
    PrintFigure(QStringLiteral("export_bytes_per_record"), double(bytesPerRecord));
}
