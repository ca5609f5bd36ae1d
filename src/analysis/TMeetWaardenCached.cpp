/*
 * Keeps measurement records in memory per set of selected substances, marks those that meet the
 * period, depth, network and location type criteria, and derives counts, extremes, percentiles,
 * frequency curves and a CSV export from the marks. Callers set the criteria first and then call
 * ApplySelection, which loads and merges the records when that substance set is not cached yet,
 * turns them into columns and marks them; until then the statistics raise an error. Changed
 * criteria reach the marks only through another ApplySelection. Many const methods fill shared
 * caches and scratch buffers (FSelected, FExtremes, FHits, FValuesBuffer, FMarksBuffer), so one
 * object must not serve two threads at once.
 */
#include "TMeetWaardenCached.h"

#include "AnalysisTexts.h"
#include "Exception.h"
#include "Format.h"
#include "SelectionMarks.h"
#include "SortDoubles.h"
#include "SpecialStrUtils.h"
#include "TAggregator.h"
#include "TAnalysisDataSource.h"
#include "TFileWriter.h"
#include "TFreqPercentile.h"
#include "TMeetWaarden.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

using enum TConcentratieType;

// Takes the name of the public operation, so that the error names what the caller asked for and
// not the helper that noticed the absent selection.
[[noreturn]] void RaiseNotQueryOpened(const char* aMethod) {
    throw Exception(AnalysisError(TMeetWaardenCached::ClassName, aMethod,
                                  {TMeetWaardenCached::ClassName, "NotQueryOpened"}));
}

// Two limits give the larger limit with the weaker code (R over Q over D); a measured value beats a
// limit; two measured values add up.
void Combine(TMeetWaarde& aFound, const TMeetWaarde& aLoaded) {
    // Changes only the value and the type of aFound; well, tube, year and the other fields stay
    // those of the record that was there first.
    const TConcentratieType n = aLoaded.ConcentratieType;
    const double e = aFound.Concentratie;
    const double v = aLoaded.Concentratie;
    auto raiseLoadedUnknown = [] {
        RaiseInternalError(QStringLiteral("7C0A8648-1552-4412-AFDE-B856DC3D183A"));
    };
    switch (aFound.ConcentratieType) {
    case ctBelowDetection_D:
    case ctBelowquantification_Q:
    case ctBelowReporting_R: {
        if (n == ctUnknown)
            raiseLoadedUnknown();
        // The measured value replaces the limit even when it is the smaller one: D 0.5 followed by
        // V 0.2 gives V 0.2.
        if (n == ctMeasured_V) {
            aFound.Concentratie = v;
            aFound.ConcentratieType = ctMeasured_V;
            return;
        }
        // Value and code are chosen apart from each other, so they can come from different
        // records: D 0.1 combined with R 0.05 gives R 0.1.
        aFound.Concentratie = std::max(e, v);
        // Relies on the numeric order of TConcentratieType; reordering the enumeration would
        // change which code wins here.
        aFound.ConcentratieType = std::max(aFound.ConcentratieType, n); // D < Q < R in the enumeration
        return;
    }
    case ctMeasured_V:
        if (n == ctUnknown)
            raiseLoadedUnknown();
        if (n == ctMeasured_V)
            aFound.Concentratie = e + v;
        // A limit loaded on top of a measured value adds nothing: V 0.3 followed by Q 0.1 stays V
        // 0.3.
        return;
    // Reached when the record already held has no known type, which would leave no rule for
    // combining it.
    default:
        RaiseInternalError(QStringLiteral("25F8464E-90AD-4EAB-B852-2DF9E78295DF"));
    }
}

} // namespace

// The data source is borrowed: it has to outlive this object, because later loads, substance names
// and the network groups are read through it.
TMeetWaardenCached::TMeetWaardenCached(TAnalysisDataSource* aDB) : FDBNotOwned(aDB) {
    Assert(aDB != nullptr, Format("%s.%s : %s", {ClassName, "Create", "aDB not assigned"}));
    Assert(aDB->Connected(), Format("%s.%s : %s", {ClassName, "Create", "aDB not connected"}));
    ClearSelections();
}

// Drops the criteria but not FEntries, so choosing an earlier substance set again needs no new
// query. With FSelectionIndex at -1 the statistics raise an error until the next ApplySelection,
// and the missing location type forces a call of SetPutTypeSelection before that.
void TMeetWaardenCached::ClearSelections() {
    FStofSelectionID.Clear();
    FSelectionIndex = -1;
    FSelected.Valid = false;
    FExtremes.reset();
    FPeriodeSelectionSet = false;
    FFilterDiepteSelectionSet = false;
    FMeetnetIDSelectionSet = false;
    FPutTypeSelection = MissingInteger;
}

// Ignoring a repeated ID matters twice: Merge would otherwise add the measured values of a
// substance to themselves, and SelectionFStofIDsLoadedIdx compares the sets by their size first.
void TMeetWaardenCached::AddSelectionStof(int64_t aStofID) {
    if (FStofSelectionID.IndexOf(aStofID) < 0)
        FStofSelectionID.Add(aStofID);
}

// The arguments are years, whatever their names say: MarkSelected passes them on to be compared
// with MonsterJaar. Equal values are accepted and select a single year. On an invalid period the
// earlier one stays in force.
void TMeetWaardenCached::SetSelectionPeriode(int32_t aBeginDate, int32_t aEndDate) {
    if (aEndDate < aBeginDate)
        throw Exception(AnalysisError(ClassName, "SetSelectionPeriode",
                                      {ClassName, "SetSelectionPeriode", "PeriodInvalid"}));
    FBeginJaarSelection = aBeginDate;
    FEindJaarSelection = aEndDate;
    FPeriodeSelectionSet = true;
}

// Type 1 drops a depth range set earlier, because MarkSelected refuses that combination. The type
// itself is not checked here; a value other than 0 or 1 raises an error in MarkSelected.
void TMeetWaardenCached::SetPutTypeSelection(int32_t aPutType) {
    FPutTypeSelection = aPutType;
    if (aPutType == 1)
        FFilterDiepteSelectionSet = false;
}

// Needs SetPutTypeSelection(0) to have been called before. The fields are written after all checks
// have passed, so a refused range leaves the earlier one as it was.
void TMeetWaardenCached::SetSelectionFilterDiepte(double aDepthBegin, double aDepthEnd) {
    Assert(FPutTypeSelection == 0,
           Format("%s.%s : %s", {ClassName, "SetSelectionFilterDiepte", "depth range only for type PUT"}));
    auto text = [](const char* aID) { return AnalysisText({ClassName, "SetSelectionFilterDiepte", aID}); };
    if (aDepthBegin < 0)
        throw Exception(Format("%s.%s : %s (%g).",
                               {ClassName, "SetSelectionFilterDiepte", text("DepthInvalid1"), aDepthBegin}));
    if (aDepthEnd < 0)
        throw Exception(Format("%s.%s : %s (%g).",
                               {ClassName, "SetSelectionFilterDiepte", text("DepthInvalid2"), aDepthEnd}));
    if (aDepthBegin > aDepthEnd)
        throw Exception(Format("%s.%s : %s (%g, %g).", {ClassName, "SetSelectionFilterDiepte",
                                                        text("DepthInvalid3"), aDepthBegin, aDepthEnd}));
    FFilterDiepteBeginSelection = aDepthBegin;
    FFilterDiepteEndSelection = aDepthEnd;
    FFilterDiepteSelectionSet = true;
}

// Copies the IDs, so the caller's list may change or go away afterwards. An empty list still
// switches the criterion on, and then no site passes it in MarkSelected.
void TMeetWaardenCached::SetSelectionMeetnetID(const TInt64List* aMeetnetIDList,
                                               const QString& aMeetnetIDSelection) {
    Assert(aMeetnetIDList != nullptr,
           Format("%s.%s : %s", {ClassName, "SetSelectionMeetnetID", "aMeetnetIDList not assigned"}));
    FMeetnetIDSelection.Clear();
    for (int32_t i = 0; i < aMeetnetIDList->Count(); ++i)
        FMeetnetIDSelection.Add(aMeetnetIDList->Items(i));
    FMeetnetIDSelectionAsString = aMeetnetIDSelection;
    FMeetnetIDSelectionSet = true;
}

