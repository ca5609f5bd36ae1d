#pragma once

#include <QString>

#include <functional>

// SIGTERM, SIGINT and SIGHUP (a `kill`, Ctrl+C in a terminal, the end of a desktop session) end the
// program the way its user would: the window program closes its main window on the event loop, a
// command-line tool removes the file it was still building and exits. The database engine installs
// handlers of its own when it is first loaded; Restore takes ours back.
class TTerminationSignals {
public:
    // The window program: the first signal calls aOnSignal on the event loop; signals that arrive
    // while it runs (the close may wait for running work) start nothing new.
    static void InstallForEventLoop(std::function<void()> aOnSignal);
    // Command-line tools, which work without an event loop: a signal removes the file named by
    // SetFileToRemove and ends the process at once with 128 + the signal number.
    static void InstallRemovingFile();
    // Command-line work that must end on its own terms (remove what it was writing, print what it did):
    // a signal is only noted, for the work to ask ReceivedSignal and stop.
    static void InstallNoting();
    // The file a signal removes (empty: none).
    static void SetFileToRemove(const QString& aPath);
    // Re-applies the handlers after a library replaced them; nothing when none were installed.
    static void Restore();
    // Whether a signal has arrived since the handlers were installed.
    static bool Received();
    // The number of the first signal that arrived, 0 while none did.
    static int ReceivedSignal();
};
