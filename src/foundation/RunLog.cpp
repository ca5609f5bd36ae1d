/*
 * Copies Qt's messages to a per-run file and passes them on to the handler that was active before.
 * Start opens the file, prunes older ones and installs WriteMessage; Stop restores the earlier
 * handler and closes the file. Qt calls WriteMessage on whichever thread logs, so LogMutex guards
 * the writes.
 */
#include "RunLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

QMutex LogMutex;
QFile* LogFile = nullptr;
QtMessageHandler PreviousHandler = nullptr;

const char* KindText(QtMsgType aType) {
    switch (aType) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

void WriteMessage(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage) {
    {
        QMutexLocker lock(&LogMutex);
        if (LogFile != nullptr) {
            const QString line = QStringLiteral("%1 %2: %3\n")
                                     .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                          QString::fromLatin1(KindText(aType)), aMessage);
            LogFile->write(line.toUtf8());
            // Flushed at every line: the run may end by a crash, and then the last lines matter most.
            LogFile->flush();
        }
    }
    // Runs after the lock is released, so a slow earlier handler does not hold up other threads'
    // file writes.
    if (PreviousHandler != nullptr)
        PreviousHandler(aType, aContext, aMessage);
}

// The files of earlier runs, newest first; their names sort by their start time.
QFileInfoList RunFiles(const QDir& aFolder) {
    return aFolder.entryInfoList({QString::fromLatin1(TRunLog::FilePrefix) + QStringLiteral("*.log")},
                                 QDir::Files, QDir::Name | QDir::Reversed);
}

} // namespace

QString TRunLog::Start(const QString& aFolder, int aKept) {
    // Without this, a second Start would get WriteMessage back as PreviousHandler, and it would
    // call itself without end.
    Stop();
    QDir folder(aFolder);
    if (!folder.mkpath(QStringLiteral(".")))
        return QString();
    // Start time to the millisecond and the process number: two runs started together still get a file
    // each.
    const QString name = QString::fromLatin1(FilePrefix) +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) +
                         QStringLiteral("_%1.log").arg(static_cast<long long>(::getpid()));
    auto file = std::make_unique<QFile>(folder.filePath(name));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return QString();
    const QFileInfoList runs = RunFiles(folder);
    // The new file already exists and counts too. With aKept 10 and 12 files, indexes 10 and 11
    // are removed; the lower bound of 1 spares the newest file even when aKept is 0.
    for (qsizetype i = std::max(aKept, 1); i < runs.size(); ++i)
        QFile::remove(runs[i].absoluteFilePath());
    {
        // The file is in place before the handler, so the first message already finds it. From
        // here on Stop deletes the object.
        QMutexLocker lock(&LogMutex);
        LogFile = file.release();
    }
    PreviousHandler = qInstallMessageHandler(WriteMessage);
    return LogFile->fileName();
}

void TRunLog::Stop() {
    if (LogFile == nullptr)
        return;
    // The handler goes first, so new messages bypass the file; a WriteMessage call still waiting
    // for the lock then finds LogFile null.
    qInstallMessageHandler(PreviousHandler);
    PreviousHandler = nullptr;
    QMutexLocker lock(&LogMutex);
    delete LogFile;
    LogFile = nullptr;
}

QString TRunLog::FilePath() {
    QMutexLocker lock(&LogMutex);
    return LogFile != nullptr ? LogFile->fileName() : QString();
}
