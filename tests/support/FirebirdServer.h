#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real Firebird server (Debian's firebird3.0-server) for the tests of team use: its own root folder
// with firebird.conf, databases.conf, a fresh security database with SYSDBA and a lock folder, all in a
// temporary folder; it listens on 127.0.0.1 on a free port and is stopped (and the folder removed) when
// the object ends. Databases are registered by alias before Start or with AddAlias afterwards.
//
// The server runs as SuperClassic, the mode this program's team use is advised to take: every
// attachment has its own page cache of aCachePages pages, so analysts reading at once do not queue on
// one shared cache as they do under SuperServer.
class TFirebirdServer {
public:
    explicit TFirebirdServer(int aCachePages = 1024);
    ~TFirebirdServer();
    TFirebirdServer(const TFirebirdServer&) = delete;
    TFirebirdServer& operator=(const TFirebirdServer&) = delete;

    // Starts the server and waits until it accepts connections; raises with the server's output when it
    // does not within 20 seconds.
    void Start();
    // Stops the server and waits for it; nothing happens when it is not running.
    void Stop();
    bool Running() const;

    int Port() const { return FPort; }
    // "127.0.0.1/<port>", as the program's server entries name a host.
    QString Host() const;
    const QString& SysdbaPassword() const { return FSysdbaPassword; }
    // The folder where the server keeps the tests' databases.
    QString DataDir() const;

    // Copies aSourceFile into the data folder as <aAlias>.fdb and registers the alias; the server's path.
    QString AddDatabase(const QString& aAlias, const QString& aSourceFile);
    // Registers aAlias for aServerPath; a running server is restarted, since it reads aliases at its start.
    void AddAlias(const QString& aAlias, const QString& aServerPath);

    // Runs aScript through isql-fb over the server as aUser (SYSDBA by default); its standard output.
    // Raises on a failure. The credentials go through isql's environment, not its command line.
    QString Isql(const QString& aDatabase, const QString& aScript, const QString& aUser = QString(),
                 const QString& aPassword = QString()) const;
    // Sweeps aDatabase (gfix): old record versions are cleaned away, so that later readers find nothing
    // left for the engine's garbage collection to write.
    void Sweep(const QString& aDatabase) const;
    // A server user with a password (created as SYSDBA through aDatabase).
    void CreateUser(const QString& aDatabase, const QString& aUser, const QString& aPassword) const;
    // aUser may read every table of aDatabase and change none.
    void GrantSelectOnAllTables(const QString& aDatabase, const QString& aUser) const;

    // The pages of two images of one database file that differ, leaving out the header page and the
    // transaction inventory pages: the engine numbers every attachment and every transaction there, a
    // read-only one too, so those bytes change with any visit. Every other page holds the data and the
    // schema. {-1} when the sizes differ.
    static QList<int> ChangedDataPages(const QByteArray& aBefore, const QByteArray& aAfter);
    // The bytes of a file (for such comparisons, with the server stopped).
    static QByteArray FileBytes(const QString& aPath);

    // A port on 127.0.0.1 where nothing listens right now.
    static int FreePort();

private:
    void WriteDatabasesConf() const;
    QString RootPath(const QString& aName) const;

    QTemporaryDir FRoot;
    int FPort = 0;
    QString FSysdbaPassword;
    QStringList FAliases;
    std::unique_ptr<QProcess> FProcess;
};
