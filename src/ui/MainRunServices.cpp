/*
 * Creates the run's singletons in a fixed order and takes them down in reverse, and words the
 * message for a start that failed. The message has to work at any stage of Begin, so it checks
 * whether the language texts exist before using them.
 */
#include "MainRunServices.h"

#include "Format.h"
#include "TFileLock.h"
#include "TLanguagesManager.h"
#include "TProgressEvents.h"
#include "TQtProgressBar.h"
#include "TVersionInfo.h"
#include "TfrmMain_FRT.h"
#include "UiTexts.h"

#include <QApplication>

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// TQtProgressBar, which the header only declares.
TMainRunServices::TMainRunServices() = default;

TMainRunServices::~TMainRunServices() = default;

void TMainRunServices::Begin(const QString& aLanguageFile, QProgressBar& aProgressBar) {
    TVersionInfo::CreateSingleton();
    TLanguagesManager::CreateSingleton(QString::fromLatin1(TLanguagesManager::ApplicationRegistrySubKey),
                                       aLanguageFile);
    TFileLock::CreateSingleton();
    TProgressEvents::CreateSingleton();
    FProgressBar = std::make_unique<TQtProgressBar>(&aProgressBar);
    TProgressEvents::UseProgressBar(FProgressBar.get());
}

void TMainRunServices::End() {
    // Begin may have failed before the progress events were made, hence the test. The bar is
    // detached before FProgressBar is reset, so the events never hold a pointer to a deleted bar.
    if (TProgressEvents::Created()) {
        TProgressEvents::UseProgressBar(nullptr);
        TProgressEvents::DestroySingleton();
    }
    FProgressBar.reset();
    TFileLock::DestroySingleton();
    TLanguagesManager::DestroySingleton();
    TVersionInfo::DestroySingleton();
}

QString StartFailureMessage(const QString& aApplicationName, const QString& aFailure) {
    const QString notCanStart = TLanguagesManager::Created()
                                    ? LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName),
                                                    QStringLiteral("FormCreate.NotCanStart")},
                                                   QStringLiteral("could not be started"))
                                    : QStringLiteral("could not be started");
    const QString title = QApplication::applicationDisplayName().isEmpty()
                              ? aApplicationName
                              : QApplication::applicationDisplayName();
    // With title "App" and failure "x" the text is "App could not be started.", a space, two
    // carriage returns and "(x)".
    return aFailure.isEmpty() ? Format("%s %s.", {title, notCanStart})
                              : Format("%s %s. %s(%s)", {title, notCanStart, "\r\r", aFailure});
}
