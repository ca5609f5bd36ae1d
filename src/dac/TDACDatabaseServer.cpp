/*
 * Reaches, checks and maintains a database that lives on a Firebird server. FDBHost holds "host"
 * or "host/port" in one string; two helpers split it for the port probe and the message texts,
 * while the service calls get it whole. The probe and the failure translator turn a technical
 * failure into a sentence a user can act on, followed by the system text. The remaining methods
 * mainly query the open attachment or hand backup and restore to the server, so the file paths
 * there are paths on the server.
 */
#include "FbService.h"
#include "Format.h"
#include "TDACDatabase.h"

#include <QFileInfo>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* CN = TDACDatabase::ClassName;

QString HostName(const QString& aHost) {
    return aHost.section(QLatin1Char('/'), 0, 0);
}

int PortOf(const QString& aHost) {
    // "db1/3051" gives 3051 and "db1" alone gives the default port. Text that is not a number
    // gives 0.
    const QString port = aHost.section(QLatin1Char('/'), 1, 1);
    return port.isEmpty() ? TDACDatabase::DefaultServerPort : port.toInt();
}

enum class TProbe { Answers, Refused, Silent, UnknownHost };

// Whether a TCP connection to the server's port completes within aTimeoutMs. The engine's own connect
// timeout only covers the server's reply: a host that drops the connection request would keep the
// client in the system's connection retries for minutes. The one operating-system-specific piece here.
TProbe ProbePort(const QString& aHost, int aPort, int aTimeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(aHost.toUtf8().constData(), QByteArray::number(aPort).constData(), &hints, &found) !=
            0 ||
        !found)
        return TProbe::UnknownHost;
    // A failed socket, connect or poll leaves result as it is. Silent, once set, survives a
    // refusal by a later address, and only Answers ends the loop early.
    TProbe result = TProbe::Refused;
    for (addrinfo* a = found; a && result != TProbe::Answers; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and the waiting is left to poll, which has
        // a time limit.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            result = TProbe::Answers;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // The limit applies to one address: a host with two silent addresses takes up to twice
            // aTimeoutMs.
            const int ready = ::poll(&p, 1, aTimeoutMs);
            int error = 0;
            socklen_t length = sizeof(error);
            // The socket becomes writable when the attempt has ended, whether it worked or not.
            // SO_ERROR tells the two apart: 0 means connected.
            if (ready == 0)
                result = TProbe::Silent;
            else if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                result = TProbe::Answers;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return result;
}

} // namespace

// Returns quietly when the port accepts a connection and throws otherwise. Login and database name
// are not tested here.
void TDACDatabase::ProbeServer() const {
    const QString host = HostName(FDBHost);
    const int port = PortOf(FDBHost);
    QString reason;
    switch (ProbePort(host, port, ServerConnectTimeoutSeconds * 1000)) {
    case TProbe::Answers:
        return;
    case TProbe::UnknownHost:
        reason = Format("The host name \"%s\" is not known on this network.", {host});
        break;
    case TProbe::Silent:
        reason = Format("The host %s did not answer within %d seconds: check the host name and that the host "
                        "is on the network.",
                        {host, ServerConnectTimeoutSeconds});
        break;
    case TProbe::Refused:
        reason = Format("No database server answers on %s port %d: check that the Firebird server runs there "
                        "and that the port is right.",
                        {host, port});
        break;
    }
    throw Exception(
        Format("%s\r\r(SystemText=\"%s\")", {reason, Format("No connection to %s port %d", {host, port})}));
}

// Goes by the engine's error code when aError is an EFbError; otherwise code stays 0 and only the
// message text can decide. The order matters: an unknown host and a timeout share
// isc_network_error with a plain refusal, so they must be tested before the general network case.
QString ServerConnectFailureText(const Exception& aError, const QString& aHost, const QString& aDatabase,
                                 const QString& aUserName) {
    const auto* engine = dynamic_cast<const EFbError*>(&aError);
    const intptr_t code = engine ? engine->ErrorCode() : 0;
    const QString text = aError.Message();
    const QString host = HostName(aHost);
    const int port = PortOf(aHost);
    QString reason;
    if (code == isc_login) {
        // The server answers a wrong password and an unknown user alike, so as not to tell which
        // user names exist.
        reason = Format("The server %s/%d refused the login of user \"%s\": the user name is not known "
                        "to the server or the password is wrong.",
                        {host, port, aUserName});
    } else if (code == isc_io_error || text.contains(QLatin1String("No such file"))) {
        reason = Format("The server %s/%d has no database \"%s\": there is no alias of that name in its "
                        "databases.conf and no such file on the server.",
                        {host, port, aDatabase});
    } else if (code == isc_network_error && text.contains(QLatin1String("locate host"))) {
        reason = Format("The host name \"%s\" is not known on this network.", {host});
    } else if (code == isc_network_error &&
               (text.contains(QLatin1String("imer expired")) || text.contains(QLatin1String("timed out")) ||
                text.contains(QLatin1String("timeout"), Qt::CaseInsensitive))) {
        // Leaving out the first letter in "imer expired" matches both "Timer" and "timer".
        reason = Format("The host %s did not answer within %d seconds: check the host name and that the "
                        "host is on the network.",
                        {host, TDACDatabase::ServerConnectTimeoutSeconds});
    } else if (code == isc_network_error) {
        reason = Format("No database server answers on %s port %d: check that the Firebird server runs "
                        "there and that the port is right.",
                        {host, port});
    } else if (code == isc_no_priv || text.contains(QLatin1String("no permission"))) {
        reason = Format("User \"%s\" has no right to open database \"%s\" on the server %s/%d.",
                        {aUserName, aDatabase, host, port});
    } else {
        reason = Format("Connecting to database \"%s\" on the server %s/%d failed.", {aDatabase, host, port});
    }
    return Format("%s\r\r(SystemText=\"%s\")", {reason, text});
}

