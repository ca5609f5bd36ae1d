/*
 * Splits a line into words by recording where each word begins and ends, and cuts the text out
 * only when a word is asked for. Each setter runs Parse again, so the two position lists match the
 * current line and settings, and word numbers obtained before a setter call may then mean other
 * words.
 */
#include "TLineParse.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

namespace {
constexpr const char* ClassName = "TLineParse";
}

TLineParse::TLineParse() : FSeparators(QStringLiteral(",")), FQuoteChar(QStringLiteral("\"")) {}

void TLineParse::SetSeparators(const QString& aSeparators) {
    // Tested with isEmpty and not IsEmptyStr, so that a space or tab can be a separator.
    Assert(!aSeparators.isEmpty(), Format("%s.%s : Empty separators", {ClassName, "SetSeparators"}));
    Assert(!aSeparators.contains(FQuoteChar),
           Format("%s.%s : Separators contain the quote character", {ClassName, "SetSeparators"}));
    FSeparators = aSeparators;
    Parse();
}

void TLineParse::SetQuoteChar(const QString& aQuoteChar) {
    Assert(aQuoteChar.size() == 1,
           Format("%s.%s : Quote character must be one character", {ClassName, "SetQuoteChar"}));
    // Checked against the current separators: to turn the present quote character into a
    // separator, change the quote character first.
    Assert(!FSeparators.contains(aQuoteChar),
           Format("%s.%s : Quote character is a separator", {ClassName, "SetQuoteChar"}));
    FQuoteChar = aQuoteChar;
    Parse();
}

void TLineParse::SetSeparateRepetitive(bool aSeparateRepetitive) {
    FSeparateRepetitive = aSeparateRepetitive;
    Parse();
}

void TLineParse::SetLine(const QString& aLine) {
    FLine = aLine;
    Parse();
}

void TLineParse::Parse() {
    FBeginList.Clear();
    FEndList.Clear();
    const QChar quote = FQuoteChar[0];
    const int32_t n = static_cast<int32_t>(FLine.size());
    // Holds the 1-based separator positions between two imaginary ones at 0 and n + 1; words lie
    // between neighbours. The line a,,b gives 0, 2, 3, 5 and so the words 1..1 and 4..4.
    TIntegerList positions;
    positions.Add(0);
    bool insideQuotes = false;
    for (int32_t i = 1; i <= n; ++i) {
        const QChar c = FLine[i - 1];
        if (insideQuotes) {
            if (c == quote)
                insideQuotes = false;
        } else if (c == quote) {
            // A quote opens a quoted part in mid-word too; without a closing quote the rest of the
            // line holds no separators.
            insideQuotes = true;
        } else if (FSeparators.contains(c)) {
            positions.Add(i);
        }
    }
    positions.Add(n + 1);
    for (int32_t k = 0; k + 1 < positions.Count(); ++k) {
        const int32_t a = positions.Items(k);
        const int32_t b = positions.Items(k + 1);
        if (b >= a + 2) {
            FBeginList.Add(a + 1);
            FEndList.Add(b - 1);
        } else if (FSeparateRepetitive) {
            // Nothing lies between a and b. In a,,b the pair 2, 3 is stored as begin 3, end 2,
            // which GetWord recognises as empty.
            FBeginList.Add(b);
            FEndList.Add(a);
        }
    }
}

void TLineParse::AssertWordID(int32_t aID, const char* aOperation) const {
    Assert(aID >= 0 && aID < Count(),
           Format("%s.%s : aID (%d) outside 0..%d", {ClassName, aOperation, aID, Count() - 1}));
}

QString TLineParse::GetWord(int32_t aID) const {
    AssertWordID(aID, "GetWord");
    const int32_t begin = FBeginList.Items(aID);
    const int32_t end = FEndList.Items(aID);
    if (end < begin)
        return QString();
    // Trimmed before the quotes are removed, so blanks outside them do not hide them and blanks
    // inside them are kept.
    QString word = TrimStr(FLine.mid(begin - 1, end - begin + 1));
    if (word.startsWith(FQuoteChar))
        word.remove(0, 1);
    if (word.endsWith(FQuoteChar))
        word.chop(1);
    return word;
}

QString TLineParse::GetWordsFrom(int32_t aID) const {
    AssertWordID(aID, "GetWordsFrom");
    // For an empty word the begin is the next separator, so the rest starts with it: word 1 of
    // a,,b gives ,b.
    return TrimStr(FLine.mid(FBeginList.Items(aID) - 1));
}
