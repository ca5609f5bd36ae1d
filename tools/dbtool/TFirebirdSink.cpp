/*
 * Loads rows into a Firebird database and wraps that in the building of a whole database file.
 * BuildDatabaseFile checks the target, has the engine create a file under a temporary name, hands
 * a sink to the caller's function and finally swaps the names. In the sink, BeginTable, AddRow and
 * EndTable run in that order for each table and share one prepared insert and a transaction that
 * is renewed as rows pile up. Engine errors leave the sink as an Exception that carries the SQL.
 */
#include "TFirebirdSink.h"

#include "Exception.h"
#include "FbDatabaseFile.h"
#include "FileModes.h"
#include "Format.h"
#include "TDatabaseFileHold.h"
#include "TTerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

TFirebirdSink::TFirebirdSink(TFbAttachment& aDB, int64_t aRowsPerCommit)
    : FDB(aDB), FRowsPerCommit(aRowsPerCommit) {}

TFirebirdSink::~TFirebirdSink() = default;

// Turns an engine error into the program's own Exception and adds the statement, so the message on
// the command line shows which SQL failed.
void TFirebirdSink::Raise(const EFbError& aError, const QString& aSQL) const {
    throw Exception(Format("%s, SQL=\"%s\"", {aError.Message(), aSQL}));
}

void TFirebirdSink::ExecuteStatement(const QString& aSQL) {
    try {
        std::shared_ptr<TFbTransaction> transaction = FDB.StartTransaction();
        FDB.ExecuteImmediate(*transaction, aSQL);
        transaction->Commit();
    } catch (const EFbError& e) {
        Raise(e, aSQL);
    }
}

void TFirebirdSink::BeginTable(const QString& aTableName, const QStringList& aColumns) {
    // The prepared statement doubles as the mark of an open table. EndTable clears it, so a
    // forgotten EndTable is caught here when the next table begins.
    Assert(!FInsert, QStringLiteral("TFirebirdSink.BeginTable: the previous table is still open"));
    // One marker per column: columns A and B of table T give INSERT INTO T (A, B) VALUES (?, ?).
    QStringList markers;
    for (qsizetype i = 0; i < aColumns.size(); ++i)
        markers.append(QStringLiteral("?"));
    FInsertSQL = Format("INSERT INTO %s (%s) VALUES (%s)", {aTableName, aColumns.join(QStringLiteral(", ")),
                                                            markers.join(QStringLiteral(", "))});
    try {
        FTransaction = FDB.StartTransaction();
        FInsert = FDB.Prepare(*FTransaction, FInsertSQL);
    } catch (const EFbError& e) {
        Raise(e, FInsertSQL);
    }
    FRowsInTransaction = 0;
}

void TFirebirdSink::AddRow(std::span<const TDbValue> aValues) {
    Assert(FInsert && static_cast<int>(aValues.size()) == FInsert->ParamCount(),
           QStringLiteral("TFirebirdSink.AddRow: the row does not match the open table"));
    try {
        for (int i = 0; i < static_cast<int>(aValues.size()); ++i) {
            const TDbValue& value = aValues[static_cast<size_t>(i)];
            switch (value.FKind) {
            case TDbValue::Kind::Null:
                FInsert->SetNull(i);
                break;
            case TDbValue::Kind::Integer:
                FInsert->SetInt64(i, value.FInteger);
                break;
            case TDbValue::Kind::Double:
                FInsert->SetDouble(i, value.FDouble);
                break;
            case TDbValue::Kind::Text:
                FInsert->SetText(i, value.FText);
                break;
            case TDbValue::Kind::Timestamp:
                // A timestamp travels in the same FDouble field as a plain number; only FKind
                // tells the two apart.
                FInsert->SetDateTime(i, value.FDouble);
                break;
            }
        }
        FInsert->Execute(*FTransaction);
        // Bounds the work held in one transaction. With the default of 250000, a table of 600000
        // rows commits twice here and EndTable commits the last 100000. The statement stays
        // prepared across these commits, and Execute is given the current transaction each time.
        if (++FRowsInTransaction >= FRowsPerCommit) {
            FTransaction->Commit();
            FTransaction = FDB.StartTransaction();
            FRowsInTransaction = 0;
        }
    } catch (const EFbError& e) {
        Raise(e, FInsertSQL);
    }
}

