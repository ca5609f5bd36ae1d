/*
 * Lets the user choose period and depths, each either as proposed for registration or from the
 * current selection. FPresenter supplies the texts, says which choices are open, checks the period
 * and keeps the answers that the getters in the header pass on. The constructor scales the design,
 * fills in the texts and then widens the window to fit them. From there control runs from a click
 * to the state of the Continue button, from Continue to the presenter, and from closing to the
 * dialog's result.
 */
#include "TfrmReportRegistrationQry.h"

#include "DesignSizes.h"
#include "FormsTranslation.h"
#include "PlatformServices.h"
#include "ui_TfrmReportRegistrationQry.h"

#include <QCloseEvent>
#include <QLocale>

#include <algorithm>

namespace {
QChar SystemDecimalSeparator() {
    // Taking front() of an empty string is undefined, so a locale without a decimal point gets a
    // full stop.
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}
} // namespace

TfrmReportRegistrationQry::TfrmReportRegistrationQry(QWidget* aOwner, const QString& aSubstance,
                                                     double aFilterDiepteBeginSelection,
                                                     double aFilterDiepteEndSelection,
                                                     int32_t aBeginJaarSelection, int32_t aEindJaarSelection)
    : QDialog(aOwner), ui(std::make_unique<Ui::TfrmReportRegistrationQry>()),
      FPresenter(aSubstance, aFilterDiepteBeginSelection, aFilterDiepteEndSelection, aBeginJaarSelection,
                 aEindJaarSelection, SystemDecimalSeparator()) {
    ui->setupUi(this);
    // Read before ScaleDesignGeometry changes the window; FitChoices needs the unscaled size
    // later.
    const QSize designSize = size();
    ScaleDesignGeometry(this);
    ApplyTranslatedTexts();
    ui->rbPeriodUserSelected->setEnabled(FPresenter.PeriodUserSelectedEnabled());
    ui->rbDepthsUserSelected->setEnabled(FPresenter.DepthsUserSelectedEnabled());
    // Comes after the texts are set, because the size hints it compares depend on them.
    FitChoices(designSize);
    for (QRadioButton* button : {ui->rbPeriodAsForRegistration, ui->rbPeriodUserSelected,
                                 ui->rbDepthsAsForRegistration, ui->rbDepthsUserSelected}) {
        button->setChecked(false);
        connect(button, &QRadioButton::clicked, this, &TfrmReportRegistrationQry::rbSelectedClick);
    }
    connect(ui->btnContinue, &QPushButton::clicked, this, &TfrmReportRegistrationQry::btnContinueClick);
    // No click has happened yet, so the first state of the Continue button is worked out here.
    rbSelectedClick();
}

// Defined here, where the Ui class is complete; the unique_ptr in the header could not delete a
// type that is only declared.
TfrmReportRegistrationQry::~TfrmReportRegistrationQry() = default;

void TfrmReportRegistrationQry::SetRegistrationPeriod(const QDate& aBegin, const QDate& aEind) {
    FPresenter.SetRegistrationPeriod(aBegin, aEind);
    ui->rbPeriodAsForRegistration->setText(FPresenter.PeriodAsForRegistrationText());
}

void TfrmReportRegistrationQry::ApplyTranslatedTexts() {
    FLanguage.Translated();
    // The group boxes and the label by their names; the four choices carry tag 1 and get their
    // formatted texts below.
    TranslateForm(this);
    // Set after TranslateForm, so the texts from the presenter are the ones that stay.
    setWindowTitle(FPresenter.Caption());
    ui->rbPeriodAsForRegistration->setText(FPresenter.PeriodAsForRegistrationText());
    ui->rbPeriodUserSelected->setText(FPresenter.PeriodUserSelectedText());
    ui->rbDepthsAsForRegistration->setText(FPresenter.DepthsAsForRegistrationText());
    ui->rbDepthsUserSelected->setText(FPresenter.DepthsUserSelectedText());
}

void TfrmReportRegistrationQry::changeEvent(QEvent* aEvent) {
    QDialog::changeEvent(aEvent);
    if (FLanguage.Changed(aEvent))
        ApplyTranslatedTexts();
}

void TfrmReportRegistrationQry::FitChoices(const QSize& aDesignSize) {
    // A choice whose text is wider than its line widens the boxes, the window and the choices alike;
    // the button keeps its place at the right.
    const QList<QRadioButton*> choices = {ui->rbPeriodAsForRegistration, ui->rbPeriodUserSelected,
                                          ui->rbDepthsAsForRegistration, ui->rbDepthsUserSelected};
    // Starts at 0, so the window can only grow. With choices 300 wide and a longest text that
    // needs 340, extra is 40 and the boxes, the choices and the window all become 40 wider.
    int extra = 0;
    for (QRadioButton* choice : choices) {
        extra = std::max(extra, choice->sizeHint().width() - choice->width());
        choice->resize(choice->width(), std::max(choice->height(), choice->sizeHint().height()));
    }
    for (QWidget* control :
         {static_cast<QWidget*>(ui->gbPeriode), static_cast<QWidget*>(ui->gbFilterDiepte),
          static_cast<QWidget*>(ui->gbMeetnetSelectie), static_cast<QWidget*>(ui->lblMeetnetSelectie)})
        control->resize(control->width() + extra, control->height());
    for (QRadioButton* choice : choices)
        choice->resize(choice->width() + extra, choice->height());
    // Shifted by the same extra as the window's width, which keeps its distance to the right edge;
    // only then may it grow to its own text.
    ui->btnContinue->move(ui->btnContinue->x() + extra, ui->btnContinue->y());
    ui->btnContinue->resize(std::max(ui->btnContinue->width(), ui->btnContinue->sizeHint().width()),
                            std::max(ui->btnContinue->height(), ui->btnContinue->sizeHint().height()));
    setFixedSize(DesignSize(this, aDesignSize) + QSize(extra, 0));
}

void TfrmReportRegistrationQry::rbSelectedClick() {
    ui->btnContinue->setEnabled(TReportRegistrationQryPresenter::ContinueEnabled(
        ui->rbPeriodAsForRegistration->isChecked(), ui->rbPeriodUserSelected->isChecked(),
        ui->rbDepthsAsForRegistration->isChecked(), ui->rbDepthsUserSelected->isChecked()));
}

void TfrmReportRegistrationQry::btnContinueClick() {
    // A period that ends before it begins would give a report without a single value: said here, and
    // the user can choose again.
    const QString problem = FPresenter.PeriodProblem(ui->rbPeriodAsForRegistration->isChecked());
    if (!problem.isEmpty()) {
        PlatformServices::Get().MessageDlg(problem, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // Must precede close(), which leads through closeEvent to FormClose, where Accepted() decides
    // the result.
    FPresenter.Continue(ui->rbPeriodAsForRegistration->isChecked(),
                        ui->rbDepthsAsForRegistration->isChecked());
    close();
}

// Ends the modal loop with OK only after Continue.
void TfrmReportRegistrationQry::FormClose() {
    done(FPresenter.Accepted() ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmReportRegistrationQry::closeEvent(QCloseEvent* aEvent) {
    // QDialog::closeEvent is left out because it rejects a dialog that is still visible; the
    // result has to come from FormClose.
    FormClose();
    aEvent->accept();
}
