#include "DbTestSupport.h"
#include "FbApi.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString Resources() {
    return QDir(SourceDir()).filePath(QStringLiteral("resources"));
}

QByteArray Checksum(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

int RunTool(const QStringList& aArguments, QString* aErr = nullptr) {
    QProcess process;
    process.start(QStringLiteral(FREATICA_DBTOOL_PATH), aArguments);
    process.waitForFinished(600000);
    if (aErr)
        *aErr = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A database another program has open is never replaced: the build is refused before it starts and
// the file keeps every byte.
TEST(DbToolSafetyTest, ForceRefusesADatabaseInUseAndReplacesItOnceFree) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("held.fdb"));
    ASSERT_EQ(RunTool({"template", path, "--resources", Resources()}), 0);
    {
        // This test process holds the file as the program would.
        std::unique_ptr<TFbAttachment> held = TFbClient::Load(QString()).Attach(
            path, {QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QString()});
        const QByteArray before = Checksum(path);
        QString err;
        EXPECT_EQ(RunTool({"template", path, "--force", "--resources", Resources()}, &err), 1);
        EXPECT_EQ(err.trimmed(), QStringLiteral("freatica-dbtool: %1 is in use by another program").arg(path))
            << err.toStdString();
        EXPECT_EQ(Checksum(path), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"held.fdb"});
        held->Detach();
    }
    QString err;
    EXPECT_EQ(RunTool({"template", path, "--force", "--resources", Resources()}, &err), 0)
        << err.toStdString();
}

// SIGTERM (kill, a session's end), SIGHUP (a closed terminal) and SIGINT (Ctrl+C) in the middle of a
// build remove the half-made file and leave the old one as it was.
TEST(DbToolSafetyTest, InterruptedBuildRemovesItsFileAndKeepsTheOldOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("demo.fdb"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
    }
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QProcess process;
        process.start(QStringLiteral(FREATICA_DBTOOL_PATH),
                      {"demo", path, "--values", "3000000", "--force", "--resources", Resources()});
        ASSERT_TRUE(process.waitForStarted());
        // Wait until rows are being written into the temporary file.
        QElapsedTimer waited;
        waited.start();
        while (!process.readAllStandardOutput().contains("PUT") && waited.elapsed() < 120000)
            process.waitForReadyRead(200);
        ASSERT_TRUE(QFile::exists(path + QStringLiteral(".building")));
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_NE(process.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".building")));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the user's old file"));
    }
}

} // namespace
