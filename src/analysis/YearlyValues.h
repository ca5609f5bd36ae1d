#pragma once

#include "TTubeTrends.h"

#include <cstdint>
#include <span>
#include <vector>

// The value of one year of a tube's results.
struct TYearlyValue {
    int32_t Year = 0;
    // The mean of the year's results, or, for a year whose results are all below their limit, that
    // limit: the yearly value then lies below it (Censored).
    double Value = 0;
    bool Censored = false;
    int32_t Results = 0;
    int32_t Detects = 0;
};

// The level a result below its limit stands for in the tube's yearly means. Where every result below a
// limit has the same limit that limit (each result counts as half of it); where the limits differ, the
// highest limit below the tube's lowest detect, or the lowest limit when none lies below it, so that a
// limit that falls over the years cannot make the means fall by itself. 0 without results below a limit.
double CommonCensoredLevel(std::span<const TTubeResult> aResults);

// One value per calendar year, by year: the mean of the year's results with a result below its limit
// counting as half of its level (the rule for means of results below the limit of quantification in
// groundwater monitoring, EU Directive 2009/90/EC art. 5; the level as CommonCensoredLevel gives it);
// a year with only results below a limit is censored at the level. Years after aLastYear are left out.
std::vector<TYearlyValue> YearlyValues(std::span<const TTubeResult> aResults, int32_t aLastYear);
