#pragma once

#include <span>
#include <vector>

// The p-values adjusted for the false discovery rate by the step-up rule of Benjamini and Hochberg
// (1995), J. R. Stat. Soc. B 57, 289-300: with the m p-values sorted ascending, p(i) becomes
// min over j >= i of m p(j) / j, at most 1; a test is significant at rate q where its adjusted value is
// at most q. The result keeps the order of aP.
std::vector<double> BenjaminiHochberg(std::span<const double> aP);
