#include "AppSettings.h"
#include "PlatformServices.h"
#include "TQtPlatformServices.h"
#include "TSingleInstance.h"
#include "TfrmMain_FRT.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The demo database the build makes beside the program; a first run opens it when the user has
// not chosen a database yet.
QString DemoDatabasePath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("Database/Freatica_demo.fdb"));
}

void RememberDemoDatabaseOnFirstRun() {
    if (AppSettings::Contains(AppSettings::KeyDbPath))
        return;
    const QString demo = DemoDatabasePath();
    if (QFileInfo(demo).isFile())
        AppSettings::WriteString(AppSettings::KeyDbPath, demo);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Freatica"));
    QApplication::setApplicationDisplayName(QStringLiteral("Freatica"));
    // Numbers are shown, parsed and written with "." as decimal and "," as thousands separator.
    QLocale::setDefault(QLocale::c());

    TSingleInstance instance;
    if (instance.AskRunningInstanceToRaise())
        return 0;
    instance.Listen();

    PlatformServices::Install(std::make_unique<TQtPlatformServices>());
    RememberDemoDatabaseOnFirstRun();

    TfrmMain_FRT window;
    if (!window.CanStart())
        return 1;
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, &window, &TfrmMain_FRT::BringToFront);
    window.show();
    return app.exec();
}
