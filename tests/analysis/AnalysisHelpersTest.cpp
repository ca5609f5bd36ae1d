/*
 * Checks the analysis helpers against known outcomes: splitting work over threads, formatting
 * figures, deciding whether a P90 says anything, and the category and footer texts. The formatting
 * and P90 tests run through tables of cases and print the inputs of a failing one. Only the last
 * test needs global state: it creates the language and version singletons itself and destroys them
 * at its end.
 */
#include "AnalysisHelpers.h"
#include "Exception.h"
#include "MissingValues.h"
#include "ParallelChunks.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TestSupport.h"

#include <QLocale>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The chunks cover every item once, also while other callers use the kept threads at the same time
// (they start threads of their own), and a chunk's failure reaches the caller.
TEST(AnalysisHelpersTest, ParallelChunksFromSeveralCallers) {
    // Each chunk adds into the element of its own number, so the threads share no sum and need no
    // lock. The parts are added up only after ParallelChunks has returned.
    const auto sumOf = [](size_t aCount) {
        std::vector<int64_t> parts(MaxParallelChunks, 0);
        const size_t chunks = ParallelChunks(aCount, 1000, [&](size_t aBegin, size_t aEnd, size_t aChunk) {
            for (size_t i = aBegin; i < aEnd; ++i)
                parts[aChunk] += static_cast<int64_t>(i);
        });
        EXPECT_LE(chunks, MaxParallelChunks);
        return std::accumulate(parts.begin(), parts.end(), int64_t{0});
    };
    // The sum of 0 up to aCount - 1 in closed form: 999 gives 999 * 998 / 2 = 498501.
    const auto expected = [](size_t aCount) {
        return static_cast<int64_t>(aCount) * (static_cast<int64_t>(aCount) - 1) / 2;
    };
    // Atomic because several callers may raise it at once.
    std::atomic<int> wrong = 0;
    {
        // The inner block ends the life of the jthreads, which joins them, so the count is final
        // when it is checked below.
        std::vector<std::jthread> callers;
        for (int caller = 0; caller < 3; ++caller)
            callers.emplace_back([&, caller] {
                for (int round = 0; round < 50; ++round) {
                    // Every caller and round has its own count, from 20000 to 22049, so a mix-up
                    // between simultaneous calls would show as a wrong sum.
                    const size_t count = 20000 + static_cast<size_t>(caller * 1000 + round);
                    if (sumOf(count) != expected(count))
                        ++wrong;
                }
            });
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sumOf(0), 0);
    EXPECT_EQ(sumOf(999), expected(999));
    EXPECT_THROW(ParallelChunks(100000, 1000,
                                [](size_t aBegin, size_t, size_t) {
                                    // The chunk at 0 succeeds and only later ones throw, so this
                                    // passes only if the work is really split and a failure
                                    // outside the first chunk is passed on.
                                    if (aBegin > 0)
                                        throw std::runtime_error("chunk");
                                }),
                 std::runtime_error);
}

TEST(AnalysisHelpersTest, FormatStatValue) {
    struct Case {
        double Value;
        int Decimals;
        const char* Expected;
    };
    // The cases fix these rules: halves round away from zero (-0.125 gives -0.13), trailing zeros
    // are dropped, a negative value that rounds to zero loses its sign, and negative decimals
    // round before the point (15 at -1 gives 20).
    const Case cases[] = {
        {MissingDouble, 2, ""},  {-0.125, 2, "-0.13"},
        {0.125, 2, "0.13"},      {3.0, 2, "3"},
        {2.0, 2, "2"},           {0.1, 2, "0.1"},
        {0.005, 2, "0.01"},      {0.0049, 2, "0"},
        {-0.004, 2, "0"},        {1234.5678, 2, "1234.57"},
        {0.00012, 5, "0.00012"}, {15.0, -1, "20"},
        {1e-7, 2, "0"},          {0.0, 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStatValue(c.Value, c.Decimals, QString()), c.Expected)
            << c.Value << " " << c.Decimals;
    EXPECT_EQ(FormatStatValue(MissingDouble, 2, QStringLiteral("-")), "-");
    EXPECT_THROW(FormatStatValue(1.0, 38, QString()), Exception);
    EXPECT_THROW(FormatStatValue(1.0, -38, QString()), Exception);
}

TEST(AnalysisHelpersTest, IsP90Meaningful) {
    struct Case {
        double P90;
        double Max;
        int Count;
        bool Expected;
    };
    const Case cases[] = {
        {0.5, 1.0, 1, false}, // one value
        {1.0, 1.0, 5, false}, // P90 equal to the maximum
        {1.2, 1.0, 5, false}, // above it
        {0.5, 1.0, 2, true},  // two values, P90 below the maximum
        {MissingDouble, 1.0, 5, false},
        {0.5, MissingDouble, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsP90Meaningful(c.P90, c.Max, c.Count), c.Expected)
            << c.P90 << " " << c.Max << " " << c.Count;
}

TEST(AnalysisHelpersTest, CategoriesAndFooter) {
    EXPECT_EQ(CategoryLabels(QStringLiteral("Norm")),
              QStringList({"< LOD", "< LOQ", "< LOR", "≤ Norm", "> Norm"}));
    // The footer's expected text is Dutch, so the language file must be loaded and the language
    // set before it is asked for.
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\Analysis"),
                                       SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
    TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("Nederlands"));
    const QDate date(2023, 12, 14);
    // The expected date is written with the system locale too, so the test does not depend on the
    // machine's regional settings.
    EXPECT_EQ(AnalysisFooterText(QStringLiteral("4.3.2"), date),
              QStringLiteral("Freatica, Versie 4.3.2 (Datum: %1)")
                  .arg(QLocale::system().toString(date, QLocale::ShortFormat)));
    // With the version information and no open database, the version text says so.
    TVersionInfo::CreateSingleton();
    EXPECT_EQ(AnalysisFooterText(), AnalysisFooterText(QStringLiteral("4.geen database geopend."), date));
    TVersionInfo::DestroySingleton();
    TLanguagesManager::DestroySingleton();
}

} // namespace
