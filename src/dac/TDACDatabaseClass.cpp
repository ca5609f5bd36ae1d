/*
 * Holds table rows in memory as owned items addressed by position, and carries their inserts,
 * edits and deletes back to the database. Filters and ordering are only stored until
 * ApplyFilterAndOrder hands them to a record set; Open creates the list the other methods work on,
 * and Close refuses while changes are pending. A deferred Delete parks the item in
 * FDeletedObjectList, from which SaveAll removes its row or CancelChanges brings it back. The ID
 * dictionaries store positions, so code that moves or replaces items must call
 * NonStandardLocatesUpdate or clear FDictUnItemIDValid.
 */
#include "TDACDatabaseClass.h"

#include "Exception.h"
#include "SpecialStrUtils.h"
#include "TDACDatabase.h"
#include "TDACRecordSet.h"
#include "TDACSaver.h"

#include <algorithm>

// The database is borrowed: it must be connected now and must outlive the list, because new IDs
// and each item's saver are requested through the same pointer later.
TDACDatabaseClass::TDACDatabaseClass(const QString& aClassName, TDACDatabase* aDBNotOwned)
    : FClassName(aClassName), FDBNotOwned(aDBNotOwned) {
    Assert(aDBNotOwned != nullptr, Format("%s.%s : Database object not assigned", {FClassName, "Create"}));
    Assert(aDBNotOwned->Connected(), Format("%s.%s : Database not connected", {FClassName, "Create"}));
}

// Defaulted here and not in the header, where TDACSaver is only declared: destroying the
// unique_ptr that holds it needs the complete type.
TDACDatabaseClass::~TDACDatabaseClass() = default;

void TDACDatabaseClass::SetLocateByItemIDMethod(TLocateMethod aValue) {
    FLocateByItemIDMethod = aValue;
    FDictUnItemIDValid = false;
}

void TDACDatabaseClass::SetFilter(const QString& aFormat, std::initializer_list<FormatArg> aValues) {
    FDACFilter.FilterAdd(aFormat, aValues);
}

void TDACDatabaseClass::ClearFilter(const QString& aFormat) {
    FDACFilter.FilterRemove(aFormat);
}

void TDACDatabaseClass::ClearAllFilters() {
    FDACFilter.FiltersClear();
}

int32_t TDACDatabaseClass::FilterIndex(const QString& aFormat) const {
    return FDACFilter.FilterIndex(aFormat);
}

void TDACDatabaseClass::AddWhereClause(const QString& aWhereClause) {
    FDACFilter.AddWhereClause(aWhereClause);
}

void TDACDatabaseClass::SetOrderBy(const QString& aOrderBy) {
    FOrderBy = aOrderBy;
    FOrderBySet = !IsEmptyStr(aOrderBy);
}

// ---- opening and closing

void TDACDatabaseClass::ClearLists() {
    // Resetting the pointer is what makes IsOpen false. Filters, ORDER BY text, the lock and the
    // locate method are not touched, so they carry over to the next Open.
    FObjectList.reset();
    FDeletedObjectList.clear();
    FDACSaver.reset();
    FBulkIDsInUse = false;
    FBulkID = 0;
    FBulkHighestID = 0;
    FBulkInsertsInUse = false;
    FDictUnItemIDValid = false;
    FDictUnItemID.clear();
    FDictUnItemIDRev.clear();
}

void TDACDatabaseClass::Open(TOpenMode aOpenMode) {
    // An omAdd open on an open list keeps the items and pending changes, so rows read next are
    // appended. Every other case starts from a new empty list without calling CheckPendingChanges;
    // call Close first where unsaved work must be refused.
    if (aOpenMode == omAdd && IsOpen())
        return;
    ClearLists();
    FObjectList = std::make_unique<TItemList>();
}

void TDACDatabaseClass::ApplyFilterAndOrder(TDACRecordSet& aRecordSet) const {
    if (!IsEmptyStr(FDACFilter.WhereClause()))
        aRecordSet.AddWhereClause(FDACFilter.WhereClause());
    for (int32_t i = 0; i < FDACFilter.Count(); ++i)
        aRecordSet.AddFilterFormatted(FDACFilter.FilterFormat(i), FDACFilter.FilterValues(i),
                                      FDACFilter.FilterCount(i));
    if (FOrderBySet)
        aRecordSet.OrderByAdd(FOrderBy);
}

