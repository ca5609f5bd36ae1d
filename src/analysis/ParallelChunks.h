#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The cores this process may run on: a process pinned to a few cores (as a CI runner often is) gains
// nothing from more threads than those, while the machine's count would oversubscribe them.
inline size_t UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return static_cast<size_t>(std::max(1, CPU_COUNT(&cores)));
    return std::max(1U, std::thread::hardware_concurrency());
}

// The most chunks a piece of work is split into: each further thread costs its start and end.
constexpr size_t MaxParallelChunks = 8;

// Threads kept waiting for the chunks of the next piece of work: starting a thread costs some tens of
// microseconds, as much as a chunk of a large selection's statistics takes to compute, and so does
// waking one that sleeps. So a thread that ended a chunk watches a while for the next piece (the
// statistics hand out a few in a row) before it sleeps, where the process has cores to spare for that.
// One caller at a time uses them; a second caller meanwhile starts threads of its own.
class TChunkThreads {
public:
    static TChunkThreads& Shared() {
        static TChunkThreads threads;
        return threads;
    }
    TChunkThreads(const TChunkThreads&) = delete;
    TChunkThreads& operator=(const TChunkThreads&) = delete;
    ~TChunkThreads() {
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThreads.clear(); // joins them while the members they use are still there
    }

    // Runs aRun(1) … aRun(aCount - 1) on the waiting threads and aRun(0) here, and returns once all have
    // ended; false (nothing run) while another caller's work holds the threads. aRun must not throw.
    bool Run(size_t aCount, const std::function<void(size_t)>& aRun) {
        const std::unique_lock busy(FBusy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        FSpin = UsableCores() >= SpinFromCores;
        while (FThreads.size() + 1 < aCount)
            FThreads.emplace_back([this, index = FThreads.size() + 1] { Serve(index); });
        FTask.store(&aRun, std::memory_order_relaxed);
        FPending.store(aCount - 1, std::memory_order_relaxed);
        {
            const std::lock_guard lock(FMutex);
            FWork.store(((FWork.load(std::memory_order_relaxed) >> CountBits) + 1) << CountBits | aCount,
                        std::memory_order_release);
        }
        FWake.notify_all();
        aRun(0);
        if (!WatchFor([this] { return FPending.load(std::memory_order_acquire) == 0; })) {
            std::unique_lock lock(FMutex);
            FDone.wait(lock, [this] { return FPending.load(std::memory_order_acquire) == 0; });
        }
        return true;
    }

private:
    TChunkThreads() = default;

    static constexpr int CountBits = 8; // FWork holds a serial number above the chunk count
    static constexpr size_t SpinFromCores = 4;

    // Tests aReady until it holds or the watch is over; false when it did not come.
    template <class TReady> bool WatchFor(const TReady& aReady) const {
        if (aReady())
            return true;
        if (!FSpin)
            return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 64; ++i) {
                if (aReady())
                    return true;
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
        }
        return false;
    }

    void Serve(size_t aIndex) {
        uint64_t done = 0; // a thread made for the current work takes part in it
        for (;;) {
            uint64_t work = FWork.load(std::memory_order_acquire);
            const auto arrived = [&] { return (work = FWork.load(std::memory_order_acquire)) != done; };
            if (work == done && !WatchFor(arrived)) {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [&] { return FStop || arrived(); });
                if (FStop)
                    return;
            }
            done = work;
            if (aIndex >= (work & ((uint64_t{1} << CountBits) - 1)))
                continue;
            (*FTask.load(std::memory_order_relaxed))(aIndex);
            if (FPending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                const std::lock_guard lock(FMutex);
                FDone.notify_one();
            }
        }
    }

    std::mutex FBusy;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::atomic<const std::function<void(size_t)>*> FTask = nullptr;
    std::atomic<uint64_t> FWork = 0;
    std::atomic<size_t> FPending = 0;
    std::atomic<bool> FSpin = false;
    bool FStop = false;
    std::vector<std::jthread> FThreads;
};

