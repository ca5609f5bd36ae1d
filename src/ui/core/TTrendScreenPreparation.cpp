/*
 * Computes a trend screen on a worker thread and hands it to the store on the thread that owns
 * this object. The worker leaves its result under the lock and queues a call to Collect, which
 * joins it and keeps the result. Start, Stop, Collect and Await belong to the owner's thread,
 * since they use the store pointer and the thread handle without the lock.
 */
#include "TTrendScreenPreparation.h"

#include "ParallelChunks.h"
#include "TDACAnalysisDataSource.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenSource.h"

#include <QEventLoop>
#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace {

// The worker's niceness: it waits whenever the user's work wants its core.
constexpr int cNiceness = 10;

} // namespace

TTrendScreenPreparation::TTrendScreenPreparation() : FReceiver(std::make_unique<QObject>()) {}

TTrendScreenPreparation::~TTrendScreenPreparation() {
    Stop();
}

void TTrendScreenPreparation::Start(const TMeetWaardenCached& aStore, TDACDatabase* aDB, int32_t aLastYear) {
    if (!aDB || !aDB->Connected() || aStore.SelectionIndex() < 0 || aStore.GetStofSelectionID().size() != 1 ||
        aStore.Count() == 0)
        return;
    const int32_t entry = aStore.SelectionIndex();
    if (Pending() && FStore == &aStore && FEntry == entry && FLastYear == aLastYear)
        return;
    Stop();
    // Asked only after Stop, so a preparation for another selection ends even when this screen is
    // already kept.
    if (TrendScreenPrepared(aStore, aLastYear))
        return;
    FStore = &aStore;
    FEntry = entry;
    FLastYear = aLastYear;
    // Taken here, on the store's and the connection's thread.
    const TDACDatabase::TReaderSettings settings = aDB->ReaderSettings();
    const TScreenRecords records = ScreenRecordsOf(aStore);
    FWorker = std::jthread([this, settings, records, aLastYear](const std::stop_token& aStop) {
        // On Linux the niceness of the calling thread alone.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), cNiceness);
        std::shared_ptr<const TPreparedTrendScreen> made;
        try {
            const TOneChunkHere oneChunk;
            const std::unique_ptr<TDACDatabase> reader = TDACDatabase::ConnectReader(settings);
            TDACAnalysisDataSource source(reader.get());
            made = PrepareTrendScreen(records, source, aLastYear, aStop);
        } catch (...) {
            // Nothing is kept: the window screens by itself and reports what fails there.
        }
        {
            const std::lock_guard lock(FGuard);
            FDone = true;
            FMade = std::move(made);
        }
        // Also queued after a failure, with an empty result, so that the thread is joined and a
        // waiting Await returns.
        QMetaObject::invokeMethod(
            FReceiver.get(), [this] { Collect(); }, Qt::QueuedConnection);
    });
}

void TTrendScreenPreparation::Stop() {
    if (FWorker.joinable()) {
        FWorker.request_stop();
        // Joined before the lock is taken: the worker needs that lock to finish, and might still
        // store a result after an earlier reset.
        FWorker.join();
        FWorker = std::jthread();
    }
    {
        const std::lock_guard lock(FGuard);
        FDone = false;
        FMade.reset();
    }
    FStore = nullptr;
    if (FWaiting)
        FWaiting->quit();
}

void TTrendScreenPreparation::Collect() {
    std::shared_ptr<const TPreparedTrendScreen> made;
    {
        const std::lock_guard lock(FGuard);
        // Also the case when Await has collected the result before the queued call arrives.
        if (!FDone)
            return; // the call of a preparation that was stopped
        FDone = false;
        made = std::move(FMade);
    }
    FWorker.join();
    FWorker = std::jthread();
    if (made && FStore)
        KeepPreparedTrendScreen(*FStore, *made);
    FStore = nullptr;
    if (FWaiting)
        FWaiting->quit();
}

void TTrendScreenPreparation::Await(const TMeetWaardenCached& aStore) {
    if (!Pending() || FStore != &aStore)
        return;
    bool done = false;
    {
        const std::lock_guard lock(FGuard);
        done = FDone;
    }
    if (!done) {
        // The worker's call ends the wait.
        QEventLoop loop;
        FWaiting = &loop;
        // The end cannot be missed between the check and here, as the queued Collect runs only
        // once this thread handles events.
        loop.exec();
        FWaiting = nullptr;
    }
    // Does nothing when the loop ended through Collect or Stop, as both clear FDone.
    Collect();
}
