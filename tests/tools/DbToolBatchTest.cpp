#include "FbApi.h"
#include "FileModeSupport.h"
#include "Format.h"
#include "TestSupport.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Above the engine's own files (its lock table of 1 MB), below the workbooks of the two substances with
// the most values of a demo of 250 000 values (1.8 and 2 MB, deflated), above the third's (0.3 MB).
constexpr rlim_t kFileSizeLimit = 1536 << 10;

// Every cell of a workbook as openpyxl reads it: place, type, value, format and weight.
QStringList Cells(const QString& aPath) {
    // One string per cell, as "sheet!row,column" style place followed by the contents, so
    // comparing two lists finds a missing or extra cell as well as a changed one.
    const TReadWorkbook book = ReadWorkbook(aPath);
    QStringList cells;
    for (auto it = book.Cells.cbegin(); it != book.Cells.cend(); ++it)
        cells << QStringLiteral("%1!%2,%3 %4 %5 %6 %7")
                     .arg(std::get<0>(it.key()))
                     .arg(std::get<1>(it.key()))
                     .arg(std::get<2>(it.key()))
                     .arg(it->Type, it->Value, it->Format)
                     .arg(it->Bold);
    return cells;
}

// Outcome of one run of the tool. ExitCode is the tool's own code after a normal exit; a run ended
// by a signal gives a negative number instead, -1 from Tool and minus the signal from Interrupt,
// so it cannot be mistaken for a code the tool returned.
struct TRun {
    int ExitCode;
    QString Out;
    QString Err;
};

// The batch form of report and export on one small demo database, made once for the suite and only read.
class DbToolBatchTest : public ::testing::Test {
protected:
    // The order matters: Database() and the environment of Tool both read FShared, and the query
    // needs the demo that the tool has just made.
    static void SetUpTestSuite() {
        FShared = new QTemporaryDir;
        const TRun demo = Tool({QStringLiteral("demo"), Database(), QStringLiteral("--values"),
                                QStringLiteral("40000"), QStringLiteral("--seed"), QStringLiteral("3"),
                                QStringLiteral("--resources"), SourceDir() + QStringLiteral("/resources")});
        ASSERT_EQ(demo.ExitCode, 0) << demo.Err.toStdString();
        // The STOFID behind the count breaks ties, so together with the fixed seed a rank such as
        // FStoffen[3] means the same substance in each run. Substances without values are left
        // out, as they would give no output worth comparing.
        FStoffen =
            Query(Database(), "SELECT STOFID, NAAMUK, CASNR FROM STOF WHERE TOELATINGGEWASBESCHERMING = "
                              "'Y' AND AANTALMEETWAARDEN > 0 ORDER BY AANTALMEETWAARDEN DESC, STOFID");
        // The tests ask for up to eight ranks by a fixed index, and IDs() reads FStoffen without
        // checking its length.
        ASSERT_GE(FStoffen.size(), 8u);
    }
    // Deleting the QTemporaryDir removes the folder with the demo and the tool's settings in it.
    static void TearDownTestSuite() {
        delete FShared;
        FShared = nullptr;
    }

    // Valid between SetUpTestSuite and TearDownTestSuite, as it dereferences FShared.
    static QString Database() { return FShared->filePath(QStringLiteral("demo.fdb")); }

    // Each call opens an attachment of its own and gives it up on return; the locals are destroyed
    // in reverse order, so the cursor goes before its transaction and the transaction before the
    // attachment.
    static std::vector<QStringList> Query(const QString& aDatabase, const char* aSQL) {
        std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).Attach(
            aDatabase, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        std::shared_ptr<TFbTransaction> transaction = db->StartTransaction(true);
        std::unique_ptr<TFbCursor> cursor = db->OpenCursor(*transaction, QString::fromLatin1(aSQL));
        std::vector<QStringList> rows;
        while (cursor->Fetch()) {
            QStringList fields;
            // Null becomes an empty string, the same as a blank field. Trimming removes the
            // padding, so an ID can go straight into a comma-separated argument or a file name.
            for (int i = 0; i < cursor->FieldCount(); ++i)
                fields << (cursor->IsNull(i) ? QString() : cursor->AsString(i).trimmed());
            rows.push_back(fields);
        }
        return rows;
    }

