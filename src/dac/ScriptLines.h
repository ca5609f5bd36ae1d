#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One statement of an update script and whether the connection is closed and opened again before
// it runs ("<EXECUTE>" ends it; "<COMMIT>" ends it without reconnecting).
struct TUpdateStatement {
    QString SQL;
    bool Reconnect = true;
};

// The statements of an update script: lines starting with "//" and empty lines are skipped, a line
// "<EXECUTE>" or "<COMMIT>" (any case) ends the current statement, every other line joins it with one
// space. A statement still open at the end runs with a reconnect; two markers in a row give nothing.
std::vector<TUpdateStatement> UpdateScriptStatements(const QStringList& aLines);

// The statement one line of an SQL file holds, or nothing for a blank line or a "--" comment; a line
// of one character raises the syntax error naming aFilePath and the line.
std::optional<QString> SQLFileStatement(const QString& aLine, const QString& aFilePath);
