/*
 * Runs the tool's trend command on a small database with known rows and checks its text, JSON and
 * error output. SetUp has the tool itself create a database from its template and then fills it
 * through isql with the fixture's wells, tubes and results. The tests call Trend with different
 * arguments and compare the printed figures, the reasons given where no trend can be computed, and
 * the exit codes.
 */
#include "DbTestSupport.h"
#include "TestSupport.h"
#include "TrendFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

// Keeps standard output and standard error apart, since the tests check that results go to the
// first and refusals to the second.
TRun Trend(const QStringList& aArguments) {
    QProcess process;
    process.start(QStringLiteral(FREATICA_DBTOOL_PATH), QStringList{QStringLiteral("trend")} + aArguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The template with the fixture's wells, tubes and results.
class DbToolTrendTest : public TempDirTest {
protected:
    void SetUp() override {
        FDB = Path(QStringLiteral("trend.fdb"));
        QProcess tool;
        tool.start(QStringLiteral(FREATICA_DBTOOL_PATH),
                   {QStringLiteral("template"), FDB, QStringLiteral("--resources"),
                    QDir(SourceDir()).filePath(QStringLiteral("resources"))});
        // The template must be complete before isql opens the file, so a failure here ends SetUp.
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0);
        // join puts the separator only between statements, so the last one gets its own semicolon:
        // A and B become "A;", "B;" and then "COMMIT;". The commit makes the rows visible to the
        // tool, which uses its own connection.
        RunIsql(FDB, TrendFixtureRows().join(QStringLiteral(";\n")) + QStringLiteral(";\nCOMMIT;\n"));
    }
    QString FDB;
};

TEST_F(DbToolTrendTest, OneLinePerTubeWithItsFiguresOrItsReason) {
    const TRun run = Trend({FDB, "--stof", "1", "--put", "1", "--language", "en"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.trimmed().split(QLatin1Char('\n'));
    // A header line plus one line for each of the two tubes of well 1.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              QStringLiteral("put,tube,depth,n,detects,censored,S,var_S,tau,p,slope_per_year,intercept,"
                             "first,last,note"));
    const QStringList first = lines[1].split(QLatin1Char(','));
    // The fields follow the header: 6 results, of which 3 detects and 3 censored, and S = 12.
    // Index 12 is the first date and index 14 the note, which stays empty when a trend was
    // computed.
    EXPECT_EQ(first.mid(0, 7), (QStringList{"1", "1", "10-12 m", "6", "3", "3", "12"}));
    EXPECT_EQ(first[12], QStringLiteral("2001-03-01"));
    EXPECT_TRUE(first[14].isEmpty());
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("insufficient data: fewer than 4 results")))
        << lines[2].toStdString();
    // n = 3, 2 detects and 1 censored, followed by empty fields from S through intercept. Three
    // results are below the minimum of 4, so the line keeps its counts but has no figures.
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",3,2,1,,,,,,,"))) << lines[2].toStdString();
}

TEST_F(DbToolTrendTest, BadInputIsAClearText) {
    struct Case {
        const char* Put;
        const char* Text;
    };
    // Well 3 is listed twice because its single output must contain both texts. Even an unknown
    // well ends with code 0 and a reason on standard output, unlike the unknown substance further
    // down.
    for (const Case& c :
         {Case{"2", "this well has no tubes"}, Case{"4", "this well has no results of the substance"},
          Case{"99", "this well is not in the database"}, Case{"3", "filter depth unknown"},
          Case{"3", "1 result without a date left out"}}) {
        const TRun run = Trend({FDB, "--stof", "1", "--put", c.Put, "--language", "en"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(QString::fromLatin1(c.Text))) << c.Put << run.Out.toStdString();
        // A figure that cannot be computed must not be printed as a floating-point special value.
        EXPECT_FALSE(run.Out.contains(QStringLiteral("nan")) || run.Out.contains(QStringLiteral("inf")));
    }
    const TRun neither = Trend({FDB, "--stof", "1"});
    EXPECT_EQ(neither.ExitCode, 1);
    EXPECT_TRUE(neither.Err.contains(QStringLiteral("trend needs either --put ID or --all")));
    // A substance the file does not hold is an error, not a substance without results.
    const TRun unknown = Trend({FDB, "--stof", "77", "--all"});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_TRUE(unknown.Err.contains(QStringLiteral("Substance 77 is not in the database")))
        << unknown.Err.toStdString();
    EXPECT_TRUE(unknown.Out.isEmpty());
}

TEST_F(DbToolTrendTest, AllAsJson) {
    const TRun run = Trend({FDB, "--stof", "1", "--all", "--seasonal", "--format", "json"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QJsonArray tubes = QJsonDocument::fromJson(run.Out.toUtf8()).array();
    ASSERT_EQ(tubes.size(), 3);
    EXPECT_EQ(tubes[0].toObject().value(QStringLiteral("put")).toDouble(), 1);
    // value() gives undefined for an absent key, and isNull() is false for that, so S has to be
    // present with an explicit null.
    EXPECT_TRUE(tubes[1].toObject().value(QStringLiteral("S")).isNull());
    EXPECT_EQ(tubes[2].toObject().value(QStringLiteral("n")).toDouble(), 4);
}

} // namespace
