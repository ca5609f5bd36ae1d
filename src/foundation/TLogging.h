#pragma once

#include "Singleton.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

enum TLogFileMode {
    lfmSimpleLogFile,
    lfmForcedPathLogFile,
    lfmDailyLogFiles,
    lfmTagForDateLogFiles,
    lfmTimeStampSingleSession
};

// Appends lines of text to log files named by one of five modes. Every write opens, appends and closes
// the file, retrying while it is busy. In the date and run modes a negative tag selects the error file;
// in lfmTagForDateLogFiles the tag is also the day number of the file's date.
// The operations are class-level and raise the singleton's "Object not created" text without instance.
class TLogging : public Singleton<TLogging> {
    friend class Singleton<TLogging>;

public:
    static constexpr const char* ClassName = "TLogging";
    // A busy file is retried this often, with this pause between attempts.
    static constexpr int WriteAttempts = 10;
    static constexpr int RetryPauseMs = 2000;

    // aText as one line; nothing at all for a blank text.
    static void LogText(const QString& aText, int32_t aTag);
    static void LogEmptyLine(int32_t aTag);
    // LogText of "<date> <time> : <text>".
    static void LogTimeTaggedText(const QString& aText, int32_t aTag);
    // Appends every line of another text file.
    static void AddFileToLog(const QString& aFilePath, int32_t aTag);
    // Replaces aContainer's lines by those of the log file of aTag.
    static void GetLogFileContents(QStringList* aContainer, int32_t aTag);
    static void DeleteLogFile(int32_t aTag);

    static void SetSimpleLogFile();
    static void SetForcedPathLogFile(const QString& aPath);
    static void SetDailyLogFiles();
    static void SetTagForDateLogFiles();
    static void SetTimeStampSingleSession();
    static TLogFileMode LogFileMode();

    // Folder of the log files, ending in a path delimiter; the program folder at first.
    static QString FileDir();
    static void SetFileDir(const QString& aFileDir);
    // Prefix of the file names in the date and run modes.
    static QString FileRoot();
    static void SetFileRoot(const QString& aFileRoot);
    // The file of the last write.
    static QString FilePath();
    // The file a write with aTag goes to now.
    static QString LogFilePath(int32_t aTag);
    static QDateTime CreationTimeStamp();

    // The pause between attempts and the clock, replaceable so that tests neither wait nor depend on
    // the day they run.
    static void SetRetryPause(std::function<void(int aMilliseconds)> aPause);
    static void SetClock(std::function<QDateTime()> aClock);

private:
    TLogging();
    ~TLogging() = default;

    QString FilePathForTag(int32_t aTag) const;
    void EnsureLogFile(int32_t aTag);
    void CreateEmptyLogFile();
    void AppendLines(const QStringList& aLines, const char* aOperation, int aAttempts);

    QString FFilePath;
    QString FFileDir;
    QString FFileRoot;
    TLogFileMode FLogFileMode = lfmSimpleLogFile;
    QDateTime FCreationTimeStamp;
    std::function<void(int)> FPause;
    std::function<QDateTime()> FClock;
};
