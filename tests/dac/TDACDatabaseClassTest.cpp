/*
 * Runs an entity list against a real Firebird database, from opening and walking through it to
 * saving and closing. Rows are put in directly with SQL, the list loads them as items, and row
 * counts afterwards show what was really written. Changes stay in memory until SaveAll, Save or an
 * immediate delete; removed items wait in a separate deleted list until then. Where a test relies
 * on positions in a list of several rows, it sets an order first, because SQL promises none
 * without it.
 */
#include "TDACDatabaseClassTestEntities.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TdcTestPutTest = TDACListTest;

TEST_F(TdcTestPutTest, NavigationByPosition) {
    TdcTestPut list(FDB.get());
    EXPECT_FALSE(list.IsOpen());
    // A list must be opened before it is used. Even Count throws on a closed list instead of
    // giving 0.
    EXPECT_EQ(ExceptionMessage([&] { list.First(); }), "TdcTestPut.First : Objectlist not assigned");
    EXPECT_EQ(ExceptionMessage([&] { list.Count(); }), "TdcTestPut.Count : Objectlist not assigned");

    list.Open(omReplace);
    // An open but empty list answers -1 for both ends, and position 0 lies beyond both, so a loop
    // from First to Eof does not run.
    EXPECT_EQ(list.First(), -1);
    EXPECT_EQ(list.Last(), -1);
    EXPECT_TRUE(list.Eof(0));
    EXPECT_TRUE(list.Bof(0));
    EXPECT_FALSE(list.HasItems());
    list.Close();

    AddPutRows(1, 3);
    // Descending order puts P3 at position 0, which shows that positions follow the query and not
    // the IDs.
    list.SetOrderBy("PUTID DESC");
    list.Open(omReplace);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.First(), 0);
    EXPECT_EQ(list.Last(), 2);
    EXPECT_EQ(list.Next(1), 2);
    EXPECT_EQ(list.Prior(1), 0);
    EXPECT_FALSE(list.Eof(2));
    EXPECT_TRUE(list.Eof(3));
    EXPECT_TRUE(list.Bof(-1));
    QStringList codes;
    for (int32_t i = list.First(); !list.Eof(i); i = list.Next(i))
        codes << list.Item(i)->Code();
    EXPECT_EQ(codes, QStringList({"P3", "P2", "P1"}));
    // With false the check just answers; Item uses the same check in its throwing form.
    EXPECT_FALSE(list.IsValidIndex(3, false));
    EXPECT_EQ(ExceptionMessage([&] { list.Item(3); }),
              "TdcTestPut.IsValidIndex : Invalid objectlistindex (3)");
}

TEST_F(TdcTestPutTest, OpenModesAndFilters) {
    AddPutRows(1, 4);
    TdcTestPut list(FDB.get());
    list.SetFilter("PUTID<=%d", {2});
    list.Open(omReplace);
    EXPECT_EQ(list.Count(), 2);

    list.ClearAllFilters();
    // The first filter loaded IDs 1 and 2, and this one matches only ID 4, so adding gives 2 + 1 =
    // 3 items. Filters pile up unless cleared, hence the call before.
    list.SetFilter("PUTID>%d", {3});
    list.Open(omAdd); // keeps what is loaded
    EXPECT_EQ(list.Count(), 3);

    // Opening empty also drops the three items loaded before.
    list.Open(omEmpty);
    EXPECT_TRUE(list.IsOpen());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CodeSize(), 10); // the widths are read in every mode
    list.Close();
    EXPECT_EQ(list.CodeSize(), -1);

    TdcTestPut added(FDB.get());
    added.Open(omAdd); // closed: opens with the rows
    EXPECT_EQ(added.Count(), 4);
}

TEST_F(TdcTestPutTest, LocateByItemIDLinearAndByDictionary) {
    // IDs 101 to 105 land on positions 0 to 4, so an ID cannot be mistaken for a position.
    AddPutRows(101, 5);
    for (TLocateMethod method : {lmLinear, lmDictionary}) {
        SCOPED_TRACE(method);
        TdcTestPut list(FDB.get());
        list.SetOrderBy("PUTID");
        list.SetLocateByItemIDMethod(method);
        list.Open(omReplace);
        // The first argument is a position to start from, not a limit: -1 works as well, and an ID
        // may be given as a number or as text.
        EXPECT_EQ(list.LocateByItemID(0, int64_t{104}, true), 3);
        EXPECT_EQ(list.LocateByItemID(3, "105", true), 4); // the position after the hint
        EXPECT_EQ(list.LocateByItemID(-1, "99", false), -1);
        // The error text names the method that did the search, which proves that the chosen one
        // was used.
        const char* methodName = method == lmLinear ? "LocateByItemIDLinear" : "LocateByItemIDDict";
        EXPECT_EQ(ExceptionMessage([&] { list.LocateByItemID(0, "99", true); }),
                  QString("TdcTestPut.%1 : Could not locate ItemID=\"99\"").arg(methodName));
        EXPECT_EQ(ExceptionMessage([&] { list.LocateByItemID(0, " ", true); }),
                  "TdcTestPut.LocateByItemID : Empty ItemID string");

        // The dictionaries follow inserts, removals and sorting.
        const int32_t inserted = list.Insert();
        const QString newID = list.Item(inserted)->ItemID();
        EXPECT_EQ(list.LocateByItemID(-1, newID, true), 5);
        // Positions shift down by one: 105 moves from 4 to 3 and the new item from 5 to 4. A
        // dictionary that kept the old positions would fail here.
        list.Delete(0, false);
        EXPECT_EQ(list.LocateByItemID(-1, "105", true), 3);
        EXPECT_EQ(list.LocateByItemID(-1, newID, true), 4);
        // The new ID is lower than those of the loaded rows, so sorting brings it to the front and
        // pushes 102 to position 1.
        list.SortOn([](const TDACDatabaseClassItem& a, const TDACDatabaseClassItem& b) {
            return static_cast<int>(a.ItemID().toLongLong() - b.ItemID().toLongLong());
        });
        EXPECT_EQ(list.LocateByItemID(-1, newID, true), 0);
        EXPECT_EQ(list.LocateByItemID(-1, "102", true), 1);
        // Nothing was saved, so the round with the other method starts from the same five rows.
        list.CancelChanges();
    }
}

