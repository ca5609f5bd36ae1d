/*
 * Binds the edit boxes of the connection dialog to a presenter that decides what they mean. Each
 * text change sends all five fields to the presenter, which answers through the private view
 * methods. OK asks it to turn the fields into an entry, and the dialog closes as accepted only
 * when it gets one.
 */
#include "TfrmServerConnect.h"

#include "ui_TfrmServerConnect.h"

#include "FormsTranslation.h"
#include "PlatformServices.h"
#include "UiTexts.h"

#include <QIntValidator>

TfrmServerConnect::TfrmServerConnect(const std::optional<TServerEntry>& aRemembered, QWidget* aParent)
    : QDialog(aParent), ui(std::make_unique<Ui::TfrmServerConnect>()), FPresenter(*this, aRemembered) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // An empty or unfinished number can still stand in the box, so the port goes to the presenter
    // as plain text.
    ui->edtPort->setValidator(new QIntValidator(1, 65535, ui->edtPort));
    TranslateForm(this);
    const auto text = [](const char* aKey, const char* aDefault) {
        return LanguageText({QString::fromLatin1(ClassName), QString::fromLatin1(aKey)},
                            QString::fromUtf8(aDefault));
    };
    setWindowTitle(text("Caption", "Connect to a server"));
    // Plain push buttons keep their design text in the translation of a window.
    ui->btnOK->setText(text("btnOK", "OK"));
    ui->btnCancel->setText(text("btnCancel", "Cancel"));
    // textChanged also fires for texts set by code, so ShowFields reports after each box it
    // changes, while later boxes still hold their old text.
    for (QLineEdit* edit : {ui->edtHost, ui->edtPort, ui->edtDatabase, ui->edtUser, ui->edtPassword})
        connect(edit, &QLineEdit::textChanged, this, [this] { FPresenter.FieldsChanged(Fields()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmServerConnect::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, so that the widgets exist and texts set from here on reach FieldsChanged.
    FPresenter.Start();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TfrmServerConnect::~TfrmServerConnect() = default;

QString TfrmServerConnect::Password() const {
    return ui->edtPassword->text();
}

TServerConnectFields TfrmServerConnect::Fields() const {
    return {ui->edtHost->text(), ui->edtPort->text(), ui->edtDatabase->text(), ui->edtUser->text(),
            ui->edtPassword->text()};
}

void TfrmServerConnect::ShowFields(const QString& aHost, const QString& aPort, const QString& aDatabase,
                                   const QString& aUser) {
    ui->edtHost->setText(aHost);
    ui->edtPort->setText(aPort);
    ui->edtDatabase->setText(aDatabase);
    ui->edtUser->setText(aUser);
    ui->edtPassword->clear();
}

void TfrmServerConnect::FocusPassword(bool aPassword) {
    (aPassword ? ui->edtPassword : ui->edtHost)->setFocus();
}

void TfrmServerConnect::SetOKEnabled(bool aEnabled) {
    ui->btnOK->setEnabled(aEnabled);
}

void TfrmServerConnect::ShowError(const QString& aText) {
    PlatformServices::Get().MessageDlg(aText, TMsgDlgType::mtError, mbOK);
}

// Without an entry the dialog stays open with the typed texts in place.
void TfrmServerConnect::btnOKClick() {
    FEntry = FPresenter.Accept(Fields());
    if (FEntry)
        accept();
}

// On cancel both outputs keep the caller's values.
bool TfrmServerConnect::Ask(QWidget* aParent, std::optional<TServerEntry>& aEntry, QString& aPassword) {
    TfrmServerConnect dialog(aEntry, aParent);
    if (dialog.exec() != QDialog::Accepted || !dialog.Entry())
        return false;
    aEntry = dialog.Entry();
    aPassword = dialog.Password();
    return true;
}
