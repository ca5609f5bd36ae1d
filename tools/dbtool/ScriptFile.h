#pragma once

#include <QString>
#include <QStringList>

// Statements of a script in the update-script format: "//" comment lines and empty lines are skipped,
// a line "<EXECUTE>" or "<COMMIT>" (exactly, after upper-casing) ends a statement, every other line is
// part of the current statement and the lines of one statement are joined with single spaces. A
// statement left open at the end is returned too.
QStringList SplitUpdateScript(const QStringList& aLines);

// Reads the file as UTF-8 and splits it; raises Exception when it cannot be read.
QStringList ReadUpdateScript(const QString& aPath);
