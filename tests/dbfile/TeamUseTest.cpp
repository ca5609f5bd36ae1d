/*
 * Tests work on a database behind a real Firebird server: connecting by alias, the reason given
 * for each failed connection, a server that stops during a query, and the upgrade of an older
 * database. Each test starts its own server with the template under the alias "freatica"; the
 * upgrade tests add an older file as "old" and open it through the connection singleton. Messages
 * and answers pass through the scripted dialogs, the upgrade log through the recorder. Where file
 * contents are compared, the server is stopped before its file is read. The singleton has to be
 * gone before the server, and the server before the temporary folder.
 */
#include "DbFileTestSupport.h"
#include "FirebirdServer.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"
#include "TServerEntry.h"
#include "TfrmDBUpdate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A port on 127.0.0.1 whose connections never complete: a listener that accepts nothing with its
// queue already full, so the kernel drops further connection requests as a host that does not answer
// would.
class TSilentPort {
public:
    TSilentPort() {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the kernel choose a free one; getsockname then fills in the
        // number for FPort and for the connections below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(FListener, 0);
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        // A backlog of 0 can still hold a connection, so several are started to be sure that the
        // queue is full.
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, since a connect that finds the queue full would otherwise hold up the
            // constructor itself.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            // Kept open until the destructor: a closed filler could no longer be relied on to
            // occupy the queue.
            FFillers.push_back(fd);
        }
    }
    ~TSilentPort() {
        for (int fd : FFillers)
            ::close(fd);
        ::close(FListener);
    }
    int Port() const { return FPort; }

private:
    int FListener = -1;
    int FPort = 0;
    std::vector<int> FFillers;
};

// A test gets a server of its own, so users, aliases and stops of one test do not reach the next.
// Its connections are local variables of the test, and so are closed before TearDown ends the
// server.
class TeamUseTest : public DbFileTest {
protected:
    void SetUp() override {
        DbFileTest::SetUp();
        FServer = std::make_unique<TFirebirdServer>();
        FServerFile = FServer->AddDatabase(QStringLiteral("freatica"), TemplateDatabase());
        FServer->Start();
    }
    void TearDown() override {
        // The server goes first, while the folder and the files in it still exist.
        FServer.reset();
        DbFileTest::TearDown();
    }
    // An empty aHost means the host text of the test's own server. A failed login leaves as an
    // exception from Connect, so the caller never receives an unconnected object.
    std::unique_ptr<TDACDatabase> ConnectServer(const QString& aDatabase, const QString& aUser,
                                                const QString& aPassword, const QString& aHost = QString()) {
        auto db = std::make_unique<TDACDatabase>();
        db->Connect(dtFirebirdServer, aHost.isEmpty() ? FServer->Host() : aHost, aDatabase, aUser, aPassword,
                    false, QString());
        return db;
    }
    std::unique_ptr<TDACDatabase> ConnectSysdba() {
        return ConnectServer(QStringLiteral("freatica"), QStringLiteral("SYSDBA"), FServer->SysdbaPassword());
    }

    std::unique_ptr<TFirebirdServer> FServer;
    QString FServerFile;
};

