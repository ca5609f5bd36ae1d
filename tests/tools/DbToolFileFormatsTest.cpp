/*
 * Checks the readers that turn text files into database content: the splitter for update scripts,
 * the CSV parser, the country outline and the reference tables. Most tests feed a short literal
 * text and compare the parsed result or the exact error message. Two tests load resource files
 * found through SourceDir(), so their row counts, ids and coordinates must be kept in step with
 * those files.
 */
#include "CsvFile.h"
#include "RecordingSink.h"
#include "ScriptFile.h"
#include "TCountryOutline.h"
#include "TReferenceData.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// FName becomes the suffix of the generated test name, so it must be unique within the suite and
// consist of letters, digits and underscores.
struct TScriptCase {
    const char* FName;
    QStringList FLines;
    QStringList FStatements;
};

class UpdateScriptTest : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(UpdateScriptTest, SplitsStatementsAtTheMarkers) {
    EXPECT_EQ(SplitUpdateScript(GetParam().FLines), GetParam().FStatements);
}

// Lines are joined with one space and keep their own indentation, so "(" followed by "  ID Bigint"
// gives three spaces in between. A marker counts in upper or lower case but must start its line: "
// <COMMIT>" stays part of the statement, and the join adds a second space before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateScriptTest,
    ::testing::Values(
        TScriptCase{"MarkersEndStatementsAndLinesJoinWithSpaces",
                    {"CREATE TABLE T", "(", "  ID Bigint", ")", "<EXECUTE>", "UPDATE T SET ID=1", "<COMMIT>"},
                    {"CREATE TABLE T (   ID Bigint )", "UPDATE T SET ID=1"}},
        TScriptCase{"CommentsAndEmptyLinesAreSkipped",
                    {"// a remark", "", "DELETE FROM T", "<commit>"},
                    {"DELETE FROM T"}},
        TScriptCase{"AStatementWithoutClosingMarkerStillCounts", {"DELETE FROM T"}, {"DELETE FROM T"}},
        TScriptCase{"AMarkerWithLeadingSpacesIsPartOfTheStatement",
                    {"DELETE FROM T", " <COMMIT>"},
                    {"DELETE FROM T  <COMMIT>"}}),
    [](const ::testing::TestParamInfo<TScriptCase>& aInfo) { return std::string(aInfo.param.FName); });

TEST(CsvFileTest, ReadsQuotedFieldsEmptyFieldsAndCrLf) {
    // The quoted comma stays inside its field, the doubled quote becomes one quote, and the comma
    // that ends the first data record gives an empty third field. The final line end must not
    // start another record.
    const TCsvTable table =
        ParseCsvText(QStringLiteral("ID,NAME,NOTE\r\n1,\"1,2,4-triazool\",\r\n2,\"say \"\"hi\"\"\",x\r\n"),
                     QStringLiteral("test.csv"));
    EXPECT_EQ(table.FHeader, QStringList({"ID", "NAME", "NOTE"}));
    // Fatal on failure, because the lines below index both rows.
    ASSERT_EQ(table.FRows.size(), 2u);
    EXPECT_EQ(table.FRows[0], QStringList({"1", "1,2,4-triazool", ""}));
    EXPECT_EQ(table.FRows[1], QStringList({"2", "say \"hi\"", "x"}));
}

TEST(CsvFileTest, ARecordWithTheWrongNumberOfFieldsIsRefused) {
    const QString message =
        ExceptionMessage([] { ParseCsvText(QStringLiteral("A,B\n1,2\n3\n"), QStringLiteral("bad.csv")); });
    // The header counts as record 1 and "1,2" as record 2, so the short line "3" is reported as
    // record 3.
    EXPECT_EQ(message, QStringLiteral("bad.csv: record 3 has 1 fields, the header has 2"));
}

