/*
 * Runs a private Firebird server on the loopback interface for tests that need real network
 * clients. The constructor prepares a temporary root with configuration, a free port and a
 * security database, but nothing listens until Start, which returns once the port accepts a
 * connection. Databases are copied into the data folder and reached by alias; adding an alias
 * restarts a running server. Isql, the methods built on it and Sweep connect over TCP, so they
 * need a started server. ChangedDataPages compares two images of a database file, such as
 * FileBytes reads.
 */
#include "FirebirdServer.h"

#include "Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The Debian package's root: plugins, messages and character sets are taken from there.
const char* const kDebianRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const kServerProgram = "/usr/sbin/firebird";

// Start's readiness probe: a completed TCP connection means that something listens on the port. It
// is closed at once and no Firebird data is exchanged. Failure to get a socket counts as not
// ready, so the caller simply tries again.
bool Accepts(int aPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(aPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// Replaces the whole content, which lets the alias file be rewritten from scratch after each
// addition.
void WriteFile(const QString& aPath, const QString& aText) {
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aText.toUtf8()) < 0)
        throw Exception(QStringLiteral("Cannot write ") + aPath);
}

// Feeds aInput to the tool and returns its standard output. Any text on standard error other than
// white space counts as a failure, even with exit code 0, so a tool that merely warns also raises.
QString RunProcess(const QString& aProgram, const QStringList& aArguments, const QProcessEnvironment& aEnv,
                   const QString& aInput) {
    QProcess process;
    process.setProcessEnvironment(aEnv);
    process.start(aProgram, aArguments);
    if (!process.waitForStarted())
        throw Exception(aProgram + QStringLiteral(" could not be started"));
    process.write(aInput.toUtf8());
    // Closing the channel gives the tool its end of input; without it, one that reads a script to
    // the end would keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0 || !errors.trimmed().isEmpty())
        throw Exception(aProgram + QStringLiteral(" failed: ") + errors);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The password is the first 12 of 32 hexadecimal digits, so it can stand between quotes in the SQL
// below without escaping.
TFirebirdServer::TFirebirdServer(int aCachePages)
    : FSysdbaPassword(QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    if (!FRoot.isValid())
        throw Exception(QStringLiteral("No temporary folder for the server"));
    QDir root(FRoot.path());
    root.mkdir(QStringLiteral("data"));
    root.mkdir(QStringLiteral("lock"));
    // Links let the private root use the installed plugins, messages and character sets, while the
    // configuration files written below remain its own.
    for (const char* name : {"firebird.msg", "plugins", "plugins.conf", "intl", "lib", "UDF", "fbtrace.conf"})
        QFile::link(QDir(QString::fromLatin1(kDebianRoot)).filePath(QString::fromLatin1(name)),
                    RootPath(QString::fromLatin1(name)));
    // Chosen before the configuration is written, because the port goes into it. It stays the same
    // for the object's life, so Host() remains valid across restarts.
    FPort = FreePort();
    // Both uses of %1 in the names receive the port as well: port 40001 gives freatica_test_40001,
    // which keeps servers running side by side apart.
    WriteFile(RootPath(QStringLiteral("firebird.conf")), QStringLiteral("RemoteServicePort = %1\n"
                                                                        "RemoteBindAddress = 127.0.0.1\n"
                                                                        "ServerMode = SuperClassic\n"
                                                                        "SecurityDatabase = %2\n"
                                                                        "IpcName = freatica_test_%1\n"
                                                                        "RemotePipeName = freatica_test_%1\n"
                                                                        "DefaultDbCachePages = %3\n")
                                                             .arg(FPort)
                                                             .arg(RootPath(QStringLiteral("security3.fdb")))
                                                             .arg(aCachePages));
    WriteDatabasesConf();
    // The security database, initialised by the engine itself over an embedded attachment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the tool read the configuration just written, so its SecurityDatabase entry
    // points to the file created here. This is why firebird.conf has to exist before this step.
    env.insert(QStringLiteral("FIREBIRD"), FRoot.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), RootPath(QStringLiteral("lock")));
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // An embedded attachment takes the user name without a password; a value inherited from the
    // caller's environment is dropped.
    env.remove(QStringLiteral("ISC_PASSWORD"));
    // Runs before any Start, so the SYSDBA account with the generated password exists when the
    // first client logs in.
    RunProcess(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, env,
               QStringLiteral("CREATE DATABASE '%1';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                              "COMMIT;\nEXIT;\n")
                   .arg(RootPath(QStringLiteral("security3.fdb")), FSysdbaPassword));
}

// The body runs before the members are destroyed, so the server has been stopped by the time its
// root folder goes.
TFirebirdServer::~TFirebirdServer() {
    Stop();
}

QString TFirebirdServer::RootPath(const QString& aName) const {
    return QDir(FRoot.path()).filePath(aName);
}

QString TFirebirdServer::DataDir() const {
    return RootPath(QStringLiteral("data"));
}

// Firebird's host/port form; clients append a colon and the alias or path of the database.
QString TFirebirdServer::Host() const {
    return QStringLiteral("127.0.0.1/%1").arg(FPort);
}

// Binding to port 0 lets the system pick an unused port, and getsockname reads back which one. The
// socket is closed again so that the server itself can bind the port.
int TFirebirdServer::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw Exception(QStringLiteral("No free port on 127.0.0.1"));
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// FAliases is the full state and the file a copy of it, with one "alias = path" line per entry.
// With no aliases, an empty file is written.
void TFirebirdServer::WriteDatabasesConf() const {
    QString text;
    for (const QString& line : FAliases)
        text += line + QLatin1Char('\n');
    WriteFile(RootPath(QStringLiteral("databases.conf")), text);
}

void TFirebirdServer::AddAlias(const QString& aAlias, const QString& aServerPath) {
    FAliases.append(aAlias + QStringLiteral(" = ") + aServerPath);
    WriteDatabasesConf();
    // The server reads its alias file once, when it starts.
    if (Running()) {
        // The restart cuts existing connections, so tests should add their aliases before they
        // connect.
        Stop();
        Start();
    }
}

QString TFirebirdServer::AddDatabase(const QString& aAlias, const QString& aSourceFile) {
    const QString target = QDir(DataDir()).filePath(aAlias + QStringLiteral(".fdb"));
    // QFile::copy does not overwrite, so a file left under this alias has to go first.
    QFile::remove(target);
    if (!QFile::copy(aSourceFile, target))
        throw Exception(QStringLiteral("Cannot copy ") + aSourceFile + QStringLiteral(" to ") + target);
    // The copy takes over the source's permissions, and a read-only source would leave a database
    // the server cannot write to.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AddAlias(aAlias, target);
    return target;
}

// Does nothing when the server already runs. A process that has ended by itself is replaced by a
// new one.
void TFirebirdServer::Start() {
    if (Running())
        return;
    FProcess = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), FRoot.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), RootPath(QStringLiteral("lock")));
    FProcess->setProcessEnvironment(env);
    // Merging both channels lets the error below quote whatever the server printed on either.
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->start(QString::fromLatin1(kServerProgram), {});
    if (!FProcess->waitForStarted())
        throw Exception(QStringLiteral("The Firebird server could not be started: ") +
                        FProcess->errorString());
    QElapsedTimer timer;
    timer.start();
    // A started process is not yet a listening one, so the port is tried about every 20 ms for up
    // to 20 seconds. The wait ends early if the process exits, for instance over a bad
    // configuration.
    while (!Accepts(FPort)) {
        if (FProcess->state() != QProcess::Running || timer.elapsed() > 20000) {
            // Read before Stop, which discards the process object and its output with it.
            const QString output = QString::fromUtf8(FProcess->readAll());
            Stop();
            throw Exception(QStringLiteral("The Firebird server did not start: ") + output);
        }
        QThread::msleep(20);
    }
}

