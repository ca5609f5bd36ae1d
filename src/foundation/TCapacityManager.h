#pragma once

#include <cstdint>

// Tells the owner of a growing array when and by how much to enlarge it.
class TCapacityManager {
public:
    // aInitialCount >= 1: the size of the first allocation.
    explicit TCapacityManager(int32_t aInitialCount);

    void Clear() { FUsedCount = 0; }
    // Counts one more used item. -1 when it fits in aAllocatedCount slots, else the size to allocate.
    int32_t Inc(int32_t aAllocatedCount);
    int32_t UsedCount() const { return FUsedCount; }

private:
    static constexpr double GrowthFactor = 0.3;
    int32_t FUsedCount = 0;
    int32_t FInitialCount;
};
