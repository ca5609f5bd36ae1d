#pragma once

#include "FbApi.h"
#include "TRowSink.h"

#include <functional>
#include <memory>

// Writes into an open Firebird database: every statement in a transaction of its own, rows through one
// prepared INSERT per table, committed every aRowsPerCommit rows.
class TFirebirdSink : public TRowSink {
public:
    explicit TFirebirdSink(TFbAttachment& aDB, int64_t aRowsPerCommit = 250000);
    ~TFirebirdSink() override;

    void ExecuteStatement(const QString& aSQL) override;
    void BeginTable(const QString& aTableName, const QStringList& aColumns) override;
    void AddRow(std::span<const TDbValue> aValues) override;
    void EndTable() override;

    // Fresh selectivity for every index, so the optimizer sees the loaded tables as they are.
    void RecomputeIndexStatistics();

private:
    TFbAttachment& FDB;
    int64_t FRowsPerCommit;
    QString FInsertSQL;
    std::shared_ptr<TFbTransaction> FTransaction;
    std::unique_ptr<TFbStatement> FInsert;
    int64_t FRowsInTransaction = 0;

    [[noreturn]] void Raise(const EFbError& aError, const QString& aSQL) const;
};

// Creates aPath as a new Firebird database and fills it through aWrite. The file is built under a
// temporary name beside aPath and takes its name only when complete, so a failure leaves no half-made
// database and an existing file (replaced only with aForce) survives a failed build.
void BuildDatabaseFile(const QString& aPath, bool aForce, const std::function<void(TFirebirdSink&)>& aWrite);
