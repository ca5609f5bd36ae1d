#pragma once

#include <span>

// The median of a distribution known through intervals (aLeft, aRight], a point value being an
// interval of width zero: the nonparametric maximum-likelihood estimate of Turnbull (1976), J. R. Stat.
// Soc. B 38, 290-295, by its self-consistency (EM) iteration on the innermost intervals, as the R
// package NADA computes the intercept of its Akritas-Theil-Sen line (turnbull and EM in R/ken.R and
// R/icmle.R): the right end of the first innermost interval where the survival falls to 0.5 or below.
// At least one interval, each with aLeft <= aRight.
double TurnbullMedian(std::span<const double> aLeft, std::span<const double> aRight);