    // XDG_CONFIG_HOME is where a program looks for the user's settings. Pointing it into the
    // shared folder keeps the settings of whoever runs the tests from changing the results.
    static QProcessEnvironment Environment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FShared->filePath(QStringLiteral("config")));
        return environment;
    }

    static TRun Tool(const QStringList& aArguments,
                     const QProcessEnvironment& aEnvironment = QProcessEnvironment()) {
        QProcess tool;
        tool.setProcessEnvironment(aEnvironment.isEmpty() ? Environment() : aEnvironment);
        tool.start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
        EXPECT_TRUE(tool.waitForFinished(600000));
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // "report DB OUT ..." with fixed criteria and day, so two runs write the same cells.
    static QStringList Report(const QString& aOut, const QString& aStof, const QStringList& aMore = {}) {
        // The positions count: element 1 is the database and element 2 the output, so a test can
        // replace either afterwards. aMore goes to the end, behind the fixed options.
        return QStringList{QStringLiteral("report"),
                           Database(),
                           aOut,
                           QStringLiteral("--stof"),
                           aStof,
                           QStringLiteral("--years"),
                           QStringLiteral("1990-2025"),
                           QStringLiteral("--depth"),
                           QStringLiteral("0-50"),
                           QStringLiteral("--today"),
                           QStringLiteral("2026-01-01"),
                           QStringLiteral("--language"),
                           QStringLiteral("en")} +
               aMore;
    }
    static QStringList Export(const QString& aOut, const QString& aStof, const QStringList& aMore = {}) {
        // Laid out like Report, but each substance gives two files, a .txt and a .xlsx. An option
        // in aMore may repeat one given here: the test of bad inputs adds "--kind 4" behind
        // "--kind 3" and expects the 4 to be refused.
        return QStringList{QStringLiteral("export"),
                           Database(),
                           aOut,
                           QStringLiteral("--stof"),
                           aStof,
                           QStringLiteral("--kind"),
                           QStringLiteral("3"),
                           QStringLiteral("--years"),
                           QStringLiteral("1990-2025"),
                           QStringLiteral("--type"),
                           QStringLiteral("0"),
                           QStringLiteral("--language"),
                           QStringLiteral("en")} +
               aMore;
    }

    // "stats DB OUT ..." and "trend DB OUT ... --all"; OUT left out gives the single form's line.
    static QStringList Stats(const QString& aOut, const QString& aStof, const QStringList& aMore = {}) {
        QStringList line{QStringLiteral("stats"),  Database(), aOut,
                         QStringLiteral("--stof"), aStof,      QStringLiteral("--language"),
                         QStringLiteral("en")};
        line.removeAll(QString());
        return line + aMore;
    }
    static QStringList Trend(const QString& aOut, const QString& aStof, const QStringList& aMore = {}) {
        QStringList line{QStringLiteral("trend"),
                         Database(),
                         aOut,
                         QStringLiteral("--stof"),
                         aStof,
                         QStringLiteral("--all"),
                         QStringLiteral("--language"),
                         QStringLiteral("en")};
        line.removeAll(QString());
        return line + aMore;
    }

    // FTemp is new for each test, so different tests can use the same folder name without seeing
    // each other's files.
    QString Folder(const QString& aName) {
        const QString path = FTemp.filePath(aName);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray ReadFile(const QString& aPath) {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // QDir::Hidden is needed to see names that begin with a dot; without it a temporary file left
    // behind would go unnoticed. Sorting by name lets two listings be compared directly.
    static QStringList Files(const QString& aFolder) {
        return QDir(aFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The names with a leading dot, which the tests take as the tool's temporary files. After a
    // run that ended in an orderly way this list has to be empty.
    static QStringList HiddenFiles(const QString& aFolder) {
        return Files(aFolder).filter(QRegularExpression("^\\."));
    }
    // The first n substances' IDs, joined by commas.
    static QString IDs(int aCount) {
        // aCount may not exceed FStoffen.size(). To skip the largest substances callers cut the
        // result: IDs(7).section(',', 3) leaves the ranks 3 to 6.
        QStringList ids;
        for (int i = 0; i < aCount; ++i)
            ids << FStoffen[i][0];
        return ids.join(u',');
    }

    // Starts the tool, waits for the line of the first finished substance and sends aSignal.
    static TRun Interrupt(const QStringList& aArguments, int aSignal) {
        // The arguments must not contain --quiet, which silences standard error: the line waited
        // for would not come, and the loop would last until the tool ended or two minutes had
        // passed.
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
        EXPECT_TRUE(tool.waitForStarted());
        QByteArray err;
        QElapsedTimer waited;
        waited.start();
        // "[1/" is the start of the progress line whatever the total is. The loop also stops after
        // 120 seconds or when the tool has ended, so a tool that prints nothing cannot hang the
        // test.
        while (!err.contains("[1/") && waited.elapsed() < 120000 && tool.state() == QProcess::Running) {
            // This waits for standard output, the default read channel, while the progress comes
            // on standard error. The limit of 100 ms is what brings the loop round to look there.
            tool.waitForReadyRead(100);
            // Gathered piece by piece, since a line can be split over two reads; the same bytes
            // later become the first part of Err.
            err += tool.readAllStandardError();
        }
        ::kill(static_cast<pid_t>(tool.processId()), aSignal);
        EXPECT_TRUE(tool.waitForFinished(60000));
        // A tool that dies of the signal gives minus its number, -9 for SIGKILL. One that catches
        // the signal and exits by itself gives its own code, which is how the tests tell the two
        // apart.
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -aSignal,
                QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(err + tool.readAllStandardError())};
    }

    // Owned by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite, and read by the
    // static helpers in between.
    static QTemporaryDir* FShared;
    static std::vector<QStringList> FStoffen; // ID, English name, CAS number; most values first
    // One per test, as a member of the fixture, and removed with all outputs when the test ends.
    QTemporaryDir FTemp;
};

QTemporaryDir* DbToolBatchTest::FShared = nullptr;
std::vector<QStringList> DbToolBatchTest::FStoffen;

// The list file takes IDs, names in any case and CAS numbers with comments and blank lines; an entry
// that names nothing fails by itself. The batch output of a substance has the cells of the single form,
// which keeps working as before with a file as its output.
TEST_F(DbToolBatchTest, ListFileFormsAndTheSingleFormUnchanged) {
    const QString out = Folder(QStringLiteral("out"));
    const QString list = FTemp.filePath(QStringLiteral("list.txt"));
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(
                       "# the round of this year\n%1\n\n  %2   # by its name\n%3\nNo such substance\n%1\n")
                       .arg(FStoffen[0][0], FStoffen[1][1].toUpper(), FStoffen[2][2])
                       .toUtf8());
    }
    const TRun batch = Tool(Report(out, QStringLiteral("@") + list));
    EXPECT_EQ(batch.ExitCode, 1) << batch.Err.toStdString();
    EXPECT_EQ(batch.Out, QStringLiteral("done: 3, skipped: 0, failed: 1\n"
                                        "failed: \"No such substance\": no substance has this ID or name\n"));
    EXPECT_EQ(batch.Err.count(QStringLiteral("done in")), 3) << batch.Err.toStdString();
    const QStringList files = Files(out);
    ASSERT_EQ(files.size(), 3) << files.join(' ').toStdString();

    // The later reports of a run share the wells and tubes the first one read.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString single = FTemp.filePath(QStringLiteral("single%1.xlsx").arg(i));
        const TRun one = Tool(Report(single, FStoffen[i][0]));
        ASSERT_EQ(one.ExitCode, 0) << one.Err.toStdString();
        EXPECT_EQ(one.Out, QStringLiteral("report: ") + single + QStringLiteral("\n"));
        const QStringList named = files.filter(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(FStoffen[i][1].left(3))));
        ASSERT_EQ(named.size(), 1) << files.join(' ').toStdString();
        EXPECT_EQ(Cells(QDir(out).filePath(named.front())), Cells(single));
    }
}

