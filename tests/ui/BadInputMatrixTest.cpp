/*
 * Drives one table of cases through two tests, the first with the window in this process and the
 * second with the built program started separately. For a row, Prepare fills a fresh folder and
 * lets the row spoil something in it, Remember records the database, the run follows, and
 * ExpectFileIntact compares afterwards. That order matters, because the record has to hold the
 * spoiled file and not the demo it came from. The process holding a file is let go before the
 * final comparison. Both tests read their expectations from the same row, so a changed message or
 * exit code is edited in one place.
 */
#include "TfrmMain_FRT.h"

#include "AppSettings.h"
#include "DbTestSupport.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QCryptographicHash>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QUuid>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

// Every kind of bad input a user can hand the program, each started twice: in this process, to see
// the message and that the window stays usable, and as the real program, to see its exit code and
// its log. Each row ends with the file as it was: byte for byte, or, when the engine could attach it
// (which updates the file's header), checked clean by the engine's own validation.

namespace {

// The file is fed to the hash from the device, without loading it whole. A file that can't be
// opened gives an empty array, whereas a zero-byte file gives the 32-byte hash of no data.
QByteArray Checksum(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Creates missing parent folders first, which the broken client library row needs for its new Bin
// folder. Existing contents are replaced, and empty contents still create a file. The return type
// must stay void, as the ASSERT macros return without a value.
void WriteFile(const QString& aPath, const QByteArray& aContents) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(aPath).absolutePath()));
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aContents);
}

// The demo is copied and read on the first call and kept for later ones, so the truncated rows
// share one reading. The temporary folder is gone on return; only the bytes remain. EXPECT is used
// here because ASSERT can't be used in a function that returns a value.
QByteArray DemoBytes() {
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    return bytes;
}

// isql-fb attached to a file, holding it until the case ends.
std::shared_ptr<QProcess> HoldFile(const QString& aPath) {
    auto isql = std::make_shared<QProcess>();
    isql->setProcessChannelMode(QProcess::MergedChannels);
    isql->start(QStringLiteral("isql-fb"),
                {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                 QStringLiteral("-password"), QStringLiteral("masterkey"), aPath});
    isql->waitForStarted();
    // The answer to this query shows that isql has really attached the file; a started process
    // alone would not prove it.
    isql->write("SELECT 'held' FROM RDB$DATABASE;\n");
    QByteArray output;
    WaitUntil([&] {
        isql->waitForReadyRead(100);
        output += isql->readAll();
        return output.contains("held");
    });
    // The returned pointer doesn't delete the process itself. Its deleter holds the owning
    // pointer, so the process object lives until the last holder lets go, and then isql is asked
    // to quit, its input is closed and it gets 10 seconds before being killed.
    return std::shared_ptr<QProcess>(isql.get(), [isql](QProcess*) {
        isql->write("QUIT;\n");
        isql->closeWriteChannel();
        if (!isql->waitForFinished(10000))
            isql->kill();
    });
}

// One prepared case: the folder of the program, the database named on its command line and what
// keeps the file busy.
struct TCase {
    QString ProgramFolder;
    QString Database;
    // Null in rows where nothing holds the file; resetting it is then harmless.
    std::shared_ptr<QProcess> Holder;
};

// Members with a default may be left out of a row, so the trailing values read in the order Opens,
// Attached, ExitCode. "false, true" thus means not open afterwards but attached by the engine, and
// "false, false, 1" means that the program ends with code 1.
struct TRow {
    const char* Name;
    // Changes the fresh case in aHome (program folder filled, no database yet) and names its database.
    std::function<void(const QString& aHome, TCase& aCase)> Make;
    // A part of the first message shown, "%1" standing for the database's path; empty: no message at all.
    QString Message;
    bool Opens = false;    // the database is open afterwards
    bool Attached = false; // the engine attached the file, so it is validated instead of compared
    int ExitCode = 0;      // of the program ended by SIGTERM while it shows its message
};

