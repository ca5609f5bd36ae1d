#pragma once

#include "DateTimeUtils.h"

#include <QString>

#include <cstdint>

class TDACDatabase;

// The wells reported on (location type 0, in at least one network) with WATCOM 1 for the wells in a
// network of the water companies.
QString ReportWellsSQL();
// The tubes of the wells of the reported type with their depths and land use (META null without a
// land-use record).
QString ReportTubesSQL();
// The join and conditions of the values of aStofID in the qualifying samples of the period.
QString ReportValuesWhere(TDACDatabase& aDB, int64_t aStofID, TDateTime aDateBegin, TDateTime aDateEind);