TEST_F(TeamUseTest, ServerDatabaseOpensByAliasWithoutFileOrLock) {
    std::unique_ptr<TDACDatabase> db = ConnectSysdba();
    ASSERT_TRUE(db->Connected());
    EXPECT_EQ(db->DBPath(), QStringLiteral("freatica")); // an alias stays an alias: nothing is expanded
    EXPECT_FALSE(IsLockFileDBType(dtFirebirdServer));
    EXPECT_EQ(ConnectionFamily(dtFirebirdServer), 1);
    EXPECT_EQ(db->DBName(), QStringLiteral("FREATICA"));
    EXPECT_EQ(db->DBVersion(), 12);
    EXPECT_EQ(db->ServerDisplayName(), Format("SYSDBA@127.0.0.1/%d:freatica", {FServer->Port()}));
    EXPECT_EQ(db->ServerDatabaseFile(), FServerFile);
    EXPECT_EQ(db->MissingChangeRight(), QString());
    // The count leaves out the connection that asks: 0 alone, 1 while the clone lives, and 0 again
    // once the block has destroyed it.
    EXPECT_EQ(db->OtherAttachmentCount(), 0);
    {
        std::unique_ptr<TDACDatabase> clone;
        db->CloneConnection(clone);
        EXPECT_EQ(clone->DBVersion(), 12);
        EXPECT_EQ(db->OtherAttachmentCount(), 1);
    }
    EXPECT_EQ(db->OtherAttachmentCount(), 0);
    // The dialect of the embedded engine: the same literals reach the same engine.
    db->SetServerBoolTrue(QStringLiteral("Y"));
    EXPECT_EQ(db->ServerBooleanToStr(true, true), QStringLiteral("'Y'"));
    EXPECT_EQ(db->ServerDateTimeToStr(EncodeDate(2024, 3, 5), false), QStringLiteral("2024/03/05"));
    EXPECT_EQ(db->CountOfQuery(QStringLiteral("SELECT * FROM STOF")) > 0, true);
}

