/*
 * Runs the command-line tool as a separate process against a database file filled with the
 * hand-made rows, then checks its exit code, its two output streams and the files it leaves. The
 * fixture fills and closes the database first; each test then passes an argument list that Tool()
 * completes with the command and the database path. A settings folder inside the temporary folder
 * stands in for the user's own, so a stored language can be planted and read back.
 */
#include "ExportTestSupport.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// freatica-dbtool export on the hand-made data set, with settings of its own.
class DbToolExportTest : public ExportDbTest {
protected:
    void SetUp() override {
        ExportDbTest::SetUp();
        OpenTemplateCopy();
        for (const QString& statement : HandMadeData())
            DB().ExecuteDirect(statement);
        // The tool opens this file from its own process, so the test's connection lets go of it
        // first. TearDown() calls CloseDatabase() again, which then returns at once.
        CloseDatabase();
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("config"))));
    }

    struct TResult {
        int ExitCode;
        QString Out;
        QString Err;
    };

    // The path is prepended first and the command second, so {out, "--kind", ...} reaches the tool
    // as export, database path, out, --kind and so on.
    TResult Tool(QStringList aArguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        environment.insert(QStringLiteral("HOME"), FTempDir.path());
        tool.setProcessEnvironment(environment);
        aArguments.prepend(Path(QStringLiteral("export.fdb")));
        aArguments.prepend(QStringLiteral("export"));
        tool.start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
        // Waits two minutes at most. This is EXPECT and not ASSERT because ASSERT needs a function
        // that returns void.
        EXPECT_TRUE(tool.waitForFinished(120000));
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // The program's own settings file as the tool sees it.
    QString ProgramSettings() const { return Path(QStringLiteral("config/Orvalis/Freatica_4.conf")); }
};

TEST_F(DbToolExportTest, ExportsWithTheCriteriaFileAndPrintsTheRowCount) {
    {
        // The inner block ends the life of the QSettings object, which writes the file before the
        // tool starts.
        QSettings settings(ProgramSettings(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Language"), QStringLiteral("English, UK"));
    }
    const QString out = Path(QStringLiteral("values"));
    const TResult result = Tool({out, "--kind", "3", "--stof", "1,3", "--years", "2000-2020", "--type", "0",
                                 "--depth", "0-15", "--all-depths", "--language", "nl"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    // M-001, M-002, M-003, M-005 and M-007 give one row each and M-004 gives two, one per network
    // of its well. --all-depths keeps M-005 (no depths) and M-007 (20 to 30 m) in, although the
    // criteria file still prints the range.
    EXPECT_EQ(result.Out, QStringLiteral("rows: 7\n"));
    const QString criteria = QString::fromUtf8(ReadFile(Path(QStringLiteral("values.txt"))));
    EXPECT_TRUE(criteria.startsWith(QStringLiteral("Freatica - selectiecriteria van de export\r\n")));
    EXPECT_TRUE(criteria.contains(QStringLiteral("Filterdiepte (m-mv)                : 0.00 - 15.00\r\n")));
    EXPECT_TRUE(
        criteria.endsWith(QStringLiteral("Meetnetten                         : DWB (alle), PMG (alle) \r\n")))
        << criteria.toStdString();
    const TReadWorkbook book = ReadWorkbook(Path(QStringLiteral("values.xlsx")));
    EXPECT_EQ(book.At(QStringLiteral("Sheet1"), 8, 4).Value, QStringLiteral("Put"));
    EXPECT_EQ(book.LastRow(QStringLiteral("Sheet1")), 14);
    // The program's remembered language is left alone; without --language it is the tool's.
    EXPECT_EQ(QSettings(ProgramSettings(), QSettings::IniFormat).value(QStringLiteral("Language")).toString(),
              QStringLiteral("English, UK"));
    const TResult english = Tool({Path(QStringLiteral("wells.xlsx")), "--kind", "1", "--stof", "3", "--years",
                                  "2000-2020", "--type", "0", "--depth", "0-15", "--networks", "5,13"});
    ASSERT_EQ(english.ExitCode, 0) << english.Err.toStdString();
    // Well 102 is the sole match: it counts through network 5, its link to network 1 is not
    // selected, and no hand-made well is in network 13.
    EXPECT_EQ(english.Out, QStringLiteral("rows: 1\n"));
    EXPECT_TRUE(QString::fromUtf8(ReadFile(Path(QStringLiteral("wells.txt"))))
                    .endsWith(QStringLiteral(
                        "Monitoring networks                : DWB (VITENS), PMG (PMG-GR) \r\n")));
}

TEST_F(DbToolExportTest, ErrorsGoToStandardErrorWithExitCodeOne) {
    struct TCase {
        QStringList Arguments;
        const char* Error;
    };
    const QString out = Path(QStringLiteral("x.xlsx"));
    // The first two messages carry the name of the TExportManager setter that refused the value,
    // the other three concern the tool's arguments. Comparing the whole text also shows that
    // nothing else went to standard error.
    for (const TCase& c : {
             TCase{{out, "--kind", "3", "--stof", "3", "--years", "2005-2004", "--type", "0"},
                   "freatica-dbtool: TExportManager.SetSelectionPeriode : het eindjaar ligt voor het "
                   "beginjaar.\n"},
             TCase{{out, "--kind", "3", "--stof", "3", "--years", "2000-2020", "--type", "0", "--depth",
                    "10-5"},
                   "freatica-dbtool: TExportManager.SetSelectionFilterDiepte : de bovenkant van het filter "
                   "ligt "
                   "dieper dan de onderkant (10, 5).\n"},
             TCase{{out, "--kind", "4", "--stof", "3", "--years", "2000-2020", "--type", "0"},
                   "freatica-dbtool: --kind needs 1, 2 or 3\n"},
             TCase{{out, "--kind", "1", "--stof", "3,x", "--years", "2000-2020", "--type", "0"},
                   "freatica-dbtool: --stof needs IDs separated by commas, not \"3,x\"\n"},
             TCase{{out, "--kind", "1", "--stof", "3", "--type", "0"},
                   "freatica-dbtool: export needs --years FROM-TO\n"},
         }) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TResult result = Tool(c.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Err, QString::fromUtf8(c.Error));
        EXPECT_TRUE(result.Out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
