#pragma once

#include <QString>
#include <QStringList>

// True when aS is empty after trimming spaces and control characters; every "not blank" precondition
// is its negation.
bool IsEmptyStr(const QString& aS);
// Spaces and control characters removed at both ends.
QString TrimStr(const QString& aS);
// Characters aFrom..aTo, 1-based and inclusive; 1 <= aFrom <= aTo <= length.
QString CopyFromTo(const QString& aS, int aFrom, int aTo);
// aS enclosed in aQuote with every aQuote inside it doubled, the form of an SQL text literal.
QString QuotedStr(const QString& aS, QChar aQuote = QLatin1Char('\''));
// aS enclosed in double quotes as it stands, the form of a path on a command line.
QString DoubleQuotedStr(const QString& aS);
// aS as a field of a CSV line: quoted, its quotes doubled, where it holds a comma, a quote or a line
// break; otherwise as it stands.
QString CsvField(const QString& aS);
// aS without one enclosing pair of single quotes.
QString DeQuotedStr(const QString& aS);
// Index of the first element equal to aS ignoring case, or -1. Unless aAllowEmpty, no element may be
// blank.
int IndexOfText(const QString& aS, const QStringList& aValues, bool aAllowEmpty = false);
// Whether aS contains any of the (non-blank) elements.
bool ContainsAny(const QString& aS, const QStringList& aValues);
// aAddition when aText is blank, else aText + aSeparator + aAddition.
QString AddWithSeparator(const QString& aText, const QString& aSeparator, const QString& aAddition);
