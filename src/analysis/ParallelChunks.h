#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Runs aWork(begin, end, chunk) over [0, aCount) in up to four chunks on threads of their own (the
// first on the calling thread), when every chunk gets at least aMinPerChunk items; otherwise in one
// chunk here. Returns the number of chunks. The work of a chunk must touch only its own items and its
// own results: the statistics of a large selection read the same records side by side.
template <class TWork> size_t ParallelChunks(size_t aCount, size_t aMinPerChunk, const TWork& aWork) {
    const size_t chunks = std::max<size_t>(
        1, std::min<size_t>({4, std::max(1U, std::thread::hardware_concurrency()), aCount / aMinPerChunk}));
    if (chunks == 1) {
        aWork(size_t{0}, aCount, size_t{0});
        return 1;
    }
    const size_t size = (aCount + chunks - 1) / chunks;
    std::vector<std::jthread> workers;
    for (size_t chunk = 1; chunk < chunks; ++chunk)
        workers.emplace_back(aWork, std::min(aCount, chunk * size), std::min(aCount, (chunk + 1) * size),
                             chunk);
    aWork(size_t{0}, std::min(aCount, size), size_t{0});
    return chunks;
}
