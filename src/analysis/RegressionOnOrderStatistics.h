#pragma once

#include "CensoredSample.h"

#include <optional>

// Regression on order statistics for left-censored results with several limits (Helsel and Cohn 1988,
// Water Resources Research 24(12); Helsel 2012, ch. 6; NADA ros.R): plotting positions per limit,
// the logarithms of the detects regressed on their normal scores, and every censored result imputed
// from the fitted line at its own plotting position. The figures are those of the detects together
// with the imputed values. Limits above the highest detect carry no information on the line and are
// left out, as NADA does.
struct TRegressionOnOrderStatistics {
    double Mean;
    double Sd; // of the n values, n - 1 in the denominator
    double P50;
    double P90;
    double P95;
    int64_t Count;         // detects and imputed values
    int64_t DroppedLimits; // results left out: their limit lies above the highest detect
    bool HighlyCensored;   // more than 80 % of the results censored: the results are tenuous
};

inline constexpr int64_t MinDetectsForRos = 3;

// Needs at least MinDetectsForRos detects, every value and limit above 0 (TCensoredSample::Positive).
std::optional<TRegressionOnOrderStatistics> RegressionOnOrderStatistics(const TCensoredSample& aSample);
