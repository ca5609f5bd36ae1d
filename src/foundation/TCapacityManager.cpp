#include "TCapacityManager.h"

#include "Exception.h"

#include <algorithm>
#include <cmath>

TCapacityManager::TCapacityManager(int32_t aInitialCount) : FInitialCount(aInitialCount) {
    Assert(aInitialCount >= 1, QStringLiteral("TCapacityManager.Create: aInitialCount <= 0"));
}

int32_t TCapacityManager::Inc(int32_t aAllocatedCount) {
    ++FUsedCount;
    if (FUsedCount <= aAllocatedCount)
        return -1;
    if (aAllocatedCount < FInitialCount)
        return FInitialCount;
    // Banker's rounding (the default rounding mode); the growth is at least one slot, else an array of
    // one item would never grow.
    const auto growth = static_cast<int32_t>(std::nearbyint(GrowthFactor * aAllocatedCount));
    return aAllocatedCount + std::max<int32_t>(1, growth);
}
