/*
 * Runs the tool's trend-screen command on a fresh copy of the demo database and reads the
 * resulting workbook back cell by cell. Screen launches the process and returns exit code and
 * output; ReadWorkbook then gives the sheets, values and cell types to compare. The tests cover a
 * single substance with planted wells whose verdicts are known, a batch of substances written to a
 * folder, and arguments that must be refused or that lead to a workbook without results.
 */
#include "DemoDatabase.h"
#include "TestSupport.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

class DbToolTrendScreenTest : public TempDirTest {
protected:
    void SetUp() override { FDB = CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb"))); }

    // Prefixes the subcommand, so callers pass just its arguments, and waits up to two minutes for
    // the tool to end.
    TRun Screen(const QStringList& aArguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the configuration folder into the test's own directory, so settings of the person
        // running the tests do not influence the tool and are not changed by it.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(FREATICA_DBTOOL_PATH),
                      QStringList{QStringLiteral("trend-screen")} + aArguments);
        process.waitForFinished(120000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString FDB;
};

TEST_F(DbToolTrendScreenTest, WritesTheTubesAndNetworksWithThePlantedVerdicts) {
    const QString out = Path(QStringLiteral("screen.xlsx"));
    const TRun run = Screen({FDB, out, "--stof", "258", "--reference", "0.01", "--language", "en"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    ASSERT_TRUE(run.Out.startsWith(QStringLiteral("tubes: "))) << run.Out.toStdString();
    // The prefix "tubes: " is 7 characters long, so what follows is the count: "tubes: 120" gives
    // 120. The row numbers below are derived from it.
    const int tubes = run.Out.mid(7).trimmed().toInt();
    const TReadWorkbook book = ReadWorkbook(out);
    ASSERT_EQ(book.Sheets, (QStringList{"Tubes", "Networks"}));
    EXPECT_TRUE(book.At("Tubes", 1, 1).Value.startsWith(QStringLiteral("Substance ")));
    EXPECT_TRUE(book.At("Tubes", 1, 1).Value.endsWith(QStringLiteral(", last year 2024, reference 0.01")))
        << book.At("Tubes", 1, 1).Value.toStdString();
    EXPECT_EQ(book.At("Tubes", 3, 1).Value, QStringLiteral("Well"));
    EXPECT_TRUE(book.At("Tubes", 3, 1).Bold);
    EXPECT_EQ(book.At("Tubes", 3, 16).Value, QStringLiteral("Verdict"));
    // Row 3 holds the headers and the tubes start at row 4, so 120 tubes end at row 123.
    ASSERT_EQ(book.LastRow("Tubes"), 3 + tubes);
    // The planted wells are the last rows, in the builder's order.
    const char* const verdicts[] = {
        "significant rise, relevant", "significant fall",  "no significant trend, reversal",
        "no significant trend",       "insufficient data", "no significant trend"};
    for (int i = 0; i < 6; ++i) {
        // The six planted rows close the sheet: with 120 tubes, i = 0 is row 118 and i = 5 is row
        // 123, the last one. Changing the number of planted wells means changing the 5 here and in
        // the checks below.
        const int row = 3 + tubes - 5 + i;
        EXPECT_EQ(book.At("Tubes", row, 16).Value, QString::fromLatin1(verdicts[i])) << i;
        EXPECT_EQ(book.At("Tubes", row, 8).Value, QStringLiteral("20")) << i; // yearly values
    }
    EXPECT_EQ(book.At("Tubes", 3 + tubes - 5, 10).Type, QStringLiteral("n")); // S is a number
    // With 20 yearly values there are 20 * 19 / 2 = 190 pairs, so 190 is the largest S possible:
    // each later year is higher than each earlier one.
    EXPECT_EQ(book.At("Tubes", 3 + tubes - 5, 10).Value, QStringLiteral("190"));
    // This is the planted row with i = 4, "insufficient data". It has 20 yearly values like the
    // others, but the note in column 17 shows that the number of measured ones decides.
    EXPECT_EQ(book.At("Tubes", 3 + tubes - 1, 17).Value,
              QStringLiteral("2 years with a measured value, fewer than 4"));
    EXPECT_EQ(book.At("Networks", 3, 2).Value, QStringLiteral("Tubes"));
    // Row 3 is the header here too, so a last row beyond 4 means at least two rows below it.
    EXPECT_GT(book.LastRow("Networks"), 4);
}

TEST_F(DbToolTrendScreenTest, TheBatchFormWritesOneScreenPerSubstance) {
    const QString folder = Path(QStringLiteral("screens"));
    // With several substances the second argument is a folder instead of a workbook, and the test
    // creates it beforehand.
    ASSERT_TRUE(QDir().mkpath(folder));
    const TRun run =
        Screen({FDB, folder, "--stof", "258,563", "--reference", "0.1", "--quiet", "--language", "en"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The summary is expected even with --quiet.
    EXPECT_TRUE(run.Out.contains(QStringLiteral("done: 2, skipped: 0, failed: 0"))) << run.Out.toStdString();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // One workbook per substance and no other file left in the folder.
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files) {
        const TReadWorkbook book = ReadWorkbook(QDir(folder).filePath(file));
        EXPECT_EQ(book.Sheets, (QStringList{"Tubes", "Networks"})) << file.toStdString();
        EXPECT_TRUE(book.At("Tubes", 1, 1).Value.contains(QStringLiteral("reference 0.1")))
            << file.toStdString();
    }
}

TEST_F(DbToolTrendScreenTest, BadInputIsRefusedOrATextInTheWorkbook) {
    struct TCase {
        QStringList Arguments;
        const char* Error; // empty: succeeds
    };
    const QString out = Path(QStringLiteral("bad.xlsx"));
    // Each case spoils one thing in an otherwise plausible call. The last uses --seasonal, which
    // the trend command accepts but trend-screen does not.
    const TCase cases[] = {
        {{FDB, out}, "trend-screen needs --stof ID"},
        {{FDB, "--stof", "258"}, "trend-screen needs a database and an output file"},
        {{FDB, out, "--stof", "258", "--reference", "0"}, "--reference needs a number above 0"},
        {{FDB, out, "--stof", "258", "--last-year", "abc"}, "--last-year needs a whole number"},
        {{FDB, out, "--stof", "258", "--networks", "1,x"}, "--networks needs IDs separated by commas"},
        {{FDB, out, "--stof", "999999"}, "Substance 999999 is not in the database"},
        {{FDB, out, "--stof", "258", "--seasonal"}, "Unknown option --seasonal"},
    };
    for (const TCase& c : cases) {
        const TRun run = Screen(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1) << c.Error;
        EXPECT_TRUE(run.Err.contains(QString::fromLatin1(c.Error))) << run.Err.toStdString();
        // All cases share the same output path, so a refused call must leave no file behind; a
        // leftover would also fail the cases after it.
        EXPECT_FALSE(QFileInfo::exists(out)) << c.Error;
    }

    // A network without wells, and a last year before every result: the workbook says so.
    for (const QStringList& extra :
         {QStringList{"--networks", "424242"}, QStringList{"--last-year", "1990"}}) {
        // Both calls are valid and end with code 0, because a selection without results is an
        // outcome, not an error. No --reference is given, which is why the title speaks of no
        // reference value.
        const TRun run = Screen(QStringList{FDB, out, "--stof", "258", "--language", "en"} + extra);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const TReadWorkbook book = ReadWorkbook(out);
        EXPECT_TRUE(
            book.At("Tubes", 1, 1).Value.endsWith(QStringLiteral(": no dated results in the selection")))
            << book.At("Tubes", 1, 1).Value.toStdString();
        // The title echoes a last year that was asked for, 1990, but shows "-" when none was given
        // and no result can supply one.
        const bool network = extra.first() == QLatin1String("--networks");
        EXPECT_TRUE(book.At("Tubes", 1, 1)
                        .Value.contains(network
                                            ? QStringLiteral(", last year -, no reference value above 0")
                                            : QStringLiteral(", last year 1990, no reference value above 0")))
            << book.At("Tubes", 1, 1).Value.toStdString();
        // Without tubes the first sheet stops at its header row, yet the requested network still
        // gets its own row with a count of 0 and a reason.
        if (network) {
            EXPECT_EQ(book.LastRow("Tubes"), 3);
            EXPECT_EQ(book.At("Networks", 4, 1).Value, QStringLiteral("424242"));
            EXPECT_EQ(book.At("Networks", 4, 2).Value, QStringLiteral("0"));
            EXPECT_EQ(book.At("Networks", 4, 9).Value, QStringLiteral("no tubes with results"));
        }
        // Removes the workbook so that the next round cannot read this one's result.
        QFile::remove(out);
    }
}

} // namespace
