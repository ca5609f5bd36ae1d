/*
 * Turns raw results into the sorted distinct levels that the statistics walk. Values are tallied
 * in two hash tables, one for detects and one for limits, and sorted only when the sample is
 * built, so results may be added in any order. Totals are summed from the levels on each call.
 */
#include "CensoredSample.h"

#include <algorithm>

namespace {

int64_t Total(const std::vector<TCensoredLevel>& aLevels) {
    int64_t total = 0;
    for (const TCensoredLevel& level : aLevels)
        total += level.Count;
    return total;
}

std::vector<TCensoredLevel> PositiveLevels(const std::vector<TCensoredLevel>& aLevels) {
    // Relies on the ascending order and keeps everything from the first level above 0 on: levels
    // 0, 2, 5 give 2, 5, and the result is empty where none is positive.
    const auto first = std::find_if(aLevels.begin(), aLevels.end(),
                                    [](const TCensoredLevel& aLevel) { return aLevel.Value > 0.0; });
    return {first, aLevels.end()};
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

void TCensoredSampleBuilder::TLevelCounter::Grow() {
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(old.size() * 2, TSlot{});
    FMask = FSlots.size() - 1;
    // A slot index gains one bit, so 64 slots with shift 58 become 128 with shift 57; SlotOf below
    // needs the new shift.
    --FShift;
    for (const TSlot& slot : old) {
        if (slot.Count == 0)
            continue;
        // The old keys are distinct, so probing looks only for a free slot and FUsed stays as it
        // is.
        std::size_t index = SlotOf(slot.Key);
        while (FSlots[index].Count != 0)
            index = (index + 1) & FMask;
        FSlots[index] = slot;
    }
}

void TCensoredSampleBuilder::TLevelCounter::Add(const TLevelCounter& aOther) {
    for (const TSlot& slot : aOther.FSlots)
        if (slot.Count != 0)
            Add(slot.Key, slot.Count);
}

std::vector<TCensoredLevel> TCensoredSampleBuilder::TLevelCounter::Levels() const {
    std::vector<TCensoredLevel> levels;
    levels.reserve(FUsed);
    for (const TSlot& slot : FSlots)
        if (slot.Count != 0)
            levels.push_back({std::bit_cast<double>(slot.Key), slot.Count});
    // NaN never enters: the store's values are numbers, and a NaN would break the order.
    std::sort(levels.begin(), levels.end(),
              [](const TCensoredLevel& aA, const TCensoredLevel& aB) { return aA.Value < aB.Value; });
    return levels;
}
