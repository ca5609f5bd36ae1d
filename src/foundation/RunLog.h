#pragma once

#include <QString>

// The log of one run of the program: every message the program reports through Qt's message functions
// (its log lines and the texts of its message boxes) goes to standard error as before and is also
// appended to a file of its own in a log folder, so a problem can be quoted after the run ended. The
// folder keeps the files of the last runs; older ones are removed when a run starts.
class TRunLog {
public:
    static constexpr int KeptRuns = 10;
    static constexpr const char* FilePrefix = "Freatica_run_";

    // Starts the log of this run in aFolder (created when missing) and removes the files of older runs
    // beyond aKept, this run's included. Returns the file's path, or empty when the folder cannot be
    // written: the run then logs to standard error only.
    static QString Start(const QString& aFolder, int aKept = KeptRuns);
    // Stops writing to the file; messages go to standard error only.
    static void Stop();
    // The file of this run; empty when none was started.
    static QString FilePath();
};
