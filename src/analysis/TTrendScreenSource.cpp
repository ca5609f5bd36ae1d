#include "TTrendScreenSource.h"

#include "AnalysisTexts.h"
#include "Exception.h"
#include "MissingValues.h"
#include "ParallelChunks.h"
#include "TAnalysisDataSource.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

// What the screen reads of the database beside the records: the networks' names and groups, and the
// tubes' numbers and the wells' codes. They do not change while the database is open, so each is read
// once per store (the store lives as long as its connection) and kept with it.
struct TTrendScreenKept::TNetworkFacts {
    std::map<int64_t, QString> Names;
    std::map<int64_t, int64_t> Parents;
};
// Two plain reads cost less than their join.
struct TTrendScreenKept::TCodes {
    std::unordered_map<int64_t, int32_t> BuisNrs;
    std::unordered_map<int64_t, QString> PutCodes;
};
// What each tube of an entry's records gives up to a last year, for every network: the tubes by well and
// tube (without their results, which the rows have made into yearly values) and ScreenTubes' rows.
struct TTrendScreenKept::TEntryScreen {
    TScreenInput Input;
    TTrendScreenResult Rows;
};

namespace {

using TNetworkFacts = TTrendScreenKept::TNetworkFacts;
using TCodes = TTrendScreenKept::TCodes;
using TEntryScreen = TTrendScreenKept::TEntryScreen;

const QString cNetworksKey = QStringLiteral("TrendScreen.Networks");
const QString cCodesKey = QStringLiteral("TrendScreen.Codes");

std::shared_ptr<const TNetworkFacts> ReadNetworks(TAnalysisDataSource& aDB) {
    auto facts = std::make_shared<TNetworkFacts>();
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(TrendScreenNetworksSQL());
    while (rows->Next()) {
        facts->Names[rows->AsInt64(0)] = rows->IsNull(1) ? QString() : rows->AsString(1).trimmed();
        if (!rows->IsNull(2))
            facts->Parents[rows->AsInt64(0)] = rows->AsInt64(2);
    }
    return facts;
}

std::shared_ptr<const TNetworkFacts> Networks(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB) {
    if (auto kept = std::static_pointer_cast<const TNetworkFacts>(aStore.Kept(cNetworksKey)))
        return kept;
    auto facts = ReadNetworks(aDB);
    aStore.Keep(cNetworksKey, facts);
    return facts;
}

std::shared_ptr<const TCodes> KeptCodes(const TMeetWaardenCached& aStore) {
    return std::static_pointer_cast<const TCodes>(aStore.Kept(cCodesKey));
}

std::shared_ptr<const TCodes> ReadCodes(TAnalysisDataSource& aDB, const std::stop_token& aStop = {}) {
    auto codes = std::make_shared<TCodes>();
    std::unique_ptr<TAnalysisRowSource> rows = aDB.OpenQuery(TrendScreenTubesSQL());
    while (!aStop.stop_requested() && rows->Next())
        if (!rows->IsNull(1))
            codes->BuisNrs[rows->AsInt64(0)] = static_cast<int32_t>(rows->AsInt64(1));
    rows = aDB.OpenQuery(TrendScreenWellsSQL());
    while (!aStop.stop_requested() && rows->Next())
        if (!rows->IsNull(1))
            codes->PutCodes[rows->AsInt64(0)] = rows->AsString(1).trimmed();
    return codes;
}

std::shared_ptr<const TCodes> Codes(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB) {
    if (auto kept = KeptCodes(aStore))
        return kept;
    auto codes = ReadCodes(aDB);
    aStore.Keep(cCodesKey, codes);
    return codes;
}

TScreenInput InputOf(const TNetworkFacts& aNetworks, const std::vector<int64_t>& aChosen) {
    TScreenInput input;
    input.NetworkNames = aNetworks.Names;
    input.NetworkParents = aNetworks.Parents;
    input.ChosenNetworks = aChosen;
    return input;
}

std::vector<int64_t> SortedNetworks(const TMeetnetIDs& aNetworks) {
    std::vector<int64_t> networks = aNetworks.GetArray();
    std::sort(networks.begin(), networks.end());
    return networks;
}

// Whether a well of aNetworks (sorted) is in a chosen network or in a network of a chosen group.
bool WellChosen(const TScreenInput& aInput, const std::set<int64_t>& aChosen,
                const std::vector<int64_t>& aNetworks) {
    if (aChosen.empty())
        return true;
    for (int64_t id : TTrendScreen::WithGroups(aInput.NetworkParents, aNetworks))
        if (aChosen.contains(id))
            return true;
    return false;
}

// The results by year, each with its sample.
void SortByYear(TScreenTube& aTube) {
    const auto byDate = [&](size_t a, size_t b) { return aTube.Results[a].Date < aTube.Results[b].Date; };
    std::vector<size_t> order(aTube.Results.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (std::is_sorted(order.begin(), order.end(), byDate))
        return;
    std::stable_sort(order.begin(), order.end(), byDate);
    std::vector<TTubeResult> results;
    std::vector<int64_t> samples;
    results.reserve(order.size());
    samples.reserve(order.size());
    for (size_t i : order) {
        results.push_back(aTube.Results[i]);
        samples.push_back(aTube.Samples[i]);
    }
    aTube.Results = std::move(results);
    aTube.Samples = std::move(samples);
}

// The tubes of the records in the chosen networks, each with its results by year, from the entry's
// columns: the records of one site share their well, tube and networks, which are looked at once per site.
// Stops (with what it has) when aStop is asked to.
void CollectTubes(const TScreenRecords& columns, TScreenInput& aInput, const std::stop_token& aStop = {}) {
    const std::set<int64_t> chosen(aInput.ChosenNetworks.begin(), aInput.ChosenNetworks.end());
    std::unordered_map<int64_t, size_t> tubeOfBuis;
    std::map<std::vector<int64_t>, int32_t> lists;
    // Whether a well is chosen, decided at its first record.
    std::unordered_map<int64_t, bool> wellChosen;
    std::vector<TScreenTube>& tubes = aInput.Tubes;
    constexpr int64_t cUnseen = -2, cLeftOut = -1;
    std::vector<int64_t> tubeOfSite(columns.Sites.size(), cUnseen);
    constexpr size_t cStopEvery = 65536;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i % cStopEvery == 0 && aStop.stop_requested())
            return;
        const auto siteNr = static_cast<size_t>(columns.Site[i]);
        int64_t& tubeNr = tubeOfSite[siteNr];
        if (tubeNr == cUnseen) {
            const TMeetWaardenColumns::TSite& site = columns.Sites[siteNr];
            tubeNr = cLeftOut;
            if (site.BuisID != MissingInt64) {
                const auto [well, firstOfWell] = wellChosen.try_emplace(site.PutID, true);
                if (firstOfWell)
                    well->second = WellChosen(aInput, chosen, SortedNetworks(site.MeetnetIDs));
                if (well->second) {
                    const auto [found, added] = tubeOfBuis.try_emplace(site.BuisID, tubes.size());
                    if (added) {
                        TScreenTube& fresh = tubes.emplace_back();
                        fresh.PutID = site.PutID;
                        fresh.BuisID = site.BuisID;
                        fresh.PutCode = QString::number(site.PutID);
                        fresh.X = site.X_RD == MissingInteger ? 0 : site.X_RD;
                        fresh.Y = site.Y_RD == MissingInteger ? 0 : site.Y_RD;
                        fresh.FilterDiepteBovenM = site.FilterDiepteBovenM;
                        fresh.FilterDiepteOnderM = site.FilterDiepteOnderM;
                        fresh.Networks = SortedNetworks(site.MeetnetIDs);
                        fresh.NetworksList =
                            lists.try_emplace(fresh.Networks, static_cast<int32_t>(lists.size()))
                                .first->second;
                    }
                    tubeNr = static_cast<int64_t>(found->second);
                }
            }
        }
        if (tubeNr < 0)
            continue;
        TScreenTube& tube = tubes[static_cast<size_t>(tubeNr)];
        const TConcentratieType type = columns.ConcentratieType[i];
        if (type == TConcentratieType::ctUnknown || IsMissingDouble(columns.Concentratie[i]))
            continue;
        if (columns.MonsterJaar[i] == MissingInteger) {
            ++tube.Undated;
            continue;
        }
        tube.Results.push_back({QDate(columns.MonsterJaar[i], 1, 1), columns.Concentratie[i],
                                type != TConcentratieType::ctMeasured_V});
        tube.Samples.push_back(columns.MonsterID[i]);
    }
    for (TScreenTube& each : tubes)
        SortByYear(each);
}