// Names made safe for a file: what a file system or a shell would trip on becomes "_"; names equal but
// for case, and names with nothing left, are told apart by the ID.
TEST_F(DbToolBatchTest, OutputNamesAreSafeAndNamesThatCollideGetTheID) {
    // The names are changed in a copy, because the other tests rely on the shared demo staying as
    // it was built.
    const QString database = FTemp.filePath(QStringLiteral("renamed.fdb"));
    ASSERT_TRUE(QFile::copy(Database(), database));
    {
        std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).Attach(
            database, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        std::shared_ptr<TFbTransaction> transaction = db->StartTransaction(false);
        // Ranks 3 and 4 get names that differ in case alone, rank 5 a name full of awkward
        // characters, and rank 6 a name of which nothing usable remains.
        for (const QString& statement :
             {Format("UPDATE STOF SET NAAMUK = 'BENALAXYL' WHERE STOFID = %s", {FStoffen[3][0]}),
              Format("UPDATE STOF SET NAAMUK = 'benalaxyl' WHERE STOFID = %s", {FStoffen[4][0]}),
              Format("UPDATE STOF SET NAAMUK = ' a/b: c*d?..' WHERE STOFID = %s", {FStoffen[5][0]}),
              Format("UPDATE STOF SET NAAMUK = '../' WHERE STOFID = %s", {FStoffen[6][0]})})
            db->ExecuteImmediate(*transaction, statement);
        // The tool reads over a connection of its own and sees the new names only once they are
        // committed.
        transaction->Commit();
    }
    const QString out = Folder(QStringLiteral("odd"));
    // Dropping the first three IDs of seven leaves ranks 3 to 6, the four renamed substances.
    QStringList arguments = Export(out, IDs(7).section(u',', 3));
    arguments[1] = database;
    const TRun run = Tool(arguments);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Colliding names keep their own case and get "_" and the ID. In " a/b: c*d?.." the leading
    // blank and the trailing "?.." vanish and ": " becomes a single "_", which gives "a_b_c_d".
    // "../" leaves nothing, so the ID alone is the name.
    QStringList expected{QStringLiteral("BENALAXYL_") + FStoffen[3][0],
                         QStringLiteral("benalaxyl_") + FStoffen[4][0], QStringLiteral("a_b_c_d"),
                         FStoffen[6][0]};
    QStringList files;
    // Two files per substance make eight names, sorted because Files returns its listing in order
    // of name.
    for (const QString& name : expected)
        files << name + QStringLiteral(".txt") << name + QStringLiteral(".xlsx");
    files.sort();
    EXPECT_EQ(Files(out), files);
}

