/*
 * Prepares the texts and keeps the outcome of two choices: period and filter depths, each either
 * as for registration or as selected by the user. The constructor takes the user's selection, and
 * SetRegistrationPeriod can supply the registration dates, which the period text and the period
 * check use from then on. ContinueEnabled and PeriodProblem only report to the caller; Continue
 * repeats neither check before it stores the choices and marks them accepted.
 */
#include "TReportRegistrationQryPresenter.h"

#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "ShortDateText.h"
#include "SpecialNumberFormatting.h"
#include "TLanguagesManager.h"

namespace {
// The placeholder of a selection value that is not known.
const QLatin1String Unknown("-");
} // namespace

TReportRegistrationQryPresenter::TReportRegistrationQryPresenter(
    const QString& aSubstance, double aFilterDiepteBeginSelection, double aFilterDiepteEndSelection,
    int32_t aBeginJaarSelection, int32_t aEindJaarSelection, QChar aDecimalSeparator)
    : FSubstance(aSubstance), FBeginJaarSelection(aBeginJaarSelection),
      FEindJaarSelection(aEindJaarSelection), FDecimalSeparator(aDecimalSeparator),
      FPeriodSelectionKnown(!IsMissingInteger(aBeginJaarSelection) && !IsMissingInteger(aEindJaarSelection)),
      FDepthsSelectionKnown(!IsMissingDouble(aFilterDiepteBeginSelection) &&
                            !IsMissingDouble(aFilterDiepteEndSelection)),
      FFilterDiepteBeginSelection(aFilterDiepteBeginSelection),
      FFilterDiepteEndSelection(aFilterDiepteEndSelection) {
    // Only a null string is refused; an empty but non-null substance passes.
    Assert(!aSubstance.isNull(), Format("%s.%s : substance not assigned", {ClassName, "Create"}));
}

QString TReportRegistrationQryPresenter::Text(const char* aKey) const {
    return TLanguagesManager::GetSingleton().GetText(
        {QString::fromLatin1(ClassName), QString::fromLatin1(aKey)});
}

// Each depth is judged separately, so a range with one missing bound still shows the other bound
// next to the "-".
QString TReportRegistrationQryPresenter::DepthText(double aDepth) const {
    if (IsMissingDouble(aDepth))
        return QString(Unknown);
    TFormatSettings settings;
    settings.DecimalSeparator = FDecimalSeparator;
    return FloatToCleanStr(aDepth, settings);
}

QString TReportRegistrationQryPresenter::Caption() const {
    return Text("Caption");
}

void TReportRegistrationQryPresenter::SetRegistrationPeriod(const QDate& aBegin, const QDate& aEind) {
    FRegistrationBegin = aBegin;
    FRegistrationEind = aEind;
}

// The dates are added only when both are valid; until then the text names just the substance.
QString TReportRegistrationQryPresenter::PeriodAsForRegistrationText() const {
    const QString text = Format(Text("rbPeriodAsForRegistration"), {FSubstance});
    if (!FRegistrationBegin.isValid() || !FRegistrationEind.isValid())
        return text;
    return text + QLatin1Char(' ') +
           Format(Text("PeriodeDatums"),
                  {ShortDateText(FRegistrationBegin), ShortDateText(FRegistrationEind)});
}

// An empty result means there is no problem, which includes a period that was not chosen or has no
// valid dates. Begin and end on the same day are accepted; an end one day before the begin gives
// the message.
QString TReportRegistrationQryPresenter::PeriodProblem(bool aPeriodAsForRegistration) const {
    if (!aPeriodAsForRegistration || !FRegistrationBegin.isValid() || !FRegistrationEind.isValid() ||
        FRegistrationEind >= FRegistrationBegin)
        return QString();
    return Format(Text("PeriodeLeeg"), {ShortDateText(FRegistrationBegin), ShortDateText(FRegistrationEind)});
}

QString TReportRegistrationQryPresenter::PeriodUserSelectedText() const {
    if (!FPeriodSelectionKnown) {
        // The translated text expects numbers, so its placeholders are turned into string ones to
        // take the "-". One missing year is enough to show both as unknown: 2000 without an end
        // year appears as two dashes.
        const QString text = Text("rbPeriodUserSelected").replace(QLatin1String("%d"), QLatin1String("%s"));
        return Format(text, {QString(Unknown), QString(Unknown)});
    }
    return Format(Text("rbPeriodUserSelected"), {FBeginJaarSelection, FEindJaarSelection});
}

QString TReportRegistrationQryPresenter::DepthsAsForRegistrationText() const {
    return Format(Text("rbDepthsAsForRegistration"),
                  {DepthText(FilterDiepteBeginRegistration), DepthText(FilterDiepteEndRegistration)});
}

QString TReportRegistrationQryPresenter::DepthsUserSelectedText() const {
    return Format(Text("rbDepthsUserSelected"),
                  {DepthText(FFilterDiepteBeginSelection), DepthText(FFilterDiepteEndSelection)});
}

// Both questions need an answer: a chosen period without a chosen depth option gives false.
bool TReportRegistrationQryPresenter::ContinueEnabled(bool aPeriodAsForRegistration, bool aPeriodUserSelected,
                                                      bool aDepthsAsForRegistration,
                                                      bool aDepthsUserSelected) {
    return (aPeriodAsForRegistration || aPeriodUserSelected) &&
           (aDepthsAsForRegistration || aDepthsUserSelected);
}

// Choosing the registration depths overwrites the user's depths, so DepthsUserSelectedText shows
// the registration values from then on. For the period only the flag is stored, and the selected
// years stay as they were.
void TReportRegistrationQryPresenter::Continue(bool aPeriodAsForRegistration, bool aDepthsAsForRegistration) {
    if (aDepthsAsForRegistration) {
        FFilterDiepteBeginSelection = FilterDiepteBeginRegistration;
        FFilterDiepteEndSelection = FilterDiepteEndRegistration;
    }
    FPeriodAsForRegistration = aPeriodAsForRegistration;
    FFilterDiepteAsForRegistration = aDepthsAsForRegistration;
    FAccepted = true;
}