// The tubes' numbers and codes; then the tubes by well and tube, and aRows (when given, row k of tube k)
// moved with their tubes.
void Arrange(TScreenInput& aInput, const TCodes& aCodes, std::vector<TScreenRow>* aRows) {
    for (TScreenTube& tube : aInput.Tubes) {
        if (const auto nr = aCodes.BuisNrs.find(tube.BuisID); nr != aCodes.BuisNrs.end())
            tube.BuisNr = nr->second;
        if (const auto code = aCodes.PutCodes.find(tube.PutID);
            code != aCodes.PutCodes.end() && !code->second.isEmpty())
            tube.PutCode = code->second;
    }
    std::vector<size_t> order(aInput.Tubes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const TScreenTube& x = aInput.Tubes[a];
        const TScreenTube& y = aInput.Tubes[b];
        return x.PutID != y.PutID ? x.PutID < y.PutID : x.BuisNr < y.BuisNr;
    });
    if (std::is_sorted(order.begin(), order.end()))
        return; // in order already
    std::vector<TScreenTube> tubes;
    tubes.reserve(order.size());
    for (size_t i : order)
        tubes.push_back(std::move(aInput.Tubes[i]));
    aInput.Tubes = std::move(tubes);
    if (aRows) {
        std::vector<TScreenRow> rows;
        rows.reserve(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            rows.push_back(std::move((*aRows)[order[k]]));
            rows.back().Tube = k;
        }
        *aRows = std::move(rows);
    }
}

