#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Sets the process's umask for its lifetime, as a user's shell would before starting the program.
class UmaskScope {
public:
    explicit UmaskScope(mode_t aMask) : FOld(::umask(aMask)) {}
    ~UmaskScope() { ::umask(FOld); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t FOld;
};

// The permission bits of a file; -1 when it does not exist.
inline int FileMode(const QString& aPath) {
    struct stat info {};
    return ::stat(QFile::encodeName(aPath).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777)
                                                                    : -1;
}