QString DemoAt(const QString& aHome, const QString& aRelative) {
    const QString path = QDir(aHome).filePath(aRelative);
    CopyDemoDatabase(path);
    return path;
}

// Runs while the case is being made, so the altered version is already in the file when Remember
// records it.
void DemoVersion(const QString& aPath, int aVersion) {
    RunIsql(aPath, QStringLiteral("UPDATE SYSDBINFO SET DBVERSION=%1;\nCOMMIT;\n").arg(aVersion));
}

// The table is built once and shared by both tests, but Make runs again for each of them in a new
// folder. A Make function should therefore work only from its arguments and keep nothing between
// calls.
const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = {
        {"zero-byte file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("empty.fdb"));
             WriteFile(aCase.Database, QByteArray());
         },
         QStringLiteral("Opening file \"%1\" failed.")},
        {"text file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("notes.fdb"));
             // The two lines take 21 and 25 bytes, so 200 repeats give a text of 9200 bytes.
             WriteFile(aCase.Database,
                       QByteArray("Putcode;Datum;Waarde\nB28A0123;2001-05-03;0.05\n").repeated(200));
         },
         QStringLiteral("Opening file \"%1\" failed.")},
        {"random bytes",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("random.fdb"));
             // The array starts with undefined contents and the loop below fills every byte with a
             // value from 0 to 255. The fixed seed gives the same file in each run, so a failure
             // can be repeated.
             QByteArray bytes(256 * 1024, Qt::Uninitialized);
             QRandomGenerator generator(11);
             for (char& byte : bytes)
                 byte = static_cast<char>(generator.bounded(256));
             WriteFile(aCase.Database, bytes);
         },
         QStringLiteral("Opening file \"%1\" failed.")},
        {"truncated to 1 MiB",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("cut.fdb"));
             WriteFile(aCase.Database, DemoBytes().left(1024 * 1024));
         },
         QStringLiteral("Opening file \"%1\" failed.")},
        {"truncated to half",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("half.fdb"));
             // Unlike the 1 MiB cut, this one is expected to be attached by the engine, with the
             // program reporting version -1. It is therefore judged by validation, and the damage
             // from the cut shows up equally in the file and in its copy.
             WriteFile(aCase.Database, DemoBytes().left(DemoBytes().size() / 2));
         },
         QStringLiteral("(%1) with version -1 needs updating"), false, true},
        {"foreign Firebird file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = QDir(aHome).filePath(QStringLiteral("other.fdb"));
             // isql starts without a database here, since the script creates it. The existence
             // check below is needed because isql finishing doesn't show that the creation
             // succeeded.
             QProcess isql;
             isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
             isql.waitForStarted();
             isql.write(
                 QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'masterkey';\n"
                                "CREATE TABLE CUSTOMER (ID INTEGER, NAME VARCHAR(40));\nCOMMIT;\nQUIT;\n")
                     .arg(aCase.Database)
                     .toUtf8());
             isql.closeWriteChannel();
             ASSERT_TRUE(isql.waitForFinished(60000));
             ASSERT_TRUE(QFileInfo::exists(aCase.Database));
         },
         QStringLiteral("The database info table of file \"%1\" is not properly setup."), false, true},
        {"version 1",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("v1.fdb"));
             // The message names 12 as the version wanted, so 1 lies below it and the 13 of the
             // next row just above it.
             DemoVersion(aCase.Database, 1);
         },
         QStringLiteral("(%1) with version 1 needs updating to version 12."), false, true},
        {"version 13",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("v13.fdb"));
             DemoVersion(aCase.Database, 13);
         },
         QStringLiteral("(%1) with version 13 is too high"), false, true},
        {"read-only file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("readonly.fdb"));
             // Reading stays allowed, so the checksum can still be taken before and after the run.
             // The row is not marked as attached, so the file must stay the same byte for byte.
             ASSERT_TRUE(
                 QFile::setPermissions(aCase.Database, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
         },
         QStringLiteral("no permission for read-write access to database %1")},
        {"held by another process",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("held.fdb"));
             // The demo must be in place before isql attaches it. The row counts as attached
             // although the program fails to open the file, because the holder itself attaches it.
             aCase.Holder = HoldFile(aCase.Database);
         },
         QStringLiteral("Opening file \"%1\" failed."), false, true},
        {"path with spaces, non-ASCII letters and a quote",
         [](const QString& aHome, TCase& aCase) {
             // The only row with an empty message: the database must open and nothing may be
             // shown. It checks that the path survives the command line and the engine's
             // connection unchanged.
             aCase.Database =
                 DemoAt(aHome, QStringLiteral("Grondwater Noord-Brabant/Metingen ’s-Hertogenbosch "
                                              "d'Ôrléans ø/Freatica demo.fdb"));
         },
         QString(), true, true},
        {"path with ':'",
         [](const QString& aHome, TCase& aCase) {
             // Firebird reads text before a colon in a connection string as a host name, so
             // "2024:03/demo.fdb" can't simply be passed on as a file path.
             aCase.Database = DemoAt(aHome, QStringLiteral("2024:03/demo.fdb"));
         },
         QStringLiteral("The path \"%1\" contains a ':' in a folder or file name.")},
        {"missing map layer",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             // The program folder is filled before Make runs, so the file is there to remove.
             // Asserting the removal keeps a renamed layer from turning this row into an ordinary
             // start. The message has no "%1" and is matched by the file name alone.
             ASSERT_TRUE(QFile::remove(
                 QDir(aCase.ProgramFolder).filePath(QStringLiteral("Rivieren_RD_freatica.txt"))));
         },
         QStringLiteral("Rivieren_RD_freatica.txt")},
        {"garbage map layer",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             WriteFile(QDir(aCase.ProgramFolder).filePath(QStringLiteral("Nederland_RD_freatica.txt")),
                       QByteArray("12 apples\n\x01\x02\x03 and pears\n"));
         },
         QStringLiteral("Nederland_RD_freatica.txt")},
        {"missing language file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             // Without its texts the window can't start, which the exit code 1 of this row stands
             // for. The database itself is sound and must be left untouched.
             ASSERT_TRUE(
                 QFile::remove(QDir(aCase.ProgramFolder).filePath(QStringLiteral("Freatica_Languages.txt"))));
         },
         QStringLiteral("could not be started"), false, false, 1},
        {"broken language file",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             WriteFile(QDir(aCase.ProgramFolder).filePath(QStringLiteral("Freatica_Languages.txt")),
                       QByteArray("\xff\xfe garbage \"unclosed\nID\n"));
         },
         QStringLiteral("could not be started"), false, false, 1},
        {"missing client library",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             // QFile::remove takes files and links but no folders, so this relies on Bin being a
             // link in the program folder. The window still starts in this row; only the database
             // stays closed.
             ASSERT_TRUE(QFile::remove(QDir(aCase.ProgramFolder).filePath(QStringLiteral("Bin"))));
         },
         QStringLiteral("Bin/libfbclient.so\" does not exist")},
        {"broken client library",
         [](const QString& aHome, TCase& aCase) {
             aCase.Database = DemoAt(aHome, QStringLiteral("demo.fdb"));
             const QString bin = QDir(aCase.ProgramFolder).filePath(QStringLiteral("Bin"));
             // The link has to go first. WriteFile then makes a real Bin folder inside the case;
             // with the link still there, it would write through it into the folder the link
             // points to.
             ASSERT_TRUE(QFile::remove(bin));
             WriteFile(QDir(bin).filePath(QStringLiteral("libfbclient.so")), QByteArray("not a library\n"));
         },
         QStringLiteral("Firebird client library")},
    };
    return rows;
}

