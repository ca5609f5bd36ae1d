#pragma once

#include "Exception.h"
#include "Format.h"
#include "TDACDatabaseClassItem.h"
#include "TDACFilter.h"
#include "TDACItemState.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TDACDatabase;
class TDACRecordSet;
class TDACSaver;

enum TLocateMethod : uint8_t { lmLinear = 0, lmDictionary = 1 };
enum TOpenMode : uint8_t { omReplace = 0, omEmpty = 1, omAdd = 2 };

// An ordered list of items read from one table with filters and ordering, navigated by position:
//   for (int32_t i = list.First(); !list.Eof(i); i = list.Next(i)) ...
// The entity subclasses read the rows in Open and create items in Insert; this base owns the items,
// the deleted ones waiting for their DELETE, the bulk IDs and the bulk saver. aClassName (the concrete
// list class) fills the class part of every message.
class TDACDatabaseClass {
public:
    using TItemList = std::vector<std::unique_ptr<TDACDatabaseClassItem>>;
    // Negative, zero or positive as the first item sorts before, with or after the second.
    using TCompareFunction = std::function<int(const TDACDatabaseClassItem&, const TDACDatabaseClassItem&)>;

    TDACDatabaseClass(const QString& aClassName, TDACDatabase* aDBNotOwned);
    virtual ~TDACDatabaseClass();
    TDACDatabaseClass(const TDACDatabaseClass&) = delete;
    TDACDatabaseClass& operator=(const TDACDatabaseClass&) = delete;

    static constexpr int32_t InvalidIndex() { return -1; }
    static constexpr bool IsInvalidIndex(int32_t aIndex) { return aIndex == InvalidIndex(); }

    const QString& ObjectClassName() const { return FClassName; }
    TDACDatabase* DB() const { return FDBNotOwned; }
    const TItemList* ObjectList() const { return FObjectList.get(); }
    const TItemList& DeletedObjectList() const { return FDeletedObjectList; }
    bool ObjectListLocked() const { return FObjectListLocked; }
    void SetObjectListLocked(bool aValue) { FObjectListLocked = aValue; }
    bool BulkIDsInUse() const { return FBulkIDsInUse; }
    bool BulkInsertsInUse() const { return FBulkInsertsInUse; }
    TDACSaver* DACSaver() const { return FDACSaver.get(); }
    TLocateMethod LocateByItemIDMethod() const { return FLocateByItemIDMethod; }
    void SetLocateByItemIDMethod(TLocateMethod aValue);
    const TDACFilter& DACFilter() const { return FDACFilter; }
    const QString& OrderBy() const { return FOrderBy; }
    bool OrderBySet() const { return FOrderBySet; }

    void SetFilter(const QString& aFormat, std::initializer_list<FormatArg> aValues);
    void ClearFilter(const QString& aFormat);
    void ClearAllFilters();
    int32_t FilterIndex(const QString& aFormat) const;
    void AddWhereClause(const QString& aWhereClause);
    void SetOrderBy(const QString& aOrderBy);

    virtual void Open(TOpenMode aOpenMode);
    // Refuses to drop pending changes; the destructor drops them silently.
    virtual void Close();
    virtual bool IsOpen() const { return FObjectList != nullptr; }
    // Releases the unchanged item at the position; a subclass may read it again into the empty slot.
    virtual void ReRead(int32_t aObjectListIndex);

    int32_t First() const;
    int32_t Last() const;
    int32_t Next(int32_t aObjectListIndex) const;
    int32_t Prior(int32_t aObjectListIndex) const;
    bool Eof(int32_t aObjectListIndex) const;
    bool Bof(int32_t aObjectListIndex) const;
    int32_t Count() const;
    bool HasItems() const;
    TDACDatabaseClassItem* Item(int32_t aObjectListIndex) const;
    bool IsValidIndex(int32_t aObjectListIndex, bool aWithException) const;

