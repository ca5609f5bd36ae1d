/*
 * Lets a second start of the program hand its request to the one already running, over a local
 * socket. A starting program calls AskRunningInstanceToRaise first, and Listen only if that
 * returns false. Both sides must use the same server name; the request is one line, answered with
 * "ok" and passed on as signals.
 */
#include "TSingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
// Followed by the percent-encoded path and a line end.
const QByteArray OpenRequest = QByteArrayLiteral("open ");

} // namespace

TSingleInstance::TSingleInstance(const QString& aServerName, QObject* aParent)
    : QObject(aParent), FServerName(aServerName) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::DefaultServerName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // The home folder keeps two users of one name on different machines sharing /tmp apart.
    const QByteArray key = (user + QLatin1Char('|') + QDir::homePath()).toUtf8();
    // Part of a hash keeps the name short and free of characters unfit for a socket name.
    return QStringLiteral("Orvalis.Freatica_4.") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

// The timeout applies to each of the three waits, so 500 ms can add up to 1.5 seconds.
bool TSingleInstance::AskRunningInstanceToRaise(int aTimeoutMilliseconds, const QString& aOpenPath) {
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(aTimeoutMilliseconds))
        return false;
    socket.write(aOpenPath.isEmpty() ? RaiseRequest
                                     : OpenRequest + aOpenPath.toUtf8().toPercentEncoding() + '\n');
    if (!socket.waitForBytesWritten(aTimeoutMilliseconds))
        return false;
    // The running instance answers once it has taken the request.
    if (!socket.waitForReadyRead(aTimeoutMilliseconds))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::Listen() {
    FServer = new QLocalServer(this);
    // Must precede listen(), which creates the socket with these access rights.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    if (FServer->listen(FServerName))
        return true;
    // A socket file left by a program that ended abnormally blocks the name; nobody answers on it.
    QLocalServer::removeServer(FServerName);
    return FServer->listen(FServerName);
}

void TSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; the partial line stays buffered until the next
            // readyRead.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            const bool open = line.startsWith(OpenRequest) && line.endsWith('\n');
            if (line != RaiseRequest && !open)
                return;
            // Answered before the signals, since their slots may outlast the asker's timeout.
            socket->write(QByteArrayLiteral("ok\n"));
            socket->flush();
            Q_EMIT RaiseRequested();
            // Cuts off "open " and the line end: "open %2Fa.map\n" gives "/a.map".
            if (open)
                Q_EMIT OpenRequested(QString::fromUtf8(
                    QByteArray::fromPercentEncoding(line.mid(OpenRequest.size()).chopped(1))));
        });
    }
}
