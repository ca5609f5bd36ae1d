/*
 * Pins down the state rules of a single item, using free items that have no owner and touch no
 * database. One table drives both the bare transition function and the item's own state change, so
 * the two must agree on result and message. The later tests go through the public calls that
 * depend on the state: the checks, the setters, cancelling, deleting and overriding the ID. Errors
 * are compared by their full text, which makes the wording part of what is fixed here.
 */
#include "TDACDatabaseClassTestEntities.h"
#include "TDACItemState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stops right after "old state=", so a table row supplies only the rest of the message, beginning
// with the name of the old state.
const QString Prefix = QStringLiteral("TdciTestPut.ChangeItemState : Invalid new state (old state=");

// One requested change and its outcome. Result can differ from New: an inserted item asked to
// become isEdited stays isInserted, because it has no stored row yet that could be edited.
struct TTransitionCase {
    TDACItemState Old;
    TDACItemState New;
    TDACItemState Result; // isUnknown with a message: refused
    // Null marks an allowed change. The test branches on this field and not on Result, so a new
    // refused row needs a text here.
    const char* Message;
};

// Every pair of states: the allowed ones with their result, the refused ones with their message.
const TTransitionCase TransitionCases[] = {
    {isUnknown, isUnknown, isUnknown, "isUnknown, new state=isUnknown"},
    {isUnknown, isBrowse, isBrowse, nullptr},
    {isUnknown, isEdited, isUnknown, "isUnknown, new state=isEdited"},
    {isUnknown, isInserted, isInserted, nullptr},
    {isUnknown, isDeleted, isUnknown, "isUnknown, new state=isDeleted"},
    {isBrowse, isUnknown, isUnknown, "isBrowse, new state=isUnknown"},
    {isBrowse, isBrowse, isUnknown, "isBrowse, new state=isBrowse"},
    {isBrowse, isEdited, isEdited, nullptr},
    {isBrowse, isInserted, isUnknown, "isBrowse, new state=isInserted"},
    {isBrowse, isDeleted, isDeleted, nullptr},
    {isEdited, isUnknown, isUnknown, "isEdited, new state=isUnknown"},
    {isEdited, isBrowse, isBrowse, nullptr},
    {isEdited, isEdited, isEdited, nullptr},
    {isEdited, isInserted, isUnknown, "isEdited, new state=isInserted"},
    {isEdited, isDeleted, isDeleted, nullptr},
    {isInserted, isUnknown, isUnknown, "isInserted, new state=isUnknown"},
    {isInserted, isBrowse, isBrowse, nullptr},
    {isInserted, isEdited, isInserted, nullptr},
    {isInserted, isInserted, isUnknown, "isInserted, new state=isInserted"},
    {isInserted, isDeleted, isDeleted, nullptr},
    {isDeleted, isUnknown, isUnknown, "isDeleted, new state=isUnknown"},
    {isDeleted, isBrowse, isUnknown, "isDeleted, new state=isBrowse"},
    {isDeleted, isEdited, isUnknown, "isDeleted, new state=isEdited"},
    {isDeleted, isInserted, isUnknown, "isDeleted, new state=isInserted"},
    {isDeleted, isDeleted, isUnknown, "isDeleted, new state=isDeleted"},
};

TEST(TDACItemStateTest, EveryTransitionIsAllowedOrRefusedWithItsMessage) {
    for (const TTransitionCase& c : TransitionCases) {
        SCOPED_TRACE(qPrintable(ItemStateName(c.Old) + " -> " + ItemStateName(c.New)));
        if (c.Message == nullptr) {
            EXPECT_EQ(ItemStateTransition("TdciTestPut", c.Old, c.New), c.Result);
            // The constructor brings the item into the old state by allowed steps, so a broken
            // transition can already show up here as an exception.
            TdciTestPut item(c.Old);
            item.ChangeState(c.New);
            EXPECT_EQ(item.ItemState(), c.Result);
        } else {
            TdciTestPut item(c.Old);
            EXPECT_EQ(ExceptionMessage([&] { item.ChangeState(c.New); }), Prefix + c.Message);
            // A refusal must leave the item as it was; the check comes before the state is stored.
            EXPECT_EQ(item.ItemState(), c.Old);
        }
    }
}

