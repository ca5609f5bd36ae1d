/*
 * Pins down the exact SQL text that the generator builds, and the naming, lookup and validation
 * rules of record set definitions. In the generator tests the calls collect clauses in one object,
 * and each rendering call reads that same state, so later checks depend on what earlier calls and
 * Clear left behind. The definition tests fill a field list and read it back by name or zero-based
 * position. Error cases compare whole messages, which makes the wording part of the contract.
 */
#include "TDACSQLGenerator.h"

#include "DACTestDefinitions.h"
#include "Exception.h"
#include "TestSupport.h"

namespace {

TEST(TDACSQLGenerator, FullStatementOnOneLineAndAsLines) {
    TDACSQLGenerator generator;
    generator.SelectFieldsAdd({"STOFID", "COUNT(*) AS N"});
    generator.FromSet("MEETWAARDE");
    generator.WhereSet("JAAR>2000");
    // The placeholder is filled in at once or on rendering, but never shows in the output: %d with
    // 5 gives STOFID=5.
    generator.FilterAdd("STOFID=%d", {5});
    // The caller supplies the parentheses. Conditions are joined with AND, so without them B=2
    // would stand as an alternative to the whole preceding condition.
    generator.AddWhereClause("(A=1 OR B=2)");
    generator.GroupByAdd({"STOFID"});
    generator.HavingSet("COUNT(*)>1");
    generator.OrderByAdd({"STOFID", "N"});
    EXPECT_EQ(generator.SQLString(), "SELECT STOFID,COUNT(*) AS N FROM MEETWAARDE WHERE JAAR>2000 "
                                     "AND STOFID=5 AND (A=1 OR B=2) GROUP BY STOFID HAVING COUNT(*)>1 "
                                     "ORDER BY STOFID,N");
    // Only the select list is split by field, with the comma kept at the end of the line. The
    // filter and the added clause share one AND line, and GROUP BY and ORDER BY keep their lists
    // together.
    EXPECT_EQ(generator.SQLStrings(),
              QStringList({"SELECT STOFID,", "COUNT(*) AS N", "FROM MEETWAARDE", "WHERE JAAR>2000",
                           "AND STOFID=5 AND (A=1 OR B=2)", "GROUP BY STOFID", "HAVING COUNT(*)>1",
                           "ORDER BY STOFID,N"}));
    // The count statement drops ORDER BY but keeps GROUP BY and HAVING, so it yields one row per
    // remaining group instead of a single total. GroupByActive tells a caller which of the two to
    // expect.
    EXPECT_EQ(generator.CountSQLString("RC"), "SELECT COUNT(*) AS RC FROM MEETWAARDE WHERE JAAR>2000 AND "
                                              "STOFID=5 AND (A=1 OR B=2) GROUP BY STOFID HAVING COUNT(*)>1");
    EXPECT_TRUE(generator.GroupByActive());
}

// Without WhereSet the first condition must open with WHERE instead of AND, and without any
// condition the keyword has to be absent altogether.
TEST(TDACSQLGenerator, FilterWithoutFixedWhereStartsTheWhereClause) {
    TDACSQLGenerator generator;
    generator.SelectFieldsAdd({"PUTID"});
    generator.FromSet("PUT");
    EXPECT_EQ(generator.SQLStrings(), QStringList({"SELECT PUTID", "FROM PUT"}));
    EXPECT_EQ(generator.SQLString(), "SELECT PUTID FROM PUT");
    // The argument already carries its quotes and the doubled inner quote. The generator puts it
    // in place of %s unchanged, so quoting is up to the caller.
    generator.FilterAdd("CODE=%s", {"'B''s'"});
    EXPECT_EQ(generator.SQLStrings(), QStringList({"SELECT PUTID", "FROM PUT", "WHERE CODE='B''s'"}));
    EXPECT_EQ(generator.CountSQLString("RC"), "SELECT COUNT(*) AS RC FROM PUT WHERE CODE='B''s'");
    EXPECT_FALSE(generator.GroupByActive());
}

TEST(TDACSQLGenerator, ClearKeepsFixedWhereAndWhereClause) {
    TDACSQLGenerator generator;
    generator.SelectFieldsAdd({"A"});
    generator.FromSet("T");
    generator.WhereSet("W=1");
    generator.FilterAdd("X=%d", {1});
    generator.AddWhereClause("Y=2");
    generator.GroupByAdd({"A"});
    generator.OrderByAdd({"A"});
    generator.HavingSet("H");
    // Drops the select fields, filter, grouping, ordering and HAVING. If any survived, A, X=1 or H
    // would turn up in the statement below.
    generator.Clear();
    generator.SelectFieldsAdd({"B"});
    generator.FromSet("U");
    EXPECT_EQ(generator.SQLString(), "SELECT B FROM U WHERE W=1 AND Y=2");
    // Removes only the condition from WhereSet. Y=2 came from AddWhereClause, so it stays and now
    // takes over the WHERE keyword.
    generator.WhereClear();
    EXPECT_EQ(generator.SQLString(), "SELECT B FROM U WHERE Y=2");
}

// All cases run in order on one generator, so a refused call must not leave anything behind that a
// later case would notice.
TEST(TDACSQLGenerator, Errors) {
    TDACSQLGenerator generator;
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    const Case cases[] = {
        {"select item",
         [&] {
             // The valid A is refused along with the blank item. The later "No fields selected"
             // cases rely on this: had A been kept, they would not fail.
             generator.SelectFieldsAdd({"A", " "});
         },
         "TDACSQLGenerator.SelectFieldsAdd: Empty field."},
        {"group item", [&] { generator.GroupByAdd({""}); }, "TDACSQLGenerator.GroupByAdd: Empty field."},
        {"order item", [&] { generator.OrderByAdd({""}); }, "TDACSQLGenerator.OrderByAdd: Empty field."},
        {"from", [&] { generator.FromSet(" "); }, "TDACSQLGenerator.FromSet: No SQL FROM string given."},
        {"where", [&] { generator.WhereSet(""); }, "TDACSQLGenerator.WhereSet: No SQL WHERE string given."},
        {"having", [&] { generator.HavingSet(""); },
         "TDACSQLGenerator.HavingSet: No SQL HAVING string given."},
        {"select string", [&] { generator.FullSelectString(); },
         "TDACSQLGenerator.FullSelectString: No fields selected."},
        {"select lines", [&] { generator.SQLStrings(); }, "TDACSQLGenerator.SQLStrings: No fields selected."},
        {"filter", [&] { generator.FilterRemove("A"); },
         "TDACFilter.FilterRemove: Format to remove (A) does not exist."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message) << c.name;
}

// Names match regardless of case, and positions run from 0 to 12 for the 13 fields. The getters
// report a bad name or position as an IndexOf error because they resolve the field through it.
TEST(TDACRecordSetDefs, FieldsByNameAndPosition) {
    const TrsdTestPut defs;
    EXPECT_EQ(defs.Count(), 13);
    EXPECT_EQ(defs.IndexOf("x_rd"), 8);
    EXPECT_EQ(defs.IndexOf(12), 12);
    EXPECT_EQ(defs.GetFieldName(0), "PUTID");
    EXPECT_EQ(defs.GetFieldType("DatumInrichting"), ftDateTime);
    EXPECT_EQ(defs.GetFieldOrigin("code"), foPersistent);
    EXPECT_FALSE(defs.GetFieldIsExpression(1));
    EXPECT_EQ(defs.GetFieldExpression(1), "");
    EXPECT_EQ(TDACRecordSetDefs::AllFields(), "*");
    // A table prefix is not stripped, so a qualified name is unknown even though CODE exists.
    EXPECT_EQ(ExceptionMessage([&] { defs.IndexOf("PUT.CODE"); }),
              "TrsdTestPut.IndexOf: Field \"PUT.CODE\" not found");
    // Position 13 equals Count, one past the last field.
    EXPECT_EQ(ExceptionMessage([&] { defs.GetFieldName(13); }),
              "TrsdTestPut.IndexOf: Field \"13\" not found");
    EXPECT_EQ(ExceptionMessage([&] { defs.GetFieldType(-1); }),
              "TrsdTestPut.IndexOf: Field \"-1\" not found");
}

// The alias is the first 26 characters in upper case, an underscore and the field's position in
// three digits: 26 + 1 + 3 = 30. Here 13 fields exist already, so the new one gets _013.
TEST(TDACRecordSetDefs, LongExpressionNameBecomesA30CharacterAlias) {
    TrsdTestPut defs;
    const QString longName = QString("abcdefghij").repeated(4);
    defs.AddExpressionField(longName, ftFloat, " X_RD / 1000.0");
    EXPECT_EQ(defs.GetFieldName(13), "ABCDEFGHIJABCDEFGHIJABCDEF_013");
    EXPECT_EQ(defs.GetFieldExpression(13), " X_RD / 1000.0");
    EXPECT_TRUE(defs.GetFieldIsExpression("ABCDEFGHIJABCDEFGHIJABCDEF_013"));
    EXPECT_EQ(defs.GetFieldOrigin(13), foExpression);
    EXPECT_EQ(defs.GetFieldType(13), ftFloat);

    // A second definition with only four fields shows that the suffix follows the position in the
    // list: the same long name now ends in _004.
    struct TrsdSmall : TDACRecordSetDefs {
        TrsdSmall() : TDACRecordSetDefs("TrsdSmall") {
            for (const char* name : {"A", "B", "C", "D"})
                AddNormalField(name, ftInteger, foPersistent);
        }
        QString BrowseFrom() const override { return "T"; }
        QString SaveFrom() const override { return "T"; }
        QString Where() const override { return ""; }
        QString GroupBy() const override { return ""; }
        QString NameID() const override { return "A"; }
    } small;
    small.AddExpressionField(longName, ftFloat, "A+B");
    EXPECT_EQ(small.GetFieldName(4), longName.left(26).toUpper() + "_004");
    EXPECT_EQ(small.GetFieldName(4).size(), 30);
    // Exactly 30 characters needs no alias; no uniqueness check applies to expression names.
    small.AddExpressionField(longName.left(30), ftFloat, "A");
    small.AddExpressionField(longName.left(30), ftFloat, "B");
    EXPECT_EQ(small.GetFieldName(5), longName.left(30).toUpper());
    // Four normal fields, one aliased expression and two expressions with the same name.
    EXPECT_EQ(small.Count(), 7);
}

TEST(TDACRecordSetDefs, DefinitionErrors) {
    TrsdTestPut defs;
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* message;
    };
    const Case cases[] = {
        {"empty name", [&] { defs.AddNormalField(" ", ftString, foPersistent); },
         "TrsdTestPut.AddNormalField: Empty fieldname"},
        {"expression origin", [&] { defs.AddNormalField("E", ftString, foExpression); },
         "TrsdTestPut.AddNormalField: Field Expression cannot be defined with AddNormalField method, use "
         "AddFieldExpression."},
        {"duplicate", [&] { defs.AddNormalField(" code ", ftString, foPersistent); },
         "TrsdTestPut.CheckFieldNameUniqueness: Field name \"CODE\" defined more than once"},
        {"empty expression name", [&] { defs.AddExpressionField("", ftString, "1"); },
         "TrsdTestPut.AddExpressionField: Empty fieldname"},
        {"empty expression", [&] { defs.AddExpressionField("E", ftString, " "); },
         "TrsdTestPut.AddExpressionField: Empty field expression"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionMessage(c.action), c.message) << c.name;
    // A refused field leaves the definitions unchanged.
    EXPECT_EQ(defs.Count(), 13);
    // Names are trimmed and put in upper case before they are stored, which is also why " code "
    // collided with CODE above.
    defs.AddNormalField(" remark ", ftMemo, foView);
    EXPECT_EQ(defs.GetFieldName(13), "REMARK");
    EXPECT_EQ(defs.GetFieldOrigin("Remark"), foView);
}

} // namespace
