#pragma once

#include "TTrendScreen.h"

#include <cstdint>
#include <vector>

class TAnalysisDataSource;
class TMeetWaardenCached;

// The trend screen's input from the records the store holds of one substance, selected or not: every
// tube with records whose well is in one of aNetworks or in a network of a chosen group (every tube when
// empty). The database gives only what the records lack: the wells' codes, the tubes' numbers and the
// networks' names and groups. The store keeps the year of a sample, not its day: each result is dated
// the first of January of its year, and a result below its limit is one of type "D", "Q" or "R".
// Raises Exception when the store's selection is not exactly one substance.
TScreenInput LoadTrendScreenInput(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                                  const std::vector<int64_t>& aNetworks);

// The same input with its screen (aResult) as TTrendScreen::Screen gives it, screened while the database
// reads the tubes' numbers and codes: what the window and the command show.
TScreenInput ScreenOfStore(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                           const std::vector<int64_t>& aNetworks, const TTrendScreenOptions& aOptions,
                           TTrendScreenResult& aResult);

// The queries it opens: the tubes' numbers, the wells' codes and the networks.
QString TrendScreenTubesSQL();
QString TrendScreenWellsSQL();
QString TrendScreenNetworksSQL();
