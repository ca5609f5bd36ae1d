#pragma once

#include "TDACDatabase.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QEventLoop;
class TMeetWaardenCached;
struct TPreparedTrendScreen;

// The trend screen of the main window's selection made ready ahead of its window: once a substance is
// loaded and its map drawn, a thread of low priority reads the wells' codes and the networks through a
// connection of its own and screens every tube of the entry up to the selection's last year (in one
// chunk, leaving the other cores to the user), from the entry's records, which do not change while the
// store lives. What it made is kept with the store on the window's thread once it is done, so that the
// window only concludes. One preparation at a time; the owner stops it before its store or connection
// goes or changes, and the destructor stops it too.
class TTrendScreenPreparation {
public:
    TTrendScreenPreparation();
    ~TTrendScreenPreparation();
    TTrendScreenPreparation(const TTrendScreenPreparation&) = delete;
    TTrendScreenPreparation& operator=(const TTrendScreenPreparation&) = delete;

    // Prepares the screen of aStore's current entry up to aLastYear (as the window asks for it). Nothing
    // when aDB is not open, the selection is not one substance with results, or the screen is kept or
    // being prepared already; a preparation of another store, entry or year is stopped first.
    void Start(const TMeetWaardenCached& aStore, TDACDatabase* aDB, int32_t aLastYear);
    // Stops a running preparation and waits for its end; what it made is dropped.
    void Stop();
    // Waits, handling events meanwhile, until a preparation of aStore has ended, and keeps what it made
    // with the store. At once when none runs for aStore.
    void Await(const TMeetWaardenCached& aStore);
    // Whether a preparation runs or waits to be kept.
    bool Pending() const { return FWorker.joinable(); }

private:
    // On the window's thread: the ended preparation joined and, when it made something, kept.
    void Collect();

    const TMeetWaardenCached* FStore = nullptr;
    int32_t FEntry = -1;
    int32_t FLastYear = 0;
    // Receives the worker's "done" on the window's thread; queued calls to it go with it.
    std::unique_ptr<QObject> FReceiver;
    QEventLoop* FWaiting = nullptr;
    std::mutex FGuard;
    bool FDone = false;                                // under FGuard
    std::shared_ptr<const TPreparedTrendScreen> FMade; // under FGuard
    std::jthread FWorker;
};
