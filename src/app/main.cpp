#include "PlatformServices.h"
#include "TQtPlatformServices.h"
#include "TSingleInstance.h"
#include "TTerminationSignals.h"
#include "TfrmMain_FRT.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application title; no display name, which Qt would add to every caption a second time.
    QApplication::setApplicationName(QStringLiteral("Freatica"));
    // Numbers are shown, parsed and written with "." as decimal and "," as thousands separator.
    QLocale::setDefault(QLocale::c());

    TSingleInstance instance;
    if (instance.AskRunningInstanceToRaise())
        return 0;
    instance.Listen();

    PlatformServices::Install(std::make_unique<TQtPlatformServices>());

    TfrmMain_FRT window;
    if (!window.CanStart())
        return 1;
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, &window, &TfrmMain_FRT::BringToFront);
    // A kill, Ctrl+C or the end of the desktop session closes the window as its user would.
    // Open dialogs close first (as rejected), then the main window, which waits for running work.
    TTerminationSignals::InstallForEventLoop([] { QApplication::closeAllWindows(); });
    window.show();
    return app.exec();
}
