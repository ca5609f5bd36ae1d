/*
 * Resolves paths against the program's folder and builds names for temporary files. GetTmpFilePath
 * appends a name to GetTmpDir, which keeps the first folder FirstUsableTmpDir could write to. The
 * temporary folder carries a trailing slash so that the two join directly.
 */
#include "SpecialPathUtils.h"

#include "Exception.h"
#include "Format.h"
#include "PathToRunningProgram.h"
#include "SpecialStrUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString WithDelimiter(const QString& aFolder) {
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}
} // namespace

// An absolute aPath is only normalised. With the program in "/opt/app/bin/", "../data" gives
// "/opt/app/data".
QString ExpandRelativeToApplication(const QString& aPath) {
    Assert(!IsEmptyStr(aPath),
           Format("%s.%s: Empty relative path", {"SpecialPathUtils", "ExpandRelativeToApplication"}));
    // Resolved against the program folder directly: changing the process's current folder would race
    // with anything else that relies on it.
    return QDir::cleanPath(QDir(PathToRunningProgram()).absoluteFilePath(aPath));
}

QString FirstUsableTmpDir(const QStringList& aCandidates) {
    for (const QString& candidate : aCandidates) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isDir())
            continue;
        // Creating a real file shows that the folder is writable; the XXXXXX becomes a unique
        // part, and the probe removes its file when it goes out of scope.
        QTemporaryFile probe(QDir(candidate).filePath(QStringLiteral("$$$XXXXXX")));
        if (probe.open())
            return WithDelimiter(QDir(candidate).absolutePath());
    }
    throw Exception(QStringLiteral("TEMP-folder cannot be determined"));
}

QString GetTmpDir() {
    // If no folder is usable, the exception leaves the static uninitialised and the next call
    // tries again.
    static const QString folder = FirstUsableTmpDir({
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
    });
    return folder;
}

QString GetTmpFilePath(const QString& aExtension) {
    const QString program = QFileInfo(ProgramFileName()).completeBaseName();
    // The upper bound is exclusive, so the largest number is 2000000000, which fits the ten
    // digits; 42 is written as 0000000042.
    const auto number = static_cast<long long>(QRandomGenerator::global()->bounded(1, 2000000001));
    QString name;
    if (aExtension.isEmpty())
        name = Format("%s_Tmp_%.10d.tmp", {program, number});
    else if (aExtension.startsWith(QLatin1Char('.')))
        name = Format("%s_Tmp_%.10d%s", {program, number, aExtension});
    else
        name = Format("%s_Tmp_%.10d.%s", {program, number, aExtension});
    return GetTmpDir() + name;
}