// Finds the cache entry for the selected substances in whatever order they were chosen. Neither
// list holds duplicates, so equal size plus inclusion means equal sets: a selection of 7 and 3
// finds an entry loaded as 3 and 7, but not one with only 3. Returns -1 when there is none.
int32_t TMeetWaardenCached::SelectionFStofIDsLoadedIdx() const {
    Assert(FStofSelectionID.Count() > 0,
           Format("%s.%s : %s", {ClassName, "SelectionFStofIDsLoadedIdx", "no substance selected"}));
    const std::vector<int64_t> selection = FStofSelectionID.GetArray();
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const std::vector<int64_t>& loaded = FEntries[i].StofIDs;
        if (loaded.size() != selection.size())
            continue;
        const bool all = std::all_of(selection.begin(), selection.end(), [&](int64_t aID) {
            return std::find(loaded.begin(), loaded.end(), aID) != loaded.end();
        });
        if (all)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// With aAllowAllPutten the ID AllPuttenStofID leaves the loader without a substance, which makes
// it return one record per well. ApplySelection allows this for the first substance only; Merge
// passes false, so there the ID is handled as an ordinary substance.
TMeetWaardenCached::TLoadingEntry TMeetWaardenCached::LoadEntry(int64_t aStofID, bool aAllowAllPutten) const {
    TMeetWaarden loader(FDBNotOwned);
    if (!(aAllowAllPutten && aStofID == AllPuttenStofID))
        loader.SetStofSelection(aStofID);
    loader.Query();
    TLoadedMeetWaarden loaded = loader.TakeRecords();
    TLoadingEntry entry;
    entry.StofIDs.push_back(aStofID);
    entry.Records = std::move(loaded.Records);
    // The records hold only pointers into the blocks of this table, so the entry has to keep the
    // table as long as it keeps the records.
    entry.MeetnetTables.push_back(std::move(loaded.MeetnetIDs));
    return entry;
}

// Loads one more substance and folds it into aEntry by sample. A sample already present is
// combined into its first record, a new one is appended; two loaded records of the same new sample
// are also combined, as the first of them enters the map at once.
void TMeetWaardenCached::Merge(TLoadingEntry& aEntry, int64_t aStofID) const {
    TLoadingEntry loaded = LoadEntry(aStofID, false);
    // The first record of each sample, as a search from the start of the entry would find it.
    std::unordered_map<int64_t, size_t> firstOfMonster;
    firstOfMonster.reserve(aEntry.Records.size() + loaded.Records.size());
    // try_emplace leaves an existing key alone, so the lowest record number of a sample is kept
    // when the entry holds that sample more than once.
    for (size_t i = 0; i < aEntry.Records.size(); ++i)
        firstOfMonster.try_emplace(aEntry.Records[i].MonsterID, i);
    for (const TMeetWaarde& record : loaded.Records) {
        Assert(record.MonsterID != MissingInt64,
               Format("%s.%s : %s", {ClassName, "ApplySelection", "MonsterID missing"}));
        const auto it = firstOfMonster.find(record.MonsterID);
        if (it == firstOfMonster.end()) {
            // The size is taken before the push_back, which makes it the index the new record is
            // about to get.
            firstOfMonster.emplace(record.MonsterID, aEntry.Records.size());
            aEntry.Records.push_back(record);
        } else {
            Combine(aEntry.Records[it->second], record);
        }
    }
    // Appended records point into the network lists of their own load, so the tables of that load
    // move to the entry as well.
    for (auto& table : loaded.MeetnetTables)
        aEntry.MeetnetTables.push_back(std::move(table));
    aEntry.StofIDs.push_back(aStofID);
}

// Makes the criteria effective: finds or builds the cache entry of the selected substances and
// marks its records. At least one substance and the location type must have been set.
void TMeetWaardenCached::ApplySelection() {
    Assert(FStofSelectionID.Count() > 0,
           Format("%s.%s : %s", {ClassName, "ApplySelection", "no substance selected"}));
    Assert(FPutTypeSelection != MissingInteger,
           Format("%s.%s : %s", {ClassName, "ApplySelection", "type of location not set"}));
    FSelected.Valid = false;
    int32_t index = SelectionFStofIDsLoadedIdx();
    // On a miss this stores -1 before the load starts, so a load that fails leaves no current
    // entry and later queries raise an error instead of answering from the previous substances.
    FSelectionIndex = index;
    if (index == -1) {
        // Built aside and added only when complete: a failed load or merge leaves the cache as it was.
        TLoadingEntry entry = LoadEntry(FStofSelectionID.Items(0), true);
        // Starts at 1 because the first substance forms the entry itself; the order of selection
        // thus decides whose fields a shared sample keeps.
        for (int32_t i = 1; i < FStofSelectionID.Count(); ++i)
            Merge(entry, FStofSelectionID.Items(i));
        FEntries.push_back(MakeColumns(std::move(entry)));
        index = static_cast<int32_t>(FEntries.size()) - 1;
        FSelectionIndex = index;
    }
    MarkSelected(FEntries[static_cast<size_t>(index)]);
}

// Works in three steps: decide per site whether it meets the criteria, combine that with the year
// into one bit per record, and split the marked record numbers by concentration type. The site
// step is worth its own arrays because many records share one site.
void TMeetWaardenCached::MarkSelected(TCacheEntry& aEntry) const {
    // The lists are valid only once every record has been marked.
    FSelected.Valid = false;
    // The extremes describe the old marks. They are dropped before the checks below can raise an
    // error, so Extremes works them out anew from the marks in either case.
    FExtremes.reset();
    const bool allPutten = FStofSelectionID.Count() == 1 && FStofSelectionID.Items(0) == AllPuttenStofID;
    const int32_t putType = FPutTypeSelection;
    if (putType != 0 && putType != 1)
        RaiseInternalError(allPutten ? QStringLiteral("3D03DC3E-5C08-4926-BD88-730B7136D004")
                                     : QStringLiteral("8E859753-E546-4D00-B6A3-3BF36E564F75"));
    if (!allPutten)
        Assert(!(putType == 1 && FFilterDiepteSelectionSet),
               Format("%s.%s : %s", {ClassName, "ApplySelection", "depth range set for type BRON"}));

    // The whole-well pseudo substance is selected by the type of location alone.
    const bool period = !allPutten && FPeriodeSelectionSet;
    // These years count only when period is true. Without a period the fields can hold values of
    // an earlier selection.
    const int32_t beginJaar = FBeginJaarSelection, eindJaar = FEindJaarSelection;
    // A depth range has meaning for location type 0 only, and the whole-well records ignore it
    // just as they ignore period and networks.
    const bool depth = !allPutten && putType == 0 && FFilterDiepteSelectionSet;
    const double depthBegin = FFilterDiepteBeginSelection, depthEnd = FFilterDiepteEndSelection;
    const bool networks = !allPutten && FMeetnetIDSelectionSet;
    const std::vector<int64_t> meetnetIDs = FMeetnetIDSelection.GetArray();

    // Everything but the year belongs to the site: decide it once per site.
    TMeetWaardenColumns& columns = aEntry.Columns;
    const size_t siteCount = columns.Sites.size();
    FSiteSelected.resize(siteCount);
    // Sites share few distinct network lists: decide once per list.
    FListInNetworks.resize(aEntry.NetworkLists.size());
    // Without a network criterion the flags keep whatever an earlier call left in them; that does
    // no harm, because the site loop reads them only when networks is true.
    if (networks) {
        for (size_t list = 0; list < aEntry.NetworkLists.size(); ++list) {
            bool inNetworks = false;
            for (int64_t id : aEntry.NetworkLists[list]) {
                if (std::find(meetnetIDs.begin(), meetnetIDs.end(), id) != meetnetIDs.end()) {
                    inNetworks = true;
                    break;
                }
            }
            // One shared ID is enough: a list with networks 2 and 5 passes a selection of 5 and 9.
            FListInNetworks[list] = inNetworks ? 1 : 0;
        }
    }
    const int32_t* sitePutType = aEntry.SitePutType.data();
    const uint8_t* siteDepthKnown = aEntry.SiteDepthKnown.data();
    const double* siteBoven = aEntry.SiteDiepteBoven.data();
    const double* siteOnder = aEntry.SiteDiepteOnder.data();
    const int32_t* siteList = aEntry.SiteNetworkList.data();
    const uint8_t* listInNetworks = FListInNetworks.data();
    uint8_t* siteSelected = FSiteSelected.data();
    // Without branches: whether a site passes is as good as random.
    for (size_t s = 0; s < siteCount; ++s) {
        // The filter has to lie entirely within the range, bounds included. With 5 to 20, a filter
        // from 6 to 12 passes, one from 4 to 12 fails on its top and one from 12 to 21 on its
        // bottom. A site with either depth missing fails. The single & evaluates all parts, which
        // keeps the loop free of jumps.
        bool selected = sitePutType[s] == putType;
        if (depth)
            selected &= (siteDepthKnown[s] != 0) & !(siteBoven[s] < depthBegin) & !(siteOnder[s] > depthEnd);
        if (networks)
            selected &= listInNetworks[siteList[s]] != 0;
        siteSelected[s] = selected ? 1 : 0;
    }

    // First the marks, in record order; then the per-type lists, each read off its group of record
    // numbers, so that no record waits for the list of the record before.
    TSelectionMarksInput marks;
    // The structure only borrows pointers, so none of the vectors named here may be resized before
    // MarkSelection has run.
    marks.Site = columns.Site.data();
    marks.Jaar = columns.MonsterJaar.data();
    marks.Count = columns.size();
    marks.RunEnd = aEntry.Columns.RunEnd.data();
    marks.RunSite = aEntry.Columns.RunSite.data();
    marks.Runs = aEntry.Columns.RunEnd.size();
    marks.SiteSelected = FSiteSelected.data();
    marks.Period = period;
    marks.BeginJaar = beginJaar;
    marks.EindJaar = eindJaar;
    // The wells and tubes with a selected record are flagged on the way, for the distinct counts.
    const size_t putCount = static_cast<size_t>(aEntry.PutNrCount);
    // One flag per well, then one per tube, then a spare one. With 3 wells and 2 tubes these are 6
    // flags: 0 to 2 for the wells, 3 and 4 for the tubes, and 5 for sites without a tube. They
    // start at zero, or wells of an earlier selection would be counted again.
    FHits.assign(putCount + static_cast<size_t>(aEntry.BuisNrCount) + 1, 0);
    marks.SitePutNr = columns.SitePutNr.data();
    marks.SiteBuisNr = columns.SiteBuisNr.data();
    marks.PutCount = putCount;
    marks.BuisCount = static_cast<size_t>(aEntry.BuisNrCount);
    marks.Hits = FHits.data();
    MarkSelection(marks, columns.SelectedBits.data());
    // From here the flags belong to the new marks, and CountDistinctSelectedAll can add them up
    // without another pass over the runs.
    FSelected.HitsValid = true;

    // Has to come before the pointers in out are taken, since it may enlarge the lists and so move
    // them.
    PrepareSelected(aEntry);
    // -1 stands for not counted yet; the distinct counts are made when they are first asked for.
    FSelected.DistinctPutten = -1;
    FSelected.DistinctBuizen = -1;
    TSelectedByTypeInput byType;
    byType.Bits = columns.SelectedBits.data();
    // The enumeration has uint8_t as its underlying type, so each type can be read as a byte whose
    // value is also its index in Storage, Size and TypeCounts.
    byType.Types = reinterpret_cast<const uint8_t*>(columns.ConcentratieType.data());
    byType.Count = columns.size();
    byType.TypeCount = TSelectedFacts::TypeCount;
    bool present[TSelectedFacts::TypeCount];
    // Lets the collecting pass know which types do not occur in this entry at all.
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type)
        present[type] = aEntry.TypeCounts[type] > 0;
    byType.TypePresent = present;
    int32_t* out[TSelectedFacts::TypeCount];
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type)
        out[type] = FSelected.Storage[type].data();
    CollectSelectedByType(byType, out, FSelected.Size.data());
    int32_t count = 0;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type)
        count += FSelected.Size[type];
    FSelected.Count = count;
    // Set last: had anything above stopped the method, SelectedFacts would rebuild the lists from
    // the marks.
    FSelected.Valid = true;
}

