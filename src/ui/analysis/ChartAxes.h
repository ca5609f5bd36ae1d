#pragma once

class QValueAxis;

// Gives a linear axis the round range over [aMin, aMax] with its ticks at 1, 2 or 5 times a power of
// ten (NiceAxis).
void SetNiceRange(QValueAxis* aAxis, double aMin, double aMax);
