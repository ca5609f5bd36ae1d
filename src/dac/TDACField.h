#pragma once

#include "DateTimeUtils.h"
#include "TDACQuery.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>

// One column of the current row of an open query, as a record set hands it out. It reads the row the
// query stands on when asked, so it is valid only while that query is open.
class TDACField {
public:
    TDACField() = default;
    TDACField(const TDACQuery* aQuery, int aIndex) : FQuery(aQuery), FIndex(aIndex) {}

    bool Assigned() const { return FQuery != nullptr; }
    int Index() const { return FIndex; }
    QString FieldName() const { return FQuery->FieldName(FIndex); }

    // A null gives 0 or the empty text, as the readers of a platform field do.
    bool IsNull() const { return FQuery->IsNull(FIndex); }
    int32_t AsInteger() const { return FQuery->AsInteger(FIndex); }
    int64_t AsLargeInt() const { return FQuery->AsLargeInt(FIndex); }
    double AsFloat() const { return FQuery->AsFloat(FIndex); }
    QString AsString() const { return FQuery->AsString(FIndex); }
    TDateTime AsDateTime() const { return FQuery->AsDateTime(FIndex); }
    QByteArray AsBytes() const { return FQuery->AsBytes(FIndex); }
    QVariant AsVariant() const { return FQuery->Value(FIndex); }

private:
    const TDACQuery* FQuery = nullptr;
    int FIndex = -1;
};