TEST_F(TdcTestPutTest, InsertEditDeleteAndSaveAll) {
    AddPutRows(1, 3);
    TdcTestPut list(FDB.get());
    list.SetOrderBy("PUTID");
    list.Open(omReplace);

    const int32_t added = list.Insert();
    // The pointer is used until after SaveAll: neither deleting another item nor saving replaces
    // this one.
    TdciTestPut* fresh = list.Item(added);
    EXPECT_EQ(fresh->ItemState(), isInserted);
    EXPECT_EQ(fresh->TypeBron(), MissingInteger);
    fresh->SetCode("NEW");
    list.Item(0)->SetCode("EDIT");
    // The result is the position to go on from, which now holds P3.
    EXPECT_EQ(list.Delete(1, false), 1); // P2 waits in the deleted list
    EXPECT_EQ(list.DeletedObjectList().size(), 1u);
    EXPECT_TRUE(list.IsModified());

    EXPECT_TRUE(list.SaveAll());
    EXPECT_FALSE(list.IsModified());
    // Three rows, plus one inserted, minus one deleted.
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(RowCount("PUTID=2"), 0);
    EXPECT_EQ(RowCount("CODE='EDIT' AND PUTID=1"), 1);
    EXPECT_EQ(RowCount(QString("CODE='NEW' AND PUTID=%1").arg(fresh->PutID())), 1);
    EXPECT_EQ(fresh->ItemState(), isBrowse);
    EXPECT_FALSE(list.SaveAll()); // nothing left to write
    list.Close();
    FDB->Disconnect(); // the engine of this process holds the file exclusively
    // The count is read once more by a separate tool, which sees only what was committed.
    // Collapsing the white space makes the text independent of the column layout.
    EXPECT_EQ(RunIsql(FDB->DBPath(), "SELECT COUNT(*) FROM PUT;").simplified(),
              "COUNT ===================== 3");
}

TEST_F(TdcTestPutTest, DeletingAnInsertedItemWritesNothing) {
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    list.Insert();
    // An item that was never stored is simply dropped and does not enter the deleted list; -1 says
    // that the list is now empty.
    EXPECT_EQ(list.Delete(0, false), -1);
    EXPECT_TRUE(list.DeletedObjectList().empty());
    EXPECT_FALSE(list.SaveAll());
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(ExceptionMessage([&] { list.Delete(0, false); }), "TdcTestPut.Delete : No items to delete");
}

TEST_F(TdcTestPutTest, ImmediateDeleteRemovesTheRowAtOnce) {
    AddPutRows(1, 3);
    TdcTestPut list(FDB.get());
    list.SetOrderBy("PUTID");
    list.Open(omReplace);
    EXPECT_EQ(list.Delete(2, true), 1); // the last position: Count-1 afterwards
    EXPECT_EQ(RowCount(), 2);
    EXPECT_FALSE(list.IsModified());
}

TEST_F(TdcTestPutTest, AnItemDeletedOnItsOwnIsDeletedOnceBySaveAll) {
    AddPutRows(1, 2);
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    // Called on the item and not on the list, Delete only marks it. The item keeps its position
    // until SaveAll deletes the row and takes it out, which leaves one item.
    list.Item(0)->Delete();
    EXPECT_EQ(ExceptionMessage([&] { list.Item(0)->Delete(); }),
              "TdciTestPut.CheckItemStateForDelete : Wrong state for deleting object");
    EXPECT_TRUE(list.SaveAll());
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_NO_THROW(list.SaveAll()); // a second DELETE would find no row
}

