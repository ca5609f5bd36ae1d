#pragma once

#include <QString>

#include <cstdint>

class TDACDatabase;

// The substance a registration report is asked for: its name in the user's language and, when it is
// not authorised as a plant-protection product, the main window's refusal text.
struct TRegistrationStof {
    QString Naam;
    QString Refusal; // empty when the report may be made
};
TRegistrationStof CheckRegistrationStof(TDACDatabase* aDB, int64_t aStofID);

// The report's name: the text of item aItemIndex of the registration box, always in English.
QString RegistrationReportName(int32_t aItemIndex);
