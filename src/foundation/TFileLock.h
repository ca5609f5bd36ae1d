#pragma once

#include "Singleton.h"
#include "TFileWriter.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Marks files as in use by this program: a companion "<path>.lck" file held open exclusively for as
// long as the lock lasts, so a second process (or program instance) that tries the same is refused.
class TFileLock : public Singleton<TFileLock> {
    friend class Singleton<TFileLock>;

public:
    static constexpr const char* ClassName = "TFileLock";

    // Takes the lock or raises; aMsg is the text for a path this program already locked (empty: the
    // standard text).
    void TryLock(const QString& aProtectedPath, const QString& aMsg = QString());
    void ReleaseLock(const QString& aProtectedPath);
    // Paths are compared without regard to case.
    bool LockedByThisApplication(const QString& aProtectedPath) const;

    static QString LockPath(const QString& aProtectedPath);

private:
    TFileLock() = default;
    ~TFileLock();

    int ProtectedPathIdx(const QString& aProtectedPath) const;
    // Closes the lock file of entry aIndex and removes it from disk.
    void DropLockFile(int aIndex, bool aDeleteFile);

    // Parallel per lock ever taken in this run; a released entry is emptied, never removed, so indexes
    // stay valid.
    QStringList FProtectedPathsUC;
    std::vector<QString> FProtectedPaths;
    std::vector<std::unique_ptr<TFileWriter>> FLockFiles;
};