void CheckOneSubstance(const TMeetWaardenCached& aStore) {
    if (aStore.GetStofSelectionID().size() != 1)
        throw Exception(AnalysisText({TTrendScreen::ClassName, "OneSubstance"}));
}

const QString cEntryScreenKeys = QStringLiteral("TrendScreen.Entry");

QString EntryScreenKey(int32_t aEntry, int32_t aLastYear) {
    return cEntryScreenKeys + QStringLiteral("%1.Year%2").arg(aEntry).arg(aLastYear);
}

// The entry screen of aRecords up to aLastYear (0: the latest year of any result), with aCodes, which are
// read through aDB when null (while the records are walked and screened, unless this thread keeps to one
// chunk). Null when aStop was asked to.
std::shared_ptr<TEntryScreen> MakeEntryScreen(const TScreenRecords& aRecords, const TNetworkFacts& aNetworks,
                                              std::shared_ptr<const TCodes>& aCodes, TAnalysisDataSource& aDB,
                                              int32_t aLastYear, const std::stop_token& aStop) {
    auto screen = std::make_shared<TEntryScreen>();
    screen->Input = InputOf(aNetworks, {});
    const auto walk = [&] {
        CollectTubes(aRecords, screen->Input, aStop);
        screen->Rows = TTrendScreen::ScreenTubes(screen->Input, aLastYear, aStop);
    };
    if (aCodes || aRecords.size() == 0) {
        walk();
    } else if (TOneChunkHere::Active()) {
        aCodes = ReadCodes(aDB, aStop);
        walk();
    } else {
        SideBySide(walk, [&] { aCodes = ReadCodes(aDB, aStop); });
    }
    if (aStop.stop_requested())
        return nullptr;
    Arrange(screen->Input, aCodes ? *aCodes : TCodes(), &screen->Rows.Rows);
    for (TScreenTube& tube : screen->Input.Tubes) {
        tube.Results = {};
        tube.Samples = {};
    }
    return screen;
}

void KeepEntryScreen(const TMeetWaardenCached& aStore, int32_t aEntry, int32_t aLastYear,
                     const std::shared_ptr<const TEntryScreen>& aScreen,
                     const std::shared_ptr<const TCodes>& aCodes) {
    if (aCodes && !KeptCodes(aStore))
        aStore.Keep(cCodesKey, aCodes);
    // One screen is kept, the latest: each holds tens of megabytes on a large substance.
    aStore.Forget(cEntryScreenKeys);
    aStore.Keep(EntryScreenKey(aEntry, aLastYear), aScreen);
    // Under the year it stands for too, so that asking for that year by its number finds it.
    if (aLastYear == 0 && aScreen->Rows.LastYear != 0)
        aStore.Keep(EntryScreenKey(aEntry, aScreen->Rows.LastYear), aScreen);
}

