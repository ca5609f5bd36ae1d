/*
 * Builds databases at older versions, upgrades them with the command line tool and compares the
 * result with the template. Building happens in the test process or through the tool, while
 * upgrading runs in a separate process, so a test has to close its own connections first and
 * judges by exit code, output and the file left behind. One test compares complete dumps for
 * versions 2 to 11, one checks the limits of the builder, and one follows measured values through
 * an upgrade from version 9.
 */
#include "DbFileTestSupport.h"
#include "Format.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

// The tool is expected in the same folder as the test program, so both have to be built into one
// place.
QString DbTool() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/freatica-dbtool");
}

class OldVersionUpgradeTest : public DbFileTest {
protected:
    // Reads the first column of the first row, so aSQL should be a query that yields one row, such
    // as a count. The file is released again before the value is returned.
    static int64_t Number(const QString& aPath, const QString& aSQL) {
        std::unique_ptr<TDACDatabase> db = ConnectDatabase(aPath);
        std::unique_ptr<TDACQuery> query = db->OpenQuery(aSQL);
        const int64_t value = query->AsLargeInt(0);
        query->Close();
        db->Disconnect();
        return value;
    }
};

// Every older version, as the builder makes it, is brought by the program's upgrade to exactly the
// template: tables, columns with their positions, types, lengths, null flags and defaults, constraints,
// indices, reference content and data version.
TEST_F(OldVersionUpgradeTest, EveryOldVersionIsUpgradedToTheTemplate) {
    const QString expected = SchemaAndContentDump(TemplateDatabase());
    // QProcess can be neither copied nor moved. Holding it by pointer lets Run move when the
    // vector grows.
    struct Run {
        int Version;
        QString Path;
        std::unique_ptr<QProcess> Process;
    };
    std::vector<Run> runs;
    for (int version = 2; version <= 11; ++version) {
        SCOPED_TRACE(version);
        const QString path = BuildOldVersion(version, Path(Format("v%d.fdb", {version})));
        EXPECT_EQ(DBVersionOf(path), version);
        // Guards the comparison after the upgrade: if an old file already equalled the template,
        // that check would prove nothing.
        EXPECT_NE(SchemaAndContentDump(path), expected);
        // What tells the versions apart before they are upgraded.
        EXPECT_EQ(Number(path, QStringLiteral("SELECT DBVERSIONDATA FROM SYSDBINFO")),
                  version <= 8 ? 3 : 302);
        // The old key of MONSTER exists up to version 10 and is gone from 11, so version 10 counts
        // 1 and version 11 counts 0. The thresholds below work alike: BUIS_META appears from
        // version 4, TOELATINGEINDDATUM2 from version 6.
        EXPECT_EQ(Number(path, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                              "RDB$CONSTRAINT_NAME='PK_MONSTER_1'")),
                  version <= 10 ? 1 : 0);
        EXPECT_EQ(Number(path, QStringLiteral(
                                   "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='BUIS_META'")),
                  version <= 3 ? 0 : 1);
        EXPECT_EQ(Number(path, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                              "RDB$FIELD_NAME='TOELATINGEINDDATUM2'")),
                  version <= 5 ? 0 : 1);
        // Before 5 the metabolite relations pointed from the metabolite to its parent.
        EXPECT_EQ(
            Number(path, QStringLiteral("SELECT COUNT(*) FROM STOFRELATIE WHERE STOFRELATIETYPECODE='M' AND "
                                        "STOFIDIN=75")) > 0,
            version >= 5);
        // The process is created here but started after the loop, once all files are built and
        // checked.
        runs.push_back({version, path, std::make_unique<QProcess>()});
    }
    // The upgrades mostly wait for the reconnections of their scripts, so they run side by side.
    for (Run& run : runs)
        run.Process->start(DbTool(), {QStringLiteral("upgrade"), run.Path});
    // The processes are already running, so waiting in order costs about as long as the slowest
    // one. The limit of five minutes counts from each wait, not from the start.
    for (Run& run : runs) {
        SCOPED_TRACE(run.Version);
        // Leaving the test here destroys runs, and a QProcess that is destroyed kills its process
        // if it still runs.
        ASSERT_TRUE(run.Process->waitForFinished(300000));
        const QString output = QString::fromUtf8(run.Process->readAllStandardOutput());
        EXPECT_EQ(run.Process->exitCode(), 0)
            << output.toStdString() << run.Process->readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("The database upgrade is complete")));
        // The first step has to be the one right after the file's own version: a file at 2 reports
        // version 3, one at 11 reports version 12.
        EXPECT_TRUE(output.contains(Format("Finished database upgrade to version %d", {run.Version + 1})));
        EXPECT_EQ(SchemaAndContentDump(run.Path), expected);
    }
}

TEST_F(OldVersionUpgradeTest, TheBuilderRefusesOtherVersions) {
    // 1 and 12 lie just outside the accepted range, 13 is beyond the template's version, and x is
    // no number at all.
    for (const char* version : {"1", "12", "13", "x"}) {
        SCOPED_TRACE(version);
        QProcess tool;
        tool.start(DbTool(), {QStringLiteral("old-version"), QString::fromLatin1(version),
                              Path(QStringLiteral("x.fdb"))});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError())
                        .contains(Format("old-version needs a version from 2 to 11, not \"%s\"", {version})));
        // The refusal comes before a file is created.
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.fdb"))));
    }
}

TEST_F(OldVersionUpgradeTest, AnOldDemoIsUpgradedWithItsValuesRecounted) {
    const QString path = Path(QStringLiteral("demo9.fdb"));
    QProcess build;
    build.start(DbTool(),
                {QStringLiteral("old-version"), QStringLiteral("9"), path, QStringLiteral("--values"),
                 QStringLiteral("3000"), QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_TRUE(build.waitForFinished(300000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    // No substance has a count yet, so the counts found later must come from the upgrade.
    EXPECT_EQ(Number(path, QStringLiteral("SELECT COUNT(*) FROM STOF WHERE AANTALMEETWAARDEN IS NOT NULL")),
              0);
    // Counted rather than taken from the 3000 asked for; the test relies on there being some rows,
    // not on an exact number.
    const int64_t values = Number(path, QStringLiteral("SELECT COUNT(*) FROM MEETWAARDE"));
    EXPECT_GT(values, 0);

    QProcess upgrade;
    upgrade.start(DbTool(), {QStringLiteral("upgrade"), path});
    ASSERT_TRUE(upgrade.waitForFinished(300000));
    ASSERT_EQ(upgrade.exitCode(), 0) << upgrade.readAllStandardError().toStdString();
    EXPECT_EQ(DBVersionOf(path), 12);
    // Equal totals alone could hide values counted for the wrong substance, which is why the next
    // query compares substance by substance.
    EXPECT_EQ(Number(path, QStringLiteral("SELECT SUM(AANTALMEETWAARDEN) FROM STOF")), values);
    // IS DISTINCT FROM treats null as a value: a count left null against 0 rows is reported, while
    // <> would yield null and skip that row.
    EXPECT_EQ(
        Number(path, QStringLiteral("SELECT COUNT(*) FROM STOF WHERE AANTALMEETWAARDEN IS DISTINCT FROM "
                                    "(SELECT COUNT(*) FROM MEETWAARDE M WHERE M.STOFID=STOF.STOFID)")),
        0);
    // Every sample keeps its number, now part of the primary key.
    EXPECT_EQ(
        Number(path, QStringLiteral("SELECT COUNT(*) FROM MONSTER WHERE MONSTERNR IS NULL OR MONSTERNR=''")),
        0);
}

} // namespace
