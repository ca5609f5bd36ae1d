#pragma once

#include "TDbValue.h"

#include <QString>
#include <QStringList>

#include <span>

// Where the database builder sends its statements and rows: a Firebird file, or a recorder in tests.
class TRowSink {
public:
    virtual ~TRowSink() = default;

    // Runs one complete statement in a transaction of its own.
    virtual void ExecuteStatement(const QString& aSQL) = 0;

    // Rows of one table at a time: BeginTable, any number of AddRow with the values in column order,
    // EndTable. Rows reach the table in the order they are added.
    virtual void BeginTable(const QString& aTableName, const QStringList& aColumns) = 0;
    virtual void AddRow(std::span<const TDbValue> aValues) = 0;
    virtual void EndTable() = 0;
};
