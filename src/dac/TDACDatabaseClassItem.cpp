/*
 * Takes one table row through its life in memory, from change and check to the write. FItemState
 * drives it: the check methods decide by it what is allowed, DetermineItemState switches it
 * between isBrowse and isEdited, and _Save picks INSERT, UPDATE, DELETE or nothing from it.
 * Inserts and updates go through WriteWithSaver, which validates, collects the values, sends the
 * statement and only then takes the values as the new baseline and returns to isBrowse. The owning
 * list supplies the lock, the database and, during bulk work, the shared saver.
 */
#include "TDACDatabaseClassItem.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"
#include "TDACDatabaseClass.h"
#include "TDACSaver.h"

#include <functional>
#include <memory>

namespace {

// A refusal (EDACPermissionError) becomes false unless the caller wants the exception.
bool Permitted(const std::function<void()>& aCheck, bool aExceptionIfNotAble) {
    try {
        // State checks throw a plain Exception, which is not caught here: asking in the wrong
        // state raises even when the caller wanted only a yes or no.
        aCheck();
    } catch (const EDACPermissionError&) {
        if (aExceptionIfNotAble)
            throw;
        return false;
    }
    return true;
}

bool IsReadableState(TDACItemState aState) {
    return aState == isBrowse || aState == isEdited || aState == isInserted;
}

} // namespace

TDACDatabaseClassItem::TDACDatabaseClassItem(const QString& aClassName, TDACDatabaseClass* aOwner,
                                             const QString& aTableName, const QString& aItemIDFieldName,
                                             TFieldType aItemIDDataType, bool aItemIDSaveable)
    : FClassName(aClassName), FdcOwner(aOwner), FTableName(aTableName), FItemIDFieldName(aItemIDFieldName),
      FItemIDDataType(aItemIDDataType), FItemIDSaveable(aItemIDSaveable) {}

TDACDatabaseClassItem::~TDACDatabaseClassItem() = default;

void TDACDatabaseClassItem::RaiseWrongState(const char* aMethod, const char* aText) const {
    throw Exception(Format("%s.%s : ", {FClassName, aMethod}) + QString::fromUtf8(aText));
}

void TDACDatabaseClassItem::CheckItemStateForCancelChanges() const {
    if (!IsReadableState(FItemState))
        RaiseWrongState("CheckItemStateForCancelChanges", "Wrong state for cancelling object changes");
}

void TDACDatabaseClassItem::CheckItemStateForRead() const {
    if (!IsReadableState(FItemState))
        RaiseWrongState("CheckItemStateForRead", "Wrong state for reading object properties");
}

void TDACDatabaseClassItem::CheckItemStateForEdit() const {
    if (!IsReadableState(FItemState))
        RaiseWrongState("CheckItemStateForEdit", "Wrong state for updating object properties");
}

void TDACDatabaseClassItem::CheckItemStateForCopy() const {
    if (!IsReadableState(FItemState))
        RaiseWrongState("CheckItemStateForCopy", "Wrong state for copying object");
}

void TDACDatabaseClassItem::CheckItemStateForDelete() const {
    if (!IsReadableState(FItemState))
        RaiseWrongState("CheckItemStateForDelete", "Wrong state for deleting object");
}

void TDACDatabaseClassItem::CheckItemStateForSave() const {
    if (!IsReadableState(FItemState) && FItemState != isDeleted)
        RaiseWrongState("CheckItemStateForSave", "Wrong state for saving object");
}

void TDACDatabaseClassItem::CheckItemStateForItemIDOverride() const {
    // Once a row exists, UPDATE and DELETE find it by FItemID, so a changed ID would address a
    // different row.
    if (FItemState != isInserted)
        RaiseWrongState("CheckItemStateForItemIDOverride", "Wrong state for ItemID override");
}

bool TDACDatabaseClassItem::OwnerLocked() const {
    return FdcOwner != nullptr && FdcOwner->ObjectListLocked();
}

void TDACDatabaseClassItem::_CanDelete() {
    CheckItemStateForDelete();
    if (OwnerLocked())
        throw EDACPermissionError(QStringLiteral("This list of items is locked for deleting"));
}

void TDACDatabaseClassItem::_CanEdit() {
    CheckItemStateForEdit();
    if (OwnerLocked())
        throw EDACPermissionError(QStringLiteral("This list of items is locked for editing"));
}

void TDACDatabaseClassItem::_CanCopy() {
    CheckItemStateForCopy();
    if (OwnerLocked())
        throw EDACPermissionError(QStringLiteral("This list of items is locked for editing"));
}

void TDACDatabaseClassItem::_Validate() {
    CheckItemStateForSave();
}

bool TDACDatabaseClassItem::CanDelete(bool aExceptionIfNotAble) {
    return Permitted([this] { _CanDelete(); }, aExceptionIfNotAble);
}

bool TDACDatabaseClassItem::CanEdit(bool aExceptionIfNotAble) {
    // The flag covers one call: it is cleared on use, so the next CanEdit checks state and lock
    // again.
    if (FSkipCanEditCheck) {
        FSkipCanEditCheck = false;
        return true;
    }
    return Permitted([this] { _CanEdit(); }, aExceptionIfNotAble);
}

