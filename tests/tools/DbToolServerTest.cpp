/*
 * Runs the command-line tool as a child process against a Firebird server and checks that it
 * behaves there as it does on a plain file. The fixture gives each test its own demo copy, picks a
 * substance, starts a server under the alias "demo" and creates a login with read access. Argument
 * builders feed Start, which launches the tool, and Finish, which waits and collects exit code and
 * output. One test compares file and server results and the error texts; the other runs several
 * clients side by side, kills one, and compares the database file before and after.
 */
#include "DemoDatabase.h"
#include "FbApi.h"
#include "FirebirdServer.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr const char* kAnalyst = "ANALYST";
constexpr const char* kAnalystPassword = "pw-analyst-5";

QString Resources() {
    return QDir(SourceDir()).filePath(QStringLiteral("resources"));
}

// One server for the suite's cases: the demo under the alias "demo", an analyst who may only read it.
class DbToolServerTest : public ::testing::Test {
protected:
    // The order matters: the file is registered, read directly, and only then served; the user and
    // the grant come after Start because they are made on the running server. A failed ASSERT in
    // here leaves SetUp at once, so the server is then not started.
    void SetUp() override {
        // A copy of its own: the shared demo may be open in another test process, and the embedded
        // engine opens a file for one process at a time.
        FDemo = CopyOfDemoDatabase(FFolder.filePath(QStringLiteral("demo.fdb")));
        FServer = std::make_unique<TFirebirdServer>();
        FServerFile = FServer->AddDatabase(QStringLiteral("demo"), FDemo);
        // The substance is read from the server's copy before the server holds it.
        {
            std::unique_ptr<TFbAttachment> db = TFbClient::Load(QString()).Attach(
                FServerFile, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
            std::shared_ptr<TFbTransaction> transaction = db->StartTransaction(true);
            // The substance with the highest AANTALMEETWAARDEN gives the commands plenty to read.
            // STOFID as second sort key settles ties, so the same database yields the same choice
            // on each run.
            std::unique_ptr<TFbCursor> cursor = db->OpenCursor(
                *transaction,
                QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
            ASSERT_TRUE(cursor->Fetch());
            FStof = QString::number(cursor->AsInt64(0));
        }
        // The block above has ended, so cursor, transaction and attachment are destroyed, in that
        // order, and the file is released before the server opens it.
        FServer->Start();
        FServer->CreateUser(QStringLiteral("demo"), QString::fromLatin1(kAnalyst),
                            QString::fromLatin1(kAnalystPassword));
        FServer->GrantSelectOnAllTables(QStringLiteral("demo"), QString::fromLatin1(kAnalyst));
    }
    QString Entry() const { return QStringLiteral("server:") + FServer->Host() + QStringLiteral(":demo"); }

    // Returns as soon as the process is launched, which lets a test have several clients running
    // together. A null password leaves FREATICA_PASSWORD unset, while an empty but non-null one
    // would still set it. The variable is removed first so that a value in the tester's own
    // environment cannot stand in for the one under test.
    std::unique_ptr<QProcess> Start(const QStringList& aArguments, const QString& aPassword) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FREATICA_PASSWORD"));
        if (!aPassword.isNull())
            env.insert(QStringLiteral("FREATICA_PASSWORD"), aPassword);
        process->setProcessEnvironment(env);
        // No terminal: the tool must not wait for a password on standard input.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
        return process;
    }
    struct TRun {
        int Exit;
        QString Out;
        QString Err;
    };
    // A crashed or killed process gives -1 instead of its exit code, so it cannot pass for a
    // success with code 0.
    static TRun Finish(QProcess& aProcess) {
        aProcess.waitForFinished(120000);
        return {aProcess.exitStatus() == QProcess::NormalExit ? aProcess.exitCode() : -1,
                QString::fromUtf8(aProcess.readAllStandardOutput()),
                QString::fromUtf8(aProcess.readAllStandardError())};
    }
    TRun Run(const QStringList& aArguments,
             const QString& aPassword = QString::fromLatin1(kAnalystPassword)) const {
        // The temporary unique_ptr lives until the end of the full expression, so the process
        // outlasts the Finish call that uses it by reference.
        return Finish(*Start(aArguments, aPassword));
    }
    // Keep "--user" and the name as the last two arguments: the "no user" case removes exactly two
    // elements from the end.
    QStringList Stats(const QString& aDatabase) const {
        return {"stats", aDatabase,     "--stof",    FStof,    "--format",
                "json",  "--resources", Resources(), "--user", kAnalyst};
    }
    // Clients running together need different aOut paths, or they would write the same workbook.
    QStringList Export(const QString& aDatabase, const QString& aOut) const {
        return {"export",    aDatabase, aOut, "--kind",      "1",         "--stof", FStof,   "--years",
                "1900-2100", "--type",  "0",  "--resources", Resources(), "--user", kAnalyst};
    }

    // Receives the workbooks the tool writes, apart from the database copy in FFolder.
    QTemporaryDir FTemp;
    QTemporaryDir FFolder;
    QString FDemo;
    QString FStof;
    // The path AddDatabase returned, which is the file the server works on. FDemo stays free, so
    // the tool can open it directly while the server runs.
    QString FServerFile;
    // Declared last and therefore destroyed first, before the temporary folders are removed.
    std::unique_ptr<TFirebirdServer> FServer;
};

TEST_F(DbToolServerTest, ServerEntryGivesTheFileResultsAndErrorsInWords) {
    // Every command that reads a database gives over the server what it gives from the file.
    const auto commands = [&](const QString& aDatabase, const QString& aTag) -> std::vector<QStringList> {
        // The same user is passed for the file and for the server, so the two argument lists
        // differ only in the database and the workbook name.
        const QStringList common = {"--resources", Resources(), "--user", kAnalyst};
        return {Stats(aDatabase),
                QStringList{"trend", aDatabase, "--stof", FStof, "--all", "--format", "json"} + common,
                QStringList{"report", aDatabase, FTemp.filePath(aTag + QStringLiteral(".xlsx")), "--stof",
                            FStof, "--depth", "0-100", "--years", "1900-2100", "--today", "2024-01-01"} +
                    common};
    };
    const std::vector<QStringList> fromFile = commands(FDemo, QStringLiteral("file"));
    const std::vector<QStringList> overServer = commands(Entry(), QStringLiteral("server"));
    // The lists are built by the same lambda, so index i is the same command in both. For the
    // report, the output for file.xlsx is rewritten to server.xlsx before comparing; the other two
    // outputs are expected to be identical as they stand.
    for (size_t i = 0; i < fromFile.size(); ++i) {
        SCOPED_TRACE(fromFile[i].front().toStdString());
        const TRun file = Run(fromFile[i]);
        ASSERT_EQ(file.Exit, 0) << file.Err.toStdString();
        const TRun server = Run(overServer[i]);
        ASSERT_EQ(server.Exit, 0) << server.Err.toStdString();
        // The report names the workbook it wrote.
        EXPECT_EQ(server.Out,
                  QString(file.Out).replace(QStringLiteral("file.xlsx"), QStringLiteral("server.xlsx")));
    }

    // Password is what goes into the environment, null meaning that the variable is absent. Error
    // is a fragment to be found in the error output, not the whole of it.
    struct TCase {
        const char* Name;
        QStringList Arguments;
        QString Password;
        QString Error;
    };
    // Dropping the last two arguments takes away the name and then "--user", while the password is
    // still supplied.
    QStringList noUser = Stats(Entry());
    noUser.removeLast();
    noUser.removeLast();
    const std::vector<TCase> cases = {
        {"no password and no terminal", Stats(Entry()), QString(),
         QStringLiteral("No password for ANALYST@") + FServer->Host() +
             QStringLiteral(":demo: set the environment variable FREATICA_PASSWORD, or run the command on a "
                            "terminal to be asked for it")},
        {"wrong password", Stats(Entry()), QStringLiteral("pw-not-this"),
         QStringLiteral("refused the login of user \"ANALYST\"")},
        {"no user", noUser, QString::fromLatin1(kAnalystPassword),
         QStringLiteral("The server database ") + Entry() + QStringLiteral(" needs --user NAME")},
        {"incomplete entry", Stats(QStringLiteral("server:127.0.0.1/x:demo")),
         QString::fromLatin1(kAnalystPassword),
         QStringLiteral(
             "\"server:127.0.0.1/x:demo\" is not a server database: write server:HOST[/PORT]:DATABASE")},
        {"unknown alias", Stats(QStringLiteral("server:") + FServer->Host() + QStringLiteral(":nosuch")),
         QString::fromLatin1(kAnalystPassword), QStringLiteral("has no database \"nosuch\"")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRun run = Run(c.Arguments, c.Password);
        EXPECT_NE(run.Exit, 0);
        EXPECT_TRUE(run.Err.contains(c.Error)) << run.Err.toStdString();
        // Three of the five cases hand over the real password, and the error text must not repeat
        // it.
        EXPECT_FALSE(run.Err.contains(QString::fromLatin1(kAnalystPassword)));
    }
}

TEST_F(DbToolServerTest, SixClientsAtOnceMatchASingleRunAndAKilledOneDisturbsNoOther) {
    // The database as the analysts find it, with nothing left for the engine's garbage collection.
    FServer->Sweep(QStringLiteral("demo"));
    // The bytes are read while the server is stopped, so the file is at rest. They are taken after
    // the sweep, so pages changed by the sweep itself do not count as changes by the clients.
    FServer->Stop();
    const QByteArray original = TFirebirdServer::FileBytes(FServerFile);
    FServer->Start();

    const TRun stats = Run(Stats(Entry()));
    ASSERT_EQ(stats.Exit, 0) << stats.Err.toStdString();
    const TRun exported = Run(Export(Entry(), FTemp.filePath(QStringLiteral("single.xlsx"))));
    ASSERT_EQ(exported.Exit, 0) << exported.Err.toStdString();
    // Makes sure the reference output reports rows, so that the later comparisons are not between
    // empty texts.
    ASSERT_TRUE(exported.Out.contains(QStringLiteral("rows: ")));

    std::vector<std::unique_ptr<QProcess>> clients;
    // Each round adds a stats client and then an export client, so even indexes are stats and odd
    // ones export; the check below relies on this order.
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Start(Stats(Entry()), QString::fromLatin1(kAnalystPassword)));
        clients.push_back(Start(Export(Entry(), FTemp.filePath(QStringLiteral("export%1.xlsx").arg(i))),
                                QString::fromLatin1(kAnalystPassword)));
    }
    // A seventh client is killed while it fetches.
    std::unique_ptr<QProcess> killed = Start(Export(Entry(), FTemp.filePath(QStringLiteral("killed.xlsx"))),
                                             QString::fromLatin1(kAnalystPassword));
    QThread::msleep(300);
    // kill() ends the process without giving it a chance to close its connection, which leaves the
    // server to deal with the lost client.
    killed->kill();
    killed->waitForFinished(10000);
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i);
        const TRun run = Finish(*clients[i]);
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out, i % 2 == 0 ? stats.Out : exported.Out);
    }
    // The server goes on serving after the killed client.
    const TRun after = Run(Stats(Entry()));
    EXPECT_EQ(after.Out, stats.Out);
    // The read-only analysts changed no data or schema page.
    FServer->Stop();
    // The server is stopped again before the second reading, as it was for the first. An empty
    // list means that no page counted by ChangedDataPages differs.
    EXPECT_EQ(TFirebirdServer::ChangedDataPages(original, TFirebirdServer::FileBytes(FServerFile)),
              QList<int>());
}

} // namespace