// The entry screen up to aLastYear, kept with the store: made once per entry and year.
std::shared_ptr<const TEntryScreen> EntryScreen(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                                                const std::shared_ptr<const TNetworkFacts>& aNetworks,
                                                int32_t aLastYear) {
    const int32_t entry = aStore.SelectionIndex();
    if (auto kept =
            std::static_pointer_cast<const TEntryScreen>(aStore.Kept(EntryScreenKey(entry, aLastYear))))
        return kept;
    std::shared_ptr<const TCodes> codes = KeptCodes(aStore);
    std::shared_ptr<const TEntryScreen> screen =
        MakeEntryScreen(ScreenRecordsOf(aStore), *aNetworks, codes, aDB, aLastYear, {});
    KeepEntryScreen(aStore, entry, aLastYear, screen, codes);
    return screen;
}

// The latest year of any result of the chosen tubes: the last of a tube's yearly values, which the entry
// screen of the latest year of all leaves whole.
int32_t LatestYear(const TTrendScreenResult& aRows, const std::vector<size_t>& aChosen) {
    int32_t latest = 0;
    for (size_t k : aChosen)
        if (!aRows.Rows[k].Years.empty())
            latest = std::max(latest, aRows.Rows[k].Years.back().Year);
    return latest;
}

} // namespace

QString TrendScreenTubesSQL() {
    return QStringLiteral("SELECT BUISID, BUISNR FROM BUIS");
}

QString TrendScreenWellsSQL() {
    return QStringLiteral("SELECT PUTID, CODE FROM PUT");
}

QString TrendScreenNetworksSQL() {
    return QStringLiteral("SELECT MEETNETID, NAAM, HOORTBIJID FROM MEETNET");
}

TScreenInput LoadTrendScreenInput(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                                  const std::vector<int64_t>& aNetworks) {
    CheckOneSubstance(aStore);
    TScreenInput input = InputOf(*Networks(aStore, aDB), aNetworks);
    CollectTubes(ScreenRecordsOf(aStore), input);
    Arrange(input, aStore.Count() > 0 ? *Codes(aStore, aDB) : TCodes(), nullptr);
    return input;
}

// The tubes of the entry screen whose wells are in aNetworks or in a network of a chosen group.
std::vector<size_t> ChosenTubes(const TScreenInput& aAll, const std::vector<int64_t>& aNetworks) {
    const std::set<int64_t> wanted(aNetworks.begin(), aNetworks.end());
    std::unordered_map<int64_t, bool> wellChosen;
    std::vector<size_t> chosen;
    for (size_t k = 0; k < aAll.Tubes.size(); ++k) {
        const TScreenTube& tube = aAll.Tubes[k];
        const auto [well, first] = wellChosen.try_emplace(tube.PutID, true);
        if (first)
            well->second = WellChosen(aAll, wanted, tube.Networks);
        if (well->second)
            chosen.push_back(k);
    }
    return chosen;
}

namespace {

// The screen of aEntry's tubes in aNetworks (every tube when empty), or nothing when the screen of those
// networks asks for the entry screen of another year (no last year, and the chosen tubes' latest year lies
// before the latest of all).
std::optional<TStoreScreen> ScreenOfEntry(const TNetworkFacts& aNetworkFacts,
                                          const std::shared_ptr<const TEntryScreen>& aEntry,
                                          const std::vector<int64_t>& aNetworks,
                                          const TTrendScreenOptions& aOptions) {
    TStoreScreen screen;
    screen.Result.LastYear = aEntry->Rows.LastYear;
    if (aNetworks.empty()) {
        // Every tube: the entry screen's tubes themselves.
        screen.Input = std::shared_ptr<const TScreenInput>(aEntry, &aEntry->Input);
        screen.Result.Rows = aEntry->Rows.Rows;
    } else {
        const std::vector<size_t> chosen = ChosenTubes(aEntry->Input, aNetworks);
        if (aOptions.LastYear == 0) {
            // The latest year of the chosen tubes, which can lie before the latest of all. The entry
            // screens of every year hold the same tubes in the same order.
            screen.Result.LastYear = LatestYear(aEntry->Rows, chosen);
            if (screen.Result.LastYear != 0 && screen.Result.LastYear != aEntry->Rows.LastYear)
                return std::nullopt;
        }
        auto input = std::make_shared<TScreenInput>(InputOf(aNetworkFacts, aNetworks));
        input->Tubes.reserve(chosen.size());
        screen.Result.Rows.reserve(chosen.size());
        for (size_t k : chosen) {
            input->Tubes.push_back(aEntry->Input.Tubes[k]);
            screen.Result.Rows.push_back(aEntry->Rows.Rows[k]);
            screen.Result.Rows.back().Tube = input->Tubes.size() - 1;
        }
        screen.Input = std::move(input);
    }
    TTrendScreen::Conclude(screen.Result, aOptions.Reference);
    return screen;
}

} // namespace