// A home folder for one row: the program's files in "program", the case made by the row.
TCase Prepare(const TRow& aRow, const QString& aHome) {
    TCase prepared;
    prepared.ProgramFolder = QDir(aHome).filePath(QStringLiteral("program"));
    EXPECT_TRUE(QDir().mkpath(prepared.ProgramFolder));
    FillProgramFolder(prepared.ProgramFolder);
    // Make comes after the program folder is filled, so that it can remove or overwrite files
    // there. Until then the database path and the holder are empty.
    aRow.Make(aHome, prepared);
    return prepared;
}

// What the engine's validation finds in a file, its path written as "<file>".
QString Validation(const QString& aPath) {
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("masterkey"), aPath});
    gfix.waitForFinished(120000);
    // The path is replaced because the file and its copy have different names, which would make
    // equal findings differ. A sound file gives an empty string; a failing exit code is appended
    // so that it counts in the comparison as well.
    return QString::fromUtf8(gfix.readAll()).trimmed().replace(aPath, QStringLiteral("<file>")) +
           (gfix.exitCode() == 0 ? QString() : QStringLiteral(" (exit code %1)").arg(gfix.exitCode()));
}

// The file as it was before the run: its checksum, and for files the engine attaches a copy, whose
// validation the file must still give afterwards (a sound file: none at all).
struct TBefore {
    QByteArray Checksum;
    QString Copy;
};

