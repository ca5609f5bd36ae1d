#pragma once

#include <QDate>
#include <QDateTime>

// A date-time as a number of days since 30 December 1899 with the time as fraction, the form the
// database layer and the day-numbered log files use. Missing is MissingDateTime.
using TDateTime = double;

TDateTime EncodeDate(int aYear, int aMonth, int aDay);
TDateTime DateTimeFromQDateTime(const QDateTime& aDateTime);
// An invalid QDateTime for MissingDateTime.
QDateTime QDateTimeFromDateTime(TDateTime aDateTime);
QDate QDateFromDateTime(TDateTime aDateTime);
TDateTime NowDateTime();
