/*
 * Appends lines of text to a log file whose path follows from the current mode and the caller's
 * tag. The static methods work on one shared instance. A logging call first runs EnsureLogFile,
 * which stores the path in FFilePath and creates a missing file, and then AppendLines, which
 * writes to that stored path; the order matters. The file is opened anew for each append and not
 * held in between.
 */
#include "TLogging.h"

#include "DateTimeUtils.h"
#include "FileAccessError.h"
#include "PathToRunningProgram.h"
#include "SpecialStrUtils.h"
#include "UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QThread>

#include <cerrno>

namespace {
QString DateText(const QDateTime& aMoment) {
    return QLocale().toString(aMoment.date(), QLocale::ShortFormat);
}

QString TimeText(const QDateTime& aMoment) {
    return aMoment.time().toString(QStringLiteral("hh:mm:ss"));
}

// Zero-padded, so month 3 and day 7 become 0307 and file names sort by date.
QString DayStamp(const QDate& aDate) {
    return Format("%.4d%.2d%.2d", {aDate.year(), aDate.month(), aDate.day()});
}
} // namespace

TLogging::TLogging()
    : FFileDir(UserLogFolder()), FPause([](int aMs) { QThread::msleep(aMs); }),
      FClock([] { return QDateTime::currentDateTime(); }) {
    // Taken once, so the file name of the single-session mode stays the same for the whole run.
    FCreationTimeStamp = FClock();
}

QString TLogging::FilePathForTag(int32_t aTag) const {
    const QString program = QFileInfo(ProgramFileName()).completeBaseName();
    // A negative tag selects a separate error file, except in the simple and forced-path modes,
    // which ignore the tag.
    const QString errorPart = aTag < 0 ? QStringLiteral("_error") : QString();
    switch (FLogFileMode) {
    case lfmSimpleLogFile:
        return Format("%s%s%s.log", {FFileDir, FFileRoot, program});
    case lfmForcedPathLogFile:
        // Returns the stored path itself, so the assignment in EnsureLogFile leaves it unchanged.
        return FFilePath;
    case lfmDailyLogFiles:
        // The clock is read at each call, so logging moves to a new file when the day changes.
        return FFileDir + FFileRoot + DayStamp(FClock().date()) + errorPart + QStringLiteral(".log");
    case lfmTagForDateLogFiles:
        // Tag 0 stands for no date and goes to the program's own log.
        if (aTag == 0)
            return Format("%s%s%s.log", {FFileDir, FFileRoot, program});
        // The sign only marks errors: tags 45000 and -45000 name the same day, the second with
        // _error.
        return FFileDir + FFileRoot +
               DayStamp(QDateFromDateTime(aTag < 0 ? -static_cast<double>(aTag) : aTag)) + errorPart +
               QStringLiteral(".log");
    case lfmTimeStampSingleSession: {
        const QDate day = FCreationTimeStamp.date();
        const QTime time = FCreationTimeStamp.time();
        // Precise to the minute, so runs started within the same minute with the same folder and
        // root share a file.
        const QString stamp =
            Format("%.4d%.2d%.2d_%.2d%.2d", {day.year(), day.month(), day.day(), time.hour(), time.minute()});
        return Format(aTag < 0 ? "%s%s%s_error.log" : "%s%s%s.log", {FFileDir, FFileRoot, stamp});
    }
    }
    throw Exception(QStringLiteral("Unknown FLogFileMode"));
}

void TLogging::EnsureLogFile(int32_t aTag) {
    FFilePath = FilePathForTag(aTag);
    // The check protects existing logs, because CreateEmptyLogFile truncates.
    if (!QFileInfo::exists(FFilePath))
        CreateEmptyLogFile();
}

void TLogging::CreateEmptyLogFile() {
    QFile file(FFilePath);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseFileAccessError(FFilePath, ClassName, "CreateEmptyLogFile", errno);
    const QDateTime now = FClock();
    const QByteArray line =
        (Format("Log file created on: %s %s", {DateText(now), TimeText(now)}) + "\r\n").toUtf8();
    errno = 0;
    // QFile buffers, so a full disk may show only at the flush; both results are needed.
    if (file.write(line) != line.size() || !file.flush())
        RaiseFileAccessError(FFilePath, ClassName, "CreateEmptyLogFile", errno);
}

void TLogging::AppendLines(const QStringList& aLines, const char* aOperation, int aAttempts) {
    QByteArray bytes;
    for (const QString& line : aLines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    // Each attempt opens the file afresh, which lets a log briefly held by another program be
    // written after a pause. With aAttempts 1 the first failure raises at once.
    for (int attempt = 1;; ++attempt) {
        QFile file(FFilePath);
        errno = 0;
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Append);
        if (written) {
            errno = 0;
            written = file.write(bytes) == bytes.size() && file.flush();
        }
        if (written)
            return;
        // errno may still be 0 after a failure; EIO then stands in, so that the error raised
        // carries a code.
        const int errorCode = errno != 0 ? errno : EIO;
        if (attempt >= aAttempts)
            RaiseFileAccessError(FFilePath, ClassName, aOperation, errorCode);
        FPause(RetryPauseMs);
    }
}

void TLogging::LogText(const QString& aText, int32_t aTag) {
    TLogging& log = GetSingleton();
    // Returns before EnsureLogFile, so blank text does not create a log file.
    if (IsEmptyStr(aText))
        return;
    log.EnsureLogFile(aTag);
    log.AppendLines({aText}, "LogText", WriteAttempts);
}

