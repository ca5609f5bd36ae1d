#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A comma-separated file with one header line (RFC 4180 quoting, CRLF or LF line ends, UTF-8).
struct TCsvTable {
    QStringList FHeader;
    std::vector<QStringList> FRows;

    // Position of a header column, -1 when absent.
    int ColumnIndex(const QString& aName) const { return FHeader.indexOf(aName); }
};

// Raises Exception naming the file and line when the file cannot be read or a row has the wrong number
// of fields.
TCsvTable ReadCsvFile(const QString& aPath);
TCsvTable ParseCsvText(const QString& aText, const QString& aSourceName);