// Two workers on connections of their own write exactly the cells (or bytes) one worker writes, and a
// computed output holds what the single form prints for its substance.
TEST_F(DbToolBatchTest, TwoJobsWriteTheSameCellsAsOne) {
    using TLine = QStringList (*)(const QString&, const QString&, const QStringList&);
    struct TCase {
        const char* Name;
        TLine Line;
        QString IDs;
        QStringList More;
    };
    // The exports of the two largest take long to read back; the others have rows enough.
    for (const TCase& c :
         {TCase{"report", Report, IDs(6), {}}, TCase{"export", Export, IDs(8).section(u',', 2), {}},
          TCase{"stats", Stats, IDs(6), {"--format", "json"}},
          TCase{"trend", Trend, IDs(6), {"--format", "csv"}}}) {
        SCOPED_TRACE(c.Name);
        const QString one = Folder(QString::fromLatin1(c.Name) + QStringLiteral("1"));
        const QString two = Folder(QString::fromLatin1(c.Name) + QStringLiteral("2"));
        const TRun first = Tool(c.Line(one, c.IDs, c.More + QStringList{"--jobs", "1"}));
        const TRun second = Tool(c.Line(two, c.IDs, c.More + QStringList{"--jobs", "2"}));
        ASSERT_EQ(first.ExitCode, 0) << first.Out.toStdString() << first.Err.toStdString();
        ASSERT_EQ(second.ExitCode, 0) << second.Out.toStdString();
        EXPECT_EQ(second.Out, QStringLiteral("done: 6, skipped: 0, failed: 0\n"));
        ASSERT_EQ(Files(one), Files(two));
        for (const QString& name : Files(one)) {
            SCOPED_TRACE(name.toStdString());
            if (name.endsWith(QStringLiteral(".xlsx")))
                EXPECT_EQ(Cells(QDir(one).filePath(name)), Cells(QDir(two).filePath(name)));
            else
                EXPECT_EQ(ReadFile(QDir(one).filePath(name)), ReadFile(QDir(two).filePath(name)));
        }
        if (c.Line == Stats || c.Line == Trend) {
            const TRun single = Tool(c.Line(QString(), FStoffen[0][0], c.More));
            ASSERT_EQ(single.ExitCode, 0) << single.Err.toStdString();
            const QStringList named = Files(one).filter(
                QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(FStoffen[0][1].left(3))));
            ASSERT_EQ(named.size(), 1) << Files(one).join(' ').toStdString();
            EXPECT_EQ(QString::fromUtf8(ReadFile(QDir(one).filePath(named.front()))), single.Out);
        }
    }
}

