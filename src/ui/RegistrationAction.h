#pragma once

#include "MainActions.h"
#include "RegistrationSupport.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What the registration report's query window hands back after Continue.
struct TRegistrationChoices {
    double FilterDiepteBegin = 0;
    double FilterDiepteEnd = 0;
    bool PeriodAsForRegistration = false;
    bool FilterDiepteAsForRegistration = false;
};

// Shows the query window; nothing when the user did not press Continue.
using TRegistrationQuery = std::function<std::optional<TRegistrationChoices>(
    QWidget* aParent, const QString& aSubstance, double aFilterDiepteBegin, double aFilterDiepteEnd,
    int32_t aBeginJaar, int32_t aEindJaar, const TRegistrationPeriod& aRegistrationPeriod)>;

// The query window TfrmReportRegistrationQry, modal.
std::optional<TRegistrationChoices> ShowRegistrationQuery(QWidget* aParent, const QString& aSubstance,
                                                          double aFilterDiepteBegin, double aFilterDiepteEnd,
                                                          int32_t aBeginJaar, int32_t aEindJaar,
                                                          const TRegistrationPeriod& aRegistrationPeriod);

// The registration report of the first chosen substance: refused for a substance not authorised as a
// plant-protection product, then the query window, the save dialog and the report under the busy cursor.
// A cancelled dialog stops without a message; a report that could hold no value is replaced by a
// message naming its period; other failures of the report reach the caller.
void RunRegistrationReport(const TMainActionArgs& aArgs,
                           const TRegistrationQuery& aQuery = ShowRegistrationQuery);
