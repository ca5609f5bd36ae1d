#include "TPuttenList.h"

#include "Exception.h"
#include "Format.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <unordered_set>

// The wells of the sites, the sites in order of first occurrence, and per well the start of its
// values in the list's value array (one more for the end).
struct TPuttenList::TGrouping {
    std::vector<int32_t> WellOfSite;
    std::vector<int32_t> NewSites;
    std::vector<size_t> ValueBegin;
};

namespace {

template <class TAction> void ForEachSelected(const TMeetWaardenColumns& aColumns, TAction aAction) {
    for (size_t word = 0; word < aColumns.SelectedBits.size(); ++word) {
        for (uint64_t bits = aColumns.SelectedBits[word]; bits != 0; bits &= bits - 1)
            aAction(word * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
}

// The well of site aSite, numbered (and added to aWells) when it is the first site of its well.
int32_t WellOfSite(const TMeetWaardenColumns& aColumns, int32_t aSite, std::vector<int32_t>& aWellOfPutNr,
                   std::vector<int32_t>& aWellOfSite, std::vector<int32_t>& aNewSites,
                   std::vector<TPutItem>& aWells) {
    int32_t& well = aWellOfSite[static_cast<size_t>(aSite)];
    if (well < 0) {
        const TMeetWaardenColumns::TSite& site = aColumns.Sites[static_cast<size_t>(aSite)];
        int32_t& ofPut = aWellOfPutNr[static_cast<size_t>(site.PutNr)];
        if (ofPut < 0) {
            ofPut = static_cast<int32_t>(aWells.size());
            TPutItem& item = aWells.emplace_back();
            item.PutID = site.PutID;
            item.PutType = site.PutType;
            item.X_RD = site.X_RD;
            item.Y_RD = site.Y_RD;
        }
        well = ofPut;
        aNewSites.push_back(aSite);
    }
    return well;
}

TPutMeetresultaat ValueOf(const TMeetWaardenColumns& aColumns, size_t aRecord) {
    return {aColumns.Concentratie[aRecord], aColumns.MonsterJaar[aRecord],
            aColumns.ConcentratieType[aRecord]};
}

} // namespace

TPuttenList::TPuttenList(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : %s", {ClassName, "Create", "aMeetWaardenCached not assigned"}));
    const TMeetWaardenColumns& columns = aMeetWaardenCached->Columns();
    const size_t selected = static_cast<size_t>(aMeetWaardenCached->CountSelected());
    // The store loads a substance's records well by well, so each well's selected values mostly lie
    // together: then one pass in record order lays them out. Any other order takes the general way.
    TGrouping grouping;
    if (!GroupTogether(columns, selected, grouping))
        GroupScattered(columns, selected, grouping);
    const std::vector<TMeetWaardenColumns::TSite>& sites = columns.Sites;
    const size_t wells = FPuttenList.size();

    // The tubes: every well's range holds room for one tube per site, filled with the distinct ones.
    std::vector<size_t> tubeBegin(wells + 1, 0);
    for (int32_t s : grouping.NewSites)
        ++tubeBegin[static_cast<size_t>(grouping.WellOfSite[static_cast<size_t>(s)]) + 1];
    for (size_t w = 0; w < wells; ++w)
        tubeBegin[w + 1] += tubeBegin[w];
    FBuizen.resize(tubeBegin[wells]);
    std::vector<size_t> tubeCount(wells, 0);
    for (int32_t s : grouping.NewSites) {
        const size_t well = static_cast<size_t>(grouping.WellOfSite[static_cast<size_t>(s)]);
        const int64_t buisID = sites[static_cast<size_t>(s)].BuisID;
        int64_t* begin = FBuizen.data() + tubeBegin[well];
        int64_t* end = begin + tubeCount[well];
        if (std::find(begin, end, buisID) == end) {
            *end = buisID;
            ++tubeCount[well];
        }
    }

    FIndex.reserve(wells);
    for (size_t w = 0; w < wells; ++w) {
        TPutItem& item = FPuttenList[w];
        const size_t begin = grouping.ValueBegin[w];
        item.FMeetresultaten = std::span<const TPutMeetresultaat>(FMeetresultaten)
                                   .subspan(begin, grouping.ValueBegin[w + 1] - begin);
        item.FBuizen = TPutBuizen(std::span<const int64_t>(FBuizen).subspan(tubeBegin[w], tubeCount[w]));
        FIndex.push_back({item.PutID, static_cast<int32_t>(w)});
    }
    // Wells loaded by ID come in ID order already.
    if (!std::is_sorted(FIndex.begin(), FIndex.end()))
        std::sort(FIndex.begin(), FIndex.end());
}

bool TPuttenList::GroupTogether(const TMeetWaardenColumns& aColumns, size_t aSelected, TGrouping& aGrouping) {
    std::vector<int32_t> wellOfPutNr = Prepare(aColumns, aGrouping);
    FMeetresultaten.resize(aSelected);
    TPutMeetresultaat* const first = FMeetresultaten.data();
    TPutMeetresultaat* out = first;
    int32_t lastSite = -1;
    int32_t lastWell = -1;
    bool together = true;
    ForEachSelected(aColumns, [&](size_t i) {
        const int32_t s = aColumns.Site[i];
        if (s != lastSite) {
            lastSite = s;
            const int32_t well =
                WellOfSite(aColumns, s, wellOfPutNr, aGrouping.WellOfSite, aGrouping.NewSites, FPuttenList);
            if (well != lastWell) {
                // A well's values start where those of the well before end, unless the well has
                // had values before: then they do not lie together.
                together = together && static_cast<size_t>(well) == aGrouping.ValueBegin.size();
                aGrouping.ValueBegin.push_back(static_cast<size_t>(out - first));
                lastWell = well;
            }
        }
        *out++ = ValueOf(aColumns, i);
    });
    if (!together) {
        FPuttenList.clear();
        FMeetresultaten.clear();
        aGrouping = {};
        return false;
    }
    aGrouping.ValueBegin.push_back(static_cast<size_t>(out - first));
    return true;
}

void TPuttenList::GroupScattered(const TMeetWaardenColumns& aColumns, size_t aSelected,
                                 TGrouping& aGrouping) {
    // First pass: the wells in order of first occurrence among the selected records (by the store's
    // well numbers, through each record's site), the well of every selected record, the number of
    // values per well, and the sites of each well in order of first occurrence.
    std::vector<int32_t> wellOfPutNr = Prepare(aColumns, aGrouping);
    std::vector<int32_t> wellOfRecord;
    wellOfRecord.reserve(aSelected);
    ForEachSelected(aColumns, [&](size_t i) {
        wellOfRecord.push_back(WellOfSite(aColumns, aColumns.Site[i], wellOfPutNr, aGrouping.WellOfSite,
                                          aGrouping.NewSites, FPuttenList));
    });
    const size_t wells = FPuttenList.size();
    std::vector<int32_t> valuesPerWell(wells, 0);
    // Counted after the pass: the records of one well mostly follow each other, so runs are counted in
    // a register rather than by incrementing memory on every record.
    for (size_t k = 0; k < wellOfRecord.size();) {
        const int32_t well = wellOfRecord[k];
        size_t end = k + 1;
        while (end < wellOfRecord.size() && wellOfRecord[end] == well)
            ++end;
        valuesPerWell[static_cast<size_t>(well)] += static_cast<int32_t>(end - k);
        k = end;
    }

    // Second pass: every value into its well's range.
    aGrouping.ValueBegin.assign(wells + 1, 0);
    for (size_t w = 0; w < wells; ++w)
        aGrouping.ValueBegin[w + 1] = aGrouping.ValueBegin[w] + static_cast<size_t>(valuesPerWell[w]);
    std::vector<size_t> next(aGrouping.ValueBegin.begin(), aGrouping.ValueBegin.end() - 1);
    FMeetresultaten.resize(aGrouping.ValueBegin[wells]);
    size_t k = 0;
    int32_t lastWell = -1;
    TPutMeetresultaat* out = nullptr;
    ForEachSelected(aColumns, [&](size_t i) {
        const int32_t well = wellOfRecord[k++];
        if (well != lastWell) {
            if (lastWell >= 0)
                next[static_cast<size_t>(lastWell)] = static_cast<size_t>(out - FMeetresultaten.data());
            out = FMeetresultaten.data() + next[static_cast<size_t>(well)];
            lastWell = well;
        }
        *out++ = ValueOf(aColumns, i);
    });
}

std::vector<int32_t> TPuttenList::Prepare(const TMeetWaardenColumns& aColumns, TGrouping& aGrouping) {
    aGrouping.WellOfSite.assign(aColumns.Sites.size(), -1);
    std::vector<int32_t> wellOfPutNr(PutNrCount(aColumns), -1);
    // Growing would copy the wells, each many bytes, several times over.
    FPuttenList.reserve(wellOfPutNr.size());
    aGrouping.NewSites.reserve(aColumns.Sites.size());
    aGrouping.ValueBegin.reserve(wellOfPutNr.size() + 1);
    return wellOfPutNr;
}

size_t TPuttenList::PutNrCount(const TMeetWaardenColumns& aColumns) {
    int32_t count = 0;
    for (const TMeetWaardenColumns::TSite& site : aColumns.Sites)
        count = std::max(count, site.PutNr + 1);
    return static_cast<size_t>(count);
}

TPuttenList::~TPuttenList() = default;

int32_t TPuttenList::CountSelected() const {
    return static_cast<int32_t>(std::count_if(FPuttenList.begin(), FPuttenList.end(),
                                              [](const TPutItem& aItem) { return aItem.Selected; }));
}

TPutItem& TPuttenList::Items(int32_t idx) const {
    // The message is made only when it is needed: the spatial plots read every well many times.
    if (idx < 0 || idx >= Count())
        Assert(false, Format("%s.%s : %s", {ClassName, "Items", "index out of range"}));
    return FPuttenList[static_cast<size_t>(idx)];
}

int32_t TPuttenList::IndexOf(int64_t aPutID) const {
    const auto it =
        std::lower_bound(FIndex.begin(), FIndex.end(), std::pair<int64_t, int32_t>{aPutID, INT32_MIN});
    return it == FIndex.end() || it->first != aPutID ? -1 : it->second;
}

TPutItem* TPuttenList::findPutItem(int64_t aPutID) const {
    const int32_t index = IndexOf(aPutID);
    return index < 0 ? nullptr : &FPuttenList[static_cast<size_t>(index)];
}

template <class Predicate> void TPuttenList::SetFilter(Predicate aPredicate) {
    for (TPutItem& item : FPuttenList)
        item.Selected = aPredicate(item);
}

void TPuttenList::selectAll() {
    SetFilter([](const TPutItem&) { return true; });
}

void TPuttenList::selectNone() {
    SetFilter([](const TPutItem&) { return false; });
}

void TPuttenList::setFilterBuizen(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(CompareValue(int64_t{aItem.countBuizen()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetresultaten(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(
            CompareValue(int64_t{aItem.countMeetresultaten()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetresultaten(int32_t aMinValue, int32_t aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const int32_t count = aItem.countMeetresultaten();
        return aMinValue <= count && count <= aMaxValue;
    });
}

void TPuttenList::setFilterMeetwaarden(int32_t aCount, const TValueRelationships& arrValueRelationship) {
    SetFilter([&](const TPutItem& aItem) {
        return arrValueRelationship.Contains(
            CompareValue(int64_t{aItem.countMeetwaarden()}, int64_t{aCount}));
    });
}

void TPuttenList::setFilterMeetwaarden(int32_t aMinValue, int32_t aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const int32_t count = aItem.countMeetwaarden();
        return aMinValue <= count && count <= aMaxValue;
    });
}

void TPuttenList::setFilterMaxMeetresultaat(double aMinValue, double aMaxValue) {
    SetFilter([&](const TPutItem& aItem) {
        const double maximum = aItem.maxMeetwaarde();
        return aMinValue < maximum && maximum <= aMaxValue;
    });
}

namespace {
// The caller's list is sorted and ignores duplicates; the texts are right-aligned, so their text order
// is their numeric order. Each distinct count is written once.
void AddUnique(QStringList& aList, std::unordered_set<int32_t>& aSeen, int32_t aCount) {
    if (!aSeen.insert(aCount).second)
        return;
    const QString text = Format("%6d", {aCount});
    if (!aList.contains(text))
        aList.append(text);
}
} // namespace

void TPuttenList::getNumberOfMeetresultaten(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetresultaten", "list not assigned"}));
    intListUniqueNumbers->clear();
    std::unordered_set<int32_t> seen;
    for (const TPutItem& item : FPuttenList) {
        if (item.Selected && item.countMeetresultaten() > 0)
            AddUnique(*intListUniqueNumbers, seen, item.countMeetresultaten());
    }
    intListUniqueNumbers->sort();
}

void TPuttenList::getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetwaarden", "list not assigned"}));
    intListUniqueNumbers->clear();
    std::unordered_set<int32_t> seen;
    for (const TPutItem& item : FPuttenList) {
        if (item.Selected)
            AddUnique(*intListUniqueNumbers, seen, item.countMeetwaarden());
    }
    intListUniqueNumbers->sort();
}