// An existing output stops the run before any work; --resume skips the complete ones by the workbook's
// own check (a file cut short is written again) and --force writes all again.
TEST_F(DbToolBatchTest, ExistingOutputsNeedResumeOrForce) {
    const QString out = Folder(QStringLiteral("out"));
    ASSERT_EQ(Tool(Export(out, IDs(3))).ExitCode, 0);
    const QStringList before = Files(out);

    // Asks for the three finished substances and a new one. The message counts substances and not
    // files, 3 and not 6, and the unchanged listing shows that the new one was not started either.
    const TRun refused = Tool(Export(out, IDs(4)));
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("3 outputs exist in"))) << refused.Err.toStdString();
    EXPECT_EQ(Files(out), before);

    // Half a workbook lacks the zip directory at its end, so it exists under its final name but
    // cannot be read.
    const QString cut = QDir(out).filePath(before.filter(QStringLiteral(".xlsx")).front());
    const QByteArray whole = ReadFile(cut);
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.left(whole.size() / 2));
    }
    const TRun resumed = Tool(Export(out, IDs(4), {QStringLiteral("--resume")}));
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
    // Of the four, two are intact and skipped; the one cut short and the one not yet written are
    // done.
    EXPECT_EQ(resumed.Out, QStringLiteral("done: 2, skipped: 2, failed: 0\n"));
    EXPECT_FALSE(ReadWorkbook(cut).Sheets.isEmpty());
    // Four substances with two files each: nothing was written under a second name.
    EXPECT_EQ(Files(out).size(), 8);

    // --force redoes the complete ones too. --quiet empties standard error but leaves the summary
    // on standard output.
    const TRun forced = Tool(Export(out, IDs(4), {QStringLiteral("--force"), QStringLiteral("--quiet")}));
    EXPECT_EQ(forced.Out, QStringLiteral("done: 4, skipped: 0, failed: 0\n"));
    EXPECT_TRUE(forced.Err.isEmpty()) << forced.Err.toStdString();
}

// A computed output is complete by its format's own check: a JSON document that parses to its end, a
// CSV file of whole records under its header, a text ending with its footnote. A file cut short is
// written again; the new file gets the mode the umask gives.
TEST_F(DbToolBatchTest, ResumeChecksTheFormatOfAComputedOutput) {
    using TLine = QStringList (*)(const QString&, const QString&, const QStringList&);
    struct TCase {
        const char* Format;
        TLine Line;
        const char* Extension;
        mode_t Umask;
        int Mode;
    };
    for (const TCase& c : {TCase{"json", Stats, ".json", 022, 0644}, TCase{"csv", Stats, ".csv", 002, 0664},
                           TCase{"text", Stats, ".txt", 022, 0644}, TCase{"json", Trend, ".json", 002, 0664},
                           TCase{"csv", Trend, ".csv", 022, 0644}}) {
        SCOPED_TRACE(std::string(c.Format) + (c.Line == Stats ? " stats" : " trend"));
        const QString out = Folder(QStringLiteral("%1%2").arg(c.Format).arg(c.Line == Stats));
        const QStringList format{QStringLiteral("--format"), QString::fromLatin1(c.Format)};
        {
            const UmaskScope umask(c.Umask);
            ASSERT_EQ(Tool(c.Line(out, IDs(3), format)).ExitCode, 0);
        }
        QStringList names = Files(out);
        ASSERT_EQ(names.size(), 3);
        EXPECT_TRUE(names.front().endsWith(QString::fromLatin1(c.Extension))) << names.front().toStdString();
        EXPECT_EQ(FileMode(QDir(out).filePath(names.front())), c.Mode);
        std::vector<QByteArray> whole;
        for (int i = 0; i < 2; ++i) {
            const QString path = QDir(out).filePath(names[i]);
            whole.push_back(ReadFile(path));
            // The first cut in the middle of a line, the second at the end of one; CSV has no mark of its
            // end, and a whole record is all its check can tell (the rename keeps the batch from leaving
            // such a file), so both of its cuts fall in a line.
            const qsizetype half = whole.back().size() / 2;
            const bool csv = QByteArray(c.Format) == "csv";
            const qsizetype lineStart = whole.back().lastIndexOf('\n', half) + 1;
            const qsizetype cut = i == 0 || csv ? lineStart + 2 : lineStart;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(whole.back().left(cut));
        }
        const TRun resumed = Tool(c.Line(out, IDs(3), format + QStringList{"--resume"}));
        EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
        EXPECT_EQ(resumed.Out, QStringLiteral("done: 2, skipped: 1, failed: 0\n"));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ReadFile(QDir(out).filePath(names[i])), whole[i]) << names[i].toStdString();
        EXPECT_EQ(HiddenFiles(out), QStringList());
    }
}