// Call this after Prepare and before the program runs. The checksum is taken for all rows but
// compared only in those the engine doesn't attach. QFile::copy refuses to overwrite, so each row
// needs its own home folder.
TBefore Remember(const TRow& aRow, const QString& aPath, const QString& aHome) {
    TBefore before{Checksum(aPath), QString()};
    if (aRow.Attached) {
        before.Copy = QDir(aHome).filePath(QStringLiteral("pristine.fdb"));
        EXPECT_TRUE(QFile::copy(aPath, before.Copy));
    }
    return before;
}

void ExpectFileIntact(const TRow& aRow, const QString& aPath, const TBefore& aBefore) {
    if (aRow.Attached) {
        // The two findings are compared with each other and not with an empty text, so a file that
        // was damaged from the start passes as long as the run leaves its findings the same.
        EXPECT_EQ(Validation(aPath), Validation(aBefore.Copy)) << aRow.Name;
    } else {
        EXPECT_EQ(Checksum(aPath), aBefore.Checksum) << aRow.Name;
    }
}

QString Expected(const TRow& aRow, const QString& aDatabase) {
    // For "(%1) with version 13 is too high" and /tmp/a/v13.fdb this gives "(/tmp/a/v13.fdb) with
    // version 13 is too high". A message without "%1" comes back unchanged.
    return QString(aRow.Message).replace(QStringLiteral("%1"), aDatabase);
}

// Removes the stored database path, so that a row doesn't start with the one an earlier row left
// behind. The first test also calls it at the end, to leave no path for later tests.
void ForgetDatabase() {
    AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
}

} // namespace