void TLogging::LogEmptyLine(int32_t aTag) {
    TLogging& log = GetSingleton();
    log.EnsureLogFile(aTag);
    log.AppendLines({QString()}, "LogEmptyLine", WriteAttempts);
}

void TLogging::LogTimeTaggedText(const QString& aText, int32_t aTag) {
    const QDateTime now = GetSingleton().FClock();
    // The time prefix makes the text non-blank, so a blank aText still produces a line.
    LogText(DateText(now) + QLatin1Char(' ') + TimeText(now) + QStringLiteral(" : ") + aText, aTag);
}

void TLogging::AddFileToLog(const QString& aFilePath, int32_t aTag) {
    TLogging& log = GetSingleton();
    Assert(!IsEmptyStr(aFilePath), QStringLiteral("TLogging.AddFileToLog: Empty file path"));
    QFile source(aFilePath);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        RaiseFileAccessError(aFilePath, ClassName, "AddFileToLog", errno);
    // The source is read completely before the log is touched, so a source that cannot be opened
    // leaves the log as it was.
    QStringList lines;
    QTextStream stream(&source);
    QString line;
    while (stream.readLineInto(&line))
        lines.append(line);
    log.EnsureLogFile(aTag);
    // A single attempt, without the retries LogText has.
    log.AppendLines(lines, "AddFileToLog", 1);
}

void TLogging::GetLogFileContents(QStringList* aContainer, int32_t aTag) {
    TLogging& log = GetSingleton();
    Assert(aContainer != nullptr,
           QStringLiteral("TLogging.GetLogFileContents: Container object not created"));
    // Creates a missing log, so the caller then gets the creation line and not an error.
    log.EnsureLogFile(aTag);
    QFile file(log.FFilePath);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        RaiseFileAccessError(log.FFilePath, ClassName, "GetLogFileContents", errno);
    // Cleared only after the file opened, so a failed opening leaves the caller's list intact.
    aContainer->clear();
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line))
        aContainer->append(line);
}

void TLogging::DeleteLogFile(int32_t aTag) {
    TLogging& log = GetSingleton();
    // Uses FilePathForTag, since EnsureLogFile would first create the file to be deleted. An
    // absent file is no error.
    QFile::remove(log.FilePathForTag(aTag));
}

void TLogging::SetSimpleLogFile() {
    GetSingleton().FLogFileMode = lfmSimpleLogFile;
}

void TLogging::SetForcedPathLogFile(const QString& aPath) {
    TLogging& log = GetSingleton();
    log.FLogFileMode = lfmForcedPathLogFile;
    log.FFilePath = aPath;
    // The folder is not restored by a later change of mode; call SetFileDir after leaving this
    // mode, as it is refused before.
    log.FFileDir.clear();
}

void TLogging::SetDailyLogFiles() {
    GetSingleton().FLogFileMode = lfmDailyLogFiles;
}

void TLogging::SetTagForDateLogFiles() {
    GetSingleton().FLogFileMode = lfmTagForDateLogFiles;
}

void TLogging::SetTimeStampSingleSession() {
    GetSingleton().FLogFileMode = lfmTimeStampSingleSession;
}

TLogFileMode TLogging::LogFileMode() {
    return GetSingleton().FLogFileMode;
}

QString TLogging::FileDir() {
    return GetSingleton().FFileDir;
}

void TLogging::SetFileDir(const QString& aFileDir) {
    TLogging& log = GetSingleton();
    Assert(log.FLogFileMode != lfmForcedPathLogFile,
           QStringLiteral("FileDir cannot be set when in lfmForcedPathLogFile mode"));
    log.FFileDir = aFileDir;
    // FilePathForTag joins folder and name directly, so the slash must be there. An empty folder
    // stays empty, which gives a path relative to the working directory.
    if (!log.FFileDir.isEmpty() && !log.FFileDir.endsWith(QLatin1Char('/')))
        log.FFileDir += QLatin1Char('/');
}

QString TLogging::FileRoot() {
    return GetSingleton().FFileRoot;
}

void TLogging::SetFileRoot(const QString& aFileRoot) {
    TLogging& log = GetSingleton();
    Assert(log.FLogFileMode != lfmForcedPathLogFile,
           QStringLiteral("FileRoot cannot be set when in lfmForcedPathLogFile mode"));
    // Only the setting is refused: a root set earlier in another mode still becomes part of the
    // simple file name.
    Assert(log.FLogFileMode != lfmSimpleLogFile,
           QStringLiteral("FileRoot cannot be set when in lfmSimpleLogFile mode"));
    log.FFileRoot = aFileRoot;
}

QString TLogging::FilePath() {
    // The path last used for logging or forced, whereas LogFilePath works one out for a tag
    // without storing it.
    return GetSingleton().FFilePath;
}

QString TLogging::LogFilePath(int32_t aTag) {
    return GetSingleton().FilePathForTag(aTag);
}

QDateTime TLogging::CreationTimeStamp() {
    return GetSingleton().FCreationTimeStamp;
}

void TLogging::SetRetryPause(std::function<void(int aMilliseconds)> aPause) {
    // Must be callable: an empty std::function throws when AppendLines invokes it between
    // attempts.
    GetSingleton().FPause = std::move(aPause);
}

void TLogging::SetClock(std::function<QDateTime()> aClock) {
    // Affects daily file names and time texts from now on, but not FCreationTimeStamp, which is
    // already taken.
    GetSingleton().FClock = std::move(aClock);
}
