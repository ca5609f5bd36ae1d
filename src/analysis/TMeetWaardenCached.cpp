#include "TMeetWaardenCached.h"

#include "AnalysisTexts.h"
#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"
#include "TAggregator.h"
#include "TAnalysisDataSource.h"
#include "TFileWriter.h"
#include "TMeetWaarden.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

namespace {

using enum TConcentratieType;

[[noreturn]] void RaiseNotQueryOpened(const char* aMethod) {
    throw Exception(AnalysisError(TMeetWaardenCached::ClassName, aMethod,
                                  {TMeetWaardenCached::ClassName, "NotQueryOpened"}));
}

int32_t CountDistinct(std::vector<int64_t>& aIDs) {
    std::sort(aIDs.begin(), aIDs.end());
    return static_cast<int32_t>(std::unique(aIDs.begin(), aIDs.end()) - aIDs.begin());
}

// The number of distinct keys among the records that meet the condition, in one pass.
template <class TRecords, class TCondition, class TKey>
int32_t CountDistinctOf(const TRecords& aRecords, TCondition aCondition, TKey aKey) {
    std::vector<int64_t> ids;
    for (const TMeetWaarde& record : aRecords) {
        if (aCondition(record))
            ids.push_back(aKey(record));
    }
    return CountDistinct(ids);
}

// Two limits give the larger limit with the weaker code (R over Q over D); a measured value beats a
// limit; two measured values add up.
void Combine(TMeetWaarde& aFound, const TMeetWaarde& aLoaded) {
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
        if (n == ctMeasured_V) {
            aFound.Concentratie = v;
            aFound.ConcentratieType = ctMeasured_V;
            return;
        }
        aFound.Concentratie = std::max(e, v);
        aFound.ConcentratieType = std::max(aFound.ConcentratieType, n); // D < Q < R in the enumeration
        return;
    }
    case ctMeasured_V:
        if (n == ctUnknown)
            raiseLoadedUnknown();
        if (n == ctMeasured_V)
            aFound.Concentratie = e + v;
        return;
    default:
        RaiseInternalError(QStringLiteral("25F8464E-90AD-4EAB-B852-2DF9E78295DF"));
    }
}

} // namespace

TMeetWaardenCached::TMeetWaardenCached(TAnalysisDataSource* aDB) : FDBNotOwned(aDB) {
    Assert(aDB != nullptr, Format("%s.%s : %s", {ClassName, "Create", "aDB not assigned"}));
    Assert(aDB->Connected(), Format("%s.%s : %s", {ClassName, "Create", "aDB not connected"}));
    ClearSelections();
}

void TMeetWaardenCached::ClearSelections() {
    FStofSelectionID.Clear();
    FSelectionIndex = -1;
    FPeriodeSelectionSet = false;
    FFilterDiepteSelectionSet = false;
    FMeetnetIDSelectionSet = false;
    FPutTypeSelection = MissingInteger;
}

void TMeetWaardenCached::AddSelectionStof(int64_t aStofID) {
    if (FStofSelectionID.IndexOf(aStofID) < 0)
        FStofSelectionID.Add(aStofID);
}

void TMeetWaardenCached::SetSelectionPeriode(int32_t aBeginDate, int32_t aEndDate) {
    if (aEndDate < aBeginDate)
        throw Exception(AnalysisError(ClassName, "SetSelectionPeriode",
                                      {ClassName, "SetSelectionPeriode", "PeriodInvalid"}));
    FBeginJaarSelection = aBeginDate;
    FEindJaarSelection = aEndDate;
    FPeriodeSelectionSet = true;
}

void TMeetWaardenCached::SetPutTypeSelection(int32_t aPutType) {
    FPutTypeSelection = aPutType;
    if (aPutType == 1)
        FFilterDiepteSelectionSet = false;
}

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

