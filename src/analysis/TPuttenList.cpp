/*
 * Groups the selected records of a store into wells, in order of first occurrence, and lets
 * callers filter those wells. The constructor makes two passes: the first creates the wells and
 * counts their values, the second fills them. FIndex gives a well's position in FPuttenList, which
 * the later methods leave in the same order. Each filter sets the Selected mark of every well
 * anew, so it replaces the filter before it; CountSelected and the lists of distinct numbers read
 * those marks.
 */
#include "TPuttenList.h"

#include "Exception.h"
#include "Format.h"
#include "TMeetWaardenCached.h"

#include <algorithm>
#include <unordered_set>

TPuttenList::TPuttenList(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : %s", {ClassName, "Create", "aMeetWaardenCached not assigned"}));
    const std::span<const TMeetWaarde> records = aMeetWaardenCached->Records();
    // First pass: the wells in order of first occurrence, the well of every selected record and the
    // number of values per well, so that each well's entries are allocated once.
    std::vector<int32_t> wellOfRecord;
    wellOfRecord.reserve(records.size());
    std::vector<int32_t> valuesPerWell;
    // Values of one well are spread over the records: a small direct-mapped cache in front of the
    // index answers most look-ups without the index's division and pointer chasing.
    struct TSlot {
        int64_t PutID;
        int32_t Index = -1;
    };
    constexpr int CacheBits = 12;
    std::vector<TSlot> cache(size_t{1} << CacheBits);
    for (const TMeetWaarde& record : records) {
        if (!record.Selected)
            continue;
        // The product is shifted right by 64 - 12 = 52 bits, so its top 12 bits choose one of 4096
        // slots.
        TSlot& slot =
            cache[(static_cast<uint64_t>(record.PutID) * 0x9E3779B97F4A7C15ull) >> (64 - CacheBits)];
        // Index is tested first, so an unused slot never matches, whatever its PutID. Two wells
        // can share a slot, hence the comparison of the full ID.
        if (slot.Index < 0 || slot.PutID != record.PutID) {
            // Count() is taken before the new well is appended, so it is the position the well
            // will get; a known well keeps its number.
            auto [it, inserted] = FIndex.try_emplace(record.PutID, Count());
            if (inserted) {
                auto item = std::make_unique<TPutItem>();
                // Type and coordinates come from the well's first selected record; later records
                // are not compared with it.
                item->PutID = record.PutID;
                item->PutType = record.PutType;
                item->X_RD = record.X_RD;
                item->Y_RD = record.Y_RD;
                FPuttenList.push_back(std::move(item));
                valuesPerWell.push_back(0);
            }
            slot = {record.PutID, it->second};
        }
        wellOfRecord.push_back(slot.Index);
        ++valuesPerWell[static_cast<size_t>(slot.Index)];
    }
    for (size_t i = 0; i < FPuttenList.size(); ++i)
        FPuttenList[i]->FMeetresultaten.reserve(static_cast<size_t>(valuesPerWell[i]));
    size_t next = 0;
    for (const TMeetWaarde& record : records) {
        if (!record.Selected)
            continue;
        // The position moves on only for selected records, so this loop must skip exactly the
        // records that the first pass skipped.
        TPutItem& item = *FPuttenList[static_cast<size_t>(wellOfRecord[next++])];
        item.addMeetresultaat(record);
        // Tubes are collected for springs too; countBuizen reports 0 for them.
        item.addUniqueBuis(record.BuisID);
    }
}

TPuttenList::~TPuttenList() {
    // Fixes the order of destruction, last well first. Pointers from findPutItem and references
    // from Items end here.
    while (!FPuttenList.empty())
        FPuttenList.pop_back();
}

int32_t TPuttenList::CountSelected() const {
    return static_cast<int32_t>(std::count_if(FPuttenList.begin(), FPuttenList.end(),
                                              [](const auto& aItem) { return aItem->Selected; }));
}

TPutItem& TPuttenList::Items(int32_t idx) const {
    // The message is made only when it is needed: the spatial plots read every well many times.
    if (idx < 0 || idx >= Count())
        Assert(false, Format("%s.%s : %s", {ClassName, "Items", "index out of range"}));
    return *FPuttenList[static_cast<size_t>(idx)];
}

// Searches all wells, whatever the current filter; a deselected well is still found at the same
// position.
int32_t TPuttenList::IndexOf(int64_t aPutID) const {
    const auto it = FIndex.find(aPutID);
    return it == FIndex.end() ? -1 : it->second;
}

TPutItem* TPuttenList::findPutItem(int64_t aPutID) const {
    const int32_t index = IndexOf(aPutID);
    return index < 0 ? nullptr : FPuttenList[static_cast<size_t>(index)].get();
}

template <class Predicate> void TPuttenList::SetFilter(Predicate aPredicate) {
    for (auto& item : FPuttenList)
        item->Selected = aPredicate(*item);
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
        // Both bounds are included: 2 to 5 accepts 2 and 5.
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
        // The lower bound is excluded and the upper included, so of the adjoining ranges 0 to 10
        // and 10 to 50 only the first accepts a maximum of 10. A well without measured values has
        // -1 and fails for a minimum of -1 or more.
        return aMinValue < maximum && maximum <= aMaxValue;
    });
}

namespace {
// The caller's list is sorted and ignores duplicates; the texts are right-aligned, so their text order
// is their numeric order. Each distinct count is written once.
void AddUnique(QStringList& aList, std::unordered_set<int32_t>& aSeen, int32_t aCount) {
    if (!aSeen.insert(aCount).second)
        return;
    // Padding to six places puts 9 before 12; unpadded, the text 12 would sort before 9.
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
    for (const auto& item : FPuttenList) {
        if (item->Selected && item->countMeetresultaten() > 0)
            AddUnique(*intListUniqueNumbers, seen, item->countMeetresultaten());
    }
    intListUniqueNumbers->sort();
}

void TPuttenList::getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetwaarden", "list not assigned"}));
    intListUniqueNumbers->clear();
    std::unordered_set<int32_t> seen;
    for (const auto& item : FPuttenList) {
        // There is no test for 0 here, unlike in getNumberOfMeetresultaten: a selected well whose
        // results are all of other types adds a 0.
        if (item->Selected)
            AddUnique(*intListUniqueNumbers, seen, item->countMeetwaarden());
    }
    intListUniqueNumbers->sort();
}
