#pragma once

#include "LanguageChange.h"
#include "core/TReportRegistrationQryPresenter.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmReportRegistrationQry;
}

// The modal window in which the user chooses, for the period and for the target layer, between the
// values as proposed for registration and those of the current selection. It computes nothing else.
class TfrmReportRegistrationQry : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmReportRegistrationQry";

    TfrmReportRegistrationQry(QWidget* aOwner, const QString& aSubstance, double aFilterDiepteBeginSelection,
                              double aFilterDiepteEndSelection, int32_t aBeginJaarSelection,
                              int32_t aEindJaarSelection);
    ~TfrmReportRegistrationQry() override;

    // The days of the period as proposed for registration, shown with its choice before the user goes on.
    void SetRegistrationPeriod(const QDate& aBegin, const QDate& aEind);

    double FilterDiepteBeginSelection() const { return FPresenter.FilterDiepteBeginSelection(); }
    double FilterDiepteEndSelection() const { return FPresenter.FilterDiepteEndSelection(); }
    bool PeriodAsForRegistration() const { return FPresenter.PeriodAsForRegistration(); }
    bool FilterDiepteAsForRegistration() const { return FPresenter.FilterDiepteAsForRegistration(); }

protected:
    // Closing by the title bar (or Esc) hands back cancel unless Continue was pressed.
    void closeEvent(QCloseEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void rbSelectedClick();
    void btnContinueClick();
    void FormClose();
    void ApplyTranslatedTexts();
    // Makes room for the choices' texts after the design geometry was scaled.
    void FitChoices(const QSize& aDesignSize);

    std::unique_ptr<Ui::TfrmReportRegistrationQry> ui;
    TReportRegistrationQryPresenter FPresenter;
    TLanguageFollower FLanguage;
};