TMeetWaardenCached::TCacheEntry TMeetWaardenCached::LoadEntry(int64_t aStofID, bool aAllowAllPutten) const {
    TMeetWaarden loader(FDBNotOwned);
    if (!(aAllowAllPutten && aStofID == AllPuttenStofID))
        loader.SetStofSelection(aStofID);
    loader.Query();
    TLoadedMeetWaarden loaded = loader.TakeRecords();
    TCacheEntry entry;
    entry.StofIDs.push_back(aStofID);
    entry.Records = std::move(loaded.Records);
    for (TMeetWaarde& record : entry.Records)
        record.Selected = false;
    entry.MeetnetTables.push_back(std::move(loaded.MeetnetIDs));
    return entry;
}

void TMeetWaardenCached::Merge(TCacheEntry& aEntry, int64_t aStofID) const {
    TCacheEntry loaded = LoadEntry(aStofID, false);
    // The first record of each sample, as a search from the start of the entry would find it.
    std::unordered_map<int64_t, size_t> firstOfMonster;
    firstOfMonster.reserve(aEntry.Records.size() + loaded.Records.size());
    for (size_t i = 0; i < aEntry.Records.size(); ++i)
        firstOfMonster.try_emplace(aEntry.Records[i].MonsterID, i);
    for (const TMeetWaarde& record : loaded.Records) {
        Assert(record.MonsterID != MissingInt64,
               Format("%s.%s : %s", {ClassName, "ApplySelection", "MonsterID missing"}));
        const auto it = firstOfMonster.find(record.MonsterID);
        if (it == firstOfMonster.end()) {
            firstOfMonster.emplace(record.MonsterID, aEntry.Records.size());
            aEntry.Records.push_back(record);
        } else {
            Combine(aEntry.Records[it->second], record);
        }
    }
    for (auto& table : loaded.MeetnetTables)
        aEntry.MeetnetTables.push_back(std::move(table));
    aEntry.StofIDs.push_back(aStofID);
}

void TMeetWaardenCached::ApplySelection() {
    Assert(FStofSelectionID.Count() > 0,
           Format("%s.%s : %s", {ClassName, "ApplySelection", "no substance selected"}));
    Assert(FPutTypeSelection != MissingInteger,
           Format("%s.%s : %s", {ClassName, "ApplySelection", "type of location not set"}));
    int32_t index = SelectionFStofIDsLoadedIdx();
    FSelectionIndex = index;
    if (index == -1) {
        // Built aside and added only when complete: a failed load or merge leaves the cache as it was.
        TCacheEntry entry = LoadEntry(FStofSelectionID.Items(0), true);
        for (int32_t i = 1; i < FStofSelectionID.Count(); ++i)
            Merge(entry, FStofSelectionID.Items(i));
        FEntries.push_back(std::move(entry));
        index = static_cast<int32_t>(FEntries.size()) - 1;
        FSelectionIndex = index;
    }
    MarkSelected(FEntries[static_cast<size_t>(index)]);
}

