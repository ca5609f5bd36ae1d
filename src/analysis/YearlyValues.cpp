/*
 * Reduces dated results to one value per calendar year. CommonCensoredLevel settles a single level
 * from all results together, and YearlyValues then applies that level in each year, so years with
 * different limits are treated alike. The results may come in any order.
 */
#include "YearlyValues.h"

#include <algorithm>
#include <limits>
#include <map>

double CommonCensoredLevel(std::span<const TTubeResult> aResults) {
    double lowestLimit = std::numeric_limits<double>::infinity();
    double highestLimit = 0;
    double lowestDetect = std::numeric_limits<double>::infinity();
    for (const TTubeResult& result : aResults) {
        if (result.Censored) {
            lowestLimit = std::min(lowestLimit, result.Value);
            highestLimit = std::max(highestLimit, result.Value);
        } else {
            lowestDetect = std::min(lowestDetect, result.Value);
        }
    }
    if (highestLimit == 0)
        return 0;
    if (lowestLimit == highestLimit)
        return highestLimit;
    // Without detects lowestDetect is still infinite, so the highest limit is taken. With limits
    // 0.1, 0.05 and 0.01 and a lowest detect of 0.06 the level is 0.05.
    double level = 0;
    for (const TTubeResult& result : aResults)
        if (result.Censored && result.Value < lowestDetect)
            level = std::max(level, result.Value);
    return level > 0 ? level : lowestLimit;
}

std::vector<TYearlyValue> YearlyValues(std::span<const TTubeResult> aResults, int32_t aLastYear) {
    // Taken over all results: those after aLastYear get no value but still help to set the level.
    const double level = CommonCensoredLevel(aResults);
    struct TSum {
        double Sum = 0;
        int32_t Results = 0;
        int32_t Detects = 0;
    };
    // The map keeps the years ascending, which gives the returned order.
    std::map<int32_t, TSum> years;
    for (const TTubeResult& result : aResults) {
        const int32_t year = result.Date.year();
        if (year > aLastYear)
            continue;
        TSum& sum = years[year];
        sum.Sum += result.Censored ? level / 2 : result.Value;
        ++sum.Results;
        if (!result.Censored)
            ++sum.Detects;
    }
    std::vector<TYearlyValue> values;
    values.reserve(years.size());
    for (const auto& [year, sum] : years) {
        if (sum.Detects == 0)
            values.push_back({year, level, true, sum.Results, 0});
        else
            values.push_back({year, sum.Sum / sum.Results, false, sum.Results, sum.Detects});
    }
    return values;
}
