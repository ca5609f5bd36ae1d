#pragma once

#include "CensoredLognormalMle.h"
#include "ClopperPearson.h"
#include "KaplanMeier.h"
#include "MissingValues.h"
#include "RegressionOnOrderStatistics.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class TMeetWaardenCached;

// Where the selection stands against the reference value.
struct TCensoredExceedance {
    double Reference = 0.0;
    // The share of results above the reference. A result "< L" with L above the reference cannot be
    // placed, so the share lies between these two: the lower bound counts none of those results above,
    // the upper all of them. Without such results both equal the Kaplan–Meier estimate 1 - F(reference).
    double ShareLower = 0.0;
    double ShareUpper = 0.0;
    // Distinct wells (tubes) with a detect above the reference, of all selected wells (tubes), with the
    // one-sided 95 % Clopper–Pearson bounds when there is at least one.
    int64_t Wells = 0;
    int64_t WellsAbove = 0;
    std::optional<TProportionBounds> WellBounds;
    int64_t Tubes = 0;
    int64_t TubesAbove = 0;
    std::optional<TProportionBounds> TubeBounds;
    // Results "< L" with L at or above the reference: not assessable against it.
    int64_t NotAssessable = 0;
    // Results whose limit lies above 30 % of the reference: a limit of quantification at most 30 % of
    // the quality standard is the minimum performance criterion of Directive 2009/90/EC, art. 4(1).
    int64_t LimitsAbovePerformance = 0;
};

// Every figure of the statistics of left-censored results: types V are detects at their value, types D,
// Q and R results below their stored limit.
struct TCensoredStatistics {
    int64_t Records = 0;
    int64_t Detects = 0;
    std::array<int64_t, 3> CensoredByType{}; // D, Q, R
    // Detects or limits at or below 0: left out of the lognormal methods.
    int64_t NonPositive = 0;
    int64_t DistinctLimits = 0;
    double LowestLimit = MissingDouble;
    double HighestLimit = MissingDouble;
    // The distinct limits, ascending, with their counts.
    std::vector<TCensoredLevel> LimitLevels;

    TKaplanMeier KaplanMeier;
    // nullopt: fewer than MinDetectsForRos detects above 0.
    std::optional<TRegressionOnOrderStatistics> Ros;
    std::variant<TLognormalFit, TLognormalFailure> Lognormal = TLognormalFailure::TooFewDetects;
    // nullopt when the reference is not above 0.
    std::optional<TCensoredExceedance> Exceedance;

    int64_t Censored() const { return CensoredByType[0] + CensoredByType[1] + CensoredByType[2]; }
};

// The figures of the selected records of the store, the records the descriptive statistics count.
TCensoredStatistics CensoredStatistics(const TMeetWaardenCached& aSelection, double aReference);

// The figures of results without wells (the wells' shares stay 0); aLimits are the results "< limit".
TCensoredStatistics CensoredStatisticsOfValues(const std::vector<double>& aDetects,
                                               const std::vector<double>& aLimits, double aReference);