    // Keeps the ID dictionaries in step after a change at a position (-1: they are rebuilt when next
    // needed).
    virtual void NonStandardLocatesUpdate(int32_t aObjectListIndex, TDACItemState aItemState);
    // The position aObjectListIndex and the one after it are tried first, so a walk in ID order finds
    // each next item at once.
    virtual int32_t LocateByItemID(int32_t aObjectListIndex, int64_t aItemID, bool aMustFind);
    virtual int32_t LocateByItemID(int32_t aObjectListIndex, const QString& aItemID, bool aMustFind);

protected:
    // The position of the first item that aMatches accepts: aLastIndex when it still matches, else the
    // first from the start. None: InvalidIndex, or the Exception with aNotFoundMessage() when aMustFind
    // (built only then, so a found item costs no message text).
    template <class TMatches, class TMessage>
    int32_t LocateWhere(TMatches aMatches, bool aMustFind, TMessage aNotFoundMessage,
                        int32_t aLastIndex = InvalidIndex()) const {
        if (IsValidIndex(aLastIndex, false) && aMatches(aLastIndex))
            return aLastIndex;
        for (int32_t i = First(); !Eof(i); i = Next(i)) {
            if (aMatches(i))
                return i;
        }
        if (aMustFind)
            throw Exception(aNotFoundMessage());
        return InvalidIndex();
    }

public:
    bool CanInsert(bool aExceptionIfNotAble);
    // The position of the new item; the base only checks and gives -1.
    virtual int32_t Insert();
    // The position that now holds the next item, Count-1 after removing the last, -1 when empty.
    virtual int32_t Delete(int32_t aObjectListIndex, bool aImmediate);
    virtual bool IsModified() const;
    virtual bool SaveAll();
    bool Save(int32_t aObjectListIndex);
    virtual void CancelChanges();

    int64_t GetNewID(const QString& aTableName, const QString& aIDFieldName);
    int64_t GetNewID(const QString& aTableName, const QString& aIDFieldName, int32_t aIncrement,
                     bool aResetFirst);
    // Reserves aCount IDs at once; the next aCount GetNewID calls hand them out without the database.
    void SetBulkIDs(const QString& aTableName, const QString& aIDFieldName, int32_t aCount, bool aResetFirst);
    void BulkIDsCancel() { FBulkIDsInUse = false; }
    // New items saved between these two go to a bulk file that BulkInserts loads in one go.
    void PrepareBulkInserts();
    void BulkInserts();

    void SortOn(const TCompareFunction& aCompareFunction);

protected:
    virtual void _CanInsert();
    void CheckPendingChanges() const;
    // Drops items, deleted items, the bulk saver and bulk state without looking at pending changes.
    void ClearLists();
    // Appends an item the subclass made (read or new); its position.
    int32_t AppendItem(std::unique_ptr<TDACDatabaseClassItem> aItem);
    // Puts an item into the slot ReRead left empty.
    void SetItem(int32_t aObjectListIndex, std::unique_ptr<TDACDatabaseClassItem> aItem);
    void AssertListOpen(const char* aMethod) const;
    // Hands the where clause, every condition and the ORDER BY text to the record set that reads the rows
    // of an omReplace or omAdd open.
    void ApplyFilterAndOrder(TDACRecordSet& aRecordSet) const;

private:
    int32_t LocateByItemIDLinear(const QString& aItemID, bool aMustFind) const;
    int32_t LocateByItemIDDict(const QString& aItemID, bool aMustFind);
    void BuildDictionaries();
    bool SaveAllByItemState(TDACItemState aItemState);
    std::unique_ptr<TDACDatabaseClassItem> TakeItem(int32_t aObjectListIndex);

    QString FClassName;
    std::unique_ptr<TItemList> FObjectList;
    TItemList FDeletedObjectList;
    bool FObjectListLocked = false;
    bool FBulkIDsInUse = false;
    int64_t FBulkID = 0;
    int64_t FBulkHighestID = 0;
    bool FBulkInsertsInUse = false;
    std::unique_ptr<TDACSaver> FDACSaver;
    TLocateMethod FLocateByItemIDMethod = lmLinear;
    bool FDictUnItemIDValid = false;
    QHash<QString, int32_t> FDictUnItemID;
    QHash<int32_t, QString> FDictUnItemIDRev;
    TDACDatabase* FDBNotOwned;
    TDACFilter FDACFilter;
    QString FOrderBy;
    bool FOrderBySet = false;
};