// A run killed outright leaves at most temporary files; --resume removes them and does the rest.
TEST_F(DbToolBatchTest, ResumesAfterAKill) {
    // Asks for all substances, so that there is still work left when the kill arrives after the
    // first.
    const QString out = Folder(QStringLiteral("out"));
    const QString ids = IDs(static_cast<int>(FStoffen.size()));
    const TRun killed = Interrupt(Export(out, ids), SIGKILL);
    // SIGKILL cannot be caught, so the tool has no chance to tidy up and the result is -9.
    EXPECT_EQ(killed.ExitCode, -SIGKILL);
    // Counts text files under their final names; those with a leading dot are temporary and prove
    // nothing finished.
    const int complete = static_cast<int>(Files(out).filter(QRegularExpression("^[^.].*\\.txt$")).size());
    // With none complete there would be nothing to skip, and with all complete nothing to resume;
    // in both cases the rest of the test would show nothing.
    ASSERT_GE(complete, 1);
    ASSERT_LT(complete, static_cast<int>(FStoffen.size())) << "the run ended before the kill";

    const TRun resumed = Tool(Export(out, ids, {QStringLiteral("--resume")}));
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err.toStdString();
    // The two numbers add up to all substances: with 20 of them and 3 complete, the summary must
    // say done 17, skipped 3.
    EXPECT_EQ(resumed.Out, Format("done: %d, skipped: %d, failed: 0\n",
                                  {static_cast<int64_t>(FStoffen.size()) - complete, complete}));
    EXPECT_EQ(HiddenFiles(out), QStringList());
    EXPECT_EQ(Files(out).size(), 2 * FStoffen.size());
}

// SIGTERM and SIGINT: the file at work goes, what is complete stays, the summary says what was not done.
TEST_F(DbToolBatchTest, ASignalRemovesTheFileAtWorkAndPrintsTheSummary) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The signal's number in the name gives each round an empty folder, as both run within one
        // test.
        const QString out = Folder(QStringLiteral("out%1").arg(signal));
        const TRun run =
            Interrupt(Export(out, IDs(static_cast<int>(FStoffen.size())), {"--jobs", "2"}), signal);
        // The shell's convention for a run ended by a signal, here returned by the tool itself:
        // 143 for SIGTERM (15) and 130 for SIGINT (2).
        EXPECT_EQ(run.ExitCode, 128 + signal) << run.Err.toStdString();
        EXPECT_TRUE(
            run.Out.contains(QStringLiteral("interrupted by ") +
                             (signal == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT"))))
            << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral(", not done: "))) << run.Out.toStdString();
        EXPECT_EQ(HiddenFiles(out), QStringList());
        // Chopping five characters removes ".xlsx". Each workbook needs its text file beside it
        // and must open, so no half-finished pair is left under final names.
        for (const QString& name : Files(out).filter(QStringLiteral(".xlsx"))) {
            EXPECT_TRUE(QFile::exists(QDir(out).filePath(name.chopped(5) + QStringLiteral(".txt"))))
                << name.toStdString();
            EXPECT_FALSE(ReadWorkbook(QDir(out).filePath(name)).Sheets.isEmpty());
        }
    }
}

