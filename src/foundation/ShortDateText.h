#pragma once

#include "DateTimeUtils.h"

#include <QString>

// A date as the user shows dates: the system's short date format. The program's default locale is C
// (for its numbers), so formatting with it would ignore the user's choice. Empty for an invalid date.
QString ShortDateText(const QDate& aDate);
// The same for a day number; empty for MissingDateTime.
QString ShortDateText(TDateTime aDate);