bool TDACDatabaseClassItem::CanCopy(bool aExceptionIfNotAble) {
    return Permitted([this] { _CanCopy(); }, aExceptionIfNotAble);
}

bool TDACDatabaseClassItem::Validate(bool aExceptionIfNotAble) {
    return Permitted([this] { _Validate(); }, aExceptionIfNotAble);
}

void TDACDatabaseClassItem::ChangeItemState(TDACItemState aNewState) {
    FItemState = ItemStateTransition(FClassName, FItemState, aNewState);
}

// Changing a value from A to B gives isEdited, and back to A gives isBrowse again, so _Save then
// writes nothing. A new item stays isInserted whatever its values, because its row must still be
// created.
void TDACDatabaseClassItem::DetermineItemState() {
    switch (FItemState) {
    case isBrowse:
        if (!_IsUnchanged())
            ChangeItemState(isEdited);
        return;
    case isEdited:
        if (_IsUnchanged())
            ChangeItemState(isBrowse);
        return;
    case isUnknown:
    case isInserted:
    case isDeleted:
        return;
    }
    throw Exception(Format("%s.%s : internal error", {FClassName, "DetermineItemState"}));
}

void TDACDatabaseClassItem::Delete() {
    _CanDelete();
    ChangeItemState(isDeleted);
}

void TDACDatabaseClassItem::CancelChanges() {
    CheckItemStateForCancelChanges();
    // Also restores the values of a new item, which stays isInserted; removing it is left to the
    // list's CancelChanges.
    _CopyValues(true);
    // An unchanged item has nothing to undo; only an edited one goes back.
    if (FItemState == isEdited)
        ChangeItemState(isBrowse);
}

void TDACDatabaseClassItem::EnsureDetailDefaults() {
    if (FItemState == isInserted)
        RaiseWrongState("EnsureDetailDefaults", "Wrong state for getting details");
}

void TDACDatabaseClassItem::ItemIDOverride(const QString& aItemID) {
    CheckItemStateForItemIDOverride();
    if (TrimStr(aItemID).isEmpty())
        throw Exception(Format("%s.%s : New ItemID is empty", {FClassName, "ItemIDOverride"}));
    // Only InsertWithID sends the ID, so an override on an item without a saveable ID would be
    // lost.
    if (!FItemIDSaveable)
        throw Exception(Format("%s.%s : ItemID is not saveable", {FClassName, "ItemIDOverride"}));
    FItemID = aItemID;
}

QString TDACDatabaseClassItem::PrepareItemIDForDB() const {
    switch (FItemIDDataType) {
    // Gives a quoted SQL literal with inner quotes doubled: A'B becomes 'A''B'. Numeric IDs go
    // into the statement as bare text.
    case ftString: {
        QString quoted = FItemID;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    case ftInteger:
    case ftLargeint:
        return FItemID;
    default:
        throw Exception(
            Format("%s.%s : Unknown Field Type for converting ID", {FClassName, "PrepareItemIDForDB"}));
    }
}

void TDACDatabaseClassItem::_AddSaveValues(TDACSaver* aSaver) {
    Assert(aSaver != nullptr, Format("%s.%s : Saver not assigned", {FClassName, "_AddSaveValues"}));
    // In bulk mode one saver serves many items, so the values of the previous item must go before
    // this one adds its own.
    aSaver->Clear();
}

// The baseline and state change only after the statement has gone through: if validation or the
// saver throws, the item is still edited or inserted and the save can be repeated.
void TDACDatabaseClassItem::WriteWithSaver(TDACSaver& aSaver, bool aInsert) {
    _Validate();
    _AddSaveValues(&aSaver);
    if (!aInsert)
        aSaver.Update(FTableName, FItemIDFieldName, PrepareItemIDForDB());
    else if (FItemIDSaveable)
        aSaver.InsertWithID(FTableName, FItemIDFieldName, PrepareItemIDForDB());
    else
        aSaver.InsertWithoutID(FTableName);
    _CopyValues(false);
    ChangeItemState(isBrowse);
    // EnsureDetailDefaults refuses isInserted, so it can run only after the change to isBrowse.
    if (aInsert)
        EnsureDetailDefaults();
}

bool TDACDatabaseClassItem::_Save() {
    // An item without an owner counts as unlocked in OwnerLocked, but saving needs the owner for
    // the database and the bulk state.
    Assert(FdcOwner != nullptr, Format("%s.%s : Owner not assigned", {FClassName, "_Save"}));
    // The bulk file takes new rows only: an edited or deleted row read from the database must not be
    // inserted a second time.
    if (FdcOwner->BulkInsertsInUse() && FItemState == isInserted) {
        WriteWithSaver(*FdcOwner->DACSaver(), true);
        return true;
    }
    switch (FItemState) {
    case isEdited:
    case isInserted: {
        TDACSaver saver(FdcOwner->DB());
        WriteWithSaver(saver, FItemState == isInserted);
        return true;
    }
    case isDeleted: {
        TDACSaver saver(FdcOwner->DB());
        saver.Delete(FTableName, FItemIDFieldName, PrepareItemIDForDB());
        return true;
    }
    // Unchanged and unknown items write nothing; false tells the list's Save to leave the
    // dictionaries alone.
    default:
        return false;
    }
}
