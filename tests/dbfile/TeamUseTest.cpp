#include "DbFileTestSupport.h"
#include "FirebirdServer.h"
#include "Format.h"
#include "TDACDatabaseConnection.h"
#include "TServerEntry.h"
#include "TfrmDBUpdate.h"

#include <QElapsedTimer>
#include <QFile>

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
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(FListener, 0);
        ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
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

class TeamUseTest : public DbFileTest {
protected:
    void SetUp() override {
        DbFileTest::SetUp();
        FServer = std::make_unique<TFirebirdServer>();
        FServerFile = FServer->AddDatabase(QStringLiteral("freatica"), TemplateDatabase());
        FServer->Start();
    }
    void TearDown() override {
        FServer.reset();
        DbFileTest::TearDown();
    }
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

TEST_F(TeamUseTest, EachConnectionFailureHasItsOwnReasonWithinSeconds) {
    FServer->CreateUser(QStringLiteral("freatica"), QStringLiteral("ANALYST"), QStringLiteral("right1"));
    const TSilentPort silent;
    const int freePort = TFirebirdServer::FreePort();
    struct TCase {
        const char* Name;
        QString Host;
        QString Database;
        QString User;
        QString Password;
        QString Reason;
    };
    const QString host = FServer->Host();
    const QString port = QString::number(FServer->Port());
    const std::vector<TCase> cases = {
        {"wrong password", host, QStringLiteral("freatica"), QStringLiteral("ANALYST"), QStringLiteral("pw-wrong-7"),
         QStringLiteral("The server 127.0.0.1/") + port +
             QStringLiteral(" refused the login of user \"ANALYST\": the user name is not known to the server "
                            "or the password is wrong.")},
        {"unknown user", host, QStringLiteral("freatica"), QStringLiteral("NOBODY"), QStringLiteral("pw-of-nobody"),
         QStringLiteral("The server 127.0.0.1/") + port +
             QStringLiteral(" refused the login of user \"NOBODY\"")},
        {"unknown alias", host, QStringLiteral("nosuchalias"), QStringLiteral("ANALYST"), QStringLiteral("right1"),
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
         QStringLiteral("The host 127.0.0.1 did not answer within 10 seconds: check the host name and that the "
                        "host is on the network.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QElapsedTimer timer;
        timer.start();
        auto db = std::make_unique<TDACDatabase>();
        try {
            db->Connect(dtFirebirdServer, c.Host, c.Database, c.User, c.Password, false, QString());
            ADD_FAILURE() << "connected";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(c.Reason)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(c.Password)) << "the password shows in the message";
        }
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_FALSE(db->Connected());
    }
    // After every failure the right login still works.
    EXPECT_EQ(ConnectServer(QStringLiteral("freatica"), QStringLiteral("ANALYST"), QStringLiteral("right1"))
                  ->DBVersion(),
              -1); // no SELECT right yet: the version cannot be read, and nothing raised
}

} // namespace
