/*
 * Fills a small fixed-size dialog with program and database facts whenever it is shown. The
 * constructor builds the widgets and scales them to the desktop font; showEvent then calls
 * FormActivate, which looks up the labels in the current language and reads the versions afresh.
 * SetDB has to run before the window is shown, because the constructor leaves FDB null and the
 * window then reports that no database is open.
 */
#include "TfrmAbout.h"

#include "ui_TfrmAbout.h"

#include "DesignSizes.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "Format.h"
#include "FreaticaPictures.h"
#include "PlatformServices.h"
#include "SchemaInfo.h"
#include "ShortDateText.h"
#include "TDACDatabase.h"
#include "TVersionInfo.h"
#include "UiTexts.h"
#include "UserFolders.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmAbout::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* aParent) : QDialog(aParent), ui(std::make_unique<Ui::TfrmAbout>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The design's places and sizes in the pixels of the desktop's font.
    ScaleDesignGeometry(this);
    // The size is fixed only after scaling, in the same font-based units, so the frame matches the
    // widgets placed inside it.
    setFixedSize(DesignSize(this, {868, 291}));
    ui->Image1->setPixmap(TitlePicture(DesignSize(this, {500, 292})));
    ui->Image2->setPixmap(LogoPicture(DesignSize(this, {50, 50})));
    FDB = nullptr;
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    try {
        // An Exception ends here as a message box, because it must not travel on through Qt's
        // event delivery.
        FormActivate();
    } catch (const Exception& e) {
        PlatformServices::Get().MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK);
    }
}

void TfrmAbout::FormActivate() {
    // A null FDB and a closed connection count as the same case, so DBPath and DBVersion are asked
    // only of a connected database.
    const bool connected = FDB && FDB->Connected();
    const QString notConnected = Text("DBNotConnected", "no database open");
    setWindowTitle(Format(
        "%s - %s", {QApplication::applicationDisplayName(), connected ? FDB->DBPath() : notConnected}));
    ui->lblApplicationTitle->setText(Text("Caption", "Freatica"));
    ui->lblOntwikkelaar1->setText(Text("lblOntwikkelaar1", ""));
    ui->lblOntwikkelaar2->setText(Text("lblOntwikkelaar2", ""));
    ui->lblOntwikkeld->setText(Text("lblOntwikkeld", "Developed by:"));
    ui->lblGUIVersion1->setText(Text("lblGUIVersion1", "Program version:"));
    ui->lblDBVersion1->setText(Text("lblDBVersion1", "Database version:"));
    ui->lblDatum1->setText(Text("lblDatum1", "Date:"));
    ui->lblGUIVersion2->setText(VersionText());
    ui->lblDBVersion2->setText(connected ? Format("%d", {FDB->DBVersion()}) : notConnected);
    ui->lblDatum2->setText(
        TVersionInfo::Created() ? ShortDateText(TVersionInfo::GetSingleton().BuildDateAsDate()) : QString());
    ui->lblLogFolder->setText(Format(Text("lblLogFolder", "Log files: %s"), {UserLogFolder()}));
    // The tool tips repeat the texts set above, so a long path stays readable in a label too
    // narrow for it; this loop must therefore come last.
    for (QLabel* label : {ui->lblGUIVersion2, ui->lblDBVersion2, ui->lblDatum2, ui->lblLogFolder})
        label->setToolTip(label->text());
}

void TfrmAbout::keyPressEvent(QKeyEvent* aEvent) {
    if (aEvent->key() == Qt::Key_Escape) {
        aEvent->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}
