/*
 * Checks three parts of program start: the minimum time of the splash window, the hand-over from a
 * second start to the running one, and the file answer given in advance. The hand-over tests let a
 * TSingleInstance in this process play the running program and start the real program as a second
 * process. They run under a USER value of their own, and events must keep running here while the
 * second process waits for its answer.
 */
#include "TPresetOpenFileAnswer.h"
#include "TSingleInstance.h"
#include "TfrmSplash.h"

#include "Exception.h"
#include "ScriptedPlatformServices.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

TEST(SplashTest, HoldsForTheRestOfTheMinimumTime) {
    TfrmSplash splash;
    // Holding before the window was shown is an error, because there is no activation time yet to
    // count from.
    EXPECT_EQ(ExceptionMessage([&] { splash.HoldUntilDone(); }),
              QStringLiteral("Splash Form is not activated"));
    splash.show();
    const QDateTime activated = splash.ActivateTime();
    // An unset date has year 0 in Qt, so this fails if showing the window did not record the time.
    ASSERT_GT(activated.date().year(), 1900);
    // The minimum time is 2000 ms: after 500 ms there are 1500 left, and after 2000 or 2500 the
    // result is 0, never negative.
    EXPECT_EQ(splash.RemainingMilliseconds(activated.addMSecs(500)), 1500);
    EXPECT_EQ(splash.RemainingMilliseconds(activated.addMSecs(2000)), 0);
    EXPECT_EQ(splash.RemainingMilliseconds(activated.addMSecs(2500)), 0);
}

TEST(SingleInstanceTest, NoRunningInstanceMeansStarting) {
    // The random name guarantees that nobody is listening on it.
    TSingleInstance instance(QStringLiteral("freatica-test-") + QUuid::createUuid().toString(QUuid::Id128));
    EXPECT_FALSE(instance.AskRunningInstanceToRaise(500));
}

// A user name of the test's own, so the instance name is not shared with another test's program that
// runs at the same time; the second start inherits it through the environment.
class TOwnInstanceUser {
public:
    // The old value is saved in the initialiser, before the body overwrites it.
    TOwnInstanceUser() : FPrevious(qgetenv("USER")) {
        qputenv("USER", QUuid::createUuid().toString(QUuid::Id128).toUtf8());
    }
    ~TOwnInstanceUser() { qputenv("USER", FPrevious); }
    // A copy would restore the variable a second time when destroyed, so copying is ruled out.
    TOwnInstanceUser(const TOwnInstanceUser&) = delete;
    TOwnInstanceUser& operator=(const TOwnInstanceUser&) = delete;

private:
    QByteArray FPrevious;
};

TEST(SingleInstanceTest, SecondStartAsksTheFirstToComeForwardAndEnds) {
    // Declared before the instance, so the new name is in place when the instance is made and is
    // only restored after the instance is gone.
    const TOwnInstanceUser user;
    TSingleInstance first;
    if (!first.Listen()) {
        GTEST_SKIP() << "a running program holds this user's instance name";
    }
    int raiseRequests = 0;
    QObject::connect(&first, &TSingleInstance::RaiseRequested, [&] { ++raiseRequests; });

    QProcess second;
    second.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Freatica")));
    // Reads the environment at this moment, with the USER value set above, which is how both
    // processes arrive at the same instance name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    // The wait has to process events, because the first instance answers from this thread. On a
    // timeout the process is killed, so that it does not outlive the test.
    const bool ended = WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the second start kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The result is not checked here; the comparison below covers both no request and a repeated
    // one.
    WaitUntil([&] { return raiseRequests > 0; }, 2000);
    EXPECT_EQ(raiseRequests, 1);
    // It never got as far as the main window, whose first activation logs the map time.
    EXPECT_FALSE(second.readAllStandardError().contains("startup_map_ms"));
}

TEST(SingleInstanceTest, SecondStartHandsItsDatabaseFileToTheFirst) {
    const TOwnInstanceUser user;
    TSingleInstance first;
    if (!first.Listen()) {
        GTEST_SKIP() << "a running program holds this user's instance name";
    }
    int raiseRequests = 0;
    QStringList openRequests;
    QObject::connect(&first, &TSingleInstance::RaiseRequested, [&] { ++raiseRequests; });
    QObject::connect(&first, &TSingleInstance::OpenRequested,
                     [&](const QString& aPath) { openRequests.append(aPath); });

    // A relative name with a blank and a non-ASCII letter arrives as one absolute path.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess second;
    second.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Freatica")));
    // The option and its value must not be taken for a file: only the last argument may arrive.
    second.setArguments(
        {QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("mijn data é.fdb")});
    // The relative name has to be resolved against this folder, which differs from the folder of
    // the first instance. The file itself is not created, so the hand-over does not depend on its
    // existence.
    second.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    const bool ended = WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        second.kill();
        second.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the second start kept running";
    EXPECT_EQ(second.exitCode(), 0);
    // Only the open request is waited for, so the single raise request must have arrived by then.
    WaitUntil([&] { return !openRequests.isEmpty(); }, 2000);
    EXPECT_EQ(raiseRequests, 1);
    // The canonical path is used because the temporary folder may be reached through a symbolic
    // link, while the second process reports its resolved working directory.
    EXPECT_EQ(
        openRequests,
        QStringList{
            QDir(QFileInfo(folder.path()).canonicalFilePath()).filePath(QStringLiteral("mijn data é.fdb"))});
}

TEST(PresetOpenFileAnswerTest, AnswersTheFirstOpenDialogOnlyAndRestoresTheServices) {
    auto scripted = std::make_unique<ScriptedPlatformServices>();
    // Stays valid after the move, as the installed services keep the object alive until the last
    // line puts the previous ones back.
    ScriptedPlatformServices* inner = scripted.get();
    auto previous = PlatformServices::Install(std::move(scripted));
    // This answer must remain unused. If the second question below were passed on, it would return
    // this name and record a dialog.
    inner->FileAnswers.enqueue(QStringLiteral("/from/the/dialog.fdb"));
    {
        TPresetOpenFileAnswer answer(QStringLiteral("/given/on/the/command/line.fdb"));
        PlatformServices& services = PlatformServices::Get();
        EXPECT_NE(&services, inner);
        EXPECT_EQ(services.OpenFileDialog(QStringLiteral("t"), QString(), QString()),
                  QStringLiteral("/given/on/the/command/line.fdb"));
        // A refused file does not bring up the dialog: the next one counts as cancelled.
        EXPECT_EQ(services.OpenFileDialog(QStringLiteral("t"), QString(), QString()), QString());
        // Messages still reach the user.
        services.MessageDlg(QStringLiteral("Opening file failed."), TMsgDlgType::mtError, mbOK);
    }
    EXPECT_EQ(&PlatformServices::Get(), inner);
    EXPECT_TRUE(inner->FileDialogs.isEmpty());
    ASSERT_EQ(inner->Messages.size(), 1);
    EXPECT_EQ(inner->Messages[0].Text, QStringLiteral("Opening file failed."));
    PlatformServices::Install(std::move(previous));
}
