/*
 * Records what a TRowSink is given, so tests can look it up by table name. Rows go to the table
 * begun last, so AddRow() must come between BeginTable() and EndTable().
 */
#pragma once

#include "TRowSink.h"

#include <QCryptographicHash>
#include <QHash>

#include <vector>

// Keeps every statement and row in memory, per table, for tests of what the builder writes.
class TRecordingSink : public TRowSink {
public:
    struct TTable {
        QStringList FColumns;
        std::vector<std::vector<TDbValue>> FRows;

        int Column(const QString& aName) const { return static_cast<int>(FColumns.indexOf(aName)); }
    };

    QStringList FStatements;
    QHash<QString, TTable> FTables;

    void ExecuteStatement(const QString& aSQL) override { FStatements.append(aSQL); }
    void BeginTable(const QString& aTableName, const QStringList& aColumns) override {
        // Beginning a table again keeps its earlier rows and appends to them.
        FCurrent = &FTables[aTableName];
        FCurrent->FColumns = aColumns;
    }
    void AddRow(std::span<const TDbValue> aValues) override {
        FCurrent->FRows.emplace_back(aValues.begin(), aValues.end());
    }
    void EndTable() override { FCurrent = nullptr; }

    // The table must have been begun; there is no entry to return otherwise.
    const TTable& Table(const QString& aName) const { return FTables.find(aName).value(); }

private:
    TTable* FCurrent = nullptr;
};
