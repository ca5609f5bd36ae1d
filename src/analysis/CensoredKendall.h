#pragma once

#include "CensoredTrend.h"

#include <span>

struct TCensoredKendall {
    double S = 0;
    double VarS = 0;
    // S over the number of pairs, n (n - 1) / 2.
    double Tau = 0;
};

// Kendall's S of value against time where a "< c" result is the interval [0, c): a pair counts only
// where its order is certain, and the variance of S is corrected for ties in time, ties among values
// and the ties that censoring creates. Akritas, Murphy and LaValley (1995), J. Am. Stat. Assoc. 90,
// 170-177, in the form of Helsel (2012), Statistics for Censored Environmental Data, ch. 12, whose
// figures come from the R package NADA (ktau_p in R/ken.R): the same tie-breaking offsets are used
// here so that the published figures are met to their digits. Times are never censored. At least 2
// observations.
TCensoredKendall CensoredKendall(std::span<const TTrendObservation> aSeries);

// The two-sided p of S from the normal approximation with continuity correction,
// 2 (1 - Phi((|S| - 1) / sqrt(VarS))); 1 for S = 0. VarS must be positive.
double KendallP(double aS, double aVarS);
