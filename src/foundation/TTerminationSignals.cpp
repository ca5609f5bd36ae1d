#include "TTerminationSignals.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

enum class TMode { tmNone, tmEventLoop, tmRemoveFile, tmNote };

#ifdef Q_OS_UNIX
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

TMode gMode = TMode::tmNone;
int gPipe[2] = {-1, -1};
std::atomic<bool> gReceived{false};
std::atomic<int> gSignal{0};
std::function<void()> gOnSignal;
bool gHandling = false;
// The handler may only use what is safe in a signal handler: the path is kept as bytes up front.
char gFileToRemove[4096] = {};

void NoteSignal(int aSignal) {
    int none = 0;
    gSignal.compare_exchange_strong(none, aSignal);
    gReceived = true;
}

void NotingHandler(int aSignal) {
    NoteSignal(aSignal);
}

void EventLoopHandler(int aSignal) {
    NoteSignal(aSignal);
    const unsigned char byte = static_cast<unsigned char>(aSignal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
}

void RemovingHandler(int aSignal) {
    NoteSignal(aSignal);
    if (gFileToRemove[0] != '\0')
        ::unlink(gFileToRemove);
    ::_exit(128 + aSignal);
}

void Apply() {
    struct sigaction action {};
    action.sa_handler = gMode == TMode::tmEventLoop    ? EventLoopHandler
                        : gMode == TMode::tmRemoveFile ? RemovingHandler
                                                       : NotingHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}
#endif

} // namespace

void TTerminationSignals::InstallForEventLoop(std::function<void()> aOnSignal) {
#ifdef Q_OS_UNIX
    gOnSignal = std::move(aOnSignal);
    if (gPipe[0] < 0) {
        if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        // Owned by the application, which lives as long as the event loop that reads the pipe.
        auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            unsigned char bytes[16];
            while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
            }
            if (gHandling || !gOnSignal)
                return;
            gHandling = true;
            gOnSignal();
        });
    }
    gMode = TMode::tmEventLoop;
    Apply();
#else
    Q_UNUSED(aOnSignal);
#endif
}

void TTerminationSignals::InstallRemovingFile() {
#ifdef Q_OS_UNIX
    gMode = TMode::tmRemoveFile;
    Apply();
#endif
}

void TTerminationSignals::InstallNoting() {
#ifdef Q_OS_UNIX
    gMode = TMode::tmNote;
    Apply();
#endif
}

void TTerminationSignals::SetFileToRemove(const QString& aPath) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(aPath);
    // Blocked while the path changes, so a signal never sees half of it.
    sigset_t all, previous;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &previous);
    // A path too long to keep whole is not kept at all: a cut one could name another file.
    const size_t length =
        static_cast<size_t>(path.size()) < sizeof gFileToRemove ? static_cast<size_t>(path.size()) : 0;
    std::memcpy(gFileToRemove, path.constData(), length);
    gFileToRemove[length] = '\0';
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
#else
    Q_UNUSED(aPath);
#endif
}

void TTerminationSignals::Restore() {
#ifdef Q_OS_UNIX
    if (gMode != TMode::tmNone)
        Apply();
#endif
}

bool TTerminationSignals::Received() {
#ifdef Q_OS_UNIX
    return gReceived;
#else
    return false;
#endif
}

int TTerminationSignals::ReceivedSignal() {
#ifdef Q_OS_UNIX
    return gSignal;
#else
    return 0;
#endif
}
