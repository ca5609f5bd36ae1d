#include "TestSupport.h"

#include "Exception.h"
#include "PlatformServices.h"

#include <QDir>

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
