#pragma once

#include "XY_RD_Points.h"

#include <cstdint>

class TDACDatabase;

// The locations of every well of type aPutType (0 a well, 1 a spring; a well without a type counts as
// a well), in the order the database hands them out, with the well's ID. Wells without coordinates are
// left out, as a point at the missing-value sentinel would stretch the map far beyond the country.
// Reads in the caller's transaction when one is open. aPutTypeCount receives the number of wells of
// the type, with or without coordinates.
TXY_RD_Points QueryMeetlocaties(TDACDatabase& aDB, int32_t aPutType, int32_t& aPutTypeCount);
