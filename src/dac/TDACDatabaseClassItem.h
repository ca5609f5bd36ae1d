#pragma once

#include "DACFieldTypes.h"
#include "TDACItemState.h"

#include <QString>

class TDACDatabaseClass;
class TDACSaver;

// One table row held by an object list: the entity subclasses keep an old and a new value per column
// and report through the virtual operations below; this base runs the state machine, the permission
// checks and the save. aClassName (the concrete entity class) fills the class part of every message.
class TDACDatabaseClassItem {
public:
    TDACDatabaseClassItem(const QString& aClassName, TDACDatabaseClass* aOwner, const QString& aTableName,
                          const QString& aItemIDFieldName, TFieldType aItemIDDataType, bool aItemIDSaveable);
    virtual ~TDACDatabaseClassItem();
    TDACDatabaseClassItem(const TDACDatabaseClassItem&) = delete;
    TDACDatabaseClassItem& operator=(const TDACDatabaseClassItem&) = delete;

    const QString& ObjectClassName() const { return FClassName; }
    TDACItemState ItemState() const { return FItemState; }
    TDACDatabaseClass* dcOwner() const { return FdcOwner; }
    void SetdcOwner(TDACDatabaseClass* aOwner) { FdcOwner = aOwner; }
    bool SkipCanEditCheck() const { return FSkipCanEditCheck; }
    void SetSkipCanEditCheck(bool aValue) { FSkipCanEditCheck = aValue; }
    const QString& TableName() const { return FTableName; }
    const QString& ItemIDFieldName() const { return FItemIDFieldName; }
    const QString& ItemID() const { return FItemID; }
    TFieldType ItemIDDataType() const { return FItemIDDataType; }
    bool ItemIDSaveable() const { return FItemIDSaveable; }

    // With aExceptionIfNotAble false a refusal (EDACPermissionError) gives false; other failures pass.
    bool CanDelete(bool aExceptionIfNotAble);
    bool CanEdit(bool aExceptionIfNotAble);
    bool CanCopy(bool aExceptionIfNotAble);
    bool Validate(bool aExceptionIfNotAble);

    virtual void Delete();
    virtual void CancelChanges();
    // Writes the item's pending change; false when there was nothing to write.
    virtual bool _Save();
    virtual void EnsureDetailDefaults();
    void ItemIDOverride(const QString& aItemID);

    // The ID as it appears in SQL: quoted for a text ID.
    QString PrepareItemIDForDB() const;

    void CheckItemStateForCancelChanges() const;
    void CheckItemStateForRead() const;
    void CheckItemStateForEdit() const;
    void CheckItemStateForCopy() const;
    void CheckItemStateForDelete() const;
    void CheckItemStateForSave() const;
    void CheckItemStateForItemIDOverride() const;

protected:
    // Copies every old value to the new one (aNewFromOld) or every new value to the old one.
    virtual void _CopyValues(bool aNewFromOld) = 0;
    // Hands every column to the saver; the base clears it.
    virtual void _AddSaveValues(TDACSaver* aSaver);
    virtual bool _IsUnchanged() const { return true; }
    virtual void _CanDelete();
    virtual void _CanEdit();
    virtual void _CanCopy();
    virtual void _Validate();

    void ChangeItemState(TDACItemState aNewState);
    // After a property change: an item read from the database is edited exactly while some value
    // differs from what was read.
    void DetermineItemState();
    void SetItemID(const QString& aItemID) { FItemID = aItemID; }

private:
    [[noreturn]] void RaiseWrongState(const char* aMethod, const char* aText) const;
    bool OwnerLocked() const;
    void WriteWithSaver(TDACSaver& aSaver, bool aInsert);

    QString FClassName;
    TDACItemState FItemState = isUnknown;
    TDACDatabaseClass* FdcOwner;
    bool FSkipCanEditCheck = false;
    QString FTableName;
    QString FItemIDFieldName;
    QString FItemID;
    TFieldType FItemIDDataType;
    bool FItemIDSaveable;
};