void TDACDatabaseClass::CheckPendingChanges() const {
    if (!FDeletedObjectList.empty())
        throw Exception(
            Format("%s.%s : %d uncommitted deleted objects remaining",
                   {FClassName, "CheckPendingChanges", static_cast<int>(FDeletedObjectList.size())}));
    if (FObjectList) {
        for (const auto& item : *FObjectList)
            if (item && (item->ItemState() == isEdited || item->ItemState() == isInserted))
                throw Exception(Format("%s.%s : Record with ID=%s cannot be closed",
                                       {FClassName, "CheckPendingChanges", item->ItemID()}));
    }
    if (FBulkInsertsInUse)
        throw Exception(Format("%s.%s : bulk inserts still active", {FClassName, "CheckPendingChanges"}));
}

void TDACDatabaseClass::Close() {
    // The check comes first so that a refusal leaves items and saver as they were and the caller
    // can still save or cancel.
    CheckPendingChanges();
    ClearLists();
}

void TDACDatabaseClass::AssertListOpen(const char* aMethod) const {
    Assert(FObjectList != nullptr, Format("%s.%s : Objectlist not assigned", {FClassName, aMethod}));
}

void TDACDatabaseClass::ReRead(int32_t aObjectListIndex) {
    AssertListOpen("ReRead");
    // Item throws on a bad position, so the slot access at the end is in range. A slot that is
    // already empty passes, and the slot itself stays, which keeps Count and later positions
    // unchanged until SetItem fills it.
    TDACDatabaseClassItem* item = Item(aObjectListIndex);
    if (item != nullptr && item->ItemState() != isBrowse)
        throw Exception(
            Format("%s.%s : Record with ID=%s cannot be reread because it is not in the isBrowse state",
                   {FClassName, "ReRead", item->ItemID()}));
    (*FObjectList)[static_cast<size_t>(aObjectListIndex)].reset();
}

int32_t TDACDatabaseClass::AppendItem(std::unique_ptr<TDACDatabaseClassItem> aItem) {
    AssertListOpen("AppendItem");
    FObjectList->push_back(std::move(aItem));
    const int32_t position = Count() - 1;
    // An appended item shifts no other position, so the dictionaries only gain its entry.
    NonStandardLocatesUpdate(position, isInserted);
    return position;
}

void TDACDatabaseClass::SetItem(int32_t aObjectListIndex, std::unique_ptr<TDACDatabaseClassItem> aItem) {
    AssertListOpen("SetItem");
    IsValidIndex(aObjectListIndex, true);
    (*FObjectList)[static_cast<size_t>(aObjectListIndex)] = std::move(aItem);
    NonStandardLocatesUpdate(aObjectListIndex, isInserted);
}

// Gives ownership to the caller and moves later items down by one. It checks neither list nor
// position and leaves the dictionaries alone, so a caller validates the position first and updates
// or invalidates them afterwards.
std::unique_ptr<TDACDatabaseClassItem> TDACDatabaseClass::TakeItem(int32_t aObjectListIndex) {
    auto position = FObjectList->begin() + aObjectListIndex;
    std::unique_ptr<TDACDatabaseClassItem> item = std::move(*position);
    FObjectList->erase(position);
    return item;
}

// ---- positions

int32_t TDACDatabaseClass::Count() const {
    AssertListOpen("Count");
    return static_cast<int32_t>(FObjectList->size());
}

bool TDACDatabaseClass::HasItems() const {
    return Count() > 0;
}

int32_t TDACDatabaseClass::First() const {
    AssertListOpen("First");
    return Count() > 0 ? 0 : InvalidIndex();
}

int32_t TDACDatabaseClass::Last() const {
    AssertListOpen("Last");
    return Count() > 0 ? Count() - 1 : InvalidIndex();
}

bool TDACDatabaseClass::Eof(int32_t aObjectListIndex) const {
    AssertListOpen("Eof");
    return Count() == 0 || aObjectListIndex > Count() - 1;
}

