#include "UserFolders.h"

#include "PathToRunningProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString FolderName = QStringLiteral("Freatica");

QString WithDelimiter(const QString& aFolder) {
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}

QString MadeFolder(const QString& aFolder) {
    QDir().mkpath(aFolder);
    return WithDelimiter(QDir::cleanPath(aFolder));
}

} // namespace

bool RunsFromBuildFolder() {
    const QDir program(PathToRunningProgram());
    // Root may write anywhere, so being allowed to write proves nothing; the build's cache file does.
    return QFileInfo::exists(program.filePath(QStringLiteral("../CMakeCache.txt"))) &&
           QFileInfo(program.absolutePath()).isWritable();
}

QString UserDataFolder() {
    return MadeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QLatin1Char('/') + FolderName);
}

QString UserDatabaseFolder() {
    if (RunsFromBuildFolder())
        return WithDelimiter(QDir(PathToRunningProgram()).filePath(QStringLiteral("Database")));
    return UserDataFolder();
}

QString UserLogFolder() {
    if (RunsFromBuildFolder())
        return PathToRunningProgram();
    // Qt 6.4 has no state location yet; the XDG rule is short enough to follow here.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return MadeFolder(state + QLatin1Char('/') + FolderName);
}