TEST(TDACItemStateTest, ValuesOutsideTheEnumeration) {
    // The cast makes a value that none of the five names covers. As new state it gives a message
    // that ends after the old state's name; as old state it is refused with a text of its own,
    // even though isBrowse is a valid target.
    const auto outside = static_cast<TDACItemState>(9);
    for (TDACItemState old : {isUnknown, isBrowse, isEdited, isInserted, isDeleted})
        EXPECT_EQ(ExceptionMessage([&] { ItemStateTransition("TdciTestPut", old, outside); }),
                  Prefix + ItemStateName(old) + ")");
    EXPECT_EQ(ExceptionMessage([&] { ItemStateTransition("TdciTestPut", outside, isBrowse); }),
              "TdciTestPut.ChangeItemState : Invalid old state");
}

TEST(TDACDatabaseClassItemTest, StateChecksAllowOnlyTheirStates) {
    struct TCheck {
        // A pointer to a const member function lets one loop run the six checks against the five
        // states, which makes 30 cases.
        void (TDACDatabaseClassItem::*Check)() const;
        const char* Message;
        // True for the save check alone: a deleted item still has to be saved so that its row is
        // removed. The other five checks refuse isDeleted.
        bool DeletedAllowed;
    };
    const TCheck checks[] = {
        {&TDACDatabaseClassItem::CheckItemStateForCancelChanges,
         "TdciTestPut.CheckItemStateForCancelChanges : Wrong state for cancelling object changes", false},
        {&TDACDatabaseClassItem::CheckItemStateForRead,
         "TdciTestPut.CheckItemStateForRead : Wrong state for reading object properties", false},
        {&TDACDatabaseClassItem::CheckItemStateForEdit,
         "TdciTestPut.CheckItemStateForEdit : Wrong state for updating object properties", false},
        {&TDACDatabaseClassItem::CheckItemStateForCopy,
         "TdciTestPut.CheckItemStateForCopy : Wrong state for copying object", false},
        {&TDACDatabaseClassItem::CheckItemStateForDelete,
         "TdciTestPut.CheckItemStateForDelete : Wrong state for deleting object", false},
        {&TDACDatabaseClassItem::CheckItemStateForSave,
         "TdciTestPut.CheckItemStateForSave : Wrong state for saving object", true},
    };
    for (const TCheck& check : checks) {
        for (TDACItemState state : {isUnknown, isBrowse, isEdited, isInserted, isDeleted}) {
            SCOPED_TRACE(qPrintable(QString::fromUtf8(check.Message) + " in " + ItemStateName(state)));
            TdciTestPut item(state);
            // isUnknown appears on neither side of this condition, so each check has to refuse it.
            const bool allowed = state == isBrowse || state == isEdited || state == isInserted ||
                                 (state == isDeleted && check.DeletedAllowed);
            if (allowed) {
                EXPECT_NO_THROW((item.*check.Check)());
            } else {
                EXPECT_EQ(ExceptionMessage([&] { (item.*check.Check)(); }), check.Message);
            }
        }
    }
    // isInserted is left out because it is the one state in which the ID may be overridden; the
    // test of ItemIDOverride covers that case.
    for (TDACItemState state : {isUnknown, isBrowse, isEdited, isDeleted}) {
        TdciTestPut item(state);
        EXPECT_EQ(ExceptionMessage([&] { item.CheckItemStateForItemIDOverride(); }),
                  "TdciTestPut.CheckItemStateForItemIDOverride : Wrong state for ItemID override");
    }
}

TEST(TDACDatabaseClassItemTest, PropertyChangesDetermineTheState) {
    TdciTestPut item(isBrowse);
    // A free item starts with a null code, so the setter finds no difference and returns before it
    // checks or changes anything.
    item.SetCode(QString()); // the current value: nothing changes
    EXPECT_EQ(item.ItemState(), isBrowse);
    item.SetCode("A");
    EXPECT_EQ(item.ItemState(), isEdited);
    item.SetTypeBron(3);
    item.SetCode(QString());
    EXPECT_EQ(item.ItemState(), isEdited); // TypeBron still differs
    // Both columns now equal their old values again, and the state falls back by itself from
    // isEdited to isBrowse. Going back takes all columns, not just the last one set.
    item.SetTypeBron(MissingInteger);
    EXPECT_EQ(item.ItemState(), isBrowse);

    TdciTestPut inserted(isInserted);
    // A changed value does not turn a new item into an edited one, since saving it must still
    // insert a row.
    inserted.SetCode("B");
    EXPECT_EQ(inserted.ItemState(), isInserted);
}

