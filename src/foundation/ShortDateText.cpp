/*
 * Both overloads share one validity check, made before the system locale formats the date.
 */
#include "ShortDateText.h"

#include <QLocale>

QString ShortDateText(const QDate& aDate) {
    if (!aDate.isValid())
        return QString();
    return QLocale::system().toString(aDate, QLocale::ShortFormat);
}

QString ShortDateText(TDateTime aDate) {
    return ShortDateText(QDateFromDateTime(aDate));
}