void TMeetWaardenCached::MarkSelected(TCacheEntry& aEntry) const {
    const bool allPutten = FStofSelectionID.Count() == 1 && FStofSelectionID.Items(0) == AllPuttenStofID;
    const int32_t putType = FPutTypeSelection;
    if (allPutten) {
        if (putType != 0 && putType != 1)
            RaiseInternalError(QStringLiteral("3D03DC3E-5C08-4926-BD88-730B7136D004"));
        for (TMeetWaarde& record : aEntry.Records)
            record.Selected = record.PutType == putType;
        return;
    }
    if (putType != 0 && putType != 1)
        RaiseInternalError(QStringLiteral("8E859753-E546-4D00-B6A3-3BF36E564F75"));
    Assert(!(putType == 1 && FFilterDiepteSelectionSet),
           Format("%s.%s : %s", {ClassName, "ApplySelection", "depth range set for type BRON"}));

    const bool period = FPeriodeSelectionSet;
    const int32_t beginJaar = FBeginJaarSelection, eindJaar = FEindJaarSelection;
    const bool depth = putType == 0 && FFilterDiepteSelectionSet;
    const double depthBegin = FFilterDiepteBeginSelection, depthEnd = FFilterDiepteEndSelection;
    const bool networks = FMeetnetIDSelectionSet;
    const std::vector<int64_t> meetnetIDs = FMeetnetIDSelection.GetArray();
    // Records of one well share their network list: decide once per run of the same list.
    const int64_t* lastBlock = nullptr;
    bool lastInNetworks = false;
    bool haveLast = false;

    for (TMeetWaarde& record : aEntry.Records) {
        bool selected = record.PutType == putType;
        if (selected && period)
            selected = record.MonsterJaar != MissingInteger && record.MonsterJaar >= beginJaar &&
                       record.MonsterJaar <= eindJaar;
        if (selected && depth)
            selected = !IsMissingDouble(record.FilterDiepteBovenM) &&
                       !IsMissingDouble(record.FilterDiepteOnderM) &&
                       !(record.FilterDiepteBovenM < depthBegin) && !(record.FilterDiepteOnderM > depthEnd);
        if (selected && networks) {
            const int64_t* block = record.MeetnetIDs.Block();
            if (!haveLast || block != lastBlock) {
                lastInNetworks = false;
                for (int64_t id : record.MeetnetIDs) {
                    if (std::find(meetnetIDs.begin(), meetnetIDs.end(), id) != meetnetIDs.end()) {
                        lastInNetworks = true;
                        break;
                    }
                }
                lastBlock = block;
                haveLast = true;
            }
            selected = lastInNetworks;
        }
        record.Selected = selected;
    }
}

const TMeetWaardenCached::TCacheEntry& TMeetWaardenCached::Current(const char* aMethod) const {
    if (FSelectionIndex < 0)
        RaiseNotQueryOpened(aMethod);
    return FEntries[static_cast<size_t>(FSelectionIndex)];
}

const TMeetWaardenCached::TCacheEntry& TMeetWaardenCached::EntryAt(int32_t aIndex) const {
    Assert(aIndex >= 0 && aIndex < static_cast<int32_t>(FEntries.size()),
           Format("%s.%s : %s", {ClassName, "CountByStof", "index not within the entries"}));
    return FEntries[static_cast<size_t>(aIndex)];
}

int32_t TMeetWaardenCached::Count() const {
    return static_cast<int32_t>(Current("Count").Records.size());
}

int32_t TMeetWaardenCached::CountSelected() const {
    const TCacheEntry& entry = Current("CountSelected");
    int32_t result = 0;
    for (const TMeetWaarde& record : entry.Records)
        result += record.Selected ? 1 : 0;
    return result;
}

TMeetWaarde TMeetWaardenCached::Item(int32_t aFAMeetWaarde1stIndex, int32_t aIndex) const {
    if (FEntries.empty())
        RaiseNotQueryOpened("Item");
    if (aFAMeetWaarde1stIndex < 0 || aFAMeetWaarde1stIndex >= static_cast<int32_t>(FEntries.size()))
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    const T1DMeetWaardes& records = FEntries[static_cast<size_t>(aFAMeetWaarde1stIndex)].Records;
    if (aIndex < 0 || aIndex >= static_cast<int32_t>(records.size()))
        throw Exception(AnalysisError(ClassName, "Item", {ClassName, "Item", "IndexNotInRange"}));
    return records[static_cast<size_t>(aIndex)];
}

int32_t TMeetWaardenCached::CountByStof(int32_t aFAMeetWaarde1stIndex) const {
    return static_cast<int32_t>(EntryAt(aFAMeetWaarde1stIndex).Records.size());
}

