#pragma once

#include "TTrendScreen.h"

#include "TMeetWaardenCached.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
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

// The records of a store's current entry as a screen reads them: the entry's own columns, which never
// change once it is loaded (only the selection marks do, which the screen does not read), so that another
// thread may read them for as long as the store lives.
struct TScreenRecords {
    int32_t Entry = -1; // the store's SelectionIndex
    std::span<const double> Concentratie;
    std::span<const int64_t> MonsterID;
    std::span<const int32_t> MonsterJaar;
    std::span<const int32_t> Site;
    std::span<const TConcentratieType> ConcentratieType;
    std::span<const TMeetWaardenColumns::TSite> Sites;
    size_t size() const { return Concentratie.size(); }
};
TScreenRecords ScreenRecordsOf(const TMeetWaardenCached& aStore);

// What ScreenOfStore keeps with the store, defined where it is made.
struct TTrendScreenKept {
    struct TNetworkFacts;
    struct TCodes;
    struct TEntryScreen;
};

// All that the first ScreenOfStore of an entry and last year does besides concluding, made apart from the
// store (on a thread of its own, from a snapshot of its records and a connection of that thread) and
// kept with the store afterwards, so that the screen of the window only concludes.
struct TPreparedTrendScreen {
    int32_t Entry = -1;
    int32_t LastYear = 0;
    std::shared_ptr<const TTrendScreenKept::TNetworkFacts> Networks;
    std::shared_ptr<const TTrendScreenKept::TCodes> Codes;
    std::shared_ptr<const TTrendScreenKept::TEntryScreen> Screen;
};
// What a screen of the store's current entry up to aLastYear starts from when the store keeps it already
// (after a preparation or an earlier screen): taken on the store's thread, it shares what the store keeps,
// which does not change. Nothing when the store keeps no such screen, or the selection is not one
// substance.
struct TKeptTrendScreen {
    std::shared_ptr<const TTrendScreenKept::TNetworkFacts> Networks;
    std::shared_ptr<const TTrendScreenKept::TEntryScreen> Entry;
};
std::optional<TKeptTrendScreen> KeptTrendScreen(const TMeetWaardenCached& aStore, int32_t aLastYear);
// ScreenOfStore's screen of a kept screen, on any thread: it reads neither the store nor the database.
// Nothing when it needs the screen of an earlier year (no last year, and the chosen networks' tubes end
// before the latest year of all): ScreenOfStore makes that one.
std::optional<TStoreScreen> ScreenOfKept(const TKeptTrendScreen& aKept, const std::vector<int64_t>& aNetworks,
                                         const TTrendScreenOptions& aOptions);
// Whether the store keeps the screen of its current entry up to aLastYear (as ScreenOfStore asks for it).
bool TrendScreenPrepared(const TMeetWaardenCached& aStore, int32_t aLastYear);
// Made on the calling thread from aRecords and aDB alone; null when aStop was asked to meanwhile.
std::shared_ptr<const TPreparedTrendScreen> PrepareTrendScreen(const TScreenRecords& aRecords,
                                                               TAnalysisDataSource& aDB, int32_t aLastYear,
                                                               const std::stop_token& aStop);
// On the store's thread, while the entry the records came from lives (entries are never dropped).
void KeepPreparedTrendScreen(const TMeetWaardenCached& aStore, const TPreparedTrendScreen& aPrepared);

// The queries it opens: the tubes' numbers, the wells' codes and the networks.
QString TrendScreenTubesSQL();
QString TrendScreenWellsSQL();
QString TrendScreenNetworksSQL();
