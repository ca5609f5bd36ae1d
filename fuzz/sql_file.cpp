/*
 * Splits the fuzzer's bytes, read as UTF-8, into lines, passes each to SQLFileStatement and traps
 * when a returned statement has fewer than two characters after trimming; an Exception counts as
 * an ordinary rejection of that line.
 */
#include "Exception.h"
#include "FuzzSupport.h"
#include "ScriptLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    for (const QString& line : QString::fromUtf8(FuzzBytes(aData, aSize)).split(QLatin1Char('\n'))) {
        try {
            if (const std::optional<QString> statement =
                    SQLFileStatement(line, QStringLiteral("input.sql"))) {
                if (statement->trimmed().size() < 2)
                    __builtin_trap(); // a blank or one-character statement would reach the engine
            }
        } catch (const Exception&) {
        }
    }
    return 0;
}
