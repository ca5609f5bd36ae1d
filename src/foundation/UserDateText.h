#pragma once

#include <QDate>
#include <QString>

// A date as the user's desktop writes it (the system locale's short format), for texts that tell the
// user which days a command works on.
QString UserShortDateText(const QDate& aDate);
