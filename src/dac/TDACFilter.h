#pragma once

#include "Format.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

// The conditions of a WHERE clause, each kept under its format (for example "STOFID=%d") so that one
// condition can be replaced or removed without rebuilding the others. A removed condition frees its
// slot; the next new condition takes the first free slot, and the conditions appear in slot order.
class TDACFilter {
public:
    static constexpr const char* ClassName = "TDACFilter";

    TDACFilter() = default;

    // Sets the condition made by filling aFormat with aValues (printf-style) under that format.
    void FilterAdd(const QString& aFormat, std::initializer_list<FormatArg> aValues);
    void FilterAdd(const QString& aFormat, std::span<const FormatArg> aValues);
    // Sets the ready-made condition aValues under aFormat, built from aCount values.
    void FilterAddFormatted(const QString& aFormat, const QString& aValues, int32_t aCount);
    void FilterRemove(const QString& aFormat);
    // Removes every condition; the where clause stays.
    void FiltersClear();
    // Slot of the condition whose format has the same clean form as aFormat, or -1.
    int32_t FilterIndex(const QString& aFormat) const;

    // Replaces the one free-form extra condition.
    void AddWhereClause(const QString& aWhereClause);
    const QString& WhereClause() const { return FWhereClause; }

    // The conditions in slot order, then the where clause, joined by " AND ".
    QString FullFilterString() const;

    // Number of conditions; the accessors below count positions among the conditions only.
    int32_t Count() const;
    QString FilterFormat(int32_t aIndex) const;
    QString FilterValues(int32_t aIndex) const;
    int32_t FilterCount(int32_t aIndex) const;

private:
    // The count is checked before the text is made, so a changed number of values is reported as such.
    void SetCondition(const QString& aMethod, const QString& aFormat, int32_t aCount,
                      const std::function<QString()>& aMakeText);
    size_t SlotOfPosition(const QString& aMethod, int32_t aIndex) const;

    // Parallel arrays, one entry per slot; an empty format marks a free slot.
    std::vector<QString> FFormatList;
    std::vector<QString> FValuesList;
    std::vector<int32_t> FValuesCount;
    QString FWhereClause;
};
