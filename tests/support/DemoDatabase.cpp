/*
 * Makes database files by running the builder program beside the test binary and keeps them for
 * later callers. SharedDemoDatabase turns the demo's settings into a file name and arguments,
 * BuiltByDbTool returns the current file or builds it under a lock, and CopyOfDemoDatabase hands
 * out a private copy. A build gets its final name only by a rename at the end, so callers that
 * check without the lock do not meet a half-written file.
 */
#include "DemoDatabase.h"

#include "Exception.h"
#include "Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

namespace {

QString DbToolPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("freatica-dbtool"));
}

} // namespace

QString BuiltByDbTool(const QString& aFileName, const QStringList& aCommand, const QStringList& aArguments,
                      const QString& aFolder, bool aFollowBuilder) {
    if (!QDir().mkpath(aFolder))
        throw Exception(Format("Cannot make the folder %s", {aFolder}));
    const QString path = QDir(aFolder).filePath(aFileName);
    // Used twice: before the lock as the quick way out, and again once the lock is held. Equal
    // timestamps count as current.
    const auto current = [&] {
        const QFileInfo file(path);
        return file.exists() &&
               (!aFollowBuilder || file.lastModified() >= QFileInfo(DbToolPath()).lastModified());
    };
    if (current())
        return path;
    // The test runners of one run start side by side; the first one builds, the others wait for it. A
    // lock is taken over only from a process that is gone, however long a large demo takes.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw Exception(Format("Cannot lock %s", {path}));
    // Another process may have finished the build while this one waited for the lock.
    if (current())
        return path;
    const QString building = path + QStringLiteral(".building");
    // Clears what an interrupted build left behind.
    QFile::remove(building);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(DbToolPath(),
               aCommand + QStringList{building} + aArguments + QStringList{QStringLiteral("--force")});
    // -1 waits without a time limit, as a large demo can take longer than the default of 30
    // seconds.
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw Exception(Format("freatica-dbtool could not make %s: %s",
                               {path, QString::fromUtf8(tool.readAll()) + tool.errorString()}));
    // QFile::rename does not overwrite, so an outdated file has to go first.
    QFile::remove(path);
    if (!QFile::rename(building, path))
        throw Exception(Format("Cannot rename %s", {building}));
    return path;
}

QString TestDataFolder() {
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../test-data")));
}

QString SharedDemoDatabase(const TDemoDatabase& aDemo, const QString& aFolder) {
    // Without a folder the file also follows the builder; in a given folder an existing file is
    // kept even when the builder is newer.
    const bool testData = aFolder.isEmpty();
    const QString folder = testData ? TestDataFolder() : aFolder;
    // The name holds every setting, so different demos do not share a file: 3000 values with seed
    // 1 give demo_3000_seed1.fdb, and the defaults with "--wells" "10000" give
    // demo_20000_seed7_wells_10000.fdb.
    QString name = QStringLiteral("demo_%1_seed%2").arg(aDemo.Values).arg(aDemo.Seed);
    for (const QString& argument : aDemo.Extra)
        name += QLatin1Char('_') + QString(argument).remove(QStringLiteral("--"));
    return BuiltByDbTool(name + QStringLiteral(".fdb"), {QStringLiteral("demo")},
                         QStringList{QStringLiteral("--values"), QString::number(aDemo.Values),
                                     QStringLiteral("--seed"), QString::number(aDemo.Seed)} +
                             aDemo.Extra,
                         folder, testData);
}

QString CopyOfDemoDatabase(const QString& aPath, const TDemoDatabase& aDemo) {
    const QString demo = SharedDemoDatabase(aDemo);
    if (!QDir().mkpath(QFileInfo(aPath).absolutePath()))
        throw Exception(Format("Cannot make the folder of %s", {aPath}));
    // QFile::copy fails on an existing target, so an earlier copy is replaced.
    QFile::remove(aPath);
    if (!QFile::copy(demo, aPath))
        throw Exception(Format("Cannot copy %s to %s", {demo, aPath}));
    // The copy is the caller's own file, whatever the rights of the original.
    QFile(aPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return aPath;
}
