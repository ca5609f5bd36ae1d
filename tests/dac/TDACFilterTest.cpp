/*
 * Checks how TDACFilter turns a set of conditions into one string joined with AND; no database is
 * involved. A condition is kept under its format text, cleaned of case and spacing, so adding the
 * same format again replaces the condition instead of adding a second one. Removing a condition
 * frees its slot, which the next new format takes over, while positions and Count() pass over free
 * slots. A separate where clause is joined after the conditions and has to be cleared on its own.
 */
#include "TDACFilter.h"

#include "Exception.h"
#include "TestSupport.h"

namespace {

TEST(TDACFilter, SameCleanFormatReplacesTheCondition) {
    TDACFilter filter;
    filter.FilterAdd("STOFID=%d", {5});
    filter.FilterAdd("stofid = %d", {7});
    EXPECT_EQ(filter.Count(), 1);
    // The two formats differ only in case and spaces, so they share one entry. The key is the
    // cleaned form STOFID=%D, but the condition keeps the spelling of the latest call.
    EXPECT_EQ(filter.FullFilterString(), "stofid = 7");
    EXPECT_EQ(filter.FilterFormat(0), "STOFID=%D");
    EXPECT_EQ(filter.FilterIndex("StofID =%d"), 0);
    EXPECT_EQ(filter.FilterIndex("PUTID=%d"), -1);
}

TEST(TDACFilter, ValueCountOfAFormatCannotChange) {
    TDACFilter filter;
    filter.FilterAdd("JAAR BETWEEN %d AND %d", {2000, 2010});
    // Replacing a condition needs the same number of values, and one value against two is refused.
    // The earlier condition stays in place, as the full string below shows.
    EXPECT_EQ(ExceptionMessage([&] { filter.FilterAdd("jaar between %d and %d", {2000}); }),
              "TDACFilter.FilterAdd: Number of values of format JAAR BETWEEN %D AND %D changed.");
    EXPECT_EQ(ExceptionMessage([&] { filter.FilterAddFormatted("JAAR BETWEEN %d AND %d", "JAAR=1", 1); }),
              "TDACFilter.FilterAddFormatted: Number of values of format JAAR BETWEEN %D AND %D changed.");
    EXPECT_EQ(filter.FullFilterString(), "JAAR BETWEEN 2000 AND 2010");
    // The finished text is passed in together with a value count of 2, which has to match the
    // count stored for this format.
    filter.FilterAddFormatted("JAAR BETWEEN %d AND %d", "JAAR BETWEEN 1990 AND 1995", 2);
    EXPECT_EQ(filter.FullFilterString(), "JAAR BETWEEN 1990 AND 1995");
}

TEST(TDACFilter, RemovedSlotIsReusedFirst) {
    TDACFilter filter;
    filter.FilterAdd("A=%d", {1});
    filter.FilterAdd("B=%d", {2});
    // A value is put into the text as it is, so the caller has to supply the quotes for a string.
    filter.FilterAdd("C=%s", {"'x'"});
    filter.FilterRemove("a = %d");
    EXPECT_EQ(filter.Count(), 2);
    EXPECT_EQ(filter.FullFilterString(), "B=2 AND C='x'");
    EXPECT_EQ(filter.FilterValues(0), "B=2");
    filter.FilterAdd("D=%d", {4});
    // The new condition takes the slot that A left free and so comes before B and C. The order of
    // the conditions is therefore not always the order in which they were added.
    EXPECT_EQ(filter.FullFilterString(), "D=4 AND B=2 AND C='x'");
    EXPECT_EQ(filter.FilterFormat(0), "D=%D");
    EXPECT_EQ(filter.FilterCount(2), 1);
}

TEST(TDACFilter, WhereClauseJoinsAfterTheConditionsAndSurvivesClear) {
    TDACFilter filter;
    filter.AddWhereClause("  A=1 ");
    EXPECT_EQ(filter.FullFilterString(), "A=1");
    filter.FilterAddFormatted("X", "X", 0);
    filter.FilterAddFormatted("Y", "Y", 0);
    EXPECT_EQ(filter.FullFilterString(), "X AND Y AND A=1");
    // A new where clause replaces the old one and is not joined to it.
    filter.AddWhereClause("B=2");
    EXPECT_EQ(filter.FullFilterString(), "X AND Y AND B=2");
    // Clearing the filters leaves the where clause alone; passing an empty string, as below, is
    // what removes it.
    filter.FiltersClear();
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_EQ(filter.WhereClause(), "B=2");
    EXPECT_EQ(filter.FullFilterString(), "B=2");
    filter.AddWhereClause("");
    EXPECT_EQ(filter.FullFilterString(), "");
}

TEST(TDACFilter, Errors) {
    TDACFilter filter;
    filter.FilterAdd("A=%d", {1});
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    // With a single filter stored, index 1 is already out of range. The message about the unknown
    // format quotes the caller's own spelling and not the cleaned form.
    const Case cases[] = {
        {"blank format", [&] { filter.FilterAdd(" \t", {1}); }, "TDACFilter.FilterAdd: No format given."},
        {"blank formatted", [&] { filter.FilterAddFormatted("", "X", 0); },
         "TDACFilter.FilterAddFormatted: No format given."},
        {"negative count", [&] { filter.FilterAddFormatted("X", "X", -1); },
         "TDACFilter.FilterAddFormatted: Illegal count value."},
        {"blank lookup", [&] { filter.FilterIndex(" "); }, "TDACFilter.CleanFormat: No format given."},
        {"unknown remove", [&] { filter.FilterRemove("b=%d"); },
         "TDACFilter.FilterRemove: Format to remove (b=%d) does not exist."},
        {"format index", [&] { filter.FilterFormat(1); }, "TDACFilter.FilterFormat: illegal index (1)"},
        {"values index", [&] { filter.FilterValues(-1); }, "TDACFilter.FilterValues: illegal index (-1)"},
        {"count index", [&] { filter.FilterCount(3); }, "TDACFilter.FilterCount: illegal index (3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message) << c.name;
    // None of the refused calls has changed the filter that was there before.
    EXPECT_EQ(filter.FullFilterString(), "A=1");
}

TEST(TDACFilter, PositionsSkipFreedSlots) {
    TDACFilter filter;
    filter.FilterAdd("A=%d", {1});
    filter.FilterAdd("B=%d", {2});
    filter.FilterRemove("A=%d");
    EXPECT_EQ(filter.FilterValues(0), "B=2");
    // One condition is left, so position 1 is illegal although two slots have been used.
    EXPECT_EQ(ExceptionMessage([&] { filter.FilterValues(1); }),
              "TDACFilter.FilterValues: illegal index (1)");
    filter.FilterRemove("B=%d");
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_EQ(filter.FullFilterString(), "");
}

} // namespace