// While one lives on a thread, ParallelChunks there runs its work in one chunk on that thread: work done in
// the background ahead of the user keeps to its own thread of low priority and leaves the cores to what
// the user does.
class TOneChunkHere {
public:
    TOneChunkHere() : FBefore(std::exchange(Flag(), true)) {}
    ~TOneChunkHere() { Flag() = FBefore; }
    TOneChunkHere(const TOneChunkHere&) = delete;
    TOneChunkHere& operator=(const TOneChunkHere&) = delete;
    static bool Active() { return Flag(); }

private:
    static bool& Flag() {
        thread_local bool one = false;
        return one;
    }
    bool FBefore;
};

// Runs aWork(begin, end, chunk) over [0, aCount) in up to MaxParallelChunks chunks on threads of their own
// (the first on the calling thread), when every chunk gets at least aMinPerChunk items; otherwise in one
// chunk here. Returns the number of chunks. The work of a chunk must touch only its own items and its
// own results: the statistics of a large selection read the same records side by side. A failure in any
// chunk is raised here once every chunk has ended.
template <class TWork> size_t ParallelChunks(size_t aCount, size_t aMinPerChunk, const TWork& aWork) {
    const size_t chunks =
        std::max<size_t>(1, std::min<size_t>({MaxParallelChunks, UsableCores(), aCount / aMinPerChunk}));
    if (chunks == 1 || TOneChunkHere::Active()) {
        aWork(size_t{0}, aCount, size_t{0});
        return 1;
    }
    const size_t size = (aCount + chunks - 1) / chunks;
    std::vector<std::exception_ptr> failures(chunks);
    const auto run = [&](size_t aChunk) {
        try {
            aWork(std::min(aCount, aChunk * size), std::min(aCount, (aChunk + 1) * size), aChunk);
        } catch (...) {
            failures[aChunk] = std::current_exception();
        }
    };
    if (!TChunkThreads::Shared().Run(chunks, run)) {
        std::vector<std::jthread> workers;
        for (size_t chunk = 1; chunk < chunks; ++chunk)
            workers.emplace_back(run, chunk);
        run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return chunks;
}

// Runs aSide on one of the kept threads while aHere runs on the calling thread (one after the other on
// a single core), and returns when both have ended; a failure of either is raised here (aHere's first).
template <class TSide, class THere> void SideBySide(const TSide& aSide, const THere& aHere) {
    ParallelChunks(2, 1, [&](size_t aBegin, size_t aEnd, size_t) {
        for (size_t item = aBegin; item < aEnd; ++item) {
            if (item == 0)
                aHere();
            else
                aSide();
        }
    });
}

// One thread kept for the program's life that runs the jobs given to it in turn, for work done beside the
// window's thread. A thread made for each job would first fault in memory of its own for what it makes
// (each thread allocates from an arena of its own), which on a few megabytes costs more than the work;
// the memory this thread's results leave when they are freed stays with it for its next job.
class TSideLane {
public:
    static TSideLane& Shared() {
        static TSideLane lane;
        return lane;
    }
    TSideLane(const TSideLane&) = delete;
    TSideLane& operator=(const TSideLane&) = delete;
    ~TSideLane() {
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
    }

    // aJob on the lane's thread after the jobs before it; the future is ready once it has ended and
    // holds what it raised.
    std::future<void> Run(std::function<void()> aJob) {
        std::packaged_task<void()> task(std::move(aJob));
        std::future<void> done = task.get_future();
        {
            const std::lock_guard lock(FMutex);
            if (!FThread.joinable())
                FThread = std::jthread([this] { Serve(); });
            FJobs.push_back(std::move(task));
        }
        FWake.notify_one();
        return done;
    }

private:
    TSideLane() = default;

    void Serve() {
        for (;;) {
            std::packaged_task<void()> job;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
                if (FJobs.empty())
                    return;
                job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            job();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::packaged_task<void()>> FJobs; // under FMutex
    bool FStop = false;                           // under FMutex
    std::jthread FThread;                         // declared last: joined before the rest goes
};
