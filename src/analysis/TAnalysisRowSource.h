#pragma once

#include "DateTimeUtils.h"

#include <QString>

#include <cstdint>

// A forward-only query result read column by column: what the loaders of the measurement store need
// of a database query. Columns are found by name once and then read by position.
class TAnalysisRowSource {
public:
    virtual ~TAnalysisRowSource() = default;

    // Rows of the whole result, without moving the current row (a first pass where the engine needs one).
    virtual int32_t RowCount() = 0;
    // Position of the column aName (upper case); raises when the result has no such column.
    virtual int32_t ColumnIndex(const QString& aName) const = 0;
    // Moves to the next row (the first on the first call); false when there is none.
    virtual bool Next() = 0;

    virtual bool IsNull(int32_t aColumn) const = 0;
    virtual int64_t AsInt64(int32_t aColumn) const = 0;
    virtual double AsDouble(int32_t aColumn) const = 0;
    virtual QString AsString(int32_t aColumn) const = 0;
    virtual TDateTime AsDateTime(int32_t aColumn) const = 0;
};
