#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

// Runs aWork(begin, end, chunk) over [0, aCount) in up to four chunks on threads of their own (the
// first on the calling thread), when every chunk gets at least aMinPerChunk items; otherwise in one
// chunk here. Returns the number of chunks. The work of a chunk must touch only its own items and its
// own results: the statistics of a large selection read the same records side by side. A failure in any
// chunk is raised here once every chunk has ended.
template <class TWork> size_t ParallelChunks(size_t aCount, size_t aMinPerChunk, const TWork& aWork) {
    const size_t chunks = std::max<size_t>(
        1, std::min<size_t>({4, std::max(1U, std::thread::hardware_concurrency()), aCount / aMinPerChunk}));
    if (chunks == 1) {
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
    {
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

// Runs aSide on a thread of its own while aHere runs on the calling thread, and returns when both have
// ended; a failure of either is raised here (aHere's first).
template <class TSide, class THere> void SideBySide(const TSide& aSide, const THere& aHere) {
    std::exception_ptr sideFailure;
    std::exception_ptr hereFailure;
    {
        std::jthread side([&] {
            try {
                aSide();
            } catch (...) {
                sideFailure = std::current_exception();
            }
        });
        try {
            aHere();
        } catch (...) {
            hereFailure = std::current_exception();
        }
    }
    if (hereFailure)
        std::rethrow_exception(hereFailure);
    if (sideFailure)
        std::rethrow_exception(sideFailure);
}