bool TDACDatabaseClass::Bof(int32_t aObjectListIndex) const {
    AssertListOpen("Bof");
    return Count() == 0 || aObjectListIndex < 0;
}

int32_t TDACDatabaseClass::Next(int32_t aObjectListIndex) const {
    AssertListOpen("Next");
    return Eof(aObjectListIndex) ? aObjectListIndex : aObjectListIndex + 1;
}

int32_t TDACDatabaseClass::Prior(int32_t aObjectListIndex) const {
    AssertListOpen("Prior");
    return Bof(aObjectListIndex) ? aObjectListIndex : aObjectListIndex - 1;
}

bool TDACDatabaseClass::IsValidIndex(int32_t aObjectListIndex, bool aWithException) const {
    // The null test must come before Count, which asserts on a closed list; this way the method
    // can answer false there when no exception is wanted.
    const bool valid = FObjectList != nullptr && aObjectListIndex >= 0 && aObjectListIndex < Count();
    if (!valid && aWithException)
        throw Exception(
            Format("%s.%s : Invalid objectlistindex (%d)", {FClassName, "IsValidIndex", aObjectListIndex}));
    return valid;
}

TDACDatabaseClassItem* TDACDatabaseClass::Item(int32_t aObjectListIndex) const {
    IsValidIndex(aObjectListIndex, true);
    return (*FObjectList)[static_cast<size_t>(aObjectListIndex)].get();
}

// ---- locating by ID

void TDACDatabaseClass::NonStandardLocatesUpdate(int32_t aObjectListIndex, TDACItemState aItemState) {
    if (!FDictUnItemIDValid)
        return;
    if (aObjectListIndex < 0) {
        FDictUnItemIDValid = false;
        return;
    }
    switch (aItemState) {
    case isInserted: {
        // The reverse dictionary tells which ID this position held before. If position 3 held 17
        // and now holds 20, the entry 17 to 3 is removed and 20 to 3 added. The entry for 17 stays
        // if it points elsewhere, since it then belongs to another item with the same ID.
        const auto previous = FDictUnItemIDRev.constFind(aObjectListIndex);
        if (previous != FDictUnItemIDRev.constEnd() &&
            FDictUnItemID.value(previous.value(), -1) == aObjectListIndex)
            FDictUnItemID.remove(previous.value());
        const TDACDatabaseClassItem* item = Item(aObjectListIndex);
        if (item == nullptr) {
            FDictUnItemIDRev.remove(aObjectListIndex);
            return;
        }
        // The first of equal IDs wins, as a search from the start would find it.
        if (!FDictUnItemID.contains(item->ItemID()))
            FDictUnItemID.insert(item->ItemID(), aObjectListIndex);
        FDictUnItemIDRev.insert(aObjectListIndex, item->ItemID());
        return;
    }
    case isDeleted:
        FDictUnItemIDValid = false;
        return;
    // An edit is taken to leave the ID as it is; ItemIDOverride accepts only inserted items, and
    // those arrive here as isInserted when saved.
    case isEdited:
        return;
    default:
        throw Exception(
            Format("%s.%s : Invalid itemstate for operation", {FClassName, "NonStandardLocatesUpdate"}));
    }
}

// Empty slots get no entry. For the IDs 5, 7, 5 the forward dictionary holds 5 at 0 and 7 at 1,
// while the reverse one holds all three positions.
void TDACDatabaseClass::BuildDictionaries() {
    FDictUnItemID.clear();
    FDictUnItemIDRev.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        const TDACDatabaseClassItem* item = (*FObjectList)[static_cast<size_t>(i)].get();
        if (item == nullptr)
            continue;
        if (!FDictUnItemID.contains(item->ItemID()))
            FDictUnItemID.insert(item->ItemID(), i);
        FDictUnItemIDRev.insert(i, item->ItemID());
    }
    FDictUnItemIDValid = true;
}

int32_t TDACDatabaseClass::LocateByItemID(int32_t aObjectListIndex, int64_t aItemID, bool aMustFind) {
    return LocateByItemID(aObjectListIndex, QString::number(aItemID), aMustFind);
}

