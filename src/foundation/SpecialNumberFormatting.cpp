/*
 * Checks float texts and shortens them as text, so CleanFloatStr loses no digits to rounding. It
 * splits off sign and exponent, strips needless zeros from the mantissa and joins the parts again.
 * FloatToCleanStr sends a freshly formatted value through the same steps.
 */
#include "SpecialNumberFormatting.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

#include <QRegularExpression>

namespace {
constexpr const char* UnitName = "SpecialNumberFormatting_5";

bool ReadsAsFloat(const QString& aText, QChar aDecimalSeparator) {
    const QString separator = QRegularExpression::escape(QString(aDecimalSeparator));
    // Digits are needed on at least one side of the separator: "5." and ".5" pass, "." and "E5" do
    // not. The separator is escaped because a bare "." would match any character.
    const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(separator));
    return pattern.match(aText).hasMatch();
}
} // namespace

int PosExponent(const QString& aS) {
    Assert(!aS.isEmpty(), Format("%s.%s : Empty string", {UnitName, "PosExponent"}));
    qsizetype index = aS.indexOf(QLatin1Char('E'));
    if (index < 0)
        index = aS.indexOf(QLatin1Char('e'));
    // A failed search gives -1 and so returns 0; in "1.5E-7" index 3 becomes 4.
    return static_cast<int>(index + 1);
}

QString CleanFloatStr(const QString& aS, const TFormatSettings& aFormatSettings) {
    Assert(!aS.isEmpty(), Format("%s.%s : Empty string", {UnitName, "CleanFloatStr"}));
    const QChar separator = aFormatSettings.DecimalSeparator;
    QString text = TrimStr(aS).toUpper();
    Assert(ReadsAsFloat(text, separator),
           Format("%s.%s : string \"%s\" cannot be decoded into a float", {UnitName, "CleanFloatStr", aS}));
    // The sign stays in front; the steps below work on the digits.
    QString sign;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        sign = text.left(1);
        text.remove(0, 1);
    }
    if (text.startsWith(separator))
        text.prepend(QLatin1Char('0'));
    const qsizetype ePos = text.indexOf(QLatin1Char('E'));
    const QString exponent = ePos >= 0 ? text.mid(ePos) : QString();
    QString mantissa = ePos >= 0 ? text.left(ePos) : text;
    // The separator stops the trailing-zero loop: "100" becomes "100." and keeps its zeros, where
    // it would otherwise shrink to "1".
    if (!mantissa.contains(separator))
        mantissa += separator;
    // "007.5" becomes "7.5", while the zero of "0.5" stays because the separator follows it.
    while (mantissa.size() > 1 && mantissa[0] == QLatin1Char('0') && mantissa[1] != separator)
        mantissa.remove(0, 1);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(separator))
        mantissa.chop(1);
    return sign + mantissa + exponent;
}

QString FloatToCleanStr(double aValue, const TFormatSettings& aFormatSettings) {
    QString text = FloatToStrG(aValue);
    // CleanFloatStr accepts only the configured separator, so the "." must be replaced first.
    text.replace(QLatin1Char('.'), aFormatSettings.DecimalSeparator);
    return CleanFloatStr(text, aFormatSettings);
}