bool TFirebirdServer::Running() const {
    return FProcess && FProcess->state() == QProcess::Running;
}

// May be called at any time, also twice. The server is first asked to end and gets 10 seconds to
// close its databases; only then is it killed. Resetting FProcess makes Running() false and lets
// Start begin afresh.
void TFirebirdServer::Stop() {
    if (!FProcess)
        return;
    if (FProcess->state() == QProcess::Running) {
        FProcess->terminate();
        if (!FProcess->waitForFinished(10000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    FProcess.reset();
}

// An empty aUser means SYSDBA with the generated password, and aPassword is then ignored. Errors
// surface as exceptions from RunProcess.
QString TFirebirdServer::Isql(const QString& aDatabase, const QString& aScript, const QString& aUser,
                              const QString& aPassword) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited FIREBIRD would point the client at another root, so it falls back to the
    // installed one.
    env.remove(QStringLiteral("FIREBIRD"));
    env.insert(QStringLiteral("ISC_USER"), aUser.isEmpty() ? QStringLiteral("SYSDBA") : aUser);
    env.insert(QStringLiteral("ISC_PASSWORD"), aUser.isEmpty() ? FSysdbaPassword : aPassword);
    return RunProcess(QStringLiteral("isql-fb"),
                      {QStringLiteral("-q"), Host() + QLatin1Char(':') + aDatabase}, env, aScript);
}

// A sweep removes record versions that no transaction needs any more. It changes the file, so its
// place relative to a byte comparison matters.
void TFirebirdServer::Sweep(const QString& aDatabase) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), FSysdbaPassword);
    RunProcess(QStringLiteral("gfix"), {QStringLiteral("-sweep"), Host() + QLatin1Char(':') + aDatabase}, env,
               QString());
}

