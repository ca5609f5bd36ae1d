#pragma once

#include "DateTimeUtils.h"
#include "MissingValues.h"

#include <QDate>
#include <QString>

#include <cstdint>

class TDACDatabase;

// The substance a registration report is asked for: its name in the user's language, its dates of
// first authorisation and of expiry (missing when unknown) and, when it is not authorised as a
// plant-protection product, the main window's refusal text.
struct TRegistrationStof {
    QString Naam;
    QString Refusal; // empty when the report may be made
    TDateTime BeginDatum = MissingDateTime;
    TDateTime EindDatum = MissingDateTime;
};
TRegistrationStof CheckRegistrationStof(TDACDatabase* aDB, int64_t aStofID);

// The days a registration report counts. As proposed for registration: from the first authorisation
// (else 1 January of the selection's begin year) to today or the expiry date when that came earlier;
// else the selection's years, 1 January to 31 December. A substance whose authorisation expired before
// the begin year of the selection gets a period that ends before it begins: Empty().
struct TRegistrationPeriod {
    QDate Begin;
    QDate Eind;
    bool Empty() const { return Eind < Begin; }
};
TRegistrationPeriod RegistrationPeriod(TDateTime aBeginDatum, TDateTime aEindDatum, int32_t aBeginJaar,
                                       int32_t aEindJaar, bool aAsForRegistration, const QDate& aToday);

// The message that replaces a report that could hold no value: the period ends before it begins, or
// there is no value of the substance in it. Names the days in the user's date format.
QString EmptyPeriodText(const TRegistrationPeriod& aPeriod);
QString NoValuesText(const TRegistrationPeriod& aPeriod);

// The report's name: the text of item aItemIndex of the registration box, always in English.
QString RegistrationReportName(int32_t aItemIndex);
