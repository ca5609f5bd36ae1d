/*
 * Text helpers that treat every character up to U+0020 as blank. One predicate, IsTrimmed, sets
 * that rule for both TrimStr and IsEmptyStr, and the functions that refuse or skip blank text go
 * through IsEmptyStr. Arguments outside a function's range raise through Assert, with the
 * function's name in the message.
 */
#include "SpecialStrUtils.h"

#include "Exception.h"
#include "Format.h"

namespace {
constexpr const char* UnitName = "SpecialStrUtils_15";

bool IsTrimmed(QChar aChar) {
    return aChar.unicode() <= 0x20;
}
} // namespace

QString TrimStr(const QString& aS) {
    qsizetype first = 0;
    qsizetype last = aS.size() - 1;
    while (first <= last && IsTrimmed(aS[first]))
        ++first;
    while (last >= first && IsTrimmed(aS[last]))
        --last;
    // In blank text first ends one past last, so the length is 0: two spaces give first 2, last 1
    // and mid(2, 0).
    return aS.mid(first, last - first + 1);
}

bool IsEmptyStr(const QString& aS) {
    for (const QChar c : aS)
        if (!IsTrimmed(c))
            return false;
    return true;
}

QString CopyFromTo(const QString& aS, int aFrom, int aTo) {
    Assert(aFrom >= 1 && aFrom <= aTo && aTo <= aS.size(),
           Format("%s.%s : Range %d..%d outside 1..%d", {UnitName, "CopyFromTo", aFrom, aTo, aS.size()}));
    // From 1-based inclusive to 0-based start and length: 2..4 of "abcde" is mid(1, 3), "bcd".
    return aS.mid(aFrom - 1, aTo - aFrom + 1);
}

QString QuotedStr(const QString& aS, QChar aQuote) {
    QString inner = aS;
    inner.replace(aQuote, QString(2, aQuote));
    return aQuote + inner + aQuote;
}

QString DoubleQuotedStr(const QString& aS) {
    return QLatin1Char('"') + aS + QLatin1Char('"');
}

QString CsvField(const QString& aS) {
    if (!aS.contains(QLatin1Char(',')) && !aS.contains(QLatin1Char('"')) && !aS.contains(QLatin1Char('\n')) &&
        !aS.contains(QLatin1Char('\r')))
        return aS;
    return QLatin1Char('"') + QString(aS).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString DeQuotedStr(const QString& aS) {
    Assert(!aS.isEmpty(), Format("%s.DeQuotedStr: Empty string", {UnitName}));
    // The size test keeps a lone quote from counting as both ends. Doubled quotes inside stay
    // doubled.
    if (aS.size() >= 2 && aS.startsWith(QLatin1Char('\'')) && aS.endsWith(QLatin1Char('\'')))
        return aS.mid(1, aS.size() - 2);
    return aS;
}

int IndexOfText(const QString& aS, const QStringList& aValues, bool aAllowEmpty) {
    // All elements are checked before the search, so a blank one raises even behind a match;
    // ContainsAny checks only up to its first match.
    for (int i = 0; !aAllowEmpty && i < aValues.size(); ++i)
        Assert(!IsEmptyStr(aValues[i]),
               Format("%s.%s : Empty element %d in aValues", {UnitName, "IndexOfText", i}));
    const QString upper = aS.toUpper();
    for (int i = 0; i < aValues.size(); ++i)
        if (QString::localeAwareCompare(upper, aValues[i].toUpper()) == 0)
            return i;
    return -1;
}

bool ContainsAny(const QString& aS, const QStringList& aValues) {
    for (int i = 0; i < aValues.size(); ++i) {
        Assert(!IsEmptyStr(aValues[i]),
               Format("%s.%s : Empty element %d in aValues", {UnitName, "ContainsAny", i}));
        if (aS.contains(aValues[i]))
            return true;
    }
    return false;
}

QString AddWithSeparator(const QString& aText, const QString& aSeparator, const QString& aAddition) {
    // A blank aAddition still gets its separator: "a", "," and "" give "a,".
    return IsEmptyStr(aText) ? aAddition : aText + aSeparator + aAddition;
}
