/*
 * Formats through the system locale, whatever default QLocale the program set.
 */
#include "UserDateText.h"

#include <QLocale>

QString UserShortDateText(const QDate& aDate) {
    return QLocale::system().toString(aDate, QLocale::ShortFormat);
}