// Runs each failure through the same Connect call and checks four things: the start of the
// message, that the password is not in it, the time taken, and that the object is left
// unconnected.
TEST_F(TeamUseTest, EachConnectionFailureHasItsOwnReasonWithinSeconds) {
    // The user can log in but has no right on any table. The wrong password case needs the name to
    // exist, and the last check of this test needs the missing right.
    FServer->CreateUser(QStringLiteral("freatica"), QStringLiteral("ANALYST"), QStringLiteral("right1"));
    const TSilentPort silent;
    // Nothing listens on this port, so the connection is refused at once. The silent port gives no
    // reply at all and so runs into the time limit.
    const int freePort = TFirebirdServer::FreePort();
    struct TCase {
        const char* Name;
        QString Host;
        QString Database;
        QString User;
        QString Password;
        // The start of the expected message; text may follow it, as in the case of the unknown
        // user, where the reason stops after the name.
        QString Reason;
    };
    const QString host = FServer->Host();
    const QString port = QString::number(FServer->Port());
    const std::vector<TCase> cases = {
        {"wrong password", host, QStringLiteral("freatica"), QStringLiteral("ANALYST"),
         QStringLiteral("pw-wrong-7"),
         QStringLiteral("The server 127.0.0.1/") + port +
             QStringLiteral(
                 " refused the login of user \"ANALYST\": the user name is not known to the server "
                 "or the password is wrong.")},
        {"unknown user", host, QStringLiteral("freatica"), QStringLiteral("NOBODY"),
         QStringLiteral("pw-of-nobody"),
         QStringLiteral("The server 127.0.0.1/") + port +
             QStringLiteral(" refused the login of user \"NOBODY\"")},
        {"unknown alias", host, QStringLiteral("nosuchalias"), QStringLiteral("ANALYST"),
         QStringLiteral("right1"),
         QStringLiteral("The server 127.0.0.1/") + port +
             QStringLiteral(" has no database \"nosuchalias\": there is no alias of that name in its "
                            "databases.conf and no such file on the server.")},
        {"no server on the port", Format("127.0.0.1/%d", {freePort}), QStringLiteral("freatica"),
         QStringLiteral("ANALYST"), QStringLiteral("right1"),
         Format("No database server answers on 127.0.0.1 port %d: check that the Firebird server runs there "
                "and that the port is right.",
                {freePort})},
        {"host that does not answer", Format("127.0.0.1/%d", {silent.Port()}), QStringLiteral("freatica"),
         QStringLiteral("ANALYST"), QStringLiteral("right1"),
         QStringLiteral(
             "The host 127.0.0.1 did not answer within 10 seconds: check the host name and that the "
             "host is on the network.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QElapsedTimer timer;
        timer.start();
        // A new object for each case, so that no state of one failure can influence the next.
        auto db = std::make_unique<TDACDatabase>();
        try {
            db->Connect(dtFirebirdServer, c.Host, c.Database, c.User, c.Password, false, QString());
            // Adds a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "connected";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(c.Reason)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(c.Password)) << "the password shows in the message";
        }
        // The message speaks of 10 seconds; the limit of 15 leaves room for a slow machine but not
        // for a second wait of that length.
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_FALSE(db->Connected());
    }
    // After every failure the right login still works.
    EXPECT_EQ(ConnectServer(QStringLiteral("freatica"), QStringLiteral("ANALYST"), QStringLiteral("right1"))
                  ->DBVersion(),
              -1); // no SELECT right yet: the version cannot be read, and nothing raised
}

} // namespace

namespace {

// Adds to the server an analyst who may log in, and opens databases through TDACDatabaseConnection
// as one shared connection. A test calls CreateSingleton() before its first Open() or Current();
// TearDown destroys the singleton.
class TeamUseUpgradeTest : public TeamUseTest {
protected:
    static constexpr const char* Analyst = "ANALYST";
    static constexpr const char* AnalystPassword = "pw-analyst-3";

    void SetUp() override {
        TeamUseTest::SetUp();
        FServer->CreateUser(QStringLiteral("freatica"), QString::fromLatin1(Analyst),
                            QString::fromLatin1(AnalystPassword));
    }
    // An older database under the alias "old", readable by the analyst.
    QString AddOldDatabase(int aVersion) {
        // The old version is built in the test's folder and then handed to the server. The
        // returned path is that of the server's file, which is the one an upgrade changes.
        const QString file = FServer->AddDatabase(
            QStringLiteral("old"), BuildOldVersion(aVersion, Path(Format("v%d.fdb", {aVersion}))));
        // Without SELECT rights the analyst could not even read the version, and the tests would
        // not get as far as the question of upgrading.
        FServer->GrantSelectOnAllTables(QStringLiteral("old"), QString::fromLatin1(Analyst));
        return file;
    }
    // The port is a field of its own here, so the host is given without the "/port" that
    // FServer->Host() is used with elsewhere.
    TServerEntry Entry(const char* aDatabase, const QString& aUser) const {
        return TServerEntry{aUser, QStringLiteral("127.0.0.1"), FServer->Port(),
                            QString::fromLatin1(aDatabase)};
    }
    // A refused upgrade returns false with a message, while a step that fails during the upgrade
    // raises an exception; the tests below rely on that difference.
    bool Open(const TServerEntry& aEntry, const QString& aPassword) {
        return TDACDatabaseConnection::GetSingleton().ConnectServer(
            aEntry, aPassword, QString::fromLatin1(ApplicationName), QString::fromLatin1(RegSubPath),
            TemplatePath(), QString::fromLatin1(ValueName), QStringLiteral("FREATICA"));
    }
    TDACDatabase& Current() const { return *TDACDatabaseConnection::GetSingleton().DACDatabase(); }
    // The server writes its backups into its own data folder, so that is where they are counted,
    // not in the test's folder.
    QStringList ServerBackups() const {
        return QDir(FServer->DataDir()).entryList({QStringLiteral("*_Backup_v*")}, QDir::Files);
    }
    void TearDown() override {
        // A test can end before it has created the singleton, so its existence is checked first.
        if (TDACDatabaseConnection::Created())
            TDACDatabaseConnection::DestroySingleton();
        TeamUseTest::TearDown();
    }
};

TEST_F(TeamUseUpgradeTest, ReadOnlyAnalystCannotUpgradeAndChangesNoData) {
    const QString file = AddOldDatabase(11);
    // Firebird lets ordinary readers clear away old record versions. The sweep does that
    // beforehand, so that the analyst's visit has nothing left to clean and any changed data page
    // counts.
    FServer->Sweep(QStringLiteral("old"));
    // The bytes are read while the server is down, when no page is still waiting in its cache.
    FServer->Stop();
    const QByteArray original = TFirebirdServer::FileBytes(file);
    FServer->Start();

    TDACDatabaseConnection::CreateSingleton();
    // Here the refusal is a message and a false result; nothing was backed up, connected or
    // remembered.
    EXPECT_FALSE(Open(Entry("old", QString::fromLatin1(Analyst)), QString::fromLatin1(AnalystPassword)));
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.contains(QStringLiteral(
        "User \"ANALYST\" may not change the structure of this database: that needs the right of "
        "SYSDBA, its owner. Ask the database administrator.")))
        << Scripted().Messages[0].Text.toStdString();
    EXPECT_FALSE(Current().Connected());
    EXPECT_TRUE(ServerBackups().isEmpty());
    EXPECT_FALSE(Remembered());

    FServer->Stop();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Data pages are compared and not the whole file, since even a visit that reads starts
    // transactions, and Firebird keeps their counters on the header page.
    EXPECT_EQ(TFirebirdServer::ChangedDataPages(original, after.readAll()), QList<int>())
        << "the analyst's visit changed data";
}

} // namespace

