#include "FileModes.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex UmaskMutex;
} // namespace

TFileModeAndOwner FileModeAndOwner(const QString& aPath) {
    struct stat info {};
    if (::stat(QFile::encodeName(aPath).constData(), &info) != 0)
        return {};
    return {true, static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

mode_t NewFileMode() {
    // The umask can only be read by setting it; set back at once, under a lock so that two readers do
    // not see each other's zero.
    QMutexLocker lock(&UmaskMutex);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void GiveNewFileMode(const QString& aPath) {
    ::chmod(QFile::encodeName(aPath).constData(), NewFileMode());
}

void GiveModeAndOwner(const QString& aPath, const TFileModeAndOwner& aModel) {
    if (!aModel.Known)
        return;
    const QByteArray path = QFile::encodeName(aPath);
    const TFileModeAndOwner now = FileModeAndOwner(aPath);
    if (now.Known && (now.Owner != aModel.Owner || now.Group != aModel.Group)) {
        // The owner first with the group; refused for another owner, the group alone may still go.
        if (::chown(path.constData(), aModel.Owner, aModel.Group) != 0 &&
            ::chown(path.constData(), static_cast<uid_t>(-1), aModel.Group) != 0) {
            // Neither: the file stays with the user's own group.
        }
    }
    // After chown, which clears the set-user and set-group bits.
    ::chmod(path.constData(), aModel.Mode);
}

std::mutex& FileAppearanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::error_code RenameUnderAppearanceLock(const QString& aFrom, const QString& aTo) {
    std::error_code error;
    const std::lock_guard appearing(FileAppearanceMutex());
    std::filesystem::rename(QFile::encodeName(aFrom).toStdString(), QFile::encodeName(aTo).toStdString(),
                            error);
    return error;
}

void GiveModeOfReplaced(const QString& aNew, const QString& aTarget) {
    const TFileModeAndOwner target = FileModeAndOwner(aTarget);
    if (target.Known)
        GiveModeAndOwner(aNew, target);
    else
        GiveNewFileMode(aNew);
}
