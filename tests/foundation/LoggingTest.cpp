/*
 * Covers two logs: TLogging, which picks a file by mode and tag and appends lines to it, and
 * TRunLog, which collects Qt messages for one run. The TLogging fixture replaces the clock and the
 * pause between retries, so file names are predictable and no test waits. Its settings live in the
 * singleton, which is created and destroyed around each test. The TRunLog tests use real time and
 * check the files left in a temporary folder.
 */
#include "FileAccessError.h"
#include "PathToRunningProgram.h"
#include "RunLog.h"
#include "TLogging.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QDateTime March5(QDate(2024, 3, 5), QTime(14, 7, 30));

class LoggingTest : public TempDirTest {
protected:
    void SetUp() override {
        TLogging::CreateSingleton();
        TLogging::SetClock([] { return March5; });
        // Records the requested milliseconds instead of sleeping; the real pauses would add up to
        // 18 seconds for each failed write.
        TLogging::SetRetryPause([this](int aMs) { Pauses.push_back(aMs); });
        TLogging::SetFileDir(FTempDir.path());
    }
    void TearDown() override { TLogging::DestroySingleton(); }

    // Splitting at CR LF leaves an empty last item when the file ends with a complete line, which
    // is why the expected lists end with "".
    static QStringList Lines(const QString& aPath) {
        QFile file(aPath);
        if (!file.open(QIODevice::ReadOnly))
            return {"<missing>"};
        return QString::fromUtf8(file.readAll()).split("\r\n");
    }
    QString Dir() const { return FTempDir.path() + "/"; }
    std::vector<int> Pauses;
};

TEST_F(LoggingTest, FileNamesByMode) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The simple mode has a single file, so the negative tag does not lead to an error file.
    EXPECT_EQ(TLogging::LogFilePath(-1), Dir() + program + ".log");

    TLogging::SetDailyLogFiles();
    TLogging::SetFileRoot("sql_");
    // In daily mode the date comes from the clock, and only the sign of the tag matters: a
    // negative one selects the error file.
    EXPECT_EQ(TLogging::LogFilePath(-1), Dir() + "sql_20240305_error.log");
    EXPECT_EQ(TLogging::LogFilePath(0), Dir() + "sql_20240305.log");

    TLogging::SetTagForDateLogFiles();
    TLogging::SetFileRoot("");
    // Here the tag itself is the date, as a day number: 45356 is 5 March 2024. Its sign again
    // selects the error file, and 0 falls back to the program name.
    EXPECT_EQ(TLogging::LogFilePath(45356), Dir() + "20240305.log");
    EXPECT_EQ(TLogging::LogFilePath(-45356), Dir() + "20240305_error.log");
    EXPECT_EQ(TLogging::LogFilePath(0), Dir() + program + ".log");

    TLogging::SetTimeStampSingleSession();
    TLogging::SetFileRoot("run_");
    TLogging::SetClock([] { return March5.addDays(1); }); // the run keeps the moment it was created
    // The stamp is read back because SetUp creates the singleton before it sets the fixed clock,
    // so March5 does not apply.
    const QDateTime created = TLogging::CreationTimeStamp();
    const QString stamp = created.toString("yyyyMMdd_HHmm");
    EXPECT_EQ(TLogging::LogFilePath(3), Dir() + "run_" + stamp + ".log");
    EXPECT_EQ(TLogging::LogFilePath(-3), Dir() + "run_" + stamp + "_error.log");

    TLogging::SetForcedPathLogFile(Path("fixed.txt"));
    // A forced path overrides folder, root and tag; the folder then reads as empty.
    EXPECT_EQ(TLogging::LogFilePath(-1), Path("fixed.txt"));
    EXPECT_EQ(TLogging::FileDir(), "");
    EXPECT_EQ(TLogging::LogFileMode(), lfmForcedPathLogFile);
}