TEST(TDACDatabaseClassItemTest, CancelChangesRestoresTheReadValues) {
    TdciTestPut item(isBrowse);
    item.SetCode("A");
    item.CancelChanges();
    EXPECT_EQ(item.ItemState(), isBrowse);
    EXPECT_EQ(item.Code(), QString());

    TdciTestPut inserted(isInserted);
    inserted.SetCode("B");
    inserted.CancelChanges();
    // Cancelling brings back the old values but does not remove the item or make it isBrowse: it
    // stays a new item.
    EXPECT_EQ(inserted.ItemState(), isInserted);

    TdciTestPut deleted(isDeleted);
    EXPECT_EQ(ExceptionMessage([&] { deleted.CancelChanges(); }),
              "TdciTestPut.CheckItemStateForCancelChanges : Wrong state for cancelling object changes");
}

TEST(TDACDatabaseClassItemTest, DeleteMarksOnceAndADeletedItemRefusesEdits) {
    TdciTestPut item(isEdited);
    item.Delete();
    EXPECT_EQ(item.ItemState(), isDeleted);
    EXPECT_EQ(ExceptionMessage([&] { item.Delete(); }),
              "TdciTestPut.CheckItemStateForDelete : Wrong state for deleting object");
    // A state failure is not a refusal: it passes even when no exception is wanted.
    EXPECT_EQ(ExceptionMessage([&] { item.CanEdit(false); }),
              "TdciTestPut.CheckItemStateForEdit : Wrong state for updating object properties");
    // Validation does not go through the edit check, so a deleted item gets past it without an
    // exception.
    EXPECT_NO_THROW(item.Validate(true));
}

TEST(TDACDatabaseClassItemTest, SkipCanEditCheckPassesOneCheckOnly) {
    TdciTestPut item(isDeleted);
    // The flag is used up by the first CanEdit, which passes although the item is deleted. The
    // second call meets the normal check and throws, so the flag has to be set again for each edit
    // that needs it.
    item.SetSkipCanEditCheck(true);
    EXPECT_TRUE(item.CanEdit(true));
    EXPECT_FALSE(item.SkipCanEditCheck());
    EXPECT_THROW(item.CanEdit(true), Exception);
}

TEST(TDACDatabaseClassItemTest, ItemIDOverrideAndTheIDInSQL) {
    TdciTestPut browse(isBrowse);
    EXPECT_EQ(ExceptionMessage([&] { browse.ItemIDOverride("12"); }),
              "TdciTestPut.CheckItemStateForItemIDOverride : Wrong state for ItemID override");
    TdciTestPut item(isInserted);
    // An ID of nothing but blanks and tabs counts as empty.
    EXPECT_EQ(ExceptionMessage([&] { item.ItemIDOverride(" \t"); }),
              "TdciTestPut.ItemIDOverride : New ItemID is empty");
    item.ItemIDOverride("12");
    EXPECT_EQ(item.ItemID(), "12");
    EXPECT_EQ(item.PrepareItemIDForDB(), "12");

    // A text ID is put between quotes with inner quotes doubled, whereas the ftLargeint ID above
    // goes into the SQL as bare digits. Field types without such a rule, like ftFloat, are
    // refused.
    TdciTestPut text(isBrowse, "O'Brien", ftString);
    EXPECT_EQ(text.PrepareItemIDForDB(), "'O''Brien'");
    TdciTestPut other(isBrowse, "1", ftFloat);
    EXPECT_EQ(ExceptionMessage([&] { other.PrepareItemIDForDB(); }),
              "TdciTestPut.PrepareItemIDForDB : Unknown Field Type for converting ID");
}

TEST(TDACDatabaseClassItemTest, DetailsOfANewItemAreRefused) {
    // Details are refused for an item that is still new; the same call passes once the item is in
    // isBrowse.
    TdciTestPut inserted(isInserted);
    EXPECT_EQ(ExceptionMessage([&] { inserted.EnsureDetailDefaults(); }),
              "TdciTestPut.EnsureDetailDefaults : Wrong state for getting details");
    TdciTestPut browse(isBrowse);
    EXPECT_NO_THROW(browse.EnsureDetailDefaults());
}

} // namespace