// Makes room in each list for every record of its type in the entry, so filling needs no bounds
// checks. The lists grow but never shrink; how many places are in use is told by FSelected.Size,
// not by the size of the vector.
void TMeetWaardenCached::PrepareSelected(const TCacheEntry& aEntry) const {
    FSelected.Columns = &aEntry.Columns;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        std::vector<int32_t>& storage = FSelected.Storage[type];
        const size_t room = static_cast<size_t>(aEntry.TypeCounts[type]) + 16;
        if (storage.size() < room)
            storage.resize(room);
    }
}

// Rebuilds the lists and the total from the marks alone, record by record. Needed when FSelected
// is not valid while an entry is current, as after an ApplySelection that stopped in MarkSelected.
void TMeetWaardenCached::CollectSelected(const TCacheEntry& aEntry) const {
    PrepareSelected(aEntry);
    FSelected.DistinctPutten = -1;
    FSelected.DistinctBuizen = -1;
    // The flags in FHits may stem from other marks, so the distinct counts have to flag the runs
    // again.
    FSelected.HitsValid = false;
    const TMeetWaardenColumns& columns = aEntry.Columns;
    int32_t sizes[TSelectedFacts::TypeCount] = {};
    int32_t count = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns.Selected(i))
            continue;
        const size_t type = static_cast<size_t>(columns.ConcentratieType[i]);
        FSelected.Storage[type][static_cast<size_t>(sizes[type]++)] = static_cast<int32_t>(i);
        ++count;
    }
    std::copy(std::begin(sizes), std::end(sizes), FSelected.Size.begin());
    FSelected.Count = count;
    FSelected.Valid = true;
}

// The common gate of the statistics: no current entry means an error that carries the name of the
// operation asked for.
const TMeetWaardenCached::TCacheEntry& TMeetWaardenCached::Current(const char* aMethod) const {
    if (FSelectionIndex < 0)
        RaiseNotQueryOpened(aMethod);
    return FEntries[static_cast<size_t>(FSelectionIndex)];
}

// The index counts cached substance sets in order of loading, not substances. The message names
// CountByStof for CountByStofSelected as well.
const TMeetWaardenCached::TCacheEntry& TMeetWaardenCached::EntryAt(int32_t aIndex) const {
    Assert(aIndex >= 0 && aIndex < static_cast<int32_t>(FEntries.size()),
           Format("%s.%s : %s", {ClassName, "CountByStof", "index not within the entries"}));
    return FEntries[static_cast<size_t>(aIndex)];
}

// Counts the records of the current entry whether marked or not.
int32_t TMeetWaardenCached::Count() const {
    return static_cast<int32_t>(Current("Count").Columns.size());
}

int32_t TMeetWaardenCached::CountSelected() const {
    return SelectedFacts("CountSelected").Count;
}

// Reads from whichever entry is asked for, not just the current one, and returns a copy put
// together from the columns. The Selected field of a record in another entry shows the marks from
// the last time that entry was applied.
TMeetWaarde TMeetWaardenCached::Item(int32_t aFAMeetWaarde1stIndex, int32_t aIndex) const {
    if (FEntries.empty())
        RaiseNotQueryOpened("Item");
    if (aFAMeetWaarde1stIndex < 0 || aFAMeetWaarde1stIndex >= static_cast<int32_t>(FEntries.size()))
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    const TMeetWaardenColumns& columns = FEntries[static_cast<size_t>(aFAMeetWaarde1stIndex)].Columns;
    if (aIndex < 0 || aIndex >= static_cast<int32_t>(columns.size()))
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    return columns.Record(static_cast<size_t>(aIndex));
}

int32_t TMeetWaardenCached::CountByStof(int32_t aFAMeetWaarde1stIndex) const {
    return static_cast<int32_t>(EntryAt(aFAMeetWaarde1stIndex).Columns.size());
}

// Adds up the set bits per word of 64 records. This needs the unused bits of the last word to be
// zero: 70 records take 2 words and leave 58 bits over. For an entry that is not current the
// result belongs to its last applied criteria.
int32_t TMeetWaardenCached::CountByStofSelected(int32_t aFAMeetWaarde1stIndex) const {
    int32_t result = 0;
    for (uint64_t word : EntryAt(aFAMeetWaarde1stIndex).Columns.SelectedBits)
        result += std::popcount(word);
    return result;
}

std::shared_ptr<const void> TMeetWaardenCached::Kept(const QString& aKey) const {
    const auto kept = FKept.find(aKey);
    return kept == FKept.end() ? nullptr : kept->second;
}

// Replaces a value kept under the same key. Neither ClearSelections nor ApplySelection empties
// this store, so a value that depends on the selection needs the criteria in its key or a call of
// Forget when they change.
void TMeetWaardenCached::Keep(const QString& aKey, std::shared_ptr<const void> aValue) const {
    FKept[aKey] = std::move(aValue);
}

// Removes every value whose key starts with aPrefix, so keys that should go together need a common
// beginning.
void TMeetWaardenCached::Forget(const QString& aPrefix) const {
    std::erase_if(FKept, [&](const auto& aKept) { return aKept.first.startsWith(aPrefix); });
}

// The view refers to the columns of the current entry rather than to a copy, and an absent
// selection is reported under the name Count.
TMeetWaardenView TMeetWaardenCached::Records() const {
    return TMeetWaardenView(Current("Count").Columns);
}

const TMeetWaardenColumns& TMeetWaardenCached::Columns() const {
    return Current("Count").Columns;
}

// Joins the fields per record with those of its site into one full record. The network list in it
// remains a view into a table the cache entry holds, so it must not be used after that entry is
// gone.
TMeetWaarde TMeetWaardenColumns::Record(size_t aIndex) const {
    const TSite& site = SiteOf(aIndex);
    TMeetWaarde record;
    record.PutID = site.PutID;
    record.BuisID = site.BuisID;
    record.MonsterID = MonsterID[aIndex];
    record.PutType = site.PutType;
    record.X_RD = site.X_RD;
    record.Y_RD = site.Y_RD;
    record.MonsterJaar = MonsterJaar[aIndex];
    record.FilterDiepteBovenM = site.FilterDiepteBovenM;
    record.FilterDiepteOnderM = site.FilterDiepteOnderM;
    record.Concentratie = Concentratie[aIndex];
    record.MeetnetIDs = site.MeetnetIDs;
    record.ConcentratieType = ConcentratieType[aIndex];
    record.Selected = Selected(aIndex);
    return record;
}

