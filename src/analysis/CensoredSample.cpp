/*
 * Turns raw detects and limits into sorted levels with counts, and derives totals and the part
 * above 0 from them. FromValues builds both lists through Levels; Positive relies on the ascending
 * order that leaves.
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

std::vector<TCensoredLevel> Levels(std::vector<double>& aValues) {
    std::sort(aValues.begin(), aValues.end());
    std::vector<TCensoredLevel> levels;
    for (double value : aValues) {
        // Sorting has made equal values neighbours, so comparing with the last level is enough: 2,
        // 1, 2 gives {1, 1} and {2, 2}.
        if (!levels.empty() && levels.back().Value == value)
            ++levels.back().Count;
        else
            levels.push_back({value, 1});
    }
    return levels;
}

std::vector<TCensoredLevel> PositiveLevels(const std::vector<TCensoredLevel>& aLevels) {
    // The levels ascend, so everything from the first value above 0 onwards is positive; if there
    // is none, the result is empty.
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

TCensoredSample TCensoredSample::FromValues(std::vector<double>& aDetects, std::vector<double>& aLimits) {
    return {Levels(aDetects), Levels(aLimits)};
}
