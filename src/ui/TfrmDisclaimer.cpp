/*
 * Shows a text file from the program folder in a resizable dialog, picking the file by the current
 * language. Each show runs FormActivate, which reads and decodes the file again, so a language
 * change takes effect at the next opening. A read failure is thrown as an Exception, and showEvent
 * turns it into a message box.
 */
#include "TfrmDisclaimer.h"

#include "ui_TfrmDisclaimer.h"

#include "DesignSizes.h"

#include "Exception.h"
#include "Format.h"
#include "PlatformServices.h"
#include "TLanguagesManager.h"
#include "UiTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStringDecoder>

namespace {

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmDisclaimer::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

} // namespace

TfrmDisclaimer::TfrmDisclaimer(const QString& aProgramFolder, QWidget* aParent)
    : QDialog(aParent), ui(std::make_unique<Ui::TfrmDisclaimer>()),
      FProgramFolder(aProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : aProgramFolder) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(DesignSize(this, {561, 315}));
}

TfrmDisclaimer::~TfrmDisclaimer() = default;

void TfrmDisclaimer::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    try {
        FormActivate();
    } catch (const Exception& e) {
        PlatformServices::Get().MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    }
}

void TfrmDisclaimer::FormActivate() {
    setWindowTitle(Text("Caption", "Disclaimer"));
    // Without a language manager the first language counts as chosen, which selects the Dutch
    // file; an index other than 0 selects the English one.
    const bool first =
        !TLanguagesManager::Created() || TLanguagesManager::GetSingleton().LanguageIndex() == 0;
    // The path is made absolute so that the not-found message names the full place.
    const QString path = QDir(FProgramFolder).absolutePath() + QLatin1Char('/') +
                         (first ? QStringLiteral("Disclaimer_nl.txt") : QStringLiteral("Disclaimer_uk.txt"));
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        const QString message = Format(Text("msgBestandNietGevonden", "The file %s was not found."), {path});
        ui->mmDisclaimer->appendPlainText(message);
        // A direct caller of FormActivate gets the failure as an exception; text already in the
        // window stays, with the message added below it.
        throw Exception(message);
    }
    const QByteArray content = file.readAll();
    // The byte-order mark names the encoding; without one the text is the system's (UTF-8).
    const auto encoding = QStringConverter::encodingForData(content);
    // For example, ordinary text that starts with the bytes FF FE is read as little-endian UTF-16.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder(content);
    // A mark left in the decoded text would be an invisible first character in DisclaimerText.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->mmDisclaimer->setPlainText(text);
}

QString TfrmDisclaimer::DisclaimerText() const {
    return ui->mmDisclaimer->toPlainText();
}

void TfrmDisclaimer::keyPressEvent(QKeyEvent* aEvent) {
    // Handled here so that Escape goes through close().
    if (aEvent->key() == Qt::Key_Escape) {
        aEvent->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}
