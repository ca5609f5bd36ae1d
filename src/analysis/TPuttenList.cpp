#include "TPuttenList.h"

#include "Exception.h"
#include "Format.h"
#include "TMeetWaardenCached.h"

#include <algorithm>

TPuttenList::TPuttenList(const TMeetWaardenCached* aMeetWaardenCached) {
    Assert(aMeetWaardenCached != nullptr,
           Format("%s.%s : %s", {ClassName, "Create", "aMeetWaardenCached not assigned"}));
    for (const TMeetWaarde& record : aMeetWaardenCached->Records()) {
        if (!record.Selected)
            continue;
        auto [it, inserted] = FIndex.try_emplace(record.PutID, Count());
        if (inserted) {
            auto item = std::make_unique<TPutItem>();
            item->PutID = record.PutID;
            item->PutType = record.PutType;
            item->X_RD = record.X_RD;
            item->Y_RD = record.Y_RD;
            FPuttenList.push_back(std::move(item));
        }
        TPutItem& item = *FPuttenList[static_cast<size_t>(it->second)];
        item.addMeetresultaat(record);
        item.addUniqueBuis(record.BuisID);
    }
}

TPuttenList::~TPuttenList() {
    while (!FPuttenList.empty())
        FPuttenList.pop_back();
}

int32_t TPuttenList::CountSelected() const {
    return static_cast<int32_t>(std::count_if(FPuttenList.begin(), FPuttenList.end(),
                                              [](const auto& aItem) { return aItem->Selected; }));
}

TPutItem& TPuttenList::Items(int32_t idx) const {
    Assert(idx >= 0 && idx < Count(), Format("%s.%s : %s", {ClassName, "Items", "index out of range"}));
    return *FPuttenList[static_cast<size_t>(idx)];
}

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
// is their numeric order.
void AddUnique(QStringList& aList, int32_t aCount) {
    const QString text = Format("%6d", {aCount});
    if (!aList.contains(text))
        aList.append(text);
}
} // namespace

void TPuttenList::getNumberOfMeetresultaten(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetresultaten", "list not assigned"}));
    intListUniqueNumbers->clear();
    for (const auto& item : FPuttenList) {
        if (item->Selected && item->countMeetresultaten() > 0)
            AddUnique(*intListUniqueNumbers, item->countMeetresultaten());
    }
    intListUniqueNumbers->sort();
}

void TPuttenList::getNumberOfMeetwaarden(QStringList* intListUniqueNumbers) const {
    Assert(intListUniqueNumbers != nullptr,
           Format("%s.%s : %s", {ClassName, "getNumberOfMeetwaarden", "list not assigned"}));
    intListUniqueNumbers->clear();
    for (const auto& item : FPuttenList) {
        if (item->Selected)
            AddUnique(*intListUniqueNumbers, item->countMeetwaarden());
    }
    intListUniqueNumbers->sort();
}
