#include "TFileLock.h"

#include "FileAccessError.h"
#include "SpecialStrUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {
void AssertPath(const QString& aProtectedPath, const char* aOperation) {
    Assert(!IsEmptyStr(aProtectedPath),
           Format("%s.%s : Empty protected path", {TFileLock::ClassName, aOperation}));
}

// The operating system's own words for an opening that failed, else the failure's message.
QString SystemTextOf(const Exception& aError) {
    if (const auto* access = dynamic_cast<const EFileAccessError*>(&aError))
        return access->SystemText();
    return aError.Message();
}
} // namespace

TFileLock::~TFileLock() {
    for (size_t i = 0; i < FLockFiles.size(); ++i) {
        const bool live = !IsEmptyStr(FProtectedPaths[i]);
        DropLockFile(static_cast<int>(i), live && QFileInfo::exists(FProtectedPaths[i]));
    }
}

QString TFileLock::LockPath(const QString& aProtectedPath) {
    AssertPath(aProtectedPath, "LockPath");
    return Format("%s.lck", {aProtectedPath});
}

int TFileLock::ProtectedPathIdx(const QString& aProtectedPath) const {
    AssertPath(aProtectedPath, "ProtectedPathIdx");
    return FProtectedPathsUC.indexOf(aProtectedPath.toUpper());
}

bool TFileLock::LockedByThisApplication(const QString& aProtectedPath) const {
    AssertPath(aProtectedPath, "LockedByThisApplication");
    const int index = ProtectedPathIdx(aProtectedPath);
    return index >= 0 && FLockFiles[index] && FLockFiles[index]->FileOpen();
}

void TFileLock::TryLock(const QString& aProtectedPath, const QString& aMsg) {
    AssertPath(aProtectedPath, "TryLock");
    if (LockedByThisApplication(aProtectedPath)) {
        const QString held = FProtectedPaths[ProtectedPathIdx(aProtectedPath)];
        throw Exception(aMsg.isEmpty() ? Format("File \"%s\" is currently locked.", {held}) : aMsg);
    }
    auto writer = std::make_unique<TFileWriter>(LockPath(aProtectedPath));
    try {
        // The first text creates the lock file and holds it; the line itself reaches the disk later.
        writer->WriteLn(Format("Locking \"%s\"", {aProtectedPath}));
        FProtectedPathsUC.append(aProtectedPath.toUpper());
        FProtectedPaths.push_back(aProtectedPath);
        FLockFiles.push_back(std::move(writer));
    } catch (Exception& e) {
        writer.reset();
        const QString systemText = SystemTextOf(e);
        e.SetMessage(
            aMsg.isEmpty()
                ? Format("File \"%s\" is currently locked. (SystemText=\"%s\")", {aProtectedPath, systemText})
                : Format("%s (locked file=\"%s\", SystemText=\"%s\")", {aMsg, aProtectedPath, systemText}));
        throw;
    }
}

void TFileLock::ReleaseLock(const QString& aProtectedPath) {
    AssertPath(aProtectedPath, "ReleaseLock");
    if (!LockedByThisApplication(aProtectedPath))
        throw Exception(
            Format("%s.%s : Protected path cannot be released since it is not locked by this application.",
                   {ClassName, "ReleaseLock"}));
    const int index = ProtectedPathIdx(aProtectedPath);
    DropLockFile(index, true);
    FProtectedPathsUC[index].clear();
    FProtectedPaths[index].clear();
}

void TFileLock::DropLockFile(int aIndex, bool aDeleteFile) {
    std::unique_ptr<TFileWriter>& writer = FLockFiles[aIndex];
    if (!writer)
        return;
    const QString lockPath = writer->FilePath();
    try {
        writer->Flush();
    } catch (const Exception&) {
        // The line in the lock file is informative only.
    }
    // Removed while still held: once closed, another process could take the file over before we
    // removed it, and would then hold a lock on a file nobody can see.
    if (aDeleteFile)
        QFile::remove(lockPath);
    writer.reset();
    if (aDeleteFile && QFile::exists(lockPath))
        QFile::remove(lockPath);
}
