#pragma once

#include "TLanguagesManager.h"
#include "TestSupport.h"
#include "TfrmMain_FRT.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

// Lets events run until aDone holds or aTimeoutMilliseconds pass; true when aDone held.
inline bool WaitUntil(const std::function<bool()>& aDone, int aTimeoutMilliseconds = 15000) {
    QElapsedTimer timer;
    timer.start();
    while (!aDone()) {
        if (timer.elapsed() > aTimeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The environment of the program started as a process of its own: offscreen, with its settings in
// aConfig and its home in aHome, and an instance name of its own, so no other test's program is
// asked to come forward instead.
inline QProcessEnvironment ProgramEnvironment(const QString& aHome, const QString& aConfig) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), aConfig);
    environment.insert(QStringLiteral("HOME"), aHome);
    environment.insert(QStringLiteral("USER"), QUuid::createUuid().toString(QUuid::Id128));
    return environment;
}

// Sends aSignal to the process and waits up to 5 s for its end; one still running then is killed.
// True when it ended in time.
inline bool EndsOnSignal(QProcess& aProcess, int aSignal) {
    ::kill(static_cast<pid_t>(aProcess.processId()), aSignal);
    const bool ended = aProcess.waitForFinished(5000);
    if (!ended) {
        aProcess.kill();
        aProcess.waitForFinished();
    }
    return ended;
}

inline const QStringList& MapLayerFiles() {
    static const QStringList files = {QStringLiteral("Nederland_RD_freatica.txt"),
                                      QStringLiteral("Rivieren_RD_freatica.txt"),
                                      QStringLiteral("Schaalstok_RD_freatica.txt")};
    return files;
}

// A program folder with the files the main window reads beside the program, except those left out:
// the map layers, the language file and the database client folder of the build.
inline void FillProgramFolder(const QString& aFolder, const QStringList& aLeaveOut = {}) {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& name : MapLayerFiles() + QStringList{QStringLiteral("Freatica_Languages.txt")})
        if (!aLeaveOut.contains(name)) {
            ASSERT_TRUE(QFile::copy(bin.filePath(name), QDir(aFolder).filePath(name))) << name.toStdString();
        }
    ASSERT_TRUE(
        QFile::link(bin.filePath(QStringLiteral("Bin")), QDir(aFolder).filePath(QStringLiteral("Bin"))));
}

// Creates the window on aFolder, shows it and waits until its first activation has run. The substance
// chooser is answered by aChooser (by default it is cancelled).
inline std::unique_ptr<TfrmMain_FRT> StartWindow(const QString& aFolder,
                                                 TfrmMain_FRT::TStofKiezerRunner aChooser = {}) {
    auto window = std::make_unique<TfrmMain_FRT>(aFolder);
    if (!aChooser)
        aChooser = [](TDACDatabase*, std::optional<int64_t>, int64_t&) { return false; };
    window->SetStofKiezerRunner(std::move(aChooser));
    if (!window->CanStart())
        return window;
    bool done = false;
    QObject::connect(window.get(), &TfrmMain_FRT::FirstActivationDone, [&] { done = true; });
    window->show();
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return window;
}

template <class T> T* Control(QWidget& aWindow, const char* aName) {
    T* control = aWindow.findChild<T*>(QString::fromLatin1(aName));
    EXPECT_NE(control, nullptr) << aName;
    return control;
}

// A demo database made once per test run by the database builder beside the test runner; every test
// that opens it works on its own copy at aPath.
void CopyDemoDatabase(const QString& aPath);

// The texts of the language file of the sources, in aLanguage, for one test (when no window made them).
class LanguageFixture {
public:
    explicit LanguageFixture(const QString& aLanguage = QStringLiteral("Nederlands")) {
        if (TLanguagesManager::Created())
            return;
        TLanguagesManager::CreateSingleton(QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
        TLanguagesManager::GetSingleton().SetLanguage(aLanguage);
        FOwned = true;
    }
    // The stored choice goes back to the first language, which the other tests start in.
    ~LanguageFixture() {
        if (!FOwned)
            return;
        TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("Nederlands"));
        TLanguagesManager::DestroySingleton();
    }

private:
    bool FOwned = false;
};

// Collects the warnings Qt writes while it lives (instead of the log), for a test that a window draws
// without any.
class WarningCollector {
public:
    WarningCollector() {
        Current() = this;
        FPrevious = qInstallMessageHandler(&WarningCollector::Collect);
    }
    ~WarningCollector() {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    WarningCollector(const WarningCollector&) = delete;
    WarningCollector& operator=(const WarningCollector&) = delete;

    // The warnings so far, one a line, for a test's message.
    std::string Lines() const { return FWarnings.join(QLatin1Char('\n')).toStdString(); }

private:
    static WarningCollector*& Current() {
        static WarningCollector* current = nullptr;
        return current;
    }
    static void Collect(QtMsgType aType, const QMessageLogContext&, const QString& aMessage) {
        if (Current() && aType != QtDebugMsg && aType != QtInfoMsg)
            Current()->FWarnings.append(aMessage);
    }

    QtMessageHandler FPrevious = nullptr;
    QStringList FWarnings;
};