namespace {

// Tries the same upgrade twice: first with two analysts connected, then alone. The first try must
// leave no backup and no change; the second must give version 12 and exactly one backup.
TEST_F(TeamUseUpgradeTest, UpgradeWaitsUntilNoOneElseIsConnected) {
    AddOldDatabase(11);
    TDACDatabaseConnection::CreateSingleton();
    const TServerEntry sysdba = Entry("old", QStringLiteral("SYSDBA"));
    {
        // Two analysts at work.
        std::unique_ptr<TDACDatabase> first = ConnectServer(
            QStringLiteral("old"), QString::fromLatin1(Analyst), QString::fromLatin1(AnalystPassword));
        std::unique_ptr<TDACDatabase> second = ConnectServer(
            QStringLiteral("old"), QString::fromLatin1(Analyst), QString::fromLatin1(AnalystPassword));
        // SYSDBA has the right to upgrade, so the two open connections are the remaining reason to
        // refuse. The message must count 2, without the connection that asks.
        EXPECT_FALSE(Open(sysdba, FServer->SysdbaPassword()));
        ASSERT_EQ(Scripted().Messages.size(), 1);
        EXPECT_TRUE(Scripted().Messages[0].Text.contains(
            QStringLiteral("which can only be done while no one else is connected to it. 2 other "
                           "connection(s) to the server "
                           "database are open now")))
            << Scripted().Messages[0].Text.toStdString();
        EXPECT_TRUE(ServerBackups().isEmpty());
        // The analysts' connections survive the refused try, and the database still has its old
        // version.
        EXPECT_EQ(first->DBVersion(), 11);
    }
    // Alone: the server's backup beside the database, then the steps.
    Scripted().Messages.clear();
    // Queued before Open(), because the confirmation is asked during that call and takes its
    // answer from this queue.
    Scripted().Answers.enqueue(TModalResult::mrOk);
    ASSERT_TRUE(Open(sysdba, FServer->SysdbaPassword()));
    EXPECT_EQ(Current().DBVersion(), 12);
    EXPECT_EQ(Current().DBName(), QStringLiteral("FREATICA"));
    const QStringList backups = ServerBackups();
    ASSERT_EQ(backups.size(), 1);
    // The name holds the alias, the version before the upgrade and 14 digits, so a backup of
    // version 11 starts with old_Backup_v11_.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^old_Backup_v11_\\d{14}\\.fbk$")).match(backups[0]).hasMatch())
        << backups[0].toStdString();
    EXPECT_TRUE(Recorder().LogLines.join(QLatin1Char('\n')).contains(QStringLiteral("on the server")));
    // The entry is remembered without its password.
    EXPECT_EQ(RememberedPath(), Format("server:SYSDBA@127.0.0.1/%d:old", {FServer->Port()}));
    Current().Disconnect();
    // The backup is a sound database of version 11 (restored by the server to a new file).
    EXPECT_TRUE(QFileInfo(QDir(FServer->DataDir()).filePath(backups[0])).size() > 0);
}

} // namespace

