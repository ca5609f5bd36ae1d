/*
 * Lets the user choose how to get a database file and gives back a result code and an option
 * index. The setters must run before the first show, because FormActivate builds the radio buttons
 * from them once. The OK and Cancel buttons only store FModalResult and close; closeEvent passes
 * the stored value to done(), so Escape and the title bar's button end the same way.
 */
#include "TfrmDBPathProvider.h"

#include "UiTexts.h"
#include "ui_TfrmDBPathProvider.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QRadioButton>

TfrmDBPathProvider::TfrmDBPathProvider(QWidget* aParent)
    : QDialog(aParent), FUi(std::make_unique<Ui::TfrmDBPathProvider>()) {
    FUi->setupUi(this);
    // Only the system menu: no help, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The group must exist before FormCreate runs, which reads the checked id through
    // UpdateOKEnabled.
    FOptions = new QButtonGroup(this);
    connect(FUi->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FUi->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(FOptions, &QButtonGroup::idClicked, this, [this](int) { rgDBOptionClick(); });
    FormCreate();
}

TfrmDBPathProvider::~TfrmDBPathProvider() = default;

void TfrmDBPathProvider::FormCreate() {
    FFormActivated = false;
    FModalResult = QDialog::Rejected;
    FNewFileFromTemplate = false;
    // There are no radio buttons yet, so ItemIndex is -1 and OK starts disabled.
    UpdateOKEnabled();
}

void TfrmDBPathProvider::showEvent(QShowEvent* aEvent) {
    QDialog::showEvent(aEvent);
    FormActivate();
}

void TfrmDBPathProvider::FormActivate() {
    // A dialog can be shown more than once; a second pass would add the radio buttons again.
    if (FFormActivated)
        return;
    FFormActivated = true;
    QStringList options = {
        FNewFileFromTemplate
            ? QStringLiteral("Create a new database file...")
            : QStringLiteral("Create a new database file based on a copy of an existing one..."),
        QStringLiteral("Browse for an existing database file...")};
    if (FDemoOffered)
        options.append(LanguageText({QString::fromLatin1(ClassName), QStringLiteral("rgDBOption_2")},
                                    QStringLiteral("Open a demo database to explore the program")));
    for (int i = 0; i < options.size(); ++i) {
        auto* button = new QRadioButton(options[i], FUi->rgDBOption);
        button->setObjectName(QStringLiteral("rgDBOption_%1").arg(i));
        FUi->rgDBOption->layout()->addWidget(button);
        // The id is the list position: 0 creates, 1 browses and 2, when offered, is the demo.
        FOptions->addButton(button, i);
    }
    // Checking a button in code does not send idClicked, hence the explicit update that follows.
    FOptions->button(0)->setChecked(true);
    UpdateOKEnabled();
}

void TfrmDBPathProvider::AddReason(const QString& aText) {
    QString text = aText;
    // The pair goes first: "a\r\nb" becomes one break, while replacing single "\r" first would
    // give two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FUi->memoError->appendPlainText(text);
}

int TfrmDBPathProvider::ItemIndex() const {
    return FOptions->checkedId();
}

void TfrmDBPathProvider::UpdateOKEnabled() {
    FUi->btnOK->setEnabled(ItemIndex() >= 0);
}

void TfrmDBPathProvider::rgDBOptionClick() {
    UpdateOKEnabled();
}

void TfrmDBPathProvider::btnOKClick() {
    FModalResult = QDialog::Accepted;
    close();
}

void TfrmDBPathProvider::btnCancelClick() {
    FModalResult = QDialog::Rejected;
    close();
}

void TfrmDBPathProvider::keyPressEvent(QKeyEvent* aEvent) {
    // Escape is swallowed and closes the window with the result chosen so far.
    if (aEvent->key() == Qt::Key_Escape) {
        aEvent->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

void TfrmDBPathProvider::reject() {
    close();
}

void TfrmDBPathProvider::closeEvent(QCloseEvent* aEvent) {
    aEvent->accept();
    // The base closeEvent is left out because it calls reject(), which here calls close() again.
    done(FModalResult);
}