int32_t TDACDatabaseClass::LocateByItemID(int32_t aObjectListIndex, const QString& aItemID, bool aMustFind) {
    AssertListOpen("LocateByItemID");
    Assert(!IsEmptyStr(aItemID), Format("%s.%s : Empty ItemID string", {FClassName, "LocateByItemID"}));
    // With hint 4 the positions 4 and 5 are tried; with -1 only position 0, as -1 fails the index
    // check. A hit returns even if an earlier item has the same ID, so with duplicate IDs the
    // result depends on the hint.
    for (const int32_t hint : {aObjectListIndex, aObjectListIndex + 1}) {
        if (!IsValidIndex(hint, false))
            continue;
        const TDACDatabaseClassItem* item = (*FObjectList)[static_cast<size_t>(hint)].get();
        if (item != nullptr && item->ItemID() == aItemID)
            return hint;
    }
    return FLocateByItemIDMethod == lmDictionary ? LocateByItemIDDict(aItemID, aMustFind)
                                                 : LocateByItemIDLinear(aItemID, aMustFind);
}

int32_t TDACDatabaseClass::LocateByItemIDLinear(const QString& aItemID, bool aMustFind) const {
    for (int32_t i = 0; i < Count(); ++i) {
        const TDACDatabaseClassItem* item = (*FObjectList)[static_cast<size_t>(i)].get();
        if (item != nullptr && item->ItemID() == aItemID)
            return i;
    }
    if (aMustFind)
        throw Exception(
            Format("%s.%s : Could not locate ItemID=\"%s\"", {FClassName, "LocateByItemIDLinear", aItemID}));
    return InvalidIndex();
}

int32_t TDACDatabaseClass::LocateByItemIDDict(const QString& aItemID, bool aMustFind) {
    if (!FDictUnItemIDValid)
        BuildDictionaries();
    const auto found = FDictUnItemID.constFind(aItemID);
    if (found != FDictUnItemID.constEnd())
        return found.value();
    if (aMustFind)
        throw Exception(
            Format("%s.%s : Could not locate ItemID=\"%s\"", {FClassName, "LocateByItemIDDict", aItemID}));
    return InvalidIndex();
}

// ---- changes

void TDACDatabaseClass::_CanInsert() {
    AssertListOpen("_CanInsert");
    if (FObjectListLocked)
        throw EDACPermissionError(QStringLiteral("The list of items is locked for inserts"));
}

bool TDACDatabaseClass::CanInsert(bool aExceptionIfNotAble) {
    try {
        _CanInsert();
    } catch (const EDACPermissionError&) {
        if (aExceptionIfNotAble)
            throw;
        return false;
    }
    return true;
}

int32_t TDACDatabaseClass::Insert() {
    _CanInsert();
    return InvalidIndex();
}

int32_t TDACDatabaseClass::Delete(int32_t aObjectListIndex, bool aImmediate) {
    AssertListOpen("Delete");
    Assert(Count() > 0, Format("%s.%s : No items to delete", {FClassName, "Delete"}));
    TDACDatabaseClassItem* item = Item(aObjectListIndex);
    Assert(item != nullptr,
           Format("%s.%s : Invalid objectlistindex (%d)", {FClassName, "Delete", aObjectListIndex}));
    item->CanDelete(true);
    // Kept because item->Delete below overwrites it, and the former state decides whether a row
    // exists in the database.
    const TDACItemState state = item->ItemState();
    if (aImmediate) {
        // The item must be in isDeleted before Save, as _Save picks the DELETE by state. If Save
        // throws, the item stays in the list as isDeleted, where SaveAllByItemState finds it
        // later. A new item has no row, so Save is skipped.
        item->Delete();
        if (state == isBrowse || state == isEdited)
            Save(aObjectListIndex);
        TakeItem(aObjectListIndex);
    } else {
        if (state != isBrowse && state != isEdited && state != isInserted)
            RaiseInternalError(QStringLiteral("3E6A2D95-1C7B-4F84-A0D3-9B52E17C6F08"));
        // The deferred item keeps its browse or edited state, so CancelChanges can still restore
        // it; item->Delete is called only when the DELETE is about to be sent.
        std::unique_ptr<TDACDatabaseClassItem> taken = TakeItem(aObjectListIndex);
        // A new item never reached the database and is simply dropped.
        if (state != isInserted)
            FDeletedObjectList.push_back(std::move(taken));
    }
    // Every later position has shifted.
    NonStandardLocatesUpdate(aObjectListIndex, isDeleted);
    if (Count() == 0)
        return InvalidIndex();
    return aObjectListIndex > Count() - 1 ? Count() - 1 : aObjectListIndex;
}