QString TDACDatabase::ServerDisplayName() const {
    // The port is written out even when FDBHost leaves it off: user ANNA, host "db1/3051" and path
    // "sales" give "ANNA@db1/3051:sales".
    return Format("%s@%s/%d:%s", {FUserName, HostName(FDBHost), PortOf(FDBHost), FDBPath});
}

int32_t TDACDatabase::OtherAttachmentCount() {
    CheckConnectStatus(true);
    // Leaves out this connection and the engine's own system attachments. Firebird shows a user
    // without administrator rights only that user's attachments, so the number depends on who is
    // logged in.
    return SingleValueFetch(QStringLiteral("COUNT(*)"), QStringLiteral("MON$ATTACHMENTS"),
                            QStringLiteral("MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$SYSTEM_FLAG=0"))
        .toInt();
}

// An empty result means the user may change the structure; otherwise it is the sentence to show.
// Nothing is tried on the database: the answer comes from comparing the user, owner and role
// names.
QString TDACDatabase::MissingChangeRight() {
    CheckConnectStatus(true);
    const QString user =
        SingleValueFetch(QStringLiteral("TRIM(CURRENT_USER)"), QStringLiteral("RDB$DATABASE"), QString())
            .toString();
    const QString owner =
        SingleValueFetch(QStringLiteral("TRIM(MON$OWNER)"), QStringLiteral("MON$DATABASE"), QString())
            .toString();
    const QString role =
        SingleValueFetch(QStringLiteral("TRIM(CURRENT_ROLE)"), QStringLiteral("RDB$DATABASE"), QString())
            .toString();
    if (user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0 ||
        user.compare(owner, Qt::CaseInsensitive) == 0 ||
        role.compare(QLatin1String("RDB$ADMIN"), Qt::CaseInsensitive) == 0)
        return QString();
    const QString needed = owner.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("the right of SYSDBA, its owner")
                               : Format("the right of its owner (%s) or of SYSDBA", {owner});
    return Format(
        "User \"%s\" may not change the structure of this database: that needs %s. Ask the database "
        "administrator.",
        {user, needed});
}

QString TDACDatabase::ServerDatabaseFile() {
    CheckConnectStatus(true);
    // FDBPath may be an alias, so the server is asked for the real file name.
    return SingleValueFetch(QStringLiteral("TRIM(MON$DATABASE_NAME)"), QStringLiteral("MON$DATABASE"),
                            QString())
        .toString();
}

// The backup is a .fbk beside the database file on the server, named as the copy of a file database
// is, made by the server's own backup service while the attachment stays open.
QString TDACDatabase::CreateServerBackupFile(int32_t aVersionNo, const QDateTime& aNow) {
    const QString file = ServerDatabaseFile();
    const QFileInfo info(file);
    // Cuts the suffix together with its dot. At version 12, "/data/sales.fdb" becomes
    // "/data/sales_Backup_v12_", then 14 digits of date and time, then ".fbk". Month 3 is written
    // 03, so the names of one version sort by time.
    const QString base =
        info.suffix().isEmpty() ? file : file.left(file.size() - static_cast<int>(info.suffix().size()) - 1);
    const QString backup =
        base + Format("_Backup_v%d_%.4d%.2d%.2d%.2d%.2d%.2d.fbk",
                      {aVersionNo, aNow.date().year(), aNow.date().month(), aNow.date().day(),
                       aNow.time().hour(), aNow.time().minute(), aNow.time().second()});
    TFbService(TFbClient::Load(FClientDir), FDBHost, FUserName, FPassword, ServerConnectTimeoutSeconds)
        .Backup(file, backup);
    return backup;
}

void TDACDatabase::RestoreServerBackup(const QString& aBackupFile) {
    Assert(FDBType == dtFirebirdServer,
           Format("%s.%s: Only for a database on a server", {CN, "RestoreServerBackup"}));
    CheckConnectStatus(true);
    // This is a query, so it must run before the attachment closes.
    const QString file = ServerDatabaseFile();
    CloseAttachment();
    // Holds back a failed restore until the attachment is open again; thrown at once, it would
    // leave the object disconnected.
    std::exception_ptr restoreError;
    try {
        TFbService(TFbClient::Load(FClientDir), FDBHost, FUserName, FPassword, ServerConnectTimeoutSeconds)
            .RestoreReplacing(aBackupFile, file);
    } catch (...) {
        restoreError = std::current_exception();
    }
    ReopenAttachment();
    if (restoreError)
        std::rethrow_exception(restoreError);
}
