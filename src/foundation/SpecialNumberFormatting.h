#pragma once

#include <QChar>
#include <QString>

// The separators numbers are read and written with; the program uses "." and ",".
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
};

// 1-based position of the first "E", else of the first "e"; 0 when there is none.
int PosExponent(const QString& aS);
// The float text aS in a compact form: ".50" gives "0.5", "2.500E-03" gives "2.5E-03", "12.0" gives "12".
QString CleanFloatStr(const QString& aS, const TFormatSettings& aFormatSettings = TFormatSettings());
// CleanFloatStr of the shortest general text of aValue.
QString FloatToCleanStr(double aValue, const TFormatSettings& aFormatSettings = TFormatSettings());
