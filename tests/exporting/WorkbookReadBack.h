#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <tuple>

// One cell as openpyxl reads it back.
struct TReadCell {
    QString Type;   // openpyxl's data type: "n" number, "s" text, "d" date
    QString Value;  // text form: numbers in Python's repr, dates yyyy-mm-dd
    QString Format; // number format
    bool Bold = false;
};

// A workbook read back by the independent reader; cells are keyed by (sheet, row, column), from 1.
struct TReadWorkbook {
    QStringList Sheets;
    QMap<std::tuple<QString, int, int>, TReadCell> Cells;

    bool Has(const QString& aSheet, int aRow, int aCol) const { return Cells.contains({aSheet, aRow, aCol}); }
    TReadCell At(const QString& aSheet, int aRow, int aCol) const {
        return Cells.value({aSheet, aRow, aCol});
    }
    // The highest row that holds a cell on aSheet.
    int LastRow(const QString& aSheet) const;
};

// Reads aPath with tests/exporting/read_workbook.py under /usr/bin/python3; fails the test on an error.
TReadWorkbook ReadWorkbook(const QString& aPath);

// The worksheet parts of a workbook (xl/worksheets/*.xml), each by name with a digest of its bytes, as
// Python's zipfile reads them: two workbooks whose digests are equal hold the same cells in the same
// order, byte for byte.
QMap<QString, QString> WorksheetDigests(const QString& aPath);

// The same for every part of the workbook, or only its worksheets; the times in docProps/core.xml, which
// say when the workbook was made, are left out of its digest.
QMap<QString, QString> PartDigests(const QString& aPath, bool aWorksheetsOnly = false);
