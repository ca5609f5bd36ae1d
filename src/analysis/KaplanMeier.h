#pragma once

#include "CensoredSample.h"

#include <optional>
#include <vector>

// The Kaplan–Meier estimate of the distribution function of left-censored results: the product-limit
// estimator (Kaplan and Meier 1958) on the data flipped to right-censored form, as Helsel (2012,
// Statistics for Censored Environmental Data, ch. 6) and the R package NADA (cenfit, km.R) apply it.
// A result "< L" is known to lie below every detect at or above L, so it stays in the risk set of those
// detects (a censored value tied with a detect counts as lying below it).
struct TKaplanMeier {
    struct TStep {
        double Value; // a distinct detect, ascending
        double F;     // the estimated P(X <= Value)
    };
    std::vector<TStep> Steps;
    // P(X < lowest detect): the probability the estimate cannot place, below the lowest detect. 1 when
    // there is no detect.
    double FBelowLowest = 1.0;

    // Only with at least MinDetectsForMoments detects.
    struct TMoments {
        // The mass below the lowest detect is put on that detect, so the mean is biased slightly high.
        double Mean;
        double Sd;
        // The standard error of the mean from the Kaplan–Meier (Greenwood-type) variance of the mean,
        // times sqrt(m / (m - 1)) with m detects (NADA .mean.cenfit; EnvStats enparCensored).
        double Se;
        // The two-sided 95 % Student-t interval, n - 1 degrees of freedom with n results.
        double TLower;
        double TUpper;
    };
    std::optional<TMoments> Moments;
};

inline constexpr int64_t MinDetectsForMoments = 3;

TKaplanMeier KaplanMeier(const TCensoredSample& aSample);

// A percentile of the Kaplan–Meier estimate: the smallest detect whose estimated distribution function
// reaches p; when p lies below the jump at the lowest detect, "< that detect" (Below).
struct TCensoredPercentile {
    double Value;
    bool Below = false;
};
// aP in (0, 1); the estimate must hold a detect.
TCensoredPercentile KaplanMeierPercentile(const TKaplanMeier& aKM, double aP);