int32_t TMeetWaardenCached::CountByStofSelected(int32_t aFAMeetWaarde1stIndex) const {
    int32_t result = 0;
    for (const TMeetWaarde& record : EntryAt(aFAMeetWaarde1stIndex).Records)
        result += record.Selected ? 1 : 0;
    return result;
}

std::span<const TMeetWaarde> TMeetWaardenCached::Records() const {
    return Current("Count").Records;
}

int32_t TMeetWaardenCached::MonsterJaarMin() const {
    int32_t result = MissingInteger;
    for (const TMeetWaarde& record : Current("MonsterJaarMin").Records) {
        if (record.Selected && record.MonsterJaar != MissingInteger &&
            (result == MissingInteger || record.MonsterJaar < result))
            result = record.MonsterJaar;
    }
    return result;
}

int32_t TMeetWaardenCached::MonsterJaarMax() const {
    int32_t result = MissingInteger;
    for (const TMeetWaarde& record : Current("MonsterJaarMax").Records) {
        if (record.Selected && record.MonsterJaar != MissingInteger &&
            (result == MissingInteger || record.MonsterJaar > result))
            result = record.MonsterJaar;
    }
    return result;
}

double TMeetWaardenCached::FilterDiepteBovenMMin() const {
    bool found = false;
    double minimum = 0;
    for (const TMeetWaarde& record : Current("FilterDiepteBovenMMin").Records) {
        if (record.Selected && !IsMissingDouble(record.FilterDiepteBovenM) &&
            (!found || record.FilterDiepteBovenM < minimum)) {
            minimum = record.FilterDiepteBovenM;
            found = true;
        }
    }
    // One centimetre below the shallowest filter, in whole centimetres (halves to even).
    return found ? std::nearbyint(minimum * 100 - 1) / 100 : MissingDouble;
}

