/*
 * Reads an SQL script and cuts it into statements at marker lines, not at semicolons.
 */
#include "ScriptFile.h"

#include "Exception.h"
#include "Format.h"

#include <QFile>

QStringList SplitUpdateScript(const QStringList& aLines) {
    QStringList statements;
    QStringList current;
    for (const QString& line : aLines) {
        // Only a line that begins with the slashes is a comment; after leading spaces they become
        // part of the statement.
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        const QString upper = line.toUpper();
        if (upper == QLatin1String("<EXECUTE>") || upper == QLatin1String("<COMMIT>")) {
            // Two markers in a row, such as an execute followed by a commit, give no empty
            // statement.
            if (!current.isEmpty())
                statements.append(current.join(u' '));
            current.clear();
        } else {
            current.append(line);
        }
    }
    if (!current.isEmpty())
        statements.append(current.join(u' '));
    return statements;
}

QStringList ReadUpdateScript(const QString& aPath) {
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(Format("Cannot read \"%s\": %s", {aPath, file.errorString()}));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // A carriage return left at the end would keep a marker line from being recognised.
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return SplitUpdateScript(lines);
}