// Refused before any work, with a message of its own and exit code 1.
TEST_F(DbToolBatchTest, BadInputsAreRefusedBeforeAnyWork) {
    const QString out = Folder(QStringLiteral("out"));
    struct TCase {
        QStringList Arguments;
        QString Error;
    };
    for (const TCase& c : {
             TCase{Report(QStringLiteral("/proc"), IDs(2)),
                   QStringLiteral("Cannot write in the output folder /proc")},
             TCase{Report(FTemp.filePath(QStringLiteral("missing/")), IDs(2)),
                   QStringLiteral("The output folder ") + FTemp.filePath(QStringLiteral("missing/")) +
                       QStringLiteral(" does not exist")},
             TCase{Report(out, IDs(2), {"--resume", "--force"}),
                   QStringLiteral("--resume and --force exclude each other")},
             TCase{Report(out, IDs(2), {"--jobs", "0"}),
                   QStringLiteral("--jobs needs a whole number from 1 to 64, not \"0\"")},
             TCase{Report(out, IDs(2), {"--format", "json"}),
                   QStringLiteral("report writes xlsx, not --format json")},
             TCase{Report(out, QStringLiteral("@") + FTemp.filePath(QStringLiteral("none.txt"))),
                   QStringLiteral("Cannot read the substance list ")},
             TCase{Export(out, QStringLiteral("all"), {"--kind", "4"}),
                   QStringLiteral("--kind needs 1, 2 or 3")},
             TCase{Stats(out, IDs(2), {"--format", "xlsx"}),
                   QStringLiteral("stats writes text, csv or json, not --format xlsx")},
             TCase{Stats(out, IDs(2), {"--all-depths"}), QStringLiteral("Unknown option --all-depths")},
             TCase{Stats(QStringLiteral("all"), IDs(2)),
                   QStringLiteral("The output folder all does not exist")},
             TCase{Trend(out, IDs(2), {"--put", "1"}),
                   QStringLiteral("trend needs either --put ID or --all")},
             TCase{Trend(out, IDs(2), {"--format", "text"}),
                   QStringLiteral("trend writes csv or json, not --format text")},
         }) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const TRun run = Tool(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("freatica-dbtool: ") + c.Error))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    }
    EXPECT_EQ(Files(out), QStringList());
}

// A disk that fills up in the middle of a run: the substance at work fails with the writer's reason and
// leaves nothing, the others go on. The limit is set in a child, where it cannot reach the test runner.
TEST_F(DbToolBatchTest, AFullDiskFailsTheSubstanceAtWorkCleanly) {
    // The workbooks are deflated as they are written: only a larger demo fills the limit.
    const QString big = FShared->filePath(QStringLiteral("big.fdb"));
    const TRun demo = Tool({QStringLiteral("demo"), big, QStringLiteral("--values"), QStringLiteral("250000"),
                            QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--force"),
                            QStringLiteral("--resources"), SourceDir() + QStringLiteral("/resources")});
    ASSERT_EQ(demo.ExitCode, 0) << demo.Err.toStdString();
    QStringList ids;
    for (const QStringList& row :
         Query(big, "SELECT FIRST 3 STOFID FROM STOF WHERE TOELATINGGEWASBESCHERMING = 'Y' AND "
                    "AANTALMEETWAARDEN > 0 ORDER BY AANTALMEETWAARDEN DESC, STOFID"))
        ids << row[0];
    const QString out = Folder(QStringLiteral("out"));
    QStringList arguments = Export(out, ids.join(u','), {QStringLiteral("--quiet")});
    arguments[1] = big;
    QTemporaryFile output;
    ASSERT_TRUE(output.open());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{kFileSizeLimit, kFileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(output.handle(), STDOUT_FILENO);
        std::vector<QByteArray> bytesOf;
        std::vector<char*> argv{const_cast<char*>(FREATICA_DBTOOL_PATH)};
        for (const QString& argument : arguments)
            bytesOf.push_back(argument.toUtf8());
        for (QByteArray& argument : bytesOf)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(FREATICA_DBTOOL_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const QString summary = QString::fromUtf8(ReadFile(output.fileName()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << summary.toStdString();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("done: 1, skipped: 0, failed: 2\n")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("(SystemMsg=\"File too large\")"))) << summary.toStdString();
    EXPECT_EQ(HiddenFiles(out), QStringList());
    EXPECT_EQ(Files(out).size(), 2) << Files(out).join(' ').toStdString();
}

// The engine's lock files go to a folder of the user's own in his runtime folder, not /tmp/firebird,
// which belongs to whoever made it first and keeps every other user from opening a database.
TEST_F(DbToolBatchTest, TheEngineKeepsItsLockFilesInAFolderOfTheUser) {
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("FIREBIRD_LOCK"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FTemp.path());
    const TRun run = Tool(Stats(QString(), FStoffen[0][0], {"--format", "json"}), environment);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString folder = FTemp.filePath(QStringLiteral("firebird"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
}

} // namespace
