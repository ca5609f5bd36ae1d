#include "BenchSupport.h"
#include "FirebirdServer.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

constexpr int kClients = 4;
constexpr int kRounds = 3;

int64_t LargestStofID(TDACDatabase& aDB) {
    std::unique_ptr<TDACQuery> query = aDB.OpenQuery(
        QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
    return query->ValInt64(0);
}

// The program's load of one substance (the store of the main window applying its first selection);
// the number of values loaded.
int64_t LoadSubstance(TDACDatabase& aDB, int64_t aStofID) {
    TDACAnalysisDataSource source(&aDB);
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(aStofID);
    store.SetPutTypeSelection(0);
    store.ApplySelection();
    return store.Count();
}

std::unique_ptr<TDACDatabase> Connect(TDACServerDBType aType, const QString& aHost, const QString& aPath,
                                      const QString& aUser, const QString& aPassword) {
    auto db = std::make_unique<TDACDatabase>();
    db->Connect(aType, aHost, aPath, aUser, aPassword, false, QString());
    db->SetServerBoolTrue(QStringLiteral("Y"));
    db->SetServerBoolFalse(QStringLiteral("N"));
    return db;
}

} // namespace

// The program's load of the largest substance over a server on this machine against the same load
// from the file (embedded), in paired rounds; then four clients loading at once against one alone.
void RunServerBenchmark() {
    const QString demo = DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES"));
    TFirebirdServer server(8192);
    // The server works on a copy: the embedded engine of this process opens the original meanwhile.
    server.AddDatabase(QStringLiteral("demo"), demo);
    server.Start();
    const QString user = QStringLiteral("SYSDBA");
    const QString password = server.SysdbaPassword();
    const auto serverConnection = [&] {
        return Connect(dtFirebirdServer, server.Host(), QStringLiteral("demo"), user, password);
    };
    int64_t stofID = 0;
    {
        std::unique_ptr<TDACDatabase> db = serverConnection();
        stofID = LargestStofID(*db);
        LoadSubstance(*db, stofID); // the server's cache warm, as the file's is after its first load
    }
    std::unique_ptr<TDACDatabase> file = Connect(dtDBXFirebirdEmbedded, QString(), demo,
                                                 QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    LoadSubstance(*file, stofID);
    std::unique_ptr<TDACDatabase> remote = serverConnection();

    std::vector<double> ratios;
    int64_t values = 0;
    double serverSeconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double embedded = TimeSeconds([&] { values = LoadSubstance(*file, stofID); });
        const double overServer = TimeSeconds([&] { LoadSubstance(*remote, stofID); });
        ratios.push_back(overServer / embedded);
        serverSeconds = round == 0 ? overServer : std::min(serverSeconds, overServer);
    }
    PrintFigure(QStringLiteral("server_values_loaded"), static_cast<double>(values));
    PrintFigure(QStringLiteral("server_load_vs_embedded_ratio"), MedianRatio(ratios));

    // Each client its own connection and store, as separate analysts have.
    std::vector<std::unique_ptr<TDACDatabase>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(serverConnection());
    std::vector<double> throughput;
    for (int round = 0; round < kRounds; ++round) {
        const double alone = TimeSeconds([&] { LoadSubstance(*clients[0], stofID); });
        std::atomic<int64_t> loaded{0};
        const double together = TimeSeconds([&] {
            std::vector<std::thread> threads;
            for (int i = 0; i < kClients; ++i)
                threads.emplace_back(
                    [&, i] { loaded += LoadSubstance(*clients[static_cast<size_t>(i)], stofID); });
            for (std::thread& t : threads)
                t.join();
        });
        throughput.push_back((static_cast<double>(loaded) / together) /
                             (static_cast<double>(values) / alone));
    }
    PrintFigure(QStringLiteral("server_concurrent_throughput_ratio"), MedianRatio(throughput));
}
