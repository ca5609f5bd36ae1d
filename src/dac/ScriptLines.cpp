/*
 * Turns script text into statements without touching a database: one function gathers many lines
 * into statements, the other judges a single line, and neither keeps state between calls.
 */
#include "ScriptLines.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

// The lines "A", "B", "<commit>", "C" give "A B" without a reconnect, then "C" with one.
std::vector<TUpdateStatement> UpdateScriptStatements(const QStringList& aLines) {
    std::vector<TUpdateStatement> statements;
    QString statement;
    const auto end = [&](bool aReconnect) {
        if (!statement.isEmpty())
            statements.push_back({statement, aReconnect});
        statement.clear();
    };
    for (const QString& line : aLines) {
        const QString marker = line.toUpper();
        if (line.startsWith(QLatin1String("//")) || line.isEmpty())
            continue;
        if (marker == QLatin1String("<EXECUTE>"))
            end(true);
        else if (marker == QLatin1String("<COMMIT>"))
            end(false);
        else
            statement = statement.isEmpty() ? line : statement + QLatin1Char(' ') + line;
    }
    end(true);
    return statements;
}

std::optional<QString> SQLFileStatement(const QString& aLine, const QString& aFilePath) {
    // The trimmed copy serves only the two length tests; the caller gets the line back with its
    // outer blanks.
    const QString trimmed = TrimStr(aLine);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.size() < 2)
        throw Exception(Format("Syntax error in file \"%s\" while reading line \"%s\"", {aFilePath, aLine}));
    if (aLine.startsWith(QLatin1String("--")))
        return std::nullopt;
    return aLine;
}
