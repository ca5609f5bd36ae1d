#include "ExclusiveFile.h"

#include <QtGlobal>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

bool OpenExclusiveForWriting(QFile& aFile, const QString& aPath, int& aErrorCode) {
    const QByteArray path = QFile::encodeName(aPath);
    // The lock is advisory: it excludes every process that opens the file through this function. The
    // file is emptied only once the lock is ours, so a refused opener never damages the holder's file.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            aErrorCode = errno;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            aErrorCode = errno;
            ::close(fd);
            return false;
        }
        struct stat opened {};
        struct stat current {};
        // The holder may have removed the file between our open and our lock; the lock then guards a
        // file nobody else can find, so start again on the path's present file.
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &current) == 0 &&
            opened.st_dev == current.st_dev && opened.st_ino == current.st_ino) {
            if (S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
                aErrorCode = errno;
                ::close(fd);
                return false;
            }
            if (!aFile.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
                aErrorCode = EIO;
                ::close(fd);
                return false;
            }
            return true;
        }
        ::close(fd);
    }
    aErrorCode = EWOULDBLOCK;
    return false;
}

#else

bool OpenExclusiveForWriting(QFile& aFile, const QString& aPath, int& aErrorCode) {
    aFile.setFileName(aPath);
    errno = 0;
    if (aFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return true;
    aErrorCode = errno != 0 ? errno : EIO;
    return false;
}

#endif
