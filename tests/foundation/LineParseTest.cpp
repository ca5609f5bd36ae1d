/*
 * Checks how TLineParse cuts a line into words for given separators, quote character and treatment
 * of repeated separators. A table covers the splitting itself; the other tests cover taking the
 * rest of a line and changing the settings. The parser keeps its line, so a new set of separators
 * takes effect on it at once.
 */
#include "TLineParse.h"
#include "TestSupport.h"

namespace {

QStringList Words(const TLineParse& aParser) {
    QStringList words;
    for (int i = 0; i < aParser.Count(); ++i)
        words << aParser.GetWord(i);
    return words;
}

struct ParseCase {
    const char* name;
    QString separators;
    // False treats a run of separators as one; true puts an empty word between two neighbours.
    bool separateRepetitive;
    QString line;
    QStringList words;
};

class LineParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LineParseCases, SplitsIntoWords) {
    const ParseCase& c = GetParam();
    TLineParse parser;
    parser.SetSeparators(c.separators);
    parser.SetSeparateRepetitive(c.separateRepetitive);
    parser.SetLine(c.line);
    EXPECT_EQ(Words(parser), c.words);
}

// In the first two rows the quotes protect the comma in "b, c", while the double comma before d
// gives an empty word only when repetitions separate. Quotes count only at the start of a word, so
// ab"c"d keeps them. An empty line gives no words, or one empty word when repetitions separate.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineParseCases,
    ::testing::Values(ParseCase{"quotedKeepsSeparators", ", ", false, R"(a,"b, c",,d)", {"a", "b, c", "d"}},
                      ParseCase{
                          "repetitiveGivesEmptyWord", ",", true, R"(a,"b, c",,d)", {"a", "b, c", "", "d"}},
                      ParseCase{"twoQuotesAreEmpty", ",", false, R"(x,"")", {"x", ""}},
                      ParseCase{"loneQuote", ",", false, R"(x,")", {"x", ""}},
                      ParseCase{"innerQuotesStay", ",", false, R"(ab"c"d,e)", {R"(ab"c"d)", "e"}},
                      ParseCase{"wordsAreTrimmed", ";", false, "  a ; b\t", {"a", "b"}},
                      ParseCase{"leadingAndTrailingRuns", " ", false, "   a   b  ", {"a", "b"}},
                      ParseCase{"repetitiveEdges", ",", true, ",a,", {"", "a", ""}},
                      ParseCase{"emptyLine", ",", false, "", {}},
                      ParseCase{"emptyLineRepetitive", ",", true, "", {""}},
                      ParseCase{"languageLine",
                                "\t",
                                false,
                                "TfrmMain.Caption\tHoofdvenster\tMain window",
                                {"TfrmMain.Caption", "Hoofdvenster", "Main window"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(TLineParse, WordsFromKeepsQuotes) {
    TLineParse parser;
    parser.SetSeparators(" ");
    parser.SetLine(R"(set  "a b"  rest of it  )");
    ASSERT_EQ(parser.Count(), 5);
    // The rest is cut from the original line, so quotes and double blanks survive, while blanks at
    // its end are dropped. Rejoining the parsed words would lose both.
    EXPECT_EQ(parser.GetWordsFrom(1), R"("a b"  rest of it)");
    EXPECT_EQ(parser.GetWordsFrom(4), "it");
}

TEST(TLineParse, SettingsAreCheckedAndReparse) {
    TLineParse parser;
    EXPECT_EQ(parser.Separators(), ",");
    EXPECT_EQ(parser.QuoteChar(), "\"");
    parser.SetLine("a;b,c");
    EXPECT_EQ(parser.Count(), 2);
    // The line set earlier is split again: a;b,c had two words with the comma alone and now has
    // three.
    parser.SetSeparators(";,");
    EXPECT_EQ(parser.Count(), 3);
    parser.SetQuoteChar("'");
    parser.SetLine("'a;b';c");
    EXPECT_EQ(Words(parser), (QStringList{"a;b", "c"}));

    // Separators may not be empty or contain the quote character. The quote must be exactly one
    // character and no separator, or a character would have two meanings.
    EXPECT_THROW(parser.SetSeparators(""), EAssertionFailed);
    EXPECT_THROW(parser.SetSeparators(";'"), EAssertionFailed);
    EXPECT_THROW(parser.SetQuoteChar(""), EAssertionFailed);
    EXPECT_THROW(parser.SetQuoteChar("''"), EAssertionFailed);
    EXPECT_THROW(parser.SetQuoteChar(";"), EAssertionFailed);
    // Two words are present, so the valid indexes are 0 and 1.
    EXPECT_THROW(parser.GetWord(2), EAssertionFailed);
    EXPECT_THROW(parser.GetWord(-1), EAssertionFailed);
    EXPECT_THROW(parser.GetWordsFrom(2), EAssertionFailed);
}

} // namespace
