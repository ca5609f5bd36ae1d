#include "PlatformServices.h"
#include "ScriptedPlatformServices.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every test starts with fresh scripted services, so recorded messages never leak between tests.
class FreshPlatformServices : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        PlatformServices::Install(std::make_unique<ScriptedPlatformServices>());
    }
};
} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    // The windows read and remember the user's settings (the last database, the language); the tests
    // keep theirs in a folder of their own instead of the user's.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatformServices);
    return RUN_ALL_TESTS();
}
