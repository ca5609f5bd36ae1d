/*
 * Checks how script text is cut into SQL. Lines of an update script are gathered until a marker
 * line closes the statement, while a line of an SQL file is judged by itself and gives a
 * statement, nothing or an error.
 */
#include "ScriptLines.h"

#include "Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptLinesTest, UpdateScriptStatementsEndAtTheMarkers) {
    // Markers match in any letter case, and the empty line before a marker adds no statement.
    const std::vector<TUpdateStatement> statements =
        UpdateScriptStatements({"// comment", "ALTER TABLE X", "ADD Y INTEGER", "<commit>", "", "<EXECUTE>",
                                "UPDATE X SET Y=1", "<Execute>", "DELETE FROM X"});
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].SQL, "ALTER TABLE X ADD Y INTEGER");
    // An execute marker sets Reconnect, and so does the end of the script; a commit marker leaves
    // it false.
    EXPECT_FALSE(statements[0].Reconnect);
    EXPECT_EQ(statements[1].SQL, "UPDATE X SET Y=1");
    EXPECT_TRUE(statements[1].Reconnect);
    // A statement left open at the end still runs.
    EXPECT_EQ(statements[2].SQL, "DELETE FROM X");
    EXPECT_TRUE(statements[2].Reconnect);
    EXPECT_TRUE(UpdateScriptStatements({"<EXECUTE>", "<COMMIT>", "// only markers"}).empty());
}

TEST(ScriptLinesTest, SQLFileLines) {
    EXPECT_EQ(SQLFileStatement("  ", "f.sql"), std::nullopt);
    EXPECT_EQ(SQLFileStatement("-- note", "f.sql"), std::nullopt);
    EXPECT_EQ(SQLFileStatement("DELETE FROM T", "f.sql"), std::optional<QString>("DELETE FROM T"));
    EXPECT_EQ(ExceptionMessage([] { SQLFileStatement(" ; ", "f.sql"); }),
              "Syntax error in file \"f.sql\" while reading line \" ; \"");
}

} // namespace