namespace {

// The least and the greatest year of the years added, four side by side, which do not wait for each
// other; a missing year is neither. MissingInteger is the smallest int32_t, so it never raises a maximum.
struct TYearLanes {
    // The starting values are the neutral ones for minimum and maximum, so an object to which only
    // missing years were added still holds INT32_MAX and MissingInteger.
    std::array<int32_t, 4> Low{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    std::array<int32_t, 4> High{MissingInteger, MissingInteger, MissingInteger, MissingInteger};
    // Turns a missing year into the largest number so that it cannot win the minimum. For 1998,
    // missing and 2004 the lowest is 1998 and the highest 2004.
    static int32_t Dated(int32_t aJaar) { return aJaar == MissingInteger ? INT32_MAX : aJaar; }
    void AddFour(const int32_t* aJaren) {
        for (size_t lane = 0; lane < 4; ++lane) {
            Low[lane] = std::min(Low[lane], Dated(aJaren[lane]));
            High[lane] = std::max(High[lane], aJaren[lane]);
        }
    }
    void Add(int32_t aJaar) {
        Low[0] = std::min(Low[0], Dated(aJaar));
        High[0] = std::max(High[0], aJaar);
    }
    int32_t Lowest() const { return std::min({Low[0], Low[1], Low[2], Low[3]}); }
    int32_t Highest() const { return std::max({High[0], High[1], High[2], High[3]}); }
};

} // namespace

// Gives bounds that enclose the years of the selected records, meant for sizing an array per year.
// They normally come from all records, which is quicker than looking at the marks and may be wider
// than needed. Both are MissingInteger when no dated record was found.
void TMeetWaardenColumns::YearBounds(int32_t& aLow, int32_t& aHigh) const {
    const int32_t* jaren = MonsterJaar.data();
    const size_t n = size();
    TYearLanes lanes;
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        lanes.AddFour(jaren + i);
    // The up to three records left after the groups of four.
    for (; i < n; ++i)
        lanes.Add(jaren[i]);
    int32_t low = lanes.Lowest();
    int32_t high = lanes.Highest();
    constexpr int64_t WideRange = 1 << 16;
    // A single odd year would blow up the caller's array, so a wide range is narrowed to the
    // selected records: 1990 to 2020 spans 30 and stays, 1990 to 99999 spans 98009 and exceeds the
    // limit of 65536. The difference is taken in 64 bits because it could overflow 32.
    if (high != MissingInteger && int64_t(high) - low >= WideRange) {
        low = INT32_MAX;
        high = MissingInteger;
        for (i = 0; i < n; ++i)
            if (Selected(i) && jaren[i] != MissingInteger) {
                low = std::min(low, jaren[i]);
                high = std::max(high, jaren[i]);
            }
    }
    // With no dated record low still holds INT32_MAX, so the test is on high.
    aLow = high == MissingInteger ? MissingInteger : low;
    aHigh = high;
}

size_t TMeetWaardenColumns::MemoryBytes() const {
    // Uses the capacity of the vectors and not their size, since the memory held is what counts.
    return Concentratie.capacity() * sizeof(double) + MonsterID.capacity() * sizeof(int64_t) +
           MonsterJaar.capacity() * sizeof(int32_t) + Site.capacity() * sizeof(int32_t) +
           ConcentratieType.capacity() * sizeof(TConcentratieType) +
           SelectedBits.capacity() * sizeof(uint64_t) + Sites.capacity() * sizeof(TSite) +
           (SitePutNr.capacity() + SiteBuisNr.capacity() + RunEnd.capacity() + RunSite.capacity()) *
               sizeof(int32_t);
}

namespace {

// One centimetre below the shallowest filter, in whole centimetres (halves to even).
double FilterDiepteBovenMMinOf(bool aFound, double aMinimum) {
    // A shallowest top of 2.50 m becomes 250 - 1 = 249 and so 2.49; 2.506 gives 249.6, rounds to
    // 250 and becomes 2.5. The flag is needed because every number, 0 included, can be a real
    // depth.
    return aFound ? std::nearbyint(aMinimum * 100 - 1) / 100 : MissingDouble;
}

// The deepest filter's bottom; the search starts at the smallest positive normal double, so a result
// still there means none.
double FilterDiepteOnderMMaxOf(double aMaximum) {
    // Since the search accepts only greater values, a depth of 0 or less never replaces the start
    // and the result is then MissingDouble.
    return aMaximum == DBL_MIN ? MissingDouble : aMaximum;
}

} // namespace

// Works out all four extremes of the marked records together on first use and keeps them in
// FExtremes until the marks or the criteria are cleared or changed. The aMethod name serves the
// error for an absent selection, which is checked before the kept result is used.
const TMeetWaardenCached::TExtremes& TMeetWaardenCached::Extremes(const char* aMethod) const {
    const TMeetWaardenColumns& columns = Current(aMethod).Columns;
    if (FExtremes)
        return *FExtremes;
    const uint64_t* marks = columns.SelectedBits.data();
    // The years word by word of the marks: a word of 64 marked records (most are, as records of one
    // tube lie together) four at a time without looking at the marks, others record by record.
    TYearLanes lanes;
    {
        const int32_t* jaren = columns.MonsterJaar.data();
        const size_t n = columns.size();
        for (size_t word = 0; word < columns.SelectedBits.size(); ++word) {
            const uint64_t bits = marks[word];
            const size_t first = word * 64;
            // The test against n keeps the block of 64 inside the year column even if the last
            // word had stray bits set.
            if (bits == ~uint64_t{0} && first + 64 <= n) {
                for (size_t i = 0; i < 64; i += 4)
                    lanes.AddFour(jaren + first + i);
                continue;
            }
            // rest & (rest - 1) clears the lowest set bit, so each turn handles one marked record:
            // for binary 10100 these are places 2 and 4 of the word.
            for (uint64_t rest = bits; rest != 0; rest &= rest - 1)
                lanes.Add(jaren[first + static_cast<size_t>(std::countr_zero(rest))]);
        }
    }
    const int32_t jaarLow = lanes.Lowest();
    const int32_t jaarHigh = lanes.Highest();
    // The depths once per run of records at one site that holds a marked record.
    bool bovenFound = false;
    double bovenMinimum = 0;
    double onderMaximum = DBL_MIN;
    size_t begin = 0;
    for (size_t r = 0; r < columns.RunEnd.size(); ++r) {
        const size_t end = static_cast<size_t>(columns.RunEnd[r]);
        // All records of a run share one site and therefore its depths, so a single marked record
        // is enough to let the site take part, and a site met in several runs changes nothing by
        // being looked at again.
        if (AnyMarked(marks, begin, end)) {
            const TMeetWaardenColumns::TSite& site = columns.Sites[static_cast<size_t>(columns.RunSite[r])];
            const double boven = site.FilterDiepteBovenM;
            if (!IsMissingDouble(boven) && (!bovenFound || boven < bovenMinimum)) {
                bovenMinimum = boven;
                bovenFound = true;
            }
            const double onder = site.FilterDiepteOnderM;
            if (!IsMissingDouble(onder) && onder > onderMaximum)
                onderMaximum = onder;
        }
        begin = end;
    }
    TExtremes extremes;
    // Only the minimum needs translating; the maximum started at MissingInteger and still has that
    // value when no marked record has a year.
    extremes.MonsterJaarMin = jaarLow == INT32_MAX ? MissingInteger : jaarLow;
    extremes.MonsterJaarMax = jaarHigh;
    extremes.BovenMin = FilterDiepteBovenMMinOf(bovenFound, bovenMinimum);
    extremes.OnderMax = FilterDiepteOnderMMaxOf(onderMaximum);
    FExtremes = extremes;
    return *FExtremes;
}

int32_t TMeetWaardenCached::MonsterJaarMin() const {
    return Extremes("MonsterJaarMin").MonsterJaarMin;
}

int32_t TMeetWaardenCached::MonsterJaarMax() const {
    return Extremes("MonsterJaarMax").MonsterJaarMax;
}

double TMeetWaardenCached::FilterDiepteBovenMMin() const {
    return Extremes("FilterDiepteBovenMMin").BovenMin;
}

double TMeetWaardenCached::FilterDiepteOnderMMax() const {
    return Extremes("FilterDiepteOnderMMax").OnderMax;
}

// Gives the four bounds in one call: those the caller set as they are, the others from the marked
// records. An applied selection is needed only if at least one of the two ranges was not set.
TMeetWaardenCached::TSelectionBounds TMeetWaardenCached::SelectionBounds() const {
    TSelectionBounds bounds{FBeginJaarSelection, FEindJaarSelection, FFilterDiepteBeginSelection,
                            FFilterDiepteEndSelection};
    const bool years = !FPeriodeSelectionSet;
    const bool depths = !FFilterDiepteSelectionSet;
    // Leaves before Extremes is called, so fully specified bounds can be read even before
    // ApplySelection.
    if (!years && !depths)
        return bounds;
    // The error names the operation the separate calls would have raised it in first.
    const TExtremes& extremes = Extremes(years ? "MonsterJaarMin" : "FilterDiepteBovenMMin");
    if (years) {
        bounds.BeginJaar = extremes.MonsterJaarMin;
        bounds.EindJaar = extremes.MonsterJaarMax;
    }
    if (depths) {
        bounds.FilterDiepteBegin = extremes.BovenMin;
        bounds.FilterDiepteEnd = extremes.OnderMax;
    }
    return bounds;
}

// The year set by the caller, or else the first year found among the marked records. In the second
// case an applied selection is required and the result can be MissingInteger. The three methods
// below follow the same pattern for their own bound.
int32_t TMeetWaardenCached::BeginJaarSelection() const {
    return FPeriodeSelectionSet ? FBeginJaarSelection : MonsterJaarMin();
}

int32_t TMeetWaardenCached::EindJaarSelection() const {
    return FPeriodeSelectionSet ? FEindJaarSelection : MonsterJaarMax();
}

double TMeetWaardenCached::FilterDiepteBeginSelection() const {
    return FFilterDiepteSelectionSet ? FFilterDiepteBeginSelection : FilterDiepteBovenMMin();
}

double TMeetWaardenCached::FilterDiepteEndSelection() const {
    return FFilterDiepteSelectionSet ? FFilterDiepteEndSelection : FilterDiepteOnderMMax();
}

// Joins the names in order of selection with a plus sign, such as A+B. It reads the criteria as
// they stand now, which may already differ from the entry applied last.
QString TMeetWaardenCached::CaptionStoffen() const {
    QString result;
    for (int32_t i = 0; i < FStofSelectionID.Count(); ++i) {
        const QString name = FDBNotOwned->StofNaam(FStofSelectionID.Items(i));
        result += i == 0 ? name : Format("+%s", {name});
    }
    return result.isEmpty() ? QStringLiteral("<no selection>") : result;
}

// Estimates the memory held by the cached entries and the working buffers it adds up, by capacity.
size_t TMeetWaardenCached::MemoryBytes() const {
    size_t result = sizeof(*this);
    for (const auto& storage : FSelected.Storage)
        result += storage.capacity() * sizeof(int32_t);
    result += FValuesBuffer.capacity() * sizeof(double) + FMarksBuffer.capacity() * sizeof(uint64_t) +
              FSiteSelected.capacity() + FListInNetworks.capacity() + FHits.capacity();
    std::vector<const TMeetnetIDsTable*> tables;
    for (const TCacheEntry& entry : FEntries) {
        result += sizeof(entry) + entry.StofIDs.capacity() * sizeof(int64_t) + entry.Columns.MemoryBytes() +
                  entry.SitePutType.capacity() * sizeof(int32_t) + entry.SiteDepthKnown.capacity() +
                  (entry.SiteDiepteBoven.capacity() + entry.SiteDiepteOnder.capacity()) * sizeof(double) +
                  entry.NetworkLists.capacity() * sizeof(TMeetnetIDs) +
                  entry.SiteNetworkList.capacity() * sizeof(int32_t);
        for (const auto& table : entry.MeetnetTables) {
            // Several entries may hold the same network table through their shared pointers, so
            // each table is counted once, recognised by its address.
            if (std::find(tables.begin(), tables.end(), table.get()) == tables.end()) {
                tables.push_back(table.get());
                result += table->MemoryBytes();
            }
        }
    }
    return result;
}

// Counts and statistics over the selected records of the current entry.

namespace {

// The value of the enumeration is the index into the arrays per type.
size_t TypeIndex(TConcentratieType aType) {
    return static_cast<size_t>(aType);
}

} // namespace

namespace {

// Compares the bit patterns, so a NaN equals itself, which it would not with ==; on the other hand
// 0.0 and -0.0 differ. Without this a site whose depth is a NaN would never be found again.
bool SameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Whether aRecord lies at aSite: every field the records of one site share, compared exactly.
bool AtSite(const TMeetWaarde& aRecord, const TMeetWaardenColumns::TSite& aSite) {
    // The network lists are compared by the address of their block and not by content. The same
    // tube coming from two different tables therefore gives two sites.
    return aRecord.PutID == aSite.PutID && aRecord.BuisID == aSite.BuisID &&
           aRecord.PutType == aSite.PutType && aRecord.X_RD == aSite.X_RD && aRecord.Y_RD == aSite.Y_RD &&
           SameBits(aRecord.FilterDiepteBovenM, aSite.FilterDiepteBovenM) &&
           SameBits(aRecord.FilterDiepteOnderM, aSite.FilterDiepteOnderM) &&
           aRecord.MeetnetIDs.Block() == aSite.MeetnetIDs.Block();
}

} // namespace

// Turns loaded records into columns in the same order: what varies per record goes to its own
// array, what records of one place share goes once into Sites. It also numbers wells, tubes and
// distinct network lists and lists the runs of records at one site, on which the marking and the
// counts rely.
TMeetWaardenCached::TCacheEntry TMeetWaardenCached::MakeColumns(TLoadingEntry&& aLoaded) {
    TCacheEntry entry;
    entry.StofIDs = std::move(aLoaded.StofIDs);
    entry.MeetnetTables = std::move(aLoaded.MeetnetTables);
    // Taken over into a local, so the wide records are released when the method returns and only
    // the columns remain.
    const T1DMeetWaardes records = std::move(aLoaded.Records);
    const size_t n = records.size();
    TMeetWaardenColumns& columns = entry.Columns;
    columns.Concentratie.resize(n);
    columns.MonsterID.resize(n);
    columns.MonsterJaar.resize(n);
    columns.Site.resize(n);
    columns.ConcentratieType.resize(n);
    // Rounded up to whole words, so 130 records take 3 words and none take 0. All bits start at
    // zero: nothing is selected until MarkSelected runs.
    columns.SelectedBits.assign((n + 63) / 64, 0);
    std::unordered_map<int64_t, int32_t> putten;
    std::unordered_map<int64_t, int32_t> buizen;
    // The sites of one tube ID; more than one only when its records disagree about what they share.
    std::unordered_multimap<int64_t, int32_t> sitesOfBuis;
    // The records of one tube mostly follow each other: look up only when the site changes.
    int32_t lastSite = -1;
    for (size_t i = 0; i < n; ++i) {
        const TMeetWaarde& record = records[i];
        // These totals are the upper bound PrepareSelected uses for the length of each list.
        ++entry.TypeCounts[static_cast<size_t>(record.ConcentratieType)];
        if (lastSite < 0 || !AtSite(record, columns.Sites[static_cast<size_t>(lastSite)])) {
            lastSite = -1;
            // The tube ID only narrows the search; AtSite decides, as records with the same tube
            // ID may differ in depth, place or network block.
            const auto [first, last] = sitesOfBuis.equal_range(record.BuisID);
            for (auto it = first; it != last && lastSite < 0; ++it)
                if (AtSite(record, columns.Sites[static_cast<size_t>(it->second)]))
                    lastSite = it->second;
            if (lastSite < 0) {
                lastSite = static_cast<int32_t>(columns.Sites.size());
                sitesOfBuis.emplace(record.BuisID, lastSite);
                TMeetWaardenColumns::TSite& site = columns.Sites.emplace_back();
                site.PutID = record.PutID;
                site.BuisID = record.BuisID;
                site.FilterDiepteBovenM = record.FilterDiepteBovenM;
                site.FilterDiepteOnderM = record.FilterDiepteOnderM;
                site.MeetnetIDs = record.MeetnetIDs;
                site.PutType = record.PutType;
                site.X_RD = record.X_RD;
                site.Y_RD = record.Y_RD;
                // Numbers the wells from 0 in order of appearance; the size is evaluated before
                // the insertion, so wells 12, 15, 12 get 0, 1, 0. Sites of the same well thus
                // share a number, and a well spread over several sites still counts once.
                site.PutNr =
                    putten.try_emplace(record.PutID, static_cast<int32_t>(putten.size())).first->second;
                // Only locations of type 0 get a tube number. Other sites keep the default of
                // BuisNr and do not add to BuisNrCount.
                if (record.PutType == 0)
                    site.BuisNr =
                        buizen.try_emplace(record.BuisID, static_cast<int32_t>(buizen.size())).first->second;
            }
        }
        columns.Concentratie[i] = record.Concentratie;
        columns.MonsterID[i] = record.MonsterID;
        columns.MonsterJaar[i] = record.MonsterJaar;
        columns.Site[i] = lastSite;
        columns.ConcentratieType[i] = record.ConcentratieType;
    }
    columns.Sites.shrink_to_fit();
    columns.SitePutNr.resize(columns.Sites.size());
    columns.SiteBuisNr.resize(columns.Sites.size());
    for (size_t s = 0; s < columns.Sites.size(); ++s) {
        columns.SitePutNr[s] = columns.Sites[s].PutNr;
        columns.SiteBuisNr[s] = columns.Sites[s].BuisNr;
    }
    // The runs of records at one site.
    for (size_t i = 0; i < n; ++i) {
        // A run ends at the last record or where the next one has another site. Sites 4, 4, 7, 4
        // give ends 2, 3, 4 and run sites 4, 7, 4, so one site can have several runs. An end is
        // one past the last record of the run and is the start of the next.
        if (i + 1 == n || columns.Site[i + 1] != columns.Site[i]) {
            columns.RunEnd.push_back(static_cast<int32_t>(i + 1));
            columns.RunSite.push_back(columns.Site[i]);
        }
    }
    columns.RunEnd.shrink_to_fit();
    columns.RunSite.shrink_to_fit();
    const size_t siteCount = columns.Sites.size();
    entry.SitePutType.resize(siteCount);
    entry.SiteDepthKnown.resize(siteCount);
    entry.SiteDiepteBoven.resize(siteCount);
    entry.SiteDiepteOnder.resize(siteCount);
    entry.SiteNetworkList.resize(siteCount);
    // Wells share a block only with themselves; lists are numbered by their IDs.
    std::unordered_map<const int64_t*, int32_t> listOfBlock;
    // The key is the list with its order, so the IDs 1, 2 and 2, 1 get separate numbers. That
    // costs a little repeated work but does not change a result.
    std::map<std::vector<int64_t>, int32_t> listOfIDs;
    for (size_t s = 0; s < siteCount; ++s) {
        const TMeetnetIDs ids = columns.Sites[s].MeetnetIDs;
        // The 0 is a placeholder that is overwritten below for a new block. The first lookup goes
        // by address, so the IDs are copied for comparison only once per block.
        auto [known, added] = listOfBlock.try_emplace(ids.Block(), 0);
        if (added) {
            const auto [list, fresh] =
                listOfIDs.try_emplace(ids.GetArray(), static_cast<int32_t>(entry.NetworkLists.size()));
            if (fresh)
                entry.NetworkLists.push_back(ids);
            known->second = list->second;
        }
        entry.SiteNetworkList[s] = known->second;
    }
    for (size_t s = 0; s < siteCount; ++s) {
        const TMeetWaardenColumns::TSite& site = columns.Sites[s];
        // Narrow copies of the few site fields MarkSelected tests, so that its loop does not have
        // to run through the wide site structures.
        entry.SitePutType[s] = site.PutType;
        entry.SiteDepthKnown[s] =
            !IsMissingDouble(site.FilterDiepteBovenM) && !IsMissingDouble(site.FilterDiepteOnderM) ? 1 : 0;
        entry.SiteDiepteBoven[s] = site.FilterDiepteBovenM;
        entry.SiteDiepteOnder[s] = site.FilterDiepteOnderM;
    }
    entry.PutNrCount = static_cast<int32_t>(putten.size());
    entry.BuisNrCount = static_cast<int32_t>(buizen.size());
    return entry;
}

// Returns the lists of the marked records, rebuilding them when they are not valid. The reference
// is to the shared FSelected itself: counts filled in later show through it, and the next
// ApplySelection overwrites what it refers to.
const TMeetWaardenCached::TSelectedFacts& TMeetWaardenCached::SelectedFacts(const char* aMethod) const {
    const TCacheEntry& entry = Current(aMethod);
    if (!FSelected.Valid)
        CollectSelected(entry);
    return FSelected;
}

template <class TCondition>
int32_t TMeetWaardenCached::CountDistinctSelected(const char* aMethod, TConcentratieTypes aTypes,
                                                  bool aBuizen, TCondition aCondition) const {
    // Counts the wells or tubes that have at least one selected record of the given types that
    // meets aCondition. A bitmap indexed by number keeps track of those seen, across the types as
    // well, so a well with both a D and a V record counts once.
    const TSelectedFacts& facts = SelectedFacts(aMethod);
    const TCacheEntry& entry = FEntries[static_cast<size_t>(FSelectionIndex)];
    // The numbers of the sites in compact arrays: the sites themselves are wide.
    const int32_t* nrOfSite = aBuizen ? entry.Columns.SiteBuisNr.data() : entry.Columns.SitePutNr.data();
    const int32_t numbers = aBuizen ? entry.BuisNrCount : entry.PutNrCount;
    // One bit per number, cleared at each call because the buffer is reused.
    FMarksBuffer.assign(static_cast<size_t>(numbers + 63) / 64, 0);
    uint64_t* marks = FMarksBuffer.data();
    int32_t result = 0;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        if (!aTypes.Contains(static_cast<TConcentratieType>(type)))
            continue;
        for (const TSelectedWaarde& waarde : facts.ByType(type)) {
            const int32_t nr = nrOfSite[waarde.Site];
            // Sites without a tube have no number and must be skipped before it is used as an
            // index. The condition comes before the marking, so a value that fails does not block
            // a later one of the same well.
            if (nr < 0 || !aCondition(waarde))
                continue;
            // Number 70 lies in word 70 / 64 = 1 at bit 70 - 64 = 6.
            uint64_t& word = marks[static_cast<size_t>(nr) >> 6];
            const uint64_t bit = uint64_t{1} << (nr & 63);
            result += (word & bit) == 0 ? 1 : 0;
            word |= bit;
        }
    }
    return result;
}

