#include "CensoredSample.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

int64_t Total(const std::vector<TCensoredLevel>& aLevels) {
    int64_t total = 0;
    for (const TCensoredLevel& level : aLevels)
        total += level.Count;
    return total;
}

std::vector<TCensoredLevel> PositiveLevels(const std::vector<TCensoredLevel>& aLevels) {
    const auto first = std::find_if(aLevels.begin(), aLevels.end(),
                                    [](const TCensoredLevel& aLevel) { return aLevel.Value > 0.0; });
    return {first, aLevels.end()};
}

// An empty slot's count; a used slot counts at least one result.
constexpr int64_t EmptySlot = 0;

size_t SlotOf(uint64_t aKey, size_t aMask) {
    // Fibonacci hashing: the low bits of a double's pattern are often all zero.
    return static_cast<size_t>((aKey * 0x9E3779B97F4A7C15ULL) >> 20) & aMask;
}

} // namespace

int64_t TCensoredSample::DetectCount() const {
    return Total(Detects);
}

int64_t TCensoredSample::CensoredCount() const {
    return Total(Limits);
}

TCensoredSample TCensoredSample::Positive() const {
    return {PositiveLevels(Detects), PositiveLevels(Limits)};
}

TCensoredSample TCensoredSample::FromValues(const std::vector<double>& aDetects,
                                            const std::vector<double>& aLimits) {
    TCensoredSampleBuilder builder;
    for (double value : aDetects)
        builder.AddDetect(value);
    for (double limit : aLimits)
        builder.AddLimit(limit);
    return builder.Build();
}

void TCensoredSampleBuilder::TLevelCounter::Flush() {
    if (FRunCount > 0)
        Insert(FRunValue, FRunCount);
    FRunCount = 0;
}

void TCensoredSampleBuilder::TLevelCounter::Insert(double aValue, int64_t aCount) {
    if (aValue == 0.0)
        aValue = 0.0; // -0 and +0 are one value
    if ((FUsed + 1) * 2 > FSlots.size())
        Grow();
    const uint64_t key = std::bit_cast<uint64_t>(aValue);
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = SlotOf(key, mask);; slot = (slot + 1) & mask) {
        if (FSlots[slot].Count == EmptySlot) {
            FKeys[slot] = key;
            FSlots[slot] = {aValue, aCount};
            ++FUsed;
            return;
        }
        if (FKeys[slot] == key) {
            FSlots[slot].Count += aCount;
            return;
        }
    }
}

void TCensoredSampleBuilder::TLevelCounter::Grow() {
    std::vector<TCensoredLevel> old = std::move(FSlots);
    FSlots.assign(std::max<size_t>(64, old.size() * 2), {0.0, EmptySlot});
    FKeys.assign(FSlots.size(), 0);
    FUsed = 0;
    for (const TCensoredLevel& level : old)
        if (level.Count != EmptySlot)
            Insert(level.Value, level.Count);
}

std::vector<TCensoredLevel> TCensoredSampleBuilder::TLevelCounter::Levels() const {
    std::vector<TCensoredLevel> levels;
    levels.reserve(FUsed + 1);
    for (const TCensoredLevel& level : FSlots)
        if (level.Count != EmptySlot)
            levels.push_back(level);
    if (FRunCount > 0) {
        const double run = FRunValue == 0.0 ? 0.0 : FRunValue;
        const auto same = std::find_if(levels.begin(), levels.end(),
                                       [&](const TCensoredLevel& aLevel) { return aLevel.Value == run; });
        if (same != levels.end())
            same->Count += FRunCount;
        else
            levels.push_back({run, FRunCount});
    }
    // NaN never enters: the store's values are numbers, and a NaN would break the order.
    std::sort(levels.begin(), levels.end(),
              [](const TCensoredLevel& aA, const TCensoredLevel& aB) { return aA.Value < aB.Value; });
    return levels;
}