// The name is unquoted, so Firebird stores it in upper case. The password stands between single
// quotes and must not contain one.
void TFirebirdServer::CreateUser(const QString& aDatabase, const QString& aUser,
                                 const QString& aPassword) const {
    Isql(aDatabase, QStringLiteral("CREATE USER %1 PASSWORD '%2';\nCOMMIT;\n").arg(aUser, aPassword));
}

// Reads the table names first, leaving out system tables and views, then grants on them in one
// script with a single commit. Tables created later are not covered.
void TFirebirdServer::GrantSelectOnAllTables(const QString& aDatabase, const QString& aUser) const {
    const QString tables = Isql(aDatabase, QStringLiteral("SET LIST ON;\nSELECT TRIM(RDB$RELATION_NAME) AS T "
                                                          "FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 "
                                                          "AND RDB$VIEW_BLR IS NULL;\n"));
    QString script;
    for (const QString& line : tables.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // List mode prints the column name, padding and the value: "T      PUT" passes the test,
        // and cutting two characters and trimming leaves "PUT". Blank lines are skipped.
        if (trimmed.startsWith(QLatin1String("T ")))
            script += QStringLiteral("GRANT SELECT ON %1 TO %2;\n").arg(trimmed.mid(2).trimmed(), aUser);
    }
    Isql(aDatabase, script + QStringLiteral("COMMIT;\n"));
}

// Returns the numbers of the pages that differ, so an empty list means no change outside the
// header and transaction pages. aBefore must begin with a valid database header, because the page
// size is taken from it.
QList<int> TFirebirdServer::ChangedDataPages(const QByteArray& aBefore, const QByteArray& aAfter) {
    constexpr char kHeaderPage = 1;
    constexpr char kTransactionPage = 3;
    // The size is stored low byte first: bytes 0 and 32 give 32 * 256 = 8192. The casts keep a
    // byte above 127 from turning negative.
    const int pageSize =
        static_cast<unsigned char>(aBefore[16]) | (static_cast<unsigned char>(aBefore[17]) << 8);
    QList<int> changed;
    // Files of different length are not compared page by page; -1 cannot be a page number and
    // marks this case.
    if (aBefore.size() != aAfter.size())
        return {-1};
    for (int page = 0; page * pageSize < aBefore.size(); ++page) {
        const qsizetype offset = static_cast<qsizetype>(page) * pageSize;
        const char type = aBefore[offset];
        // The first byte of a page is its type. A page that changed type is reported even if it
        // was or became a header or transaction page.
        if (type != aAfter[offset]) {
            changed.append(page);
            continue;
        }
        // Merely connecting and reading can update these pages, since transactions are numbered
        // and recorded there, so differences in them say nothing about the data.
        if (type == kHeaderPage || type == kTransactionPage)
            continue;
        if (aBefore.mid(offset, pageSize) != aAfter.mid(offset, pageSize))
            changed.append(page);
    }
    return changed;
}

// Loads the whole file into memory. An image taken before an action and one taken after it are the
// two inputs for ChangedDataPages.
QByteArray TFirebirdServer::FileBytes(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read ") + aPath);
    return file.readAll();
}
