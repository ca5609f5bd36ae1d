#pragma once

#include "DateTimeUtils.h"
#include "FbApi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A forward-only query handed out by TDACDatabase::OpenQuery. After opening it stands on the first
// row (Eof when there is none); Next moves on. Columns are read by name (without regard to case) or
// by position straight from the row buffer.
//
//   std::unique_ptr<TDACQuery> query = db.OpenQuery("SELECT PUTID, CODE FROM PUT");
//   const int code = query->FieldIndex("CODE");          // optional: saves the name lookup per row
//   for (; !query->Eof(); query->Next())
//       use(query->ValInt64("PUTID"), query->AsString(code));
class TDACQuery {
public:
    static constexpr const char* ClassName = "TDACQuery";

    TDACQuery() = default;
    TDACQuery(const TDACQuery&) = delete;
    TDACQuery& operator=(const TDACQuery&) = delete;

    // The statement text, one entry per line; OpenQuery appends to it or replaces it.
    QStringList& SQL() { return FSQL; }
    const QStringList& SQL() const { return FSQL; }

    bool Active() const { return static_cast<bool>(FCursor); }
    bool Eof() const { return FEof; }
    void Next();
    // Ends the cursor and its private transaction; the SQL text stays.
    void Close();

    int FieldCount() const;
    QString FieldName(int aIndex) const;
    // -1 when the query has no such column.
    int FieldIndex(const QString& aName) const;
    // Raises "Field "%s" not found" when the query has no such column.
    int FieldByName(const QString& aName) const;
    // Declared width of a text column in characters.
    int CharLength(int aIndex) const;
    // The engine's type code of the column (SQL_LONG, SQL_VARYING, ...).
    unsigned FieldType(int aIndex) const;

    // Readers of the current row; a null gives 0 or the empty text.
    bool IsNull(int aIndex) const { return Row().IsNull(aIndex); }
    int32_t AsInteger(int aIndex) const { return Row().AsInt32(aIndex); }
    int64_t AsLargeInt(int aIndex) const { return Row().AsInt64(aIndex); }
    double AsFloat(int aIndex) const { return Row().AsDouble(aIndex); }
    QString AsString(int aIndex) const { return Row().AsString(aIndex); }
    TDateTime AsDateTime(int aIndex) const { return Row().AsDateTime(aIndex); }
    QByteArray AsBytes(int aIndex) const { return Row().AsBytes(aIndex); }
    // The value as a variant: null, int, qlonglong, double, QString, QDateTime, bool or QByteArray.
    QVariant Value(int aIndex) const;

    bool IsNull(const QString& aName) const { return IsNull(FieldByName(aName)); }
    QString AsString(const QString& aName) const { return AsString(FieldByName(aName)); }
    QVariant Value(const QString& aName) const { return Value(FieldByName(aName)); }

    // Readers that give the missing-value sentinels for a null.
    int32_t ValInteger(int aIndex) const;
    int64_t ValInt64(int aIndex) const;
    double ValDouble(int aIndex) const;
    TDateTime ValDateTime(int aIndex) const;
    int32_t ValInteger(const QString& aName) const { return ValInteger(FieldByName(aName)); }
    int64_t ValInt64(const QString& aName) const { return ValInt64(FieldByName(aName)); }
    double ValDouble(const QString& aName) const { return ValDouble(FieldByName(aName)); }
    TDateTime ValDateTime(const QString& aName) const { return ValDateTime(FieldByName(aName)); }

    // Opens aCursor (and keeps aOwnTransaction, if any, until Close) and reads the first row.
    void Open(std::unique_ptr<TFbCursor> aCursor, std::shared_ptr<TFbTransaction> aOwnTransaction);

private:
    const TFbCursor& Row() const;

    QStringList FSQL;
    std::unique_ptr<TFbCursor> FCursor;
    std::shared_ptr<TFbTransaction> FOwnTransaction;
    bool FEof = true;
};
