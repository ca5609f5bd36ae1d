#include "TestSupport.h"

#include "Exception.h"
#include "PlatformServices.h"

#include <QDir>
#include <QLocale>

namespace {
// Every test starts with fresh scripted services, so recorded messages never leak between tests.
class FreshPlatformServices : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        PlatformServices::Install(std::make_unique<ScriptedPlatformServices>());
    }
};
} // namespace

int RunAllTests(int& argc, char** argv) {
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatformServices);
    return RUN_ALL_TESTS();
}

ScriptedPlatformServices& Scripted() {
    auto* scripted = dynamic_cast<ScriptedPlatformServices*>(&PlatformServices::Get());
    if (!scripted) {
        PlatformServices::Install(std::make_unique<ScriptedPlatformServices>());
        scripted = dynamic_cast<ScriptedPlatformServices*>(&PlatformServices::Get());
    }
    return *scripted;
}

QString SourceDir() {
    const QString fromEnvironment = qEnvironmentVariable("FREATICA_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(FREATICA_SOURCE_DIR_DEFAULT) : fromEnvironment;
}

QString ExceptionMessage(const std::function<void()>& aAction) {
    try {
        aAction();
    } catch (const Exception& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no Exception was raised";
    return QString();
}
