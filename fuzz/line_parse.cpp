#include "Exception.h"
#include "FuzzSupport.h"
#include "TLineParse.h"

// The first bytes choose the separators, the quote character and the repetition mode; the rest is the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    if (aSize < 3)
        return 0;
    TLineParse parser;
    try {
        parser.SetSeparators(QString::fromLatin1(reinterpret_cast<const char*>(aData), 1 + aData[0] % 2));
        parser.SetQuoteChar(QString(QLatin1Char(static_cast<char>(aData[2]))));
        parser.SetSeparateRepetitive((aData[1] & 1) != 0);
    } catch (const Exception&) {
        return 0;
    }
    parser.SetLine(QString::fromUtf8(FuzzBytes(aData + 3, aSize - 3)));
    for (int32_t i = 0; i < parser.Count(); ++i) {
        (void)parser.GetWord(i);
        (void)parser.GetWordsFrom(i);
    }
    return 0;
}