TEST_F(LoggingTest, FirstWriteCreatesTheFileWithItsHeader) {
    TLogging::SetForcedPathLogFile(Path("x.log"));
    // Blank text is ignored and does not even create the file; LogEmptyLine is the way to write an
    // empty line.
    TLogging::LogText("   ", 0);
    EXPECT_FALSE(QFile::exists(Path("x.log")));
    TLogging::LogText("first", 0);
    const QString header =
        "Log file created on: " + QLocale().toString(March5.date(), QLocale::ShortFormat) + " 14:07:30";
    EXPECT_EQ(Lines(Path("x.log")), (QStringList{header, "first", ""}));
    TLogging::LogEmptyLine(0);
    TLogging::LogTimeTaggedText("SQL=select 1", 0);
    EXPECT_EQ(Lines(Path("x.log")).mid(1),
              (QStringList{
                  "first", "",
                  QLocale().toString(March5.date(), QLocale::ShortFormat) + " 14:07:30 : SQL=select 1", ""}));
    EXPECT_EQ(TLogging::FilePath(), Path("x.log"));

    QStringList contents{"old"};
    TLogging::GetLogFileContents(&contents, 0);
    // The old entry is replaced, not kept. The four lines are the header, "first", the empty line
    // and the time-tagged line; the final line end adds no fifth.
    EXPECT_EQ(contents.size(), 4);
    EXPECT_EQ(contents[1], "first");

    TLogging::DeleteLogFile(0);
    EXPECT_FALSE(QFile::exists(Path("x.log")));
}

TEST_F(LoggingTest, ErrorTagsGoToTheErrorFile) {
    TLogging::SetDailyLogFiles();
    TLogging::SetFileRoot("sql_");
    TLogging::LogText("ok", 0);
    TLogging::LogText("bad", -1);
    EXPECT_EQ(Lines(Dir() + "sql_20240305.log").mid(1), (QStringList{"ok", ""}));
    EXPECT_EQ(Lines(Dir() + "sql_20240305_error.log").mid(1), (QStringList{"bad", ""}));
    // FilePath follows the last write, which went to the error file.
    EXPECT_EQ(TLogging::FilePath(), Dir() + "sql_20240305_error.log");
}

