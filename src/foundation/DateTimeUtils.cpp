/*
 * Converts between Qt's dates and signed day numbers. The sign belongs to the whole day, while the
 * fraction is a time of day counted forward, so both directions treat days before the epoch
 * specially.
 */
#include "DateTimeUtils.h"

#include "MissingValues.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

TDateTime EncodeDate(int aYear, int aMonth, int aDay) {
    return static_cast<double>(kEpoch.daysTo(QDate(aYear, aMonth, aDay)));
}

TDateTime DateTimeFromQDateTime(const QDateTime& aDateTime) {
    if (!aDateTime.isValid())
        return MissingDateTime;
    const double days = static_cast<double>(kEpoch.daysTo(aDateTime.date()));
    const double fraction = aDateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts away from zero, as the day number's sign does.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime QDateTimeFromDateTime(TDateTime aDateTime) {
    if (IsMissingDateTime(aDateTime))
        return QDateTime();
    // For -1.25 the whole part is -1 and the fraction 0.25, which is 29 December 1899 at 06:00,
    // not 18:00 on the day before.
    const double whole = std::trunc(aDateTime);
    const double fraction = std::fabs(aDateTime - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    // Rounding can reach a full day: a fraction of 0.999999999 gives 86400000 ms, which is no
    // valid QTime. The day then moves one further from zero.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += aDateTime >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate QDateFromDateTime(TDateTime aDateTime) {
    if (IsMissingDateTime(aDateTime))
        return QDate();
    return kEpoch.addDays(static_cast<qint64>(std::trunc(aDateTime)));
}

TDateTime NowDateTime() {
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}