namespace {

bool IsWithin(const auto& aWaarde, double aReferenceValue, double aEpsilon,
              const TValueRelationships& aRelationships) {
    // The comparison yields one relationship, and the value passes if that is among those asked
    // for; with the set holding several, one of them is enough.
    return aRelationships.Contains(CompareValue(aWaarde.Concentratie, aReferenceValue, aEpsilon));
}

// An object, not a function template: passed as a pointer it would be called, not inlined.
constexpr auto Always = [](const auto&) { return true; };

} // namespace

// All wells of the current entry, regardless of the marks; CountSelectedPutten is the count that
// follows the criteria.
int32_t TMeetWaardenCached::CountPutten() const {
    return Current("CountPutten").PutNrCount;
}

void TMeetWaardenCached::CountDistinctSelectedAll(const TCacheEntry& aEntry) const {
    // A well or tube counts when one of its runs holds a selected record (the tube number after the
    // last stands for sites without a tube). ApplySelection flags them as it marks; after a failed
    // apply they are flagged here, with one look at the marks per run.
    const size_t putCount = static_cast<size_t>(aEntry.PutNrCount);
    if (!FSelected.HitsValid) {
        FHits.assign(putCount + static_cast<size_t>(aEntry.BuisNrCount) + 1, 0);
        TSelectionMarksInput runs;
        runs.Count = aEntry.Columns.size();
        runs.RunEnd = aEntry.Columns.RunEnd.data();
        runs.RunSite = aEntry.Columns.RunSite.data();
        runs.Runs = aEntry.Columns.RunEnd.size();
        runs.SitePutNr = aEntry.Columns.SitePutNr.data();
        runs.SiteBuisNr = aEntry.Columns.SiteBuisNr.data();
        runs.PutCount = putCount;
        runs.BuisCount = static_cast<size_t>(aEntry.BuisNrCount);
        runs.Hits = FHits.data();
        // Reads only the marks and the runs, which is why the site and year columns are not filled
        // in above.
        FlagMarkedRuns(runs, aEntry.Columns.SelectedBits.data());
        FSelected.HitsValid = true;
    }
    const uint8_t* putHit = FHits.data();
    const uint8_t* buisHit = putHit + putCount;
    int32_t putten = 0;
    int32_t buizen = 0;
    // Adding up instead of testing works because each flag has to be 0 or 1.
    for (size_t nr = 0; nr < putCount; ++nr)
        putten += putHit[nr];
    // Stops before the spare flag, so sites without a tube do not count as one.
    for (size_t nr = 0; nr < static_cast<size_t>(aEntry.BuisNrCount); ++nr)
        buizen += buisHit[nr];
    FSelected.DistinctPutten = putten;
    FSelected.DistinctBuizen = buizen;
}

