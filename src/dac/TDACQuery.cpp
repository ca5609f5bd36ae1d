/*
 * Walks forward through a cursor and converts the values of the current row. Open already fetches
 * the first row, so callers test Eof, read, and then call Next. Values need a current row, which
 * Row checks, while column names and types need only an open cursor. Close ends the private
 * transaction, if there is one, and Open calls it first, so one object can serve several queries
 * in turn.
 */
#include "TDACQuery.h"

#include "Format.h"
#include "MissingValues.h"

void TDACQuery::Open(std::unique_ptr<TFbCursor> aCursor, std::shared_ptr<TFbTransaction> aOwnTransaction) {
    Close();
    FCursor = std::move(aCursor);
    FOwnTransaction = std::move(aOwnTransaction);
    // An empty result sets FEof right here, so a loop testing Eof does not run at all.
    FEof = !FCursor->Fetch();
}

// Calling this on a closed query or past the last row does nothing, so the cursor is not fetched
// from again after its end.
void TDACQuery::Next() {
    if (!FCursor || FEof)
        return;
    FEof = !FCursor->Fetch();
}

void TDACQuery::Close() {
    // The cursor is released first because it lives inside the transaction that is ended next.
    FCursor.reset();
    // Only reads ran in a private transaction, so ending it either way is the same.
    if (FOwnTransaction && FOwnTransaction->Active()) {
        try {
            FOwnTransaction->Commit();
        } catch (const Exception&) {
            // The transaction is rolled back when it is released below.
        }
    }
    FOwnTransaction.reset();
    // A closed query counts as finished, which stops a loop still testing Eof.
    FEof = true;
}

const TFbCursor& TDACQuery::Row() const {
    if (!FCursor)
        throw Exception(Format("%s.%s: Query not open", {ClassName, "Row"}));
    if (FEof)
        throw Exception(Format("%s.%s: No current record", {ClassName, "Row"}));
    return *FCursor;
}

// Being 0 on a closed query, this makes the index checks in FieldName, CharLength and FieldType
// refuse every index before FCursor is used.
int TDACQuery::FieldCount() const {
    return FCursor ? FCursor->FieldCount() : 0;
}

QString TDACQuery::FieldName(int aIndex) const {
    Assert(aIndex >= 0 && aIndex < FieldCount(),
           Format("%s.%s: Field \"%d\" not found", {ClassName, "FieldName", aIndex}));
    return FCursor->Column(aIndex).Name;
}

// A closed query gives -1 like an unknown name, so FieldByName reports both as a field not found.
int TDACQuery::FieldIndex(const QString& aName) const {
    return FCursor ? FCursor->FieldIndex(aName) : -1;
}

int TDACQuery::FieldByName(const QString& aName) const {
    const int index = FieldIndex(aName);
    if (index < 0)
        throw Exception(Format("%s.%s: Field \"%s\" not found", {ClassName, "FieldByName", aName}));
    return index;
}

int TDACQuery::CharLength(int aIndex) const {
    Assert(aIndex >= 0 && aIndex < FieldCount(),
           Format("%s.%s: Field \"%d\" not found", {ClassName, "CharLength", aIndex}));
    return FCursor->CharLength(aIndex);
}

unsigned TDACQuery::FieldType(int aIndex) const {
    Assert(aIndex >= 0 && aIndex < FieldCount(),
           Format("%s.%s: Field \"%d\" not found", {ClassName, "FieldType", aIndex}));
    return FCursor->Column(aIndex).Type;
}

QVariant TDACQuery::Value(int aIndex) const {
    const TFbCursor& row = Row();
    if (row.IsNull(aIndex))
        return QVariant();
    const TFbColumn& column = row.Column(aIndex);
    switch (column.Type) {
    case SQL_SHORT:
    case SQL_LONG:
        // A scale other than 0 marks a decimal stored as a whole number: 1250 with scale -2 means
        // 12.5, which an integer result could not hold.
        if (column.Scale == 0)
            return QVariant(row.AsInt32(aIndex));
        return QVariant(row.AsDouble(aIndex));
    case SQL_INT64:
        if (column.Scale == 0)
            return QVariant(static_cast<qlonglong>(row.AsInt64(aIndex)));
        return QVariant(row.AsDouble(aIndex));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(row.AsDouble(aIndex));
    case SQL_BOOLEAN:
        return QVariant(row.AsInt32(aIndex) != 0);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return QVariant(QDateTimeFromDateTime(row.AsDateTime(aIndex)));
    case SQL_BLOB:
        // Subtype 1 is Firebird's text blob and is read as a string; other subtypes stay raw
        // bytes.
        if (column.SubType != 1)
            return QVariant(row.AsBytes(aIndex));
        return QVariant(row.AsString(aIndex));
    default:
        return QVariant(row.AsString(aIndex));
    }
}

// A null gives the Missing constant of the type, here and in the three methods below, so callers
// compare with that constant to recognise it.
int32_t TDACQuery::ValInteger(int aIndex) const {
    return IsNull(aIndex) ? MissingInteger : AsInteger(aIndex);
}

int64_t TDACQuery::ValInt64(int aIndex) const {
    return IsNull(aIndex) ? MissingInt64 : AsLargeInt(aIndex);
}

double TDACQuery::ValDouble(int aIndex) const {
    return IsNull(aIndex) ? MissingDouble : AsFloat(aIndex);
}

TDateTime TDACQuery::ValDateTime(int aIndex) const {
    return IsNull(aIndex) ? MissingDateTime : AsDateTime(aIndex);
}
