#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>

namespace {

// isql-fb's output for a trivial query; the engine's in-use message while another process holds the file.
QString IsqlAttach(const QString& aDatabase) {
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), QStringLiteral("masterkey"), aDatabase});
    isql.waitForStarted();
    isql.write("SELECT 'attached' FROM RDB$DATABASE;\nQUIT;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(30000);
    return QString::fromUtf8(isql.readAll());
}

// A kill, Ctrl+C or a closed terminal ends the running program as closing its window does: exit code
// 0, and the database detached so another program can open it at once.
TEST(TerminationSignalsTest, ProgramClosesCleanlyOnEachSignal) {
    QTemporaryDir home;
    const QString database = home.filePath(QStringLiteral("data/demo.fdb"));
    CopyDemoDatabase(database);
    const QString config = home.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Orvalis")));
    {
        QFile settings(config + QStringLiteral("/Orvalis/Freatica_4.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[General]\ndb_path_Freatica=%1\n").arg(database).toUtf8());
    }
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess program;
        program.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Freatica")));
        program.setProcessEnvironment(ProgramEnvironment(home.path(), config));
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        // Running and attached: the first activation has opened the database, and the engine refuses
        // another process the file (asked only then, so the check itself never takes the file first).
        QByteArray log;
        ASSERT_TRUE(WaitUntil(
            [&] {
                log += program.readAllStandardError();
                return log.contains("startup_map_ms");
            },
            60000))
            << log.toStdString();
        EXPECT_FALSE(IsqlAttach(database).contains("attached"));
        ASSERT_TRUE(EndsOnSignal(program, signalNumber)) << "still running 5 s after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(IsqlAttach(database).contains("attached"));
    }
}

} // namespace