int32_t TMeetWaardenCached::CountSelectedPutten() const {
    const TSelectedFacts& facts = SelectedFacts("CountSelectedPutten");
    // facts refers to FSelected, where the call below stores its result, so the field read
    // afterwards is the new one. Both distinct counts are made together, and the later call for
    // tubes finds its figure ready.
    if (facts.DistinctPutten < 0)
        CountDistinctSelectedAll(Current("CountSelectedPutten"));
    return facts.DistinctPutten;
}

int32_t
TMeetWaardenCached::CountSelectedPuttenByConcentrationType(TConcentratieType aConcentrationType) const {
    return CountDistinctSelected("CountSelectedPuttenByConcentrationType", {aConcentrationType}, false,
                                 Always);
}

int32_t TMeetWaardenCached::CountSelectedPuttenByConcentrationType(
    TConcentratieType aConcentrationType, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const char* method = "CountSelectedPuttenByConcentrationType";
    // Called for its check alone: without a selection even the types that give 0 below must raise
    // the error.
    Current(method);
    // A limit cannot be compared with a reference value, so the types other than measured give 0
    // here. CountSelectedByConcentrationType with a reference differs: it returns all selected
    // records of such a type.
    if (aConcentrationType != ctMeasured_V)
        return 0;
    return CountDistinctSelected(method, {ctMeasured_V}, false, [&](const TSelectedWaarde& aWaarde) {
        return IsWithin(aWaarde, aReferenceValue, ReferenceEpsilon, arrValueRelationship);
    });
}

// Counts the tubes of locations of type 0 only, since MakeColumns gives no other site a tube
// number.
int32_t TMeetWaardenCached::CountBuizen() const {
    return Current("CountBuizen").BuisNrCount;
}

int32_t TMeetWaardenCached::CountSelectedBuizen() const {
    const TSelectedFacts& facts = SelectedFacts("CountSelectedBuizen");
    if (facts.DistinctBuizen < 0)
        CountDistinctSelectedAll(Current("CountSelectedBuizen"));
    return facts.DistinctBuizen;
}

int32_t
TMeetWaardenCached::CountSelectedBuizenByConcentrationType(TConcentratieType aConcentrationType) const {
    return CountDistinctSelected("CountSelectedBuizenByConcentrationType", {aConcentrationType}, true,
                                 Always);
}

int32_t TMeetWaardenCached::CountSelectedBuizenByConcentrationType(
    TConcentratieType aConcentrationType, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const char* method = "CountSelectedBuizenByConcentrationType";
    Current(method);
    if (aConcentrationType != ctMeasured_V)
        return 0;
    return CountDistinctSelected(method, {ctMeasured_V}, true, [&](const TSelectedWaarde& aWaarde) {
        return IsWithin(aWaarde, aReferenceValue, ReferenceEpsilon, arrValueRelationship);
    });
}

int32_t TMeetWaardenCached::CountSelectedByConcentrationType(TConcentratieType aConcentrationType) const {
    const TSelectedFacts& facts = SelectedFacts("CountSelectedByConcentrationType");
    return facts.Size[TypeIndex(aConcentrationType)];
}

// A view into the internal list and not a copy; the next ApplySelection overwrites it. The numbers
// are indices into the columns of the current entry. The length comes from Size because the list
// itself is longer than what is in use.
std::span<const int32_t>
TMeetWaardenCached::SelectedRecordsOfType(TConcentratieType aConcentrationType) const {
    const TSelectedFacts& facts = SelectedFacts("SelectedRecordsOfType");
    const size_t type = TypeIndex(aConcentrationType);
    return {facts.Storage[type].data(), static_cast<size_t>(facts.Size[type])};
}

int32_t
TMeetWaardenCached::CountSelectedByConcentrationType(TConcentratieType aConcentrationType,
                                                     double aReferenceValue,
                                                     const TValueRelationships& arrValueRelationship) const {
    const TSelectedRange waarden =
        SelectedFacts("CountSelectedByConcentrationType").ByType(TypeIndex(aConcentrationType));
    // For a limit the reference plays no part and all selected records of the type count.
    if (aConcentrationType != ctMeasured_V)
        return static_cast<int32_t>(waarden.size());
    int32_t result = 0;
    for (const TSelectedWaarde& waarde : waarden)
        result += IsWithin(waarde, aReferenceValue, ReferenceEpsilon, arrValueRelationship) ? 1 : 0;
    return result;
}

// Goes through the lists of the requested types and compares the year. Records without a year are
// counted only if aYear is MissingInteger.
int32_t TMeetWaardenCached::CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes,
                                                                 int32_t aYear) const {
    const TSelectedFacts& facts = SelectedFacts("CountSelectedByConcentrationTypeYear");
    int32_t result = 0;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        if (!aConcentrationTypes.Contains(static_cast<TConcentratieType>(type)))
            continue;
        for (const TSelectedWaarde& waarde : facts.ByType(type))
            result += waarde.MonsterJaar == aYear ? 1 : 0;
    }
    return result;
}

int32_t TMeetWaardenCached::CountSelectedByConcentrationTypeYear(
    TConcentratieTypes aConcentrationTypes, int32_t aYear, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const TSelectedFacts& facts = SelectedFacts("CountSelectedByConcentrationTypeYear");
    int32_t result = 0;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        const TConcentratieType concentratieType = static_cast<TConcentratieType>(type);
        if (!aConcentrationTypes.Contains(concentratieType))
            continue;
        // Only measured values have to meet the reference as well; limits count on their year
        // alone.
        const bool compare = concentratieType == ctMeasured_V;
        for (const TSelectedWaarde& waarde : facts.ByType(type)) {
            if (waarde.MonsterJaar != aYear)
                continue;
            if (compare && !IsWithin(waarde, aReferenceValue, ReferenceEpsilon, arrValueRelationship))
                continue;
            ++result;
        }
    }
    return result;
}

