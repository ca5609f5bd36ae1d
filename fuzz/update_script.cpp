/*
 * Hands the fuzzer's bytes, split at LF or CRLF, to UpdateScriptStatements as one whole script and
 * traps when a returned statement has empty SQL.
 */
#include "FuzzSupport.h"
#include "ScriptLines.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const QStringList lines =
        QString::fromUtf8(FuzzBytes(aData, aSize)).split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const TUpdateStatement& statement : UpdateScriptStatements(lines)) {
        if (statement.SQL.isEmpty())
            __builtin_trap(); // an empty statement would reach the engine
    }
    return 0;
}