void TFirebirdSink::EndTable() {
    try {
        // The statement is released before the transaction it belongs to ends. Clearing it also
        // tells BeginTable that no table is open.
        FInsert.reset();
        if (FTransaction)
            FTransaction->Commit();
        FTransaction.reset();
    } catch (const EFbError& e) {
        Raise(e, FInsertSQL);
    }
}

void TFirebirdSink::RecomputeIndexStatistics() {
    QStringList indexes;
    {
        // The names are collected first, and the cursor and its transaction end with this block,
        // so neither is still open when ExecuteStatement starts a transaction per index.
        std::shared_ptr<TFbTransaction> transaction = FDB.StartTransaction(true);
        std::unique_ptr<TFbCursor> cursor =
            FDB.OpenCursor(*transaction, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (cursor->Fetch())
            indexes.append(cursor->AsString(0));
    }
    for (const QString& index : indexes)
        ExecuteStatement(Format("SET STATISTICS INDEX %s", {index}));
}

void BuildDatabaseFile(const QString& aPath, bool aForce, const std::function<void(TFirebirdSink&)>& aWrite) {
    const QFileInfo target(aPath);
    if (target.exists() && !aForce)
        throw Exception(Format("%s already exists; use --force to replace it", {aPath}));
    // Reached only with aForce set: even then a folder is not replaced.
    if (target.exists() && !target.isFile())
        throw Exception(Format("%s exists and is not a file", {aPath}));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        throw Exception(Format("The folder %s does not exist", {folder.path()}));
    // Before minutes of work: a database another program has open is never replaced.
    TDatabaseFileHold::CheckNotInUse(target.absoluteFilePath());
    const QString building = target.absoluteFilePath() + QStringLiteral(".building");
    // Clears what an earlier run may have left under this name.
    QFile::remove(building);
    {
        // A plain file first: a clear message for a folder we may not write, before the engine's own.
        QFile probe(building);
        if (!probe.open(QIODevice::WriteOnly))
            throw Exception(Format("Cannot write in %s: %s", {folder.path(), probe.errorString()}));
        probe.close();
        // The probe has to go again, because the engine creates the database under this same name.
        probe.remove();
    }
    // An interrupted build removes its half-written file and leaves the old one.
    TTerminationSignals::SetFileToRemove(building);
    try {
        TFbClient& client = TFbClient::Load(QString());
        // The engine opens a new file for synchronous writes whatever the request says; it honours the
        // stored setting from the next attachment on.
        FbOpenWithForcedWrites(client, building, true, false)->Detach();
        {
            // The sink keeps a reference to the attachment, so it is declared later and destroyed
            // first. Index statistics wait until aWrite has filled the tables.
            std::unique_ptr<TFbAttachment> db = FbOpenWithForcedWrites(client, building, false, false);
            TFirebirdSink sink(*db);
            aWrite(sink);
            sink.RecomputeIndexStatistics();
            db->Detach();
        }
        FbOpenWithForcedWrites(client, building, false, true)->Detach();
        // Held while it is replaced, so no program can open the old file between the check and the
        // rename; the rename swaps the name in one step.
        TDatabaseFileHold hold(target.absoluteFilePath());
        GiveModeOfReplaced(building, target.absoluteFilePath());
        std::error_code error;
        // The error_code form reports failure without throwing, so the message can name the path
        // the user gave.
        std::filesystem::rename(QFile::encodeName(building).toStdString(),
                                QFile::encodeName(target.absoluteFilePath()).toStdString(), error);
        if (error)
            throw Exception(Format("Cannot create %s: %s", {aPath, QString::fromStdString(error.message())}));
    } catch (...) {
        // The rename is the last step of the block, so after a failure an existing target is still
        // the old file and only the temporary one has to go.
        TTerminationSignals::SetFileToRemove(QString());
        QFile::remove(building);
        throw;
    }
    TTerminationSignals::SetFileToRemove(QString());
}
