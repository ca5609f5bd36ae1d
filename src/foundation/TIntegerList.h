#pragma once

#include "IntegerArrays.h"
#include "TIntListBase.h"

// A growable list of 32-bit integers.
class TIntegerList : public TIntListBase<int32_t, TIntegerList> {
public:
    static constexpr const char* ClassName = "TIntegerList";

    void RemoveLast() { RemoveLastItem(); }
    // The items in decimal joined with aSeparator.
    QString ValuesList(const QString& aSeparator = QStringLiteral(",")) const;
    // Ascending; the order of equal values is not defined.
    void Sort();
    void Replace(int32_t aIndex, int32_t aInt);
    // The index of aInt, appending it first when absent.
    int32_t EnsureContains(int32_t aInt);
};
