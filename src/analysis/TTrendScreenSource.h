#pragma once

#include "TTrendScreen.h"

#include <cstdint>
#include <memory>
#include <vector>

class TAnalysisDataSource;
class TMeetWaardenCached;

// The trend screen's input from the records the store holds of one substance, selected or not: every
// tube with records whose well is in one of aNetworks or in a network of a chosen group (every tube when
// empty). The database gives only what the records lack: the wells' codes, the tubes' numbers and the
// networks' names and groups, read once per store and kept with it (aDB must be the store's database).
// The store keeps the year of a sample, not its day: each result is dated the first of January of its
// year, and a result below its limit is one of type "D", "Q" or "R". Raises Exception when the store's
// selection is not exactly one substance.
TScreenInput LoadTrendScreenInput(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                                  const std::vector<int64_t>& aNetworks);

// A screen of the store: its tubes, shared with what the store keeps and without their results (the rows
// hold their yearly values), and the rows as TTrendScreen::Screen gives them on the input.
struct TStoreScreen {
    std::shared_ptr<const TScreenInput> Input;
    TTrendScreenResult Result;
};

// The screen of LoadTrendScreenInput's input with aOptions: what the window and the command show. What
// each tube's results give (TTrendScreen::ScreenTubes) is kept with the store per entry and last year, so
// that a second screen of the entry, of any networks or reference, only concludes (the correction and the
// verdicts); the first walks the records and screens them while the database reads the codes.
TStoreScreen ScreenOfStore(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                           const std::vector<int64_t>& aNetworks, const TTrendScreenOptions& aOptions);

// The queries it opens: the tubes' numbers, the wells' codes and the networks.
QString TrendScreenTubesSQL();
QString TrendScreenWellsSQL();
QString TrendScreenNetworksSQL();