bool TDACDatabaseClass::IsModified() const {
    if (!FDeletedObjectList.empty())
        return true;
    if (!FObjectList)
        return false;
    return std::any_of(FObjectList->begin(), FObjectList->end(), [](const auto& aItem) {
        return aItem && (aItem->ItemState() == isEdited || aItem->ItemState() == isInserted);
    });
}

bool TDACDatabaseClass::SaveAllByItemState(TDACItemState aItemState) {
    bool written = false;
    switch (aItemState) {
    case isDeleted:
        // Each item leaves the waiting list once its row is gone, so a failure part-way leaves exactly
        // the rows still to delete.
        while (!FDeletedObjectList.empty()) {
            TDACDatabaseClassItem& item = *FDeletedObjectList.front();
            // A deferred Delete left the state unchanged, so it moves to isDeleted now; that
            // repeats the permission check, and a list locked in the meantime refuses here. After
            // a failed attempt the state is already isDeleted, which item.Delete would reject.
            if (item.ItemState() != isDeleted)
                item.Delete();
            // The call stands left of the operator because, with written first, short-circuit
            // evaluation would skip the save once something had been written.
            written = item._Save() || written;
            FDeletedObjectList.erase(FDeletedObjectList.begin());
        }
        if (FObjectList) {
            // Picks up items marked isDeleted while still in the list, such as after a failed
            // immediate delete. The index advances only when nothing was removed, because TakeItem
            // moves the next item into position i.
            for (int32_t i = 0; i < Count();) {
                TDACDatabaseClassItem* item = (*FObjectList)[static_cast<size_t>(i)].get();
                if (item != nullptr && item->ItemState() == isDeleted) {
                    written = item->_Save() || written;
                    // The row is gone; keeping the item would send its DELETE again.
                    TakeItem(i);
                } else {
                    ++i;
                }
            }
        }
        break;
    case isInserted:
    case isEdited:
        if (FObjectList) {
            for (const auto& item : *FObjectList)
                if (item && (item->ItemState() == isEdited || item->ItemState() == isInserted))
                    written = item->_Save() || written;
        }
        break;
    default:
        throw Exception(Format("%s.%s : Invalid itemstate", {FClassName, "SaveAllByItemState"}));
    }
    FDictUnItemIDValid = false;
    return written;
}

// Deletes go first, so a new or changed row can take over a unique value that a deleted row still
// held.
bool TDACDatabaseClass::SaveAll() {
    bool written = SaveAllByItemState(isDeleted);
    written = SaveAllByItemState(isInserted) || written;
    written = SaveAllByItemState(isEdited) || written;
    return written;
}

bool TDACDatabaseClass::Save(int32_t aObjectListIndex) {
    AssertListOpen("Save");
    TDACDatabaseClassItem* item = Item(aObjectListIndex);
    Assert(item != nullptr,
           Format("%s.%s : Invalid objectlistindex (%d)", {FClassName, "Save", aObjectListIndex}));
    // Read before _Save, which moves a written item to isBrowse, a state that
    // NonStandardLocatesUpdate rejects. For a new item the update also picks up an ID set by
    // ItemIDOverride after the item was appended.
    const TDACItemState before = item->ItemState();
    const bool written = item->_Save();
    // An unchanged item wrote nothing and moved nowhere.
    if (written)
        NonStandardLocatesUpdate(aObjectListIndex, before);
    return written;
}