TEST(CountryOutlineTest, PointsInsideAnyRingAreLand) {
    // Each ring is a point count followed by that many "X Y" lines, with the first point repeated
    // at the end: 5 lines for the square, 4 for the triangle.
    const TCountryOutline outline = TCountryOutline::Parse(
        QStringLiteral("5\n0 0\n100 0\n100 100\n0 100\n0 0\n4\n200 0\n300 0\n250 80\n200 0\n"),
        QStringLiteral("o"));
    EXPECT_EQ(outline.RingCount(), 2u);
    EXPECT_TRUE(outline.Contains(50, 50));
    EXPECT_TRUE(outline.Contains(250, 20));
    // (150, 50) lies in the gap between the square, which ends at x = 100, and the triangle, which
    // starts at x = 200. (250, 90) lies above the triangle's top at y = 80.
    EXPECT_FALSE(outline.Contains(150, 50));
    EXPECT_FALSE(outline.Contains(250, 90));
    EXPECT_EQ(outline.MaxX(), 300);
}

TEST(CountryOutlineTest, ABrokenLayerFileNamesTheLine) {
    EXPECT_EQ(ExceptionMessage(
                  [] { TCountryOutline::Parse(QStringLiteral("3\n0 0\n1 1\n"), QStringLiteral("o")); }),
              QStringLiteral("o: line 4: the file ends inside a block"));
    EXPECT_EQ(ExceptionMessage(
                  [] { TCountryOutline::Parse(QStringLiteral("2\n0 0\n1,1\n"), QStringLiteral("o")); }),
              QStringLiteral("o: line 3: expected \"X Y\""));
}

TEST(CountryOutlineTest, TheShippedOutlineHasTheCitiesOnLandAndTheSeaOutside) {
    const TCountryOutline outline = TCountryOutline::Load(
        QDir(SourceDir()).filePath(QStringLiteral("resources/map/Nederland_RD_freatica.txt")));
    EXPECT_TRUE(outline.Contains(136000, 456000));  // Utrecht
    EXPECT_TRUE(outline.Contains(176000, 317000));  // Maastricht
    EXPECT_FALSE(outline.Contains(50000, 500000));  // North Sea
    EXPECT_FALSE(outline.Contains(250000, 450000)); // Germany
}

TEST(ReferenceDataTest, WritesTheFourTablesWithTheirTypes) {
    const TReferenceData data =
        TReferenceData::Load(QDir(SourceDir()).filePath(QStringLiteral("resources/database/reference")));
    TRecordingSink sink;
    data.WriteTo(sink);
    EXPECT_EQ(sink.Table("PRODUCTGROEP").FRows.size(), 9u);
    EXPECT_EQ(sink.Table("STOFRELATIE").FRows.size(), 68u);
    EXPECT_EQ(sink.Table("MEETNET").FRows.size(), 26u);
    const TRecordingSink::TTable& stof = sink.Table("STOF");
    ASSERT_EQ(stof.FRows.size(), 157u);
    EXPECT_EQ(data.Stoffen().size(), 157u);
    // The row is looked up by its STOFID, so the test does not depend on the order of the rows.
    const auto dichlobenil = std::find_if(stof.FRows.begin(), stof.FRows.end(), [&](const auto& aRow) {
        return aRow[stof.Column("STOFID")] == TDbValue::Int(563);
    });
    ASSERT_NE(dichlobenil, stof.FRows.end());
    // One date is stored twice: as a timestamp in one column and as day-month-year text in the
    // other.
    EXPECT_EQ((*dichlobenil)[stof.Column("TOELATINGBEGINDATUM2")], TDbValue::Stamp(EncodeDate(1980, 12, 30)));
    EXPECT_EQ((*dichlobenil)[stof.Column("TOELATINGBEGINDATUM")], TDbValue::Text("30-12-1980"));
    EXPECT_EQ((*dichlobenil)[stof.Column("AANTALMEETWAARDEN")], TDbValue::Int(0));
    EXPECT_TRUE((*dichlobenil)[stof.Column("AQUOCODE")].IsNull());
    const TRecordingSink::TTable& meetnet = sink.Table("MEETNET");
    // A network without a parent must get a null here, not a zero.
    EXPECT_TRUE(meetnet.FRows[0][meetnet.Column("HOORTBIJID")].IsNull());
    EXPECT_EQ(meetnet.FRows[4][meetnet.Column("HOORTBIJID")], TDbValue::Int(4));
}

TEST(ReferenceDataTest, AMissingFileIsNamed) {
    const QString message =
        ExceptionMessage([] { TReferenceData::Load(QStringLiteral("/nonexistent/folder")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read \"/nonexistent/folder/productgroep.csv\"")))
        << message.toStdString();
}

} // namespace
