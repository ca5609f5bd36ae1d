/*
 * Exercises the integer lists and the growth rule in TCapacityManager. The 32-bit and 64-bit lists
 * share their behaviour, and their errors begin with the name of the list's own class. The tests
 * build lists with Add and compare the generated SQL, the joined text or the whole array, so order
 * and duplicates count as well.
 */
#include "TCapacityManager.h"
#include "TInt64List.h"
#include "TIntegerList.h"
#include "TestSupport.h"

namespace {

TEST(TIntegerList, SQLInSplitsIntoListsOf200) {
    TIntegerList list;
    EXPECT_EQ(list.SQLIn("M.ID"), "");
    list.Add(3);
    list.Add(5);
    EXPECT_EQ(list.SQLIn("Meetnet.MeetnetID"), "(Meetnet.MeetnetID IN (3,5))");

    TInt64List ids;
    for (int64_t i = 1; i <= 200; ++i)
        ids.Add(i);
    const QString two00 = ids.SQLIn("F");
    EXPECT_EQ(two00.count("IN ("), 1);
    EXPECT_TRUE(two00.endsWith(",199,200))"));
    // Value 201 no longer fits the first list of 200 and opens a second, joined with OR. The
    // result has no outer parentheses, so a query that adds an AND must supply them.
    ids.Add(9000000000LL);
    EXPECT_TRUE(ids.SQLIn("F").endsWith(",200)) OR (F IN (9000000000))"));
    // The list now holds 201 values; 199 more fill the second list exactly. Repeated values are
    // kept and counted.
    for (int64_t i = 0; i < 199; ++i)
        ids.Add(7);
    ids.Add(8); // item 400 opens a third list
    EXPECT_TRUE(ids.SQLIn("F").endsWith(",7)) OR (F IN (8))"));
    EXPECT_EQ(ExceptionMessage([&] { ids.SQLIn(" \t"); }), "TInt64List.SQLIn : Empty aField argument");
}

TEST(TIntegerList, TextAndValuesList) {
    TIntegerList list;
    EXPECT_EQ(list.Text(", ", "%d"), "");
    for (int v : {1, 2, 3})
        list.Add(v);
    EXPECT_EQ(list.Text(", ", "%d"), "1, 2, 3");
    EXPECT_EQ(list.Text("", "[%d]"), "[1][2][3]");
    EXPECT_EQ(list.ValuesList(), "1,2,3");
    EXPECT_EQ(list.ValuesList(";"), "1;2;3");
    EXPECT_EQ(ExceptionMessage([&] { list.Text(",", " "); }), "TIntegerList.Text : Empty aFormat argument");
    EXPECT_EQ(ExceptionMessage([&] { list.ValuesList(""); }),
              "TIntegerList.ValuesList : Empty aSeparator argument");
}

TEST(TIntegerList, ItemsRemoveReplaceAndErrors) {
    TIntegerList list;
    // RemoveLast reports its error under the name Remove.
    EXPECT_EQ(ExceptionMessage([&] { list.RemoveLast(); }), "TIntegerList.Remove : Cannot remove anymore.");
    EXPECT_EQ(list.Count(), 0);
    list.Add(10);
    list.Add(20);
    EXPECT_EQ(list.Items(1), 20);
    EXPECT_EQ(ExceptionMessage([&] { list.Items(2); }), "TIntegerList.Items : Internal error.");
    EXPECT_EQ(ExceptionMessage([&] { list.Items(-1); }), "TIntegerList.Items : Internal error.");
    EXPECT_EQ(ExceptionMessage([&] { list.Replace(2, 1); }), "TIntegerList.Replace : Internal error.");
    list.Replace(0, 30);
    EXPECT_EQ(list.IndexOf(30), 0);
    EXPECT_EQ(list.IndexOf(10), -1);
    // EnsureContains returns the index of a value already present, here 1, and otherwise appends
    // it and returns the new index.
    EXPECT_EQ(list.EnsureContains(20), 1);
    EXPECT_EQ(list.EnsureContains(5), 2);
    EXPECT_EQ(list.Count(), 3);
    list.Sort();
    EXPECT_EQ(list.GetArray(), (T1DIntegerArray{5, 20, 30}));
    list.RemoveLast();
    EXPECT_EQ(list.Count(), 2);

    TInt64List big;
    EXPECT_EQ(ExceptionMessage([&] { big.Remove(); }), "TInt64List.Remove : Cannot remove anymore.");
    EXPECT_EQ(ExceptionMessage([&] { big.Items(0); }), "TInt64List.Items : Internal error.");
}

TEST(TIntegerList, CloneCreatesAppendsOrReplaces) {
    TInt64List source;
    source.Add(1);
    source.Add(2);
    std::unique_ptr<TInt64List> target;
    source.Clone(target, false);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetArray(), (T1DInt64Array{1, 2}));
    source.Clone(target, false);
    EXPECT_EQ(target->GetArray(), (T1DInt64Array{1, 2, 1, 2}));
    source.Clone(target, true);
    EXPECT_EQ(target->GetArray(), (T1DInt64Array{1, 2}));
    // With source and target the same, the length must be fixed before appending, or the copy
    // would chase its own growing end.
    target->Clone(target, false); // onto itself
    EXPECT_EQ(target->GetArray(), (T1DInt64Array{1, 2, 1, 2}));
}

TEST(TCapacityManager, TellsWhenAndHowMuchToGrow) {
    TCapacityManager manager(10);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(manager.Inc(10), -1) << i;
    // Inc counts one more item and gets the current array length; -1 means that it fits. The
    // eleventh item does not fit in 10 slots, so the length grows by 0.3 x 10 to 13.
    EXPECT_EQ(manager.Inc(10), 13);
    EXPECT_EQ(manager.UsedCount(), 11);
    manager.Clear();
    EXPECT_EQ(manager.UsedCount(), 0);
    EXPECT_EQ(manager.Inc(0), 10);

    TCapacityManager large(1000);
    EXPECT_EQ(large.Inc(1), -1);
    // Three tenths of 1 rounds to nothing, so the initial count of 1000 sets the new length.
    EXPECT_EQ(large.Inc(1), 1000);

    // 0.3 x 25 = 7.5 rounds to the even 8; 0.3 x 15 = 4.5 to the even 4
    TCapacityManager halves(1);
    halves.Inc(0);
    for (int i = 1; i < 25; ++i)
        halves.Inc(25);
    EXPECT_EQ(halves.Inc(25), 33);
    // The result depends on the length passed in, 15 + 4, and not on the 27 items counted by now.
    EXPECT_EQ(halves.Inc(15), 19);

    // an array of one slot must still grow
    TCapacityManager single(1);
    EXPECT_EQ(single.Inc(1), -1);
    EXPECT_EQ(single.Inc(1), 2);

    EXPECT_EQ(ExceptionMessage([] { TCapacityManager bad(0); }),
              "TCapacityManager.Create: aInitialCount <= 0");
}

} // namespace