TStoreScreen ScreenOfStore(const TMeetWaardenCached& aStore, TAnalysisDataSource& aDB,
                           const std::vector<int64_t>& aNetworks, const TTrendScreenOptions& aOptions) {
    CheckOneSubstance(aStore);
    const std::shared_ptr<const TNetworkFacts> networks = Networks(aStore, aDB);
    const std::shared_ptr<const TEntryScreen> entry = EntryScreen(aStore, aDB, networks, aOptions.LastYear);
    if (std::optional<TStoreScreen> screen = ScreenOfEntry(*networks, entry, aNetworks, aOptions))
        return std::move(*screen);
    // The chosen tubes end earlier: their screen is that of their own latest year.
    TTrendScreenOptions latest = aOptions;
    latest.LastYear = LatestYear(entry->Rows, ChosenTubes(entry->Input, aNetworks));
    return *ScreenOfEntry(*networks, EntryScreen(aStore, aDB, networks, latest.LastYear), aNetworks, latest);
}

std::optional<TKeptTrendScreen> KeptTrendScreen(const TMeetWaardenCached& aStore, int32_t aLastYear) {
    if (aStore.GetStofSelectionID().size() != 1)
        return std::nullopt;
    TKeptTrendScreen kept;
    kept.Networks = std::static_pointer_cast<const TNetworkFacts>(aStore.Kept(cNetworksKey));
    kept.Entry = std::static_pointer_cast<const TEntryScreen>(
        aStore.Kept(EntryScreenKey(aStore.SelectionIndex(), aLastYear)));
    if (!kept.Networks || !kept.Entry)
        return std::nullopt;
    return kept;
}

std::optional<TStoreScreen> ScreenOfKept(const TKeptTrendScreen& aKept, const std::vector<int64_t>& aNetworks,
                                         const TTrendScreenOptions& aOptions) {
    return ScreenOfEntry(*aKept.Networks, aKept.Entry, aNetworks, aOptions);
}

TScreenRecords ScreenRecordsOf(const TMeetWaardenCached& aStore) {
    TScreenRecords records;
    records.Entry = aStore.SelectionIndex();
    if (aStore.SelectionIndex() < 0)
        return records;
    const TMeetWaardenColumns& columns = aStore.Columns();
    records.Concentratie = columns.Concentratie;
    records.MonsterID = columns.MonsterID;
    records.MonsterJaar = columns.MonsterJaar;
    records.Site = columns.Site;
    records.ConcentratieType = columns.ConcentratieType;
    records.Sites = columns.Sites;
    return records;
}

bool TrendScreenPrepared(const TMeetWaardenCached& aStore, int32_t aLastYear) {
    return aStore.Kept(EntryScreenKey(aStore.SelectionIndex(), aLastYear)) != nullptr;
}

std::shared_ptr<const TPreparedTrendScreen> PrepareTrendScreen(const TScreenRecords& aRecords,
                                                               TAnalysisDataSource& aDB, int32_t aLastYear,
                                                               const std::stop_token& aStop) {
    auto prepared = std::make_shared<TPreparedTrendScreen>();
    prepared->Entry = aRecords.Entry;
    prepared->LastYear = aLastYear;
    prepared->Networks = ReadNetworks(aDB);
    prepared->Screen = MakeEntryScreen(aRecords, *prepared->Networks, prepared->Codes, aDB, aLastYear, aStop);
    return prepared->Screen ? prepared : nullptr;
}

void KeepPreparedTrendScreen(const TMeetWaardenCached& aStore, const TPreparedTrendScreen& aPrepared) {
    if (!aStore.Kept(cNetworksKey))
        aStore.Keep(cNetworksKey, aPrepared.Networks);
    KeepEntryScreen(aStore, aPrepared.Entry, aPrepared.LastYear, aPrepared.Screen, aPrepared.Codes);
}
