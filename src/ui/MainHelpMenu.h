#pragma once

#include <QString>

class QWidget;
class TDACDatabase;

// The Help menu of the main window: the pages, the substance list and the windows shipped beside the
// program in aProgramFolder. A page that cannot be opened is said in a message.
void OpenManualPage(const QString& aProgramFolder);
void OpenWebsitePage(const QString& aProgramFolder);
void OpenStoffenlijst(const QString& aProgramFolder);
void ShowDisclaimer(const QString& aProgramFolder);
void ShowAbout(TDACDatabase* aDB);