TEST_F(TdcTestPutTest, CloseRefusesPendingChangesDestroyDropsThem) {
    AddPutRows(1, 2);
    {
        TdcTestPut list(FDB.get());
        list.Open(omReplace);
        list.Item(1)->SetCode("X");
        EXPECT_EQ(ExceptionMessage([&] { list.Close(); }),
                  "TdcTestPut.CheckPendingChanges : Record with ID=" + list.Item(1)->ItemID() +
                      " cannot be closed");
        // The first refusal came from the edited item. Undoing that edit lets the next Close get
        // as far as the deleted list.
        list.Item(1)->CancelChanges();
        list.Delete(0, false);
        // Position 0 again, because the second item moved up when the first was removed.
        list.Delete(0, false);
        EXPECT_EQ(ExceptionMessage([&] { list.Close(); }),
                  "TdcTestPut.CheckPendingChanges : 2 uncommitted deleted objects remaining");
        list.Insert();
    } // destroyed with pending changes, silently
    EXPECT_EQ(RowCount(), 2);
}

TEST_F(TdcTestPutTest, CancelChangesUndoesEveryPendingChange) {
    AddPutRows(1, 3);
    TdcTestPut list(FDB.get());
    list.SetOrderBy("PUTID");
    list.Open(omReplace);
    list.Item(0)->SetCode("X");
    list.Delete(1, false);
    list.Insert();
    list.CancelChanges();
    EXPECT_FALSE(list.IsModified());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(0)->Code(), "P1");
    // The order is now P1, P3, P2: a restored item is appended and does not return to its old
    // position.
    EXPECT_EQ(list.Item(2)->Code(), "P2"); // back at the end
    EXPECT_EQ(list.Item(0)->ItemState(), isBrowse);
}

TEST_F(TdcTestPutTest, ALockedListRefusesChanges) {
    AddPutRows(1, 1);
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    list.SetObjectListLocked(true);
    TdciTestPut* item = list.Item(0);
    // False asks for a plain answer; the setter asks with true and gets an exception.
    EXPECT_FALSE(item->CanEdit(false));
    EXPECT_FALSE(item->CanDelete(false));
    EXPECT_FALSE(item->CanCopy(false));
    EXPECT_FALSE(list.CanInsert(false));
    // Written out instead of using the helper so that the type of the exception is checked as well
    // as its text.
    try {
        item->SetCode("X");
        FAIL() << "no refusal";
    } catch (const EDACPermissionError& e) {
        EXPECT_EQ(e.Message(), "This list of items is locked for editing");
    }
    EXPECT_EQ(ExceptionMessage([&] { list.Delete(0, false); }), "This list of items is locked for deleting");
    EXPECT_EQ(ExceptionMessage([&] { list.Insert(); }), "The list of items is locked for inserts");
    // The setter asks for permission before it stores the value, so the refused code left no
    // trace.
    EXPECT_EQ(item->Code(), "P1");
}

TEST_F(TdcTestPutTest, ValidationFailureLeavesTheItemToSaveAgain) {
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    const int32_t i = list.Insert();
    // Eleven characters against a column of ten, so validation fails before anything is written.
    list.Item(i)->SetCode("ELEVENCHARS");
    EXPECT_EQ(ExceptionMessage([&] { list.SaveAll(); }), "Code cannot exceed 10 characters");
    EXPECT_EQ(list.Item(i)->ItemState(), isInserted);
    EXPECT_EQ(RowCount(), 0);
    list.Item(i)->SetCode("TEN");
    EXPECT_TRUE(list.Save(i));
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(TdcTestPutTest, ReReadEmptiesTheSlotOfAnUnchangedItem) {
    AddPutRows(1, 2);
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    list.Item(0)->SetCode("X");
    EXPECT_EQ(ExceptionMessage([&] { list.ReRead(0); }),
              "TdcTestPut.ReRead : Record with ID=" + list.Item(0)->ItemID() +
                  " cannot be reread because it is not in the isBrowse state");
    list.ReRead(1);
    // The slot stays and holds null, so Count is still 2. Code that walks the list after a reread
    // has to expect a null item.
    EXPECT_EQ(list.Item(1), nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(TdcTestPutTest, BulkIDsComeFromOneReservedBlock) {
    FDB->GetNewID("PUT", "PUTID");
    // The first call gives ID 0 and this one reserves ten more, which brings the highest to 10.
    FDB->GetNewID("PUT", "PUTID", 10, false); // the highest ID is now 10
    TdcTestPut list(FDB.get());
    list.Open(omReplace);
    // Reserves 11, 12 and 13 in one step. The list hands them out one by one, and Insert takes the
    // last because a new item asks its list for an ID.
    list.SetBulkIDs("PUT", "PUTID", 3, false);
    EXPECT_TRUE(list.BulkIDsInUse());
    EXPECT_EQ(list.GetNewID("PUT", "PUTID"), 11);
    EXPECT_EQ(list.GetNewID("PUT", "PUTID"), 12);
    EXPECT_EQ(list.Item(list.Insert())->PutID(), 13);
    // A used-up block throws and does not fall back on the database; that needs BulkIDsCancel,
    // after which the count goes on at 14.
    EXPECT_THROW(list.GetNewID("PUT", "PUTID"), EAssertionFailed);
    list.BulkIDsCancel();
    EXPECT_EQ(list.GetNewID("PUT", "PUTID"), 14);
    list.CancelChanges();
}

} // namespace
