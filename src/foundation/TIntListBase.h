#pragma once

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The operations TIntegerList and TInt64List share. Derived names itself in ClassName; the array holds
// exactly Count items, there is no spare capacity.
template <class TValue, class Derived> class TIntListBase {
public:
    int32_t Count() const { return static_cast<int32_t>(FArray.size()); }
    void Clear() { FArray.clear(); }
    void Add(TValue aInt) { FArray.push_back(aInt); }

    TValue Items(int32_t aIndex) const {
        if (aIndex < 0 || aIndex >= Count())
            throw Exception(Format("%s.%s : Internal error.", {Derived::ClassName, "Items"}));
        return FArray[static_cast<size_t>(aIndex)];
    }

    int32_t IndexOf(TValue aValue) const {
        for (size_t i = 0; i < FArray.size(); ++i)
            if (FArray[i] == aValue)
                return static_cast<int32_t>(i);
        return -1;
    }

    // The items through aFormat (one "%d"), joined with aSeparator.
    QString Text(const QString& aSeparator, const QString& aFormat) const {
        Assert(!IsEmptyStr(aFormat), Format("%s.%s : Empty aFormat argument", {Derived::ClassName, "Text"}));
        QString result;
        for (size_t i = 0; i < FArray.size(); ++i) {
            if (i > 0)
                result += aSeparator;
            result += Format(aFormat, {static_cast<long long>(FArray[i])});
        }
        return result;
    }

    // "(aField IN (…))" in lists of at most 200 values joined by OR: some engines limit the length of
    // one IN list.
    QString SQLIn(const QString& aField) const {
        Assert(!IsEmptyStr(aField), Format("%s.%s : Empty aField argument", {Derived::ClassName, "SQLIn"}));
        if (FArray.empty())
            return QString();
        QString result;
        for (size_t i = 0; i < FArray.size(); ++i) {
            const long long item = FArray[i];
            if (i == 0)
                result += Format("(%s IN (%d", {aField, item});
            else if (i % 200 == 0)
                result += Format(")) OR (%s IN (%d", {aField, item});
            else
                result += Format(",%d", {item});
        }
        return result + QStringLiteral("))");
    }

    // Appends every item to aList, creating it when empty and emptying it first when aReplace.
    void Clone(std::unique_ptr<Derived>& aList, bool aReplace) const {
        if (!aList)
            aList = std::make_unique<Derived>();
        else if (aReplace)
            aList->Clear();
        // Copy first: aList may be this very list.
        const std::vector<TValue> items = FArray;
        aList->FArray.insert(aList->FArray.end(), items.begin(), items.end());
    }

    std::vector<TValue> GetArray() const { return FArray; }

protected:
    void RemoveLastItem() {
        if (FArray.empty())
            throw Exception(Format("%s.%s : Cannot remove anymore.", {Derived::ClassName, "Remove"}));
        FArray.pop_back();
    }

    std::vector<TValue> FArray;
};
