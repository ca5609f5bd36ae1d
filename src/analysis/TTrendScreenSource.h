#pragma once

#include "TTrendScreen.h"

#include <cstdint>
#include <vector>

class TAnalysisDataSource;

// Reads the trend screen's input from the database: every tube with results of substance aStofID whose
// well is in one of aNetworks (every tube when empty), with its well's code, place and networks. A
// value type "V" is a detect; "D", "Q" and "R" are below the stored value, as for the time series.
TScreenInput LoadTrendScreenInput(TAnalysisDataSource& aDB, int64_t aStofID,
                                  const std::vector<int64_t>& aNetworks);