TEST_F(LoggingTest, AddFileToLogAppendsItsLines) {
    QFile other(Path("other.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The two kinds of line end are mixed on purpose; both arrive in the log as CR LF.
    other.write("one\ntwo\r\n");
    other.close();
    TLogging::SetForcedPathLogFile(Path("x.log"));
    TLogging::AddFileToLog(Path("other.txt"), 0);
    EXPECT_EQ(Lines(Path("x.log")).mid(1), (QStringList{"one", "two", ""}));
    EXPECT_EQ(ExceptionMessage([] { TLogging::AddFileToLog(" ", 0); }),
              "TLogging.AddFileToLog: Empty file path");
    EXPECT_EQ(
        ExceptionMessage([&] { TLogging::AddFileToLog(Path("none.txt"), 0); }),
        "Cannot access file \"" + Path("none.txt") +
            "\" from TLogging.AddFileToLog.\r\r(SystemText=\"No such file or directory\", ErrorCode=2)");
}

TEST_F(LoggingTest, BusyFileIsRetriedTenTimes) {
    // A folder in place of the log file: it "exists", so no header is written, and every opening fails.
    QDir(FTempDir.path()).mkdir("busy.log");
    TLogging::SetForcedPathLogFile(Path("busy.log"));
    EXPECT_EQ(ExceptionMessage([] { TLogging::LogText("x", 0); }),
              "Cannot access file \"" + Path("busy.log") +
                  "\" from TLogging.LogText.\r\r(SystemText=\"Is a directory\", ErrorCode=21)");
    // Ten attempts have nine pauses of 2000 ms between them, with none after the last failure.
    EXPECT_EQ(Pauses, std::vector<int>(9, 2000));

    Pauses.clear();
    EXPECT_TRUE(ExceptionMessage([] { TLogging::LogEmptyLine(0); }).contains("from TLogging.LogEmptyLine."));
    EXPECT_EQ(Pauses.size(), 9u);

    // The file frees up during the third pause: the write then succeeds.
    Pauses.clear();
    // The third pause puts an empty file in place of the folder, so the fourth attempt succeeds.
    TLogging::SetRetryPause([&](int aMs) {
        Pauses.push_back(aMs);
        if (Pauses.size() == 3) {
            QDir(FTempDir.path()).rmdir("busy.log");
            QFile(Path("busy.log")).open(QIODevice::WriteOnly);
        }
    });
    TLogging::LogText("late", 0);
    EXPECT_EQ(Pauses.size(), 3u);
    // There is no header, since LogText did not create this file itself.
    EXPECT_EQ(Lines(Path("busy.log")), (QStringList{"late", ""}));

    // AddFileToLog does not retry
    QFile::remove(Path("busy.log"));
    QDir(FTempDir.path()).mkdir("busy.log");
    Pauses.clear();
    // The source must exist and open, so that the failure comes from the log file.
    QFile(Path("other.txt")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ExceptionMessage([&] {
                    TLogging::AddFileToLog(Path("other.txt"), 0);
                }).contains("from TLogging.AddFileToLog."));
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(LoggingTest, CreationFailureNamesCreateEmptyLogFile) {
    TLogging::SetForcedPathLogFile(Path("no/folder/x.log"));
    EXPECT_EQ(ExceptionMessage([] { TLogging::LogText("x", 0); }),
              "Cannot access file \"" + Path("no/folder/x.log") +
                  "\" from TLogging.CreateEmptyLogFile.\r\r(SystemText=\"No such file or directory\", "
                  "ErrorCode=2)");
    // A file that cannot be created raises at once; retrying is for existing files that fail to
    // open.
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(LoggingTest, SettingsAndPreconditions) {
    EXPECT_EQ(TLogging::LogFileMode(), lfmSimpleLogFile);
    // SetUp passed the folder without a closing slash, and the setting adds it.
    EXPECT_EQ(TLogging::FileDir(), Dir());
    // The simple mode names its file after the program and the forced mode has a fixed path, so a
    // root would have no effect and is refused.
    EXPECT_EQ(ExceptionMessage([] { TLogging::SetFileRoot("x"); }),
              "FileRoot cannot be set when in lfmSimpleLogFile mode");
    TLogging::SetForcedPathLogFile(Path("f.log"));
    EXPECT_EQ(ExceptionMessage([] { TLogging::SetFileRoot("x"); }),
              "FileRoot cannot be set when in lfmForcedPathLogFile mode");
    EXPECT_EQ(ExceptionMessage([&] { TLogging::SetFileDir(FTempDir.path()); }),
              "FileDir cannot be set when in lfmForcedPathLogFile mode");
    EXPECT_EQ(ExceptionMessage([] { TLogging::GetLogFileContents(nullptr, 0); }),
              "TLogging.GetLogFileContents: Container object not created");
}

// Uses no fixture, because the first check needs TLogging without an instance.
TEST(TLogging, DefaultsAndOperationsWithoutInstance) {
    EXPECT_EQ(ExceptionMessage([] { TLogging::LogText("x", 0); }),
              "Error: Object not created, use TLogging.CreateSingleton.");
    TLogging::CreateSingleton();
    EXPECT_EQ(TLogging::FileDir(), PathToRunningProgram());
    EXPECT_EQ(TLogging::FileRoot(), "");
    TLogging::DestroySingleton();
}

} // namespace

// The log of a run: message lines reach its file, and of the files of earlier runs the newest stay.
TEST(RunLogTest, WritesTheRunsMessagesAndKeepsTheNewestRuns) {
    QTemporaryDir folder;
    const QString logs = folder.filePath("state/Freatica");
    ASSERT_TRUE(QDir().mkpath(logs));
    // Twelve earlier runs, named by their start time, and a file of someone else that stays.
    for (int day = 1; day <= 12; ++day) {
        // The day is padded to two digits, so that sorting by name is sorting by time.
        QFile old(QDir(logs).filePath(
            QStringLiteral("Freatica_run_202401%1_120000_000_1.log").arg(day, 2, 10, QChar('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QFile other(QDir(logs).filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // The limit of 10 includes the new run: of 13 files the three oldest go, which leaves 4
    // January as the first.
    const QString path = TRunLog::Start(logs, 10);
    ASSERT_FALSE(path.isEmpty());
    qInfo("message: Fout: het bestand bestaat niet");
    qWarning("a warning");
    TRunLog::Stop();
    // Logged after Stop, so it must not reach the file.
    qInfo("after the end");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("info: message: Fout: het bestand bestaat niet")) << text.toStdString();
    EXPECT_TRUE(text.contains("warning: a warning"));
    EXPECT_FALSE(text.contains("after the end"));

    const QStringList runs = QDir(logs).entryList({"Freatica_run_*.log"}, QDir::Files, QDir::Name);
    ASSERT_EQ(runs.size(), 10);
    EXPECT_EQ(runs.first(), "Freatica_run_20240104_120000_000_1.log");
    EXPECT_EQ(QDir(logs).filePath(runs.last()), path);
    // Clearing old runs touches only names that match the run pattern, whatever else is in the
    // folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(logs).filePath("notes.txt")));
}

TEST(RunLogTest, AnUnwritableFolderLeavesStandardErrorOnly) {
    QTemporaryDir folder;
    // A plain file where a folder is needed blocks creation for every user, while permission bits
    // would not stop an administrator.
    QFile blocker(folder.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Failure is reported by an empty path and not by an exception, so a program can start without
    // its log.
    EXPECT_TRUE(TRunLog::Start(folder.filePath("file/logs")).isEmpty());
    EXPECT_TRUE(TRunLog::FilePath().isEmpty());
    // Logging a message must still work when no file is open.
    qInfo("still shown");
}