namespace {

// The network whose group is counted apart; it is matched against both the network ID and its
// parent.
constexpr int64_t WaterbedrijvenMeetnetID = 4;

// Network ID to its parent network (HOORTBIJID; MissingInt64 when none).
std::unordered_map<int64_t, int64_t> ReadMeetnetParents(TAnalysisDataSource& aDB, const char* aMethod) {
    std::unordered_map<int64_t, int64_t> parents;
    try {
        std::unique_ptr<TAnalysisRowSource> rows =
            aDB.OpenQuery(QStringLiteral("SELECT MEETNETID,HOORTBIJID FROM MEETNET"));
        const int32_t cID = rows->ColumnIndex(QStringLiteral("MEETNETID"));
        const int32_t cParent = rows->ColumnIndex(QStringLiteral("HOORTBIJID"));
        while (rows->Next())
            parents.emplace(rows->AsInt64(cID),
                            rows->IsNull(cParent) ? MissingInt64 : rows->AsInt64(cParent));
    } catch (Exception& e) {
        // The exception is changed in place and rethrown with a bare throw, so it keeps its own
        // type and gains the name of the operation.
        e.SetMessage(Format("%s.%s : %s", {TMeetWaardenCached::ClassName, aMethod, e.Message()}));
        throw;
    }
    return parents;
}

// Looks one level up and no further. A network 9 with parent 4 belongs to the group, a network 12
// with parent 9 does not. An ID absent from the table raises an error instead of being put with
// the others.
bool IsWaterbedrijfMeetnet(const std::unordered_map<int64_t, int64_t>& aParents, int64_t aMeetnetID,
                           const char* aMethod) {
    const auto it = aParents.find(aMeetnetID);
    if (it == aParents.end())
        throw Exception(Format("%s.%s : %s %d.", {TMeetWaardenCached::ClassName, aMethod, "Unknown MeetnetID",
                                                  static_cast<long long>(aMeetnetID)}));
    return aMeetnetID == WaterbedrijvenMeetnetID || it->second == WaterbedrijvenMeetnetID;
}

} // namespace

// Counts memberships and not records: a selected record of that year whose well is in three
// networks of the asked group adds 3. The table of networks is read from the database at every
// call, so for many years CountSelectedByMeetnetGroepPerJaren is the cheaper way.
int64_t TMeetWaardenCached::CountSelectedByMeetnetGroepPerJaar(bool aWaterbedrijven, int32_t aJaar) const {
    const char* method = "CountSelectedByMeetnetGroepPerJaar";
    const TCacheEntry& entry = Current(method);
    const std::unordered_map<int64_t, int64_t> parents = ReadMeetnetParents(*FDBNotOwned, method);
    const TMeetWaardenColumns& columns = entry.Columns;
    int64_t result = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns.Selected(i) || columns.MonsterJaar[i] != aJaar)
            continue;
        for (int64_t meetnetID : columns.SiteOf(i).MeetnetIDs) {
            // Comparing with the flag lets the same loop count either group.
            if (IsWaterbedrijfMeetnet(parents, meetnetID, method) == aWaterbedrijven)
                ++result;
        }
    }
    return result;
}

// Gives for each year both figures that CountSelectedByMeetnetGroepPerJaar would give, with one
// query and one pass over the records.
std::map<int32_t, TMeetWaardenCached::TMeetnetGroepCounts>
TMeetWaardenCached::CountSelectedByMeetnetGroepPerJaren() const {
    // Errors carry the name of the per-year operation: the caller stands for its calls.
    const char* method = "CountSelectedByMeetnetGroepPerJaar";
    const TCacheEntry& entry = Current(method);
    const std::unordered_map<int64_t, int64_t> parents = ReadMeetnetParents(*FDBNotOwned, method);
    const TMeetWaardenColumns& columns = entry.Columns;
    std::map<int32_t, TMeetnetGroepCounts> result;
    int32_t jaarMin = MissingInteger;
    int32_t jaarMax = MissingInteger;
    columns.YearBounds(jaarMin, jaarMax);
    if (jaarMin == MissingInteger)
        return result;
    // One place per year, bounds included: 1990 to 1993 gives 4. YearBounds covers the year of
    // each marked record with a year, so the index below stays within the array.
    std::vector<TMeetnetGroepCounts> perJaar(static_cast<size_t>(int64_t(jaarMax) - jaarMin + 1));
    // The groups of each distinct network list, counted when a counted record first has it; the
    // records of a run share their site and so their list.
    std::vector<TMeetnetGroepCounts> listCounts(entry.NetworkLists.size());
    std::vector<uint8_t> listCounted(entry.NetworkLists.size(), 0);
    const uint64_t* marks = columns.SelectedBits.data();
    const int32_t* jaren = columns.MonsterJaar.data();
    size_t begin = 0;
    for (size_t r = 0; r < entry.Columns.RunEnd.size(); ++r) {
        const size_t end = static_cast<size_t>(entry.Columns.RunEnd[r]);
        const size_t list =
            static_cast<size_t>(entry.SiteNetworkList[static_cast<size_t>(entry.Columns.RunSite[r])]);
        for (size_t i = begin; i < end; ++i) {
            const int32_t jaar = jaren[i];
            // Skips unmarked records first, as a year outside the narrowed bounds can occur only
            // among those.
            if (((marks[i >> 6] >> (i & 63)) & 1u) == 0 || jaar == MissingInteger)
                continue;
            // Waiting for a counted record means that an unknown network on a list without one
            // raises no error, just as in the calls per year.
            if (listCounted[list] == 0) {
                TMeetnetGroepCounts counts;
                for (int64_t meetnetID : entry.NetworkLists[list]) {
                    if (IsWaterbedrijfMeetnet(parents, meetnetID, method))
                        ++counts.Waterbedrijven;
                    else
                        ++counts.Overige;
                }
                listCounts[list] = counts;
                listCounted[list] = 1;
            }
            TMeetnetGroepCounts& counts = perJaar[static_cast<size_t>(jaar - jaarMin)];
            counts.Waterbedrijven += listCounts[list].Waterbedrijven;
            counts.Overige += listCounts[list].Overige;
        }
        begin = end;
    }
    // Years in which neither group has a membership are left out, so a caller must read an absent
    // year as zero.
    for (size_t i = 0; i < perJaar.size(); ++i)
        if (perJaar[i].Waterbedrijven + perJaar[i].Overige > 0)
            result.emplace(jaarMin + static_cast<int32_t>(i), perJaar[i]);
    return result;
}

// Missing concentrations are compared like any other number. The minimum starts at the largest double,
// the maximum at the smallest positive normal double; a result still at its start means no value.

double TMeetWaardenCached::MinSelectedByConcentrationType(TConcentratieType aConcentrationType) const {
    double minimum = DBL_MAX;
    for (const TSelectedWaarde& waarde :
         SelectedFacts("MinSelectedByConcentrationType").ByType(TypeIndex(aConcentrationType))) {
        if (waarde.Concentratie < minimum)
            minimum = waarde.Concentratie;
    }
    return minimum == DBL_MAX ? MissingDouble : minimum;
}

double
TMeetWaardenCached::MinSelectedByConcentrationType(TConcentratieType aConcentrationType,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const {
    const bool compare = aConcentrationType == ctMeasured_V;
    double minimum = DBL_MAX;
    for (const TSelectedWaarde& waarde :
         SelectedFacts("MinSelectedByConcentrationType").ByType(TypeIndex(aConcentrationType))) {
        // Extremes and percentiles compare with SingleEpsilon, the counts with ReferenceEpsilon. A
        // value very close to the reference can therefore be in the count of one side and in the
        // extremes of the other.
        if (compare && !IsWithin(waarde, aReferenceValue, SingleEpsilon, arrValueRelationship))
            continue;
        if (waarde.Concentratie < minimum)
            minimum = waarde.Concentratie;
    }
    return minimum == DBL_MAX ? MissingDouble : minimum;
}

// The largest value of the types in aTypes that aCondition accepts, as the maximum operations define it.
template <class TCondition>
double TMeetWaardenCached::MaxSelected(const char* aMethod, TConcentratieTypes aTypes,
                                       TCondition aCondition) const {
    // Finds one maximum over all types in aTypes together. Values of 0 or less never exceed the
    // start, so when there is nothing greater the result is MissingDouble.
    const TSelectedFacts& facts = SelectedFacts(aMethod);
    double maximum = DBL_MIN;
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        const TConcentratieType concentratieType = static_cast<TConcentratieType>(type);
        if (!aTypes.Contains(concentratieType))
            continue;
        for (const TSelectedWaarde& waarde : facts.ByType(type)) {
            // The plain comparison comes first, so the costlier condition is tested only for
            // values that would raise the maximum.
            if (waarde.Concentratie > maximum && aCondition(concentratieType, waarde))
                maximum = waarde.Concentratie;
        }
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes) const {
    return MaxSelected("MaxSelectedByConcentrationType", aConcentrationTypes,
                       [](TConcentratieType, const TSelectedWaarde&) { return true; });
}

double TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                          int32_t aYear) const {
    return MaxSelected(
        "MaxSelectedByConcentrationType", aConcentrationTypes,
        [&](TConcentratieType, const TSelectedWaarde& aWaarde) { return aWaarde.MonsterJaar == aYear; });
}

double
TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const {
    return MaxSelected("MaxSelectedByConcentrationType", aConcentrationTypes,
                       [&](TConcentratieType aType, const TSelectedWaarde& aWaarde) {
                           // Limits take part whatever the reference is; only measured values have
                           // to meet it.
                           return aType != ctMeasured_V ||
                                  IsWithin(aWaarde, aReferenceValue, SingleEpsilon, arrValueRelationship);
                       });
}

