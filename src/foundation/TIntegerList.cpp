/*
 * Adds joining, sorting, checked replacement and find-or-append to the shared integer list, all
 * working on FArray in place. Sort moves items, so indexes obtained earlier from EnsureContains no
 * longer hold after it.
 */
#include "TIntegerList.h"

#include <algorithm>

QString TIntegerList::ValuesList(const QString& aSeparator) const {
    // A separator of spaces only also counts as empty here.
    Assert(!IsEmptyStr(aSeparator), Format("%s.%s : Empty aSeparator argument", {ClassName, "ValuesList"}));
    QString result;
    for (size_t i = 0; i < FArray.size(); ++i) {
        if (i > 0)
            result += aSeparator;
        result += QString::number(FArray[i]);
    }
    return result;
}

void TIntegerList::Sort() {
    std::sort(FArray.begin(), FArray.end());
}

void TIntegerList::Replace(int32_t aIndex, int32_t aInt) {
    if (aIndex < 0 || aIndex >= Count())
        throw Exception(Format("%s.%s : Internal error.", {ClassName, "Replace"}));
    FArray[static_cast<size_t>(aIndex)] = aInt;
}

int32_t TIntegerList::EnsureContains(int32_t aInt) {
    // A linear search; among duplicates the first index is returned.
    const int32_t index = IndexOf(aInt);
    if (index >= 0)
        return index;
    Add(aInt);
    return Count() - 1;
}