void TDACDatabaseClass::CancelChanges() {
    if (!FObjectList)
        return;
    // Waiting items go back first, since some may be in isEdited and need the undo below. They
    // land at the end of the list, not at their former positions.
    for (auto& item : FDeletedObjectList)
        FObjectList->push_back(std::move(item));
    FDeletedObjectList.clear();
    for (const auto& item : *FObjectList)
        if (item && item->ItemState() == isEdited)
            item->CancelChanges();
    // New items exist only here and are removed. Going backwards means each erase shifts only
    // positions already visited.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        const TDACDatabaseClassItem* item = (*FObjectList)[static_cast<size_t>(i)].get();
        if (item != nullptr && item->ItemState() == isInserted)
            TakeItem(i);
    }
    FDictUnItemIDValid = false;
}

void TDACDatabaseClass::SortOn(const TCompareFunction& aCompareFunction) {
    Assert(static_cast<bool>(aCompareFunction),
           Format("%s.%s : No compare function", {FClassName, "SortOn"}));
    AssertListOpen("SortOn");
    FDictUnItemIDValid = false;
    // Empty slots sort behind all items and two empty slots count as equal, which keeps the
    // ordering consistent and never passes null to the compare function. Items that compare equal
    // keep their order.
    std::stable_sort(FObjectList->begin(), FObjectList->end(), [&](const auto& aLeft, const auto& aRight) {
        if (!aLeft || !aRight)
            return aLeft != nullptr && aRight == nullptr;
        return aCompareFunction(*aLeft, *aRight) < 0;
    });
}

// ---- IDs and bulk work

int64_t TDACDatabaseClass::GetNewID(const QString& aTableName, const QString& aIDFieldName) {
    return GetNewID(aTableName, aIDFieldName, 1, false);
}

int64_t TDACDatabaseClass::GetNewID(const QString& aTableName, const QString& aIDFieldName,
                                    int32_t aIncrement, bool aResetFirst) {
    if (!FBulkIDsInUse)
        return FDBNotOwned->GetNewID(aTableName, aIDFieldName, aIncrement, aResetFirst);
    Assert(FBulkID < FBulkHighestID,
           Format("%s.%s : Reserved block of IDs exhausted", {FClassName, "GetNewID"}));
    return ++FBulkID;
}

void TDACDatabaseClass::SetBulkIDs(const QString& aTableName, const QString& aIDFieldName, int32_t aCount,
                                   bool aResetFirst) {
    AssertListOpen("SetBulkIDs");
    // The result is taken as the highest ID of the block. With aCount 5 and a result of 105,
    // FBulkID starts at 100 and GetNewID gives 101 to 105; a sixth call fails its assertion and
    // does not fall back to the database.
    FBulkHighestID = FDBNotOwned->GetNewID(aTableName, aIDFieldName, aCount, aResetFirst);
    FBulkID = FBulkHighestID - aCount;
    FBulkIDsInUse = true;
}

void TDACDatabaseClass::PrepareBulkInserts() {
    Assert(FDACSaver == nullptr,
           Format("%s.%s : Bulk saver already exists", {FClassName, "PrepareBulkInserts"}));
    Assert(!FBulkInsertsInUse,
           Format("%s.%s : Bulk inserts already active", {FClassName, "PrepareBulkInserts"}));
    // Must run before the flag is set, because it refuses while bulk inserts are active. It also
    // ensures that no earlier change is waiting when the bulk phase begins.
    CheckPendingChanges();
    FBulkInsertsInUse = true;
    FDACSaver = std::make_unique<TDACSaver>(FDBNotOwned);
    FDACSaver->SetBulkInserts(true);
}

// The saver object stays until ClearLists, so another PrepareBulkInserts is accepted only after
// the list was closed or opened afresh.
void TDACDatabaseClass::BulkInserts() {
    Assert(FDACSaver != nullptr, Format("%s.%s : No bulk saver", {FClassName, "BulkInserts"}));
    Assert(FBulkInsertsInUse, Format("%s.%s : Bulk inserts not active", {FClassName, "BulkInserts"}));
    // The saver leaves bulk mode whatever its load does, and so does the list.
    FBulkInsertsInUse = false;
    FDACSaver->SetBulkInserts(false);
}