// The percentile of the values of the types in aTypes that aCondition accepts, as an aggregator filled
// with them gives it; MissingDouble when there is none.
template <class TCondition>
double TMeetWaardenCached::PercentileSelected(const char* aMethod, TConcentratieTypes aTypes,
                                              double aFreqPerc, TCondition aCondition) const {
    const TSelectedFacts& facts = SelectedFacts(aMethod);
    // The buffer is shared with CategoryFigures and CalculateCumFrequency, so nothing in it
    // outlives a call; clearing keeps its memory for the next one.
    FValuesBuffer.clear();
    for (size_t type = 0; type < TSelectedFacts::TypeCount; ++type) {
        if (!aTypes.Contains(static_cast<TConcentratieType>(type)))
            continue;
        for (const TSelectedWaarde& waarde : facts.ByType(type)) {
            if (aCondition(waarde))
                FValuesBuffer.push_back(waarde.Concentratie);
        }
    }
    return FValuesBuffer.empty() ? MissingDouble : TAggregator::PercentileOf(FValuesBuffer, aFreqPerc);
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                               double aFreqPerc) const {
    return PercentileSelected("FreqPercSelectedByConcentrationType", aConcentrationTypes, aFreqPerc,
                              [](const TSelectedWaarde&) { return true; });
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                               double aFreqPerc, int32_t aYear) const {
    return PercentileSelected("FreqPercSelectedByConcentrationType", aConcentrationTypes, aFreqPerc,
                              [&](const TSelectedWaarde& aWaarde) { return aWaarde.MonsterJaar == aYear; });
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(
    TConcentratieTypes aConcentrationTypes, double aFreqPerc, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    // Only measured values take part.
    const TConcentratieTypes measured =
        aConcentrationTypes.Contains(ctMeasured_V) ? TConcentratieTypes{ctMeasured_V} : TConcentratieTypes{};
    // Limits are dropped even if asked for. When the types do not include measured values the set
    // is empty and the result is MissingDouble.
    return PercentileSelected(
        "FreqPercSelectedByConcentrationType", measured, aFreqPerc, [&](const TSelectedWaarde& aWaarde) {
            return IsWithin(aWaarde, aReferenceValue, SingleEpsilon, arrValueRelationship);
        });
}

// Gives five categories: D, Q and R at 0 to 2, then the measured values at or below the reference
// at 3 and those above it at 4. Percentiles are set for the last two only; the first three keep
// the default of those fields.
std::array<TMeetWaardenCached::TCategoryFigures, 5>
TMeetWaardenCached::CategoryFigures(double aReferenceValue) const {
    const char* method = "CategoryFigures";
    const TSelectedFacts& facts = SelectedFacts(method);
    std::array<TCategoryFigures, 5> result;
    // The extremes start where the separate operations start theirs, so that a result still there
    // means no value.
    const auto minimumOf = [](double aMinimum) { return aMinimum == DBL_MAX ? MissingDouble : aMinimum; };
    const auto maximumOf = [](double aMaximum) { return aMaximum == DBL_MIN ? MissingDouble : aMaximum; };
    const TConcentratieType belowLimit[3] = {ctBelowDetection_D, ctBelowquantification_Q, ctBelowReporting_R};
    for (size_t c = 0; c < 3; ++c) {
        double minimum = DBL_MAX;
        double maximum = DBL_MIN;
        for (const TSelectedWaarde& waarde : facts.ByType(TypeIndex(belowLimit[c]))) {
            minimum = waarde.Concentratie < minimum ? waarde.Concentratie : minimum;
            maximum = waarde.Concentratie > maximum ? waarde.Concentratie : maximum;
        }
        result[c].Count = facts.Size[TypeIndex(belowLimit[c])];
        result[c].Min = minimumOf(minimum);
        result[c].Max = maximumOf(maximum);
    }

    // The measured values split in one pass: those at or below the reference from the front of the
    // buffer, those above from its back. Which side a value takes follows no pattern, so the pass
    // decides it without branches.
    const TSelectedRange measured = facts.ByType(TypeIndex(ctMeasured_V));
    const size_t n = measured.size();
    // Both sides share one buffer of n places. Each value goes to one side, so the two parts
    // together fill it exactly and never overlap.
    FValuesBuffer.resize(n);
    double* front = FValuesBuffer.data();
    double* back = front + n;
    size_t below = 0;
    size_t above = 0;
    int32_t counts[2] = {0, 0};
    double minima[2] = {DBL_MAX, DBL_MAX};
    double maxima[2] = {DBL_MIN, DBL_MIN};
    for (const TSelectedWaarde& waarde : measured) {
        const double value = waarde.Concentratie;
        // Count and extremes use different tolerances, to match the separate operations. counts[k]
        // can therefore differ from the number of values stored for that side.
        ++counts[CompareValue(value, aReferenceValue, ReferenceEpsilon) == GreaterThanValue ? 1 : 0];
        const size_t side = CompareValue(value, aReferenceValue, SingleEpsilon) == GreaterThanValue ? 1 : 0;
        minima[side] = value < minima[side] ? value : minima[side];
        maxima[side] = value > maxima[side] ? value : maxima[side];
        // With reference 4 the values 3, 9, 5 go to places 0, 2 and 1, which leaves 3, 5, 9 with
        // below = 1 and above = 2. The order within a side is of no importance, since the
        // percentiles select from it.
        double* place = side != 0 ? back - 1 - above : front + below;
        *place = value;
        below += 1 - side;
        above += side;
    }
    const std::span<double> sides[2] = {std::span<double>(front, below),
                                        std::span<double>(back - above, above)};
    for (size_t k = 0; k < 2; ++k) {
        TCategoryFigures& figures = result[3 + k];
        figures.Count = counts[k];
        figures.Min = minimumOf(minima[k]);
        figures.Max = maximumOf(maxima[k]);
        // The aggregator's percentiles: over the values other than MissingDouble, both from one
        // selection.
        const std::span<double> values = sides[k];
        // Moves the values that are present to the front and gives their number; what lies behind
        // them is not used any more. Missing values have already taken part in the count and the
        // extremes above.
        const size_t present =
            static_cast<size_t>(std::remove_if(values.begin(), values.end(),
                                               [](double aValue) { return IsMissingDouble(aValue); }) -
                                values.begin());
        // The percentile function needs at least two values, so a single one is its own median and
        // 90th percentile. With none the fields keep their default.
        if (present == 1) {
            figures.P50 = figures.P90 = values.front();
        } else if (present > 1) {
            // The fractions as the aggregator makes them from the percentages.
            const double fractions[2] = {50.0 * 0.01, 90.0 * 0.01};
            double percentiles[2];
            // Reorders this part of the buffer, which touches neither the other side nor the
            // extremes already taken.
            TFreqPercentile::UnitWeightPercentilesOf(values.first(present), fractions, percentiles);
            figures.P50 = percentiles[0];
            figures.P90 = percentiles[1];
        }
    }
    return result;
}

// Gives each selected measured value, ascending, with the percentage of selected records at or
// below its rank. With 10 selected of which 4 are not measured, the smallest of the 6 measured
// values gets (4 + 1) / 10 * 100 = 50 and the largest 100. Equal values get a rank each.
TFrequencyWaardes TMeetWaardenCached::CalculateCumFrequency() const {
    const TSelectedFacts& facts = SelectedFacts("CalculateCumFrequency");
    const int32_t selected = facts.Count;
    TFrequencyWaardes result;
    // Guards the division by the number of selected records below. If there are only limits, the
    // method runs on and returns an empty list as well.
    if (selected == 0)
        return result;
    const TSelectedRange waarden = facts.ByType(TypeIndex(ctMeasured_V));
    // The values in the reused buffer: a window opened again does not fault in fresh pages.
    std::vector<double>& measured = FValuesBuffer;
    measured.resize(waarden.size());
    size_t next = 0;
    for (const TSelectedWaarde& waarde : waarden)
        measured[next++] = waarde.Concentratie;
    // The rank is taken from the place in the buffer, so the sort has to come before the loop.
    SortDoubles(measured, FSortBuffer);
    // Every value below a limit counts as lying below the smallest measured value.
    const int32_t belowLimit = selected - static_cast<int32_t>(measured.size());
    result.resize(measured.size());
    for (size_t j = 0; j < measured.size(); ++j) {
        const double rank = static_cast<double>(belowLimit) + static_cast<double>(j + 1);
        result[j] = {measured[j], rank / selected * 100};
    }
    return result;
}

// Writes one line per selected record in record order and returns their number, the header not
// included.
int32_t TMeetWaardenCached::SaveSelectedToCSVFile(const QString& aFilePath) const {
    Assert(!IsEmptyStr(aFilePath),
           Format("%s.%s : %s", {ClassName, "SaveSelectedToCSVFile", "aFilePath empty"}));
    TFileWriter writer(aFilePath);
    try {
        // Flushing before there is any content brings out a file that cannot be written at this
        // point, where the error can name the path and the operation.
        writer.Flush();
    } catch (const Exception& e) {
        throw Exception(Format("Cannot access file \"%s\" from %s.%s. (SystemMsg=\"%s\")",
                               {aFilePath, ClassName, "SaveSelectedToCSVFile", e.Message()}));
    }
    writer.WriteLn(QStringLiteral("JAAR,X_RD,Y_RD,Concentratie,ConcentratieType"));
    // The check comes after the header, so without a selection a file with just the header line
    // remains; it is closed before the error is raised.
    if (FSelectionIndex < 0) {
        writer.Close();
        RaiseNotQueryOpened("Count");
    }
    int32_t result = 0;
    const TMeetWaardenColumns& columns = Current("Count").Columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns.Selected(i))
            continue;
        const TMeetWaarde record = columns.Record(i);
        // The order of the values must match the header written above. A selected record of type
        // ctUnknown has no code letter, and asking for one raises an internal error that ends the
        // export.
        writer.WriteLn(
            Format("%d,%d,%d,%g,%s", {record.MonsterJaar, record.X_RD, record.Y_RD, record.Concentratie,
                                      ConcentratieCodeFromType(record.ConcentratieType)}));
        ++result;
    }
    writer.Close();
    return result;
}