double TMeetWaardenCached::FilterDiepteOnderMMax() const {
    double maximum = DBL_MIN;
    for (const TMeetWaarde& record : Current("FilterDiepteOnderMMax").Records) {
        if (record.Selected && !IsMissingDouble(record.FilterDiepteOnderM) &&
            record.FilterDiepteOnderM > maximum)
            maximum = record.FilterDiepteOnderM;
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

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

QString TMeetWaardenCached::CaptionStoffen() const {
    QString result;
    for (int32_t i = 0; i < FStofSelectionID.Count(); ++i) {
        const QString name = FDBNotOwned->StofNaam(FStofSelectionID.Items(i));
        result += i == 0 ? name : Format("+%s", {name});
    }
    return result.isEmpty() ? QStringLiteral("<no selection>") : result;
}

size_t TMeetWaardenCached::MemoryBytes() const {
    size_t result = sizeof(*this);
    std::vector<const TMeetnetIDsTable*> tables;
    for (const TCacheEntry& entry : FEntries) {
        result += sizeof(entry) + entry.StofIDs.capacity() * sizeof(int64_t) +
                  entry.Records.capacity() * sizeof(TMeetWaarde);
        for (const auto& table : entry.MeetnetTables) {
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

bool IsMeasuredWithin(const TMeetWaarde& aRecord, double aReferenceValue, double aEpsilon,
                      const TValueRelationships& aRelationships) {
    return aRelationships.Contains(CompareValue(aRecord.Concentratie, aReferenceValue, aEpsilon));
}

double PercentileOf(const TAggregator& aAggregator, double aFreqPerc) {
    return aAggregator.Count() > 0 ? aAggregator.Percentile(aFreqPerc) : MissingDouble;
}

} // namespace

int32_t TMeetWaardenCached::CountPutten() const {
    return CountDistinctOf(
        Current("CountPutten").Records, [](const TMeetWaarde&) { return true; },
        [](const TMeetWaarde& r) { return r.PutID; });
}

int32_t TMeetWaardenCached::CountSelectedPutten() const {
    return CountDistinctOf(
        Current("CountSelectedPutten").Records, [](const TMeetWaarde& r) { return r.Selected; },
        [](const TMeetWaarde& r) { return r.PutID; });
}

int32_t
TMeetWaardenCached::CountSelectedPuttenByConcentrationType(TConcentratieType aConcentrationType) const {
    return CountDistinctOf(
        Current("CountSelectedPuttenByConcentrationType").Records,
        [&](const TMeetWaarde& r) { return r.Selected && r.ConcentratieType == aConcentrationType; },
        [](const TMeetWaarde& r) { return r.PutID; });
}

int32_t TMeetWaardenCached::CountSelectedPuttenByConcentrationType(
    TConcentratieType aConcentrationType, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const TCacheEntry& entry = Current("CountSelectedPuttenByConcentrationType");
    if (aConcentrationType != ctMeasured_V)
        return 0;
    return CountDistinctOf(
        entry.Records,
        [&](const TMeetWaarde& r) {
            return r.Selected && r.ConcentratieType == ctMeasured_V &&
                   IsMeasuredWithin(r, aReferenceValue, ReferenceEpsilon, arrValueRelationship);
        },
        [](const TMeetWaarde& r) { return r.PutID; });
}

int32_t TMeetWaardenCached::CountBuizen() const {
    return CountDistinctOf(
        Current("CountBuizen").Records, [](const TMeetWaarde& r) { return r.PutType == 0; },
        [](const TMeetWaarde& r) { return r.BuisID; });
}

int32_t TMeetWaardenCached::CountSelectedBuizen() const {
    return CountDistinctOf(
        Current("CountSelectedBuizen").Records,
        [](const TMeetWaarde& r) { return r.Selected && r.PutType == 0; },
        [](const TMeetWaarde& r) { return r.BuisID; });
}

int32_t
TMeetWaardenCached::CountSelectedBuizenByConcentrationType(TConcentratieType aConcentrationType) const {
    return CountDistinctOf(
        Current("CountSelectedBuizenByConcentrationType").Records,
        [&](const TMeetWaarde& r) {
            return r.Selected && r.PutType == 0 && r.ConcentratieType == aConcentrationType;
        },
        [](const TMeetWaarde& r) { return r.BuisID; });
}

int32_t TMeetWaardenCached::CountSelectedBuizenByConcentrationType(
    TConcentratieType aConcentrationType, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const TCacheEntry& entry = Current("CountSelectedBuizenByConcentrationType");
    if (aConcentrationType != ctMeasured_V)
        return 0;
    return CountDistinctOf(
        entry.Records,
        [&](const TMeetWaarde& r) {
            return r.Selected && r.PutType == 0 && r.ConcentratieType == ctMeasured_V &&
                   IsMeasuredWithin(r, aReferenceValue, ReferenceEpsilon, arrValueRelationship);
        },
        [](const TMeetWaarde& r) { return r.BuisID; });
}

int32_t TMeetWaardenCached::CountSelectedByConcentrationType(TConcentratieType aConcentrationType) const {
    int32_t result = 0;
    for (const TMeetWaarde& record : Current("CountSelectedByConcentrationType").Records)
        result += (record.Selected && record.ConcentratieType == aConcentrationType) ? 1 : 0;
    return result;
}

int32_t
TMeetWaardenCached::CountSelectedByConcentrationType(TConcentratieType aConcentrationType,
                                                     double aReferenceValue,
                                                     const TValueRelationships& arrValueRelationship) const {
    int32_t result = 0;
    for (const TMeetWaarde& record : Current("CountSelectedByConcentrationType").Records) {
        if (!record.Selected || record.ConcentratieType != aConcentrationType)
            continue;
        if (aConcentrationType == ctMeasured_V &&
            !IsMeasuredWithin(record, aReferenceValue, ReferenceEpsilon, arrValueRelationship))
            continue;
        ++result;
    }
    return result;
}

int32_t TMeetWaardenCached::CountSelectedByConcentrationTypeYear(TConcentratieTypes aConcentrationTypes,
                                                                 int32_t aYear) const {
    int32_t result = 0;
    for (const TMeetWaarde& record : Current("CountSelectedByConcentrationTypeYear").Records) {
        result += (record.Selected && record.MonsterJaar == aYear &&
                   aConcentrationTypes.Contains(record.ConcentratieType))
                      ? 1
                      : 0;
    }
    return result;
}

int32_t TMeetWaardenCached::CountSelectedByConcentrationTypeYear(
    TConcentratieTypes aConcentrationTypes, int32_t aYear, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    int32_t result = 0;
    for (const TMeetWaarde& record : Current("CountSelectedByConcentrationTypeYear").Records) {
        if (!record.Selected || record.MonsterJaar != aYear ||
            !aConcentrationTypes.Contains(record.ConcentratieType))
            continue;
        if (record.ConcentratieType == ctMeasured_V &&
            !IsMeasuredWithin(record, aReferenceValue, ReferenceEpsilon, arrValueRelationship))
            continue;
        ++result;
    }
    return result;
}

namespace {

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
        e.SetMessage(Format("%s.%s : %s", {TMeetWaardenCached::ClassName, aMethod, e.Message()}));
        throw;
    }
    return parents;
}

bool IsWaterbedrijfMeetnet(const std::unordered_map<int64_t, int64_t>& aParents, int64_t aMeetnetID,
                           const char* aMethod) {
    const auto it = aParents.find(aMeetnetID);
    if (it == aParents.end())
        throw Exception(Format("%s.%s : %s %d.", {TMeetWaardenCached::ClassName, aMethod, "Unknown MeetnetID",
                                                  static_cast<long long>(aMeetnetID)}));
    return aMeetnetID == WaterbedrijvenMeetnetID || it->second == WaterbedrijvenMeetnetID;
}

} // namespace

int64_t TMeetWaardenCached::CountSelectedByMeetnetGroepPerJaar(bool aWaterbedrijven, int32_t aJaar) const {
    const char* method = "CountSelectedByMeetnetGroepPerJaar";
    const TCacheEntry& entry = Current(method);
    const std::unordered_map<int64_t, int64_t> parents = ReadMeetnetParents(*FDBNotOwned, method);
    int64_t result = 0;
    for (const TMeetWaarde& record : entry.Records) {
        if (!record.Selected || record.MonsterJaar != aJaar)
            continue;
        for (int64_t meetnetID : record.MeetnetIDs) {
            if (IsWaterbedrijfMeetnet(parents, meetnetID, method) == aWaterbedrijven)
                ++result;
        }
    }
    return result;
}

std::map<int32_t, TMeetWaardenCached::TMeetnetGroepCounts>
TMeetWaardenCached::CountSelectedByMeetnetGroepPerJaren() const {
    // Errors carry the name of the per-year operation: the caller stands for its calls.
    const char* method = "CountSelectedByMeetnetGroepPerJaar";
    const TCacheEntry& entry = Current(method);
    const std::unordered_map<int64_t, int64_t> parents = ReadMeetnetParents(*FDBNotOwned, method);
    // The range of years first, so that the counts of a year are found by index.
    int32_t jaarMin = MissingInteger;
    int32_t jaarMax = MissingInteger;
    for (const TMeetWaarde& record : entry.Records) {
        if (!record.Selected || record.MonsterJaar == MissingInteger)
            continue;
        if (jaarMin == MissingInteger || record.MonsterJaar < jaarMin)
            jaarMin = record.MonsterJaar;
        if (jaarMax == MissingInteger || record.MonsterJaar > jaarMax)
            jaarMax = record.MonsterJaar;
    }
    std::map<int32_t, TMeetnetGroepCounts> result;
    if (jaarMin == MissingInteger)
        return result;
    std::vector<TMeetnetGroepCounts> perJaar(static_cast<size_t>(int64_t(jaarMax) - jaarMin + 1));
    // Records of one well share their network list: count its groups once per run of the same list.
    const int64_t* lastBlock = nullptr;
    bool haveLast = false;
    TMeetnetGroepCounts lastCounts;
    for (const TMeetWaarde& record : entry.Records) {
        if (!record.Selected || record.MonsterJaar == MissingInteger)
            continue;
        if (!haveLast || record.MeetnetIDs.Block() != lastBlock) {
            lastCounts = {};
            for (int64_t meetnetID : record.MeetnetIDs) {
                if (IsWaterbedrijfMeetnet(parents, meetnetID, method))
                    ++lastCounts.Waterbedrijven;
                else
                    ++lastCounts.Overige;
            }
            lastBlock = record.MeetnetIDs.Block();
            haveLast = true;
        }
        TMeetnetGroepCounts& counts = perJaar[static_cast<size_t>(record.MonsterJaar - jaarMin)];
        counts.Waterbedrijven += lastCounts.Waterbedrijven;
        counts.Overige += lastCounts.Overige;
    }
    for (size_t i = 0; i < perJaar.size(); ++i)
        if (perJaar[i].Waterbedrijven + perJaar[i].Overige > 0)
            result.emplace(jaarMin + static_cast<int32_t>(i), perJaar[i]);
    return result;
}

// Missing concentrations are compared like any other number. The minimum starts at the largest double,
// the maximum at the smallest positive normal double; a result still at its start means no value.

double TMeetWaardenCached::MinSelectedByConcentrationType(TConcentratieType aConcentrationType) const {
    double minimum = DBL_MAX;
    for (const TMeetWaarde& record : Current("MinSelectedByConcentrationType").Records) {
        if (record.Selected && record.ConcentratieType == aConcentrationType && record.Concentratie < minimum)
            minimum = record.Concentratie;
    }
    return minimum == DBL_MAX ? MissingDouble : minimum;
}

double
TMeetWaardenCached::MinSelectedByConcentrationType(TConcentratieType aConcentrationType,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const {
    double minimum = DBL_MAX;
    for (const TMeetWaarde& record : Current("MinSelectedByConcentrationType").Records) {
        if (!record.Selected || record.ConcentratieType != aConcentrationType)
            continue;
        if (aConcentrationType == ctMeasured_V &&
            !IsMeasuredWithin(record, aReferenceValue, SingleEpsilon, arrValueRelationship))
            continue;
        if (record.Concentratie < minimum)
            minimum = record.Concentratie;
    }
    return minimum == DBL_MAX ? MissingDouble : minimum;
}

double TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes) const {
    double maximum = DBL_MIN;
    for (const TMeetWaarde& record : Current("MaxSelectedByConcentrationType").Records) {
        if (record.Selected && aConcentrationTypes.Contains(record.ConcentratieType) &&
            record.Concentratie > maximum)
            maximum = record.Concentratie;
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                          int32_t aYear) const {
    double maximum = DBL_MIN;
    for (const TMeetWaarde& record : Current("MaxSelectedByConcentrationType").Records) {
        if (record.Selected && record.MonsterJaar == aYear &&
            aConcentrationTypes.Contains(record.ConcentratieType) && record.Concentratie > maximum)
            maximum = record.Concentratie;
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double
TMeetWaardenCached::MaxSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                   double aReferenceValue,
                                                   const TValueRelationships& arrValueRelationship) const {
    double maximum = DBL_MIN;
    for (const TMeetWaarde& record : Current("MaxSelectedByConcentrationType").Records) {
        if (!record.Selected || !aConcentrationTypes.Contains(record.ConcentratieType))
            continue;
        if (record.ConcentratieType == ctMeasured_V &&
            !IsMeasuredWithin(record, aReferenceValue, SingleEpsilon, arrValueRelationship))
            continue;
        if (record.Concentratie > maximum)
            maximum = record.Concentratie;
    }
    return maximum == DBL_MIN ? MissingDouble : maximum;
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                               double aFreqPerc) const {
    TAggregator aggregator;
    for (const TMeetWaarde& record : Current("FreqPercSelectedByConcentrationType").Records) {
        if (record.Selected && aConcentrationTypes.Contains(record.ConcentratieType))
            aggregator.Add(record.Concentratie);
    }
    return PercentileOf(aggregator, aFreqPerc);
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(TConcentratieTypes aConcentrationTypes,
                                                               double aFreqPerc, int32_t aYear) const {
    TAggregator aggregator;
    for (const TMeetWaarde& record : Current("FreqPercSelectedByConcentrationType").Records) {
        if (record.Selected && record.MonsterJaar == aYear &&
            aConcentrationTypes.Contains(record.ConcentratieType))
            aggregator.Add(record.Concentratie);
    }
    return PercentileOf(aggregator, aFreqPerc);
}

double TMeetWaardenCached::FreqPercSelectedByConcentrationType(
    TConcentratieTypes aConcentrationTypes, double aFreqPerc, double aReferenceValue,
    const TValueRelationships& arrValueRelationship) const {
    const TCacheEntry& entry = Current("FreqPercSelectedByConcentrationType");
    TAggregator aggregator;
    if (aConcentrationTypes.Contains(ctMeasured_V)) {
        for (const TMeetWaarde& record : entry.Records) {
            if (record.Selected && record.ConcentratieType == ctMeasured_V &&
                IsMeasuredWithin(record, aReferenceValue, SingleEpsilon, arrValueRelationship))
                aggregator.Add(record.Concentratie);
        }
    }
    return PercentileOf(aggregator, aFreqPerc);
}

TFrequencyWaardes TMeetWaardenCached::CalculateCumFrequency() const {
    int32_t selected = 0;
    std::vector<double> measured;
    for (const TMeetWaarde& record : Current("CalculateCumFrequency").Records) {
        if (!record.Selected)
            continue;
        ++selected;
        if (record.ConcentratieType == ctMeasured_V)
            measured.push_back(record.Concentratie);
    }
    TFrequencyWaardes result;
    if (selected == 0)
        return result;
    std::sort(measured.begin(), measured.end());
    // Every value below a limit counts as lying below the smallest measured value.
    const int32_t belowLimit = selected - static_cast<int32_t>(measured.size());
    result.reserve(measured.size());
    for (size_t j = 0; j < measured.size(); ++j) {
        const double rank = static_cast<double>(belowLimit) + static_cast<double>(j + 1);
        result.push_back({measured[j], rank / selected * 100});
    }
    return result;
}

int32_t TMeetWaardenCached::SaveSelectedToCSVFile(const QString& aFilePath) const {
    Assert(!IsEmptyStr(aFilePath),
           Format("%s.%s : %s", {ClassName, "SaveSelectedToCSVFile", "aFilePath empty"}));
    TFileWriter writer(aFilePath);
    try {
        writer.Flush();
    } catch (const Exception& e) {
        throw Exception(Format("Cannot access file \"%s\" from %s.%s. (SystemMsg=\"%s\")",
                               {aFilePath, ClassName, "SaveSelectedToCSVFile", e.Message()}));
    }
    writer.WriteLn(QStringLiteral("JAAR,X_RD,Y_RD,Concentratie,ConcentratieType"));
    if (FSelectionIndex < 0) {
        writer.Close();
        RaiseNotQueryOpened("Count");
    }
    int32_t result = 0;
    for (const TMeetWaarde& record : Current("Count").Records) {
        if (!record.Selected)
            continue;
        writer.WriteLn(
            Format("%d,%d,%d,%g,%s", {record.MonsterJaar, record.X_RD, record.Y_RD, record.Concentratie,
                                      ConcentratieCodeFromType(record.ConcentratieType)}));
        ++result;
    }
    writer.Close();
    return result;
}