TEST(BadInputMatrixTest, EachBadInputGetsItsMessageAndLeavesTheWindowUsable) {
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        ForgetDatabase();
        QTemporaryDir home;
        TCase prepared = Prepare(row, home.path());
        const TBefore before = Remember(row, prepared.Database, home.path());
        // The scripted answers are shared between tests, so leftovers from an earlier row would
        // otherwise be taken for messages of this one.
        Scripted().Messages.clear();
        Scripted().FileDialogs.clear();
        {
            // The inner block destroys the window before the messages are read and the file is
            // compared. Messages shown while it closes are thus included.
            auto window = std::make_unique<TfrmMain_FRT>(prepared.ProgramFolder);
            // Answers false at once, so no choice has to be made by hand during the run.
            window->SetStofKiezerRunner(
                [](TDACDatabase*, std::optional<int64_t>, int64_t&) { return false; });
            if (window->CanStart()) {
                window->SetStartDatabaseFile(prepared.Database);
                bool done = false;
                // Connected before the window is shown, so the signal can't be missed. The
                // database file has to be set before that too, as the first activation is what
                // this test waits for.
                QObject::connect(window.get(), &TfrmMain_FRT::FirstActivationDone, [&] { done = true; });
                window->show();
                EXPECT_TRUE(WaitUntil([&] { return done; }));
                EXPECT_EQ(window->DBConnected(), row.Opens);
                EXPECT_FALSE(window->StateQuerying());
                EXPECT_TRUE(Control<QMenuBar>(*window, "ActionMainMenuBar1")->isEnabled());
                EXPECT_TRUE(Control<QAction>(*window, "actFileOpenDB")->isEnabled());
                EXPECT_EQ(row.ExitCode, 0) << "the window started";
            } else {
                EXPECT_EQ(row.ExitCode, 1) << "the window could not start";
            }
        }
        QStringList messages;
        for (const auto& message : Scripted().Messages)
            messages.append(message.Text);
        if (row.Message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        } else {
            // Only the first message is compared, so later ones may follow without failing the
            // row.
            EXPECT_TRUE(!messages.isEmpty() && messages.first().contains(Expected(row, prepared.Database)))
                << messages.join(QLatin1Char('\n')).toStdString();
        }
        // The dialogs of "Open other" are no answer to a file given by name.
        EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
        // The holder must let go first, because validation needs the file to itself.
        prepared.Holder.reset();
        ExpectFileIntact(row, prepared.Database, before);
    }
    ForgetDatabase();
}

TEST(BadInputMatrixTest, TheProgramTellsAndEndsCleanlyOnEachBadInput) {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        // The program reads its files beside itself: it runs as a hard link (a symbolic one leads back
        // to the build's folder) in the case's program folder.
        QTemporaryDir home(bin.filePath(QStringLiteral("matrix-XXXXXX")));
        TCase prepared = Prepare(row, home.path());
        const QString program = QDir(prepared.ProgramFolder).filePath(QStringLiteral("Freatica"));
        const QString built = bin.filePath(QStringLiteral("Freatica"));
        // link returns 0 on success. Where hard links aren't possible, the program is copied
        // instead, which serves the same purpose.
        ASSERT_TRUE(::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) ==
                        0 ||
                    QFile::copy(built, program));
        const TBefore before = Remember(row, prepared.Database, home.path());

        QProcess process;
        process.setProcessEnvironment(
            ProgramEnvironment(home.path(), home.filePath(QStringLiteral("config"))));
        process.start(program, {QStringLiteral("--language"), QStringLiteral("nl"), prepared.Database});
        ASSERT_TRUE(process.waitForStarted());
        // Told (or started, when nothing is wrong); then ended as the desktop ends it.
        QByteArray log;
        // A row without a message has nothing to wait for in that form, so the start-up timing
        // line in the log marks the moment the program is ready.
        const QByteArray awaited =
            row.Message.isEmpty() ? QByteArray("startup_map_ms") : QByteArray("message: ");
        // The wait also ends when the process stops, so an early exit doesn't cost the full 60
        // seconds. The log checks below then tell whether the expected text had been written.
        const bool told = WaitUntil(
            [&] {
                process.waitForReadyRead(50);
                log += process.readAllStandardError();
                return log.contains(awaited) || process.state() == QProcess::NotRunning;
            },
            60000);
        EXPECT_TRUE(told) << log.toStdString();
        if (!row.Message.isEmpty()) {
            EXPECT_TRUE(log.contains(Expected(row, prepared.Database).toUtf8())) << log.toStdString();
        } else {
            EXPECT_FALSE(log.contains("message: ")) << log.toStdString();
        }
        EXPECT_TRUE(EndsOnSignal(process, SIGTERM)) << "still running 5 s after SIGTERM";
        // A normal exit means the program handled the signal and returned by itself; a process
        // killed by SIGTERM would be reported as crashed.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Collects what was written while closing, so that a wrong exit code is reported with the
        // full log.
        log += process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), row.ExitCode) << log.toStdString();
        prepared.Holder.reset();
        ExpectFileIntact(row, prepared.Database, before);
    }
}
