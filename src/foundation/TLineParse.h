#pragma once

#include "TIntegerList.h"

#include <QString>

// Splits one line into words at any of a set of separator characters, leaving quoted parts whole.
// A quote character cannot be part of a quoted text.
class TLineParse {
public:
    TLineParse();

    const QString& Separators() const { return FSeparators; }
    // Every character is a separator; not empty, without the quote character.
    void SetSeparators(const QString& aSeparators);
    const QString& QuoteChar() const { return FQuoteChar; }
    // Exactly one character that is not a separator.
    void SetQuoteChar(const QString& aQuoteChar);
    // False: a run of separators counts as one. True: every separator ends a word, so adjacent
    // separators give empty words.
    bool SeparateRepetitive() const { return FSeparateRepetitive; }
    void SetSeparateRepetitive(bool aSeparateRepetitive);

    const QString& Line() const { return FLine; }
    void SetLine(const QString& aLine);
    int32_t Count() const { return FBeginList.Count(); }

    // Word aID (0-based), trimmed, without its enclosing quotes.
    QString GetWord(int32_t aID) const;
    // The rest of the line from the start of word aID, trimmed, quotes kept.
    QString GetWordsFrom(int32_t aID) const;

private:
    void Parse();
    void AssertWordID(int32_t aID, const char* aOperation) const;

    QString FSeparators;
    QString FQuoteChar;
    QString FLine;
    // 1-based first and last character of each word; an empty word ends before it begins.
    TIntegerList FBeginList;
    TIntegerList FEndList;
    bool FSeparateRepetitive = false;
};
