#pragma once

#include "CensoredTrend.h"

#include <span>
#include <vector>

// Kendall's S of the residuals Value - aSlope * Time, a censored residual staying "<" (the form the
// slope search evaluates), summed over the groups (seasons) of aGroups; O(n log n) per group.
double ResidualS(std::span<const TTrendSeries> aGroups, double aSlope);

// The Akritas-Theil-Sen slope: the slope at which the censored Kendall S of the residuals changes
// sign. Akritas, Murphy and LaValley (1995), J. Am. Stat. Assoc. 90, 170-177; Helsel (2012),
// Statistics for Censored Environmental Data, sec. 12.4. As kendallATS of the R package NADA, the
// search runs between the extreme pairwise slopes (a censored value counting as 0 there) and the slope
// is the midpoint of the lower and upper ends of the interval where S is zero. Each end is found by a
// bisection of its own: NADA's search for the upper end stops at the first slope where S is zero, which
// can leave it short of that end (then its slope is not the Theil-Sen median on uncensored data); where
// S jumps over zero both give the same point. S is summed over the groups, so one group is the plain
// slope and the seasons of a series give the seasonal one. The groups must hold 2 times that differ.
double AkritasTheilSenSlope(std::span<const TTrendSeries> aGroups);