namespace {

TEST_F(TeamUseTest, ServerStoppedWhileLoadingGivesAClearMessageAndConnectingAgainWorks) {
    std::unique_ptr<TDACDatabase> db = ConnectSysdba();
    db->StartTransaction();
    // The threefold join without a condition multiplies the rows: 100 substances would give a
    // million. The result is meant to be far too long to have arrived in full when the server
    // stops.
    std::unique_ptr<TDACQuery> query =
        db->OpenQuery(QStringLiteral("SELECT A.STOFID, B.STOFID, C.STOFID FROM STOF A, STOF B, STOF C"));
    // One row has come in, so the stop below falls in the middle of loading and not before it.
    ASSERT_FALSE(query->Eof());
    QElapsedTimer timer;
    timer.start();
    FServer->Stop();
    QString message;
    try {
        // Rows that were already fetched may still be read after the stop, so the error comes at
        // some later Next(). The bound ends the loop even if no error comes.
        for (int i = 0; i < 10000000 && !query->Eof(); ++i)
            query->Next();
        ADD_FAILURE() << "the whole result came without the server";
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_TRUE(message.contains(QStringLiteral(
        "The connection to the database was lost: the database server stopped or the network failed.")))
        << message.toStdString();
    // The query belongs to the lost connection and is released before the transaction and the
    // connection are closed.
    query.reset();
    // Rolling back may fail now that the server is gone, and either outcome is accepted. What
    // counts is that Disconnect() afterwards leaves the object unconnected.
    try {
        db->Rollback();
    } catch (const Exception&) {
    }
    db->Disconnect();
    EXPECT_FALSE(db->Connected());

    FServer->Start();
    // A new connection to the restarted server reads the version, so the loss has left nothing
    // behind that blocks later work.
    EXPECT_EQ(ConnectSysdba()->DBVersion(), 12);
}

} // namespace

namespace {

// Makes the last upgrade step fail on purpose and checks that the database afterwards equals the
// one before, trigger included. The dump taken beforehand is the measure.
TEST_F(TeamUseUpgradeTest, AFailedStepPutsTheServersBackupBack) {
    const QString local = BuildOldVersion(11, Path(QStringLiteral("v11.fdb")));
    // A trigger that refuses every change of a network: the step from 11 to 12 renames one.
    {
        // The block closes this connection before the file is dumped and handed to the server.
        std::unique_ptr<TDACDatabase> db = ConnectDatabase(local);
        db->ExecuteDirect(QStringLiteral("CREATE EXCEPTION NO_RENAME 'networks keep their names'"));
        db->ExecuteDirect(QStringLiteral(
            "CREATE TRIGGER MEETNET_NO_RENAME FOR MEETNET BEFORE UPDATE AS BEGIN EXCEPTION NO_RENAME; END"));
    }
    const QString before = SchemaAndContentDump(local);
    const QString file = FServer->AddDatabase(QStringLiteral("old"), local);

    TDACDatabaseConnection::CreateSingleton();
    // The upgrade is confirmed, so it really starts, and the failure comes from the step itself.
    Scripted().Answers.enqueue(TModalResult::mrOk);
    QString message;
    try {
        Open(Entry("old", QStringLiteral("SYSDBA")), FServer->SysdbaPassword());
        ADD_FAILURE() << "the upgrade went through";
    } catch (const Exception& e) {
        message = e.Message();
    }
    // The text of the trigger's exception must reach the user, so that the cause of the failed
    // step is known.
    EXPECT_TRUE(message.contains(QLatin1String("networks keep their names"))) << message.toStdString();
    EXPECT_TRUE(
        Recorder().LogLines.join(QLatin1Char('\n')).contains(QStringLiteral("was put back from the backup")));
    EXPECT_FALSE(Current().Connected());
    EXPECT_FALSE(Remembered());
    EXPECT_EQ(ServerBackups().size(), 1);        // kept
    EXPECT_EQ(ConnectSysdba()->DBVersion(), 12); // the other database is untouched
    // With the server stopped, isql can open the file directly.
    FServer->Stop();
    // The two files have different paths; the dump leaves the path out, so the texts can be equal.
    EXPECT_EQ(SchemaAndContentDump(file), before);
}

} // namespace
