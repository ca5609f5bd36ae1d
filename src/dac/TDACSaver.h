#pragma once

#include "DACFieldTypes.h"
#include "DateTimeUtils.h"
#include "TCapacityManager.h"
#include "TDACItemState.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QFile;
class TDACDatabase;

// One collected column value of the row being saved.
struct _TFieldValue {
    QString Name;
    // The new value as an SQL literal ("NULL" when missing); the raw text of a memo; empty for a blob.
    QString ValueSQL;
    // The new value as the bulk file holds it; empty outside bulk mode.
    QString ValueBulk;
    QByteArray ValueBlob;
    TFieldType FieldType = ftUnknown;
    // The column width of a text, the byte count of a blob, -1 for the rest.
    int32_t FieldSize = -1;
    bool Modified = false;
};

// Turns the column values of one table row into an INSERT, UPDATE or DELETE and runs it:
//   TDACSaver saver(db);
//   saver.AddValueAsString("CODE", 20, oldCode, newCode);   // one call per column, in table order
//   saver.Update("PUT", "PUTID", "17");                       // only the changed columns are sent
// In bulk mode InsertWithID appends the row to a file of the connection's loader instead, and switching
// bulk mode off loads that file into the table in one go.
class TDACSaver {
public:
    static constexpr const char* ClassName = "TDACSaver";

    explicit TDACSaver(TDACDatabase* aDBNotOwned);
    ~TDACSaver();
    TDACSaver(const TDACSaver&) = delete;
    TDACSaver& operator=(const TDACSaver&) = delete;

    void Clear();
    bool PendingUpdates() const { return FAValuesCM.UsedCount() > 0; }

    void AddValueAsDouble(const QString& aFieldName, double aFieldValueOld, double aFieldValueNew);
    void AddValueAsInteger(const QString& aFieldName, int32_t aFieldValueOld, int32_t aFieldValueNew);
    void AddValueAsInteger(const QString& aFieldName, int64_t aFieldValueOld, int64_t aFieldValueNew);
    void AddValueAsString(const QString& aFieldName, int32_t aFieldSize, const QString& aFieldValueOld,
                          const QString& aFieldValueNew);
    void AddValueAsBoolean(const QString& aFieldName, bool aFieldValueOld, bool aFieldValueNew);
    void AddValueAsDateTime(const QString& aFieldName, TDateTime aFieldValueOld, TDateTime aFieldValueNew);
    void AddValueAsMemo(const QString& aFieldName, const QString& aFieldValueOld,
                        const QString& aFieldValueNew);
    void AddValueAsBlob(const QString& aFieldName, const QByteArray& aFieldValueOld,
                        const QByteArray& aFieldValueNew);

    // aIDValue is the ID as SQL text (quoted for a text ID).
    void InsertWithID(const QString& aTableName, const QString& aIDName, const QString& aIDValue);
    void InsertWithoutID(const QString& aTableName);
    void Update(const QString& aTableName, const QString& aIDName, const QString& aIDValue);
    void Delete(const QString& aTableName, const QString& aIDName, const QString& aIDValue);
    // Whether no row of the table holds the collected values already; the values are cleared.
    bool PrimaryKeyOK(const QString& aTableName, TDACItemState aItemState, bool aUpperCaseStringFields);

    bool BulkInserts() const { return FBulkInserts; }
    // Switching off loads the rows appended since it was switched on.
    void SetBulkInserts(bool aValue);
    const QString& BulkLoaderPathPostgres() const { return FBulkLoaderPathPostgres; }
    void SetBulkLoaderPathPostgres(const QString& aValue) { FBulkLoaderPathPostgres = aValue; }
    // The current bulk file; empty before the first row.
    const QString& BulkFilePath() const { return FBulkFilePath; }

    // The width of a value in the fixed-width Firebird bulk record.
    int32_t FireBirdBulkWidth(const _TFieldValue& aValue) const;

private:
    enum class TBulkKind { bkNone, bkFirebird, bkOracle, bkPostgres };

    _TFieldValue& AddValue1(const QString& aFieldName, TFieldType aFieldType, int32_t aFieldSize,
                            bool aModified);
    _TFieldValue& AddValue2(const QString& aFieldName, int32_t aFieldSize, bool aModified);
    _TFieldValue& AppendValue();
    TBulkKind BulkKind() const;
    [[noreturn]] void RaiseMissingInBulk(const char* aMethod) const;
    void CheckMemoAndBlobAllowed(const char* aMethod) const;
    // Runs one statement, aEngineSQL with aParams in its "?" places; a failure carries aShownSQL. The
    // number of rows it changed.
    int64_t RunStatement(const QString& aShownSQL, const QString& aEngineSQL,
                         const std::vector<QByteArray>& aParams, bool aCheckOneRow);

    void AppendBulkRow(const QString& aTableName, const QString& aIDName, const QString& aIDValue);
    void OpenBulkFile();
    void WriteBulkLine(const QByteArray& aLine);
    std::span<const _TFieldValue> Values() const;
    std::vector<int32_t> FireBirdBulkWidths() const;
    void CloseBulkFile();
    QString GetBulkFilePath(const QString& aTableName) const;
    void AppendToFireBirdBulk(const QString& aTableName, const QString& aIDName, const QString& aIDValue,
                              bool aFirst);
    void AppendToOracleBulk(const QString& aIDName, const QString& aIDValue, bool aFirst);
    void AppendToPostgresBulk(const QString& aIDName, const QString& aIDValue, bool aFirst);
    void BulkLoadToFireBird();
    void BulkLoadToOracle();
    void BulkLoadToPostgres();

    TDACDatabase* FDB;
    std::vector<_TFieldValue> FAValues;
    TCapacityManager FAValuesCM{50};
    bool FValuesHasModifications = false;
    bool FValuesHasMemos = false;
    bool FValuesHasBlobs = false;
    QString FBulkTableName;
    QString FBulkFilePath;
    bool FBulkInserts = false;
    std::unique_ptr<QFile> FBulkFile;
    bool FBulkFileOpen = false;
    QString FBulkLoaderPathPostgres;
};
