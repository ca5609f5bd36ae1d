/*
 * Opens the help material: two HTML pages and a PDF located under the program folder that the
 * caller passes in, and two modal dialogs. Both pages go through one helper, which hands the file
 * to the platform service as a URL and shows an error message when that reports failure. The
 * dialogs are local objects, so each call returns only after its dialog has closed.
 */
#include "MainHelpMenu.h"

#include "ExecuteExternal.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TfrmAbout.h"
#include "TfrmDisclaimer.h"
#include "TfrmMain_FRT.h"
#include "UiTexts.h"

#include <QDir>
#include <QUrl>

namespace {

// The help pages shipped beside the program: the references page and the home page of the project.
const char* const ManualPage = "Help/Freatica_Handleiding.html";
const char* const WebsitePage = "Help/Freatica_Website.html";
const char* const StoffenlijstFile = "Substance list Freatica.pdf";

void OpenHelpPage(const QString& aProgramFolder, const char* aPage) {
    const QString page = QDir(aProgramFolder).filePath(QString::fromLatin1(aPage));
    // The service gets a file URL, while the message below names the plain path.
    if (!PlatformServices::Get().OpenDocument(QUrl::fromLocalFile(page).toString()))
        PlatformServices::Get().MessageDlg(
            Format(LanguageText(
                       {QString::fromLatin1(TfrmMain_FRT::ClassName), QStringLiteral("msgHelpNietGeopend")},
                       QStringLiteral("The page %s could not be opened.")),
                   {page}),
            TMsgDlgType::mtError, mbOK);
}

} // namespace

void OpenManualPage(const QString& aProgramFolder) {
    OpenHelpPage(aProgramFolder, ManualPage);
}

void OpenWebsitePage(const QString& aProgramFolder) {
    OpenHelpPage(aProgramFolder, WebsitePage);
}

void OpenStoffenlijst(const QString& aProgramFolder) {
    ViewPDF(QDir(aProgramFolder).filePath(QString::fromLatin1(StoffenlijstFile)));
}

void ShowDisclaimer(const QString& aProgramFolder) {
    TfrmDisclaimer disclaimer(aProgramFolder);
    disclaimer.exec();
}

void ShowAbout(TDACDatabase* aDB) {
    TfrmAbout about;
    // Must precede exec, which blocks until the window closes.
    about.SetDB(aDB);
    about.exec();
}
