#pragma once

#include "CensoredSample.h"

#include <variant>

// The maximum-likelihood fit of a lognormal distribution to left-censored results (Cohen 1959; Helsel
// 2012, ch. 6; NADA cenmle, mle.R, through survreg): detects enter with the density of ln x, results
// "< L" with the probability of ln X below ln L. sdlog is the likelihood estimate itself, without a
// small-sample correction.
struct TLognormalFit {
    double MeanLog;
    double SdLog;
    double Mean; // exp(meanlog + sdlog^2 / 2)
    double P50;
    double P90;
    double P95;
    int Iterations;
};

// Why there is no fit.
enum class TLognormalFailure {
    TooFewDetects, // fewer than two distinct detects: the likelihood has no maximum
    NotConverged,
};

// Every value and limit above 0 (TCensoredSample::Positive).
std::variant<TLognormalFit, TLognormalFailure> CensoredLognormalMle(const TCensoredSample& aSample);
