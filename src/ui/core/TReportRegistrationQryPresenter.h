#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <cstdint>

// The logic of the registration report's query window: its texts, which choices may be made, when
// Continue is enabled, and the target layer and the two choices it hands back.
class TReportRegistrationQryPresenter {
public:
    static constexpr const char* ClassName = "TfrmReportRegistrationQry";
    // The target layer as proposed for registration.
    static constexpr double FilterDiepteBeginRegistration = 10.0;
    static constexpr double FilterDiepteEndRegistration = 15.0;

    // aSubstance: the substance's name; the selection's depth range and years (missing values disable the
    // matching "user selection" choice); aDecimalSeparator: the separator of the user's locale, used in
    // the depth texts.
    TReportRegistrationQryPresenter(const QString& aSubstance, double aFilterDiepteBeginSelection,
                                    double aFilterDiepteEndSelection, int32_t aBeginJaarSelection,
                                    int32_t aEindJaarSelection, QChar aDecimalSeparator);

    // The days of the period as proposed for registration, shown with its choice; unknown until set.
    void SetRegistrationPeriod(const QDate& aBegin, const QDate& aEind);

    QString Caption() const;
    QString PeriodAsForRegistrationText() const;
    QString PeriodUserSelectedText() const;
    QString DepthsAsForRegistrationText() const;
    QString DepthsUserSelectedText() const;

    bool PeriodUserSelectedEnabled() const { return FPeriodSelectionKnown; }
    bool DepthsUserSelectedEnabled() const { return FDepthsSelectionKnown; }

    // Continue is enabled exactly when a period choice and a target-layer choice are checked.
    static bool ContinueEnabled(bool aPeriodAsForRegistration, bool aPeriodUserSelected,
                                bool aDepthsAsForRegistration, bool aDepthsUserSelected);
    // Why Continue cannot go on with the checked period (it ends before it begins), naming its days;
    // empty when it can.
    QString PeriodProblem(bool aPeriodAsForRegistration) const;
    // Takes the checked choices; the modal result becomes OK.
    void Continue(bool aPeriodAsForRegistration, bool aDepthsAsForRegistration);

    bool Accepted() const { return FAccepted; }
    double FilterDiepteBeginSelection() const { return FFilterDiepteBeginSelection; }
    double FilterDiepteEndSelection() const { return FFilterDiepteEndSelection; }
    bool PeriodAsForRegistration() const { return FPeriodAsForRegistration; }
    bool FilterDiepteAsForRegistration() const { return FFilterDiepteAsForRegistration; }

private:
    QString Text(const char* aKey) const;
    QString DepthText(double aDepth) const;

    QString FSubstance;
    QDate FRegistrationBegin;
    QDate FRegistrationEind;
    int32_t FBeginJaarSelection;
    int32_t FEindJaarSelection;
    QChar FDecimalSeparator;
    bool FPeriodSelectionKnown;
    bool FDepthsSelectionKnown;
    bool FAccepted = false;
    double FFilterDiepteBeginSelection;
    double FFilterDiepteEndSelection;
    bool FPeriodAsForRegistration = false;
    bool FFilterDiepteAsForRegistration = false;
};
