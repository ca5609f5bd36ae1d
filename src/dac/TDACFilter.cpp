/*
 * Assembles the text of a WHERE clause from conditions that are found again by their format,
 * compared without spaces and case. Both ways of adding end in SetCondition, which replaces the
 * text of a known format or fills a slot for a new one, and FullFilterString joins what is there.
 * The three lists must change together, since one slot number indexes them all. Slots keep their
 * numbers when a condition is removed, while the public readers take positions that skip free
 * slots.
 */
#include "TDACFilter.h"

#include "Exception.h"
#include "SpecialStrUtils.h"

namespace {

// "STOFID = %d" and "stofid=%d" name the same condition.
QString CleanForm(const QString& aFormat) {
    QString result = TrimStr(aFormat).toUpper();
    result.remove(QLatin1Char(' '));
    return result;
}

QString Message(const char* aMethod, const QString& aText) {
    return Format("%s.%s: ", {TDACFilter::ClassName, aMethod}) + aText;
}

} // namespace

void TDACFilter::FilterAdd(const QString& aFormat, std::initializer_list<FormatArg> aValues) {
    FilterAdd(aFormat, std::span<const FormatArg>(aValues.begin(), aValues.size()));
}

void TDACFilter::FilterAdd(const QString& aFormat, std::span<const FormatArg> aValues) {
    Assert(!TrimStr(aFormat).isEmpty(), Message("FilterAdd", QStringLiteral("No format given.")));
    SetCondition(QStringLiteral("FilterAdd"), aFormat, static_cast<int32_t>(aValues.size()),
                 [&] { return Format(aFormat, aValues); });
}

void TDACFilter::FilterAddFormatted(const QString& aFormat, const QString& aValues, int32_t aCount) {
    Assert(!TrimStr(aFormat).isEmpty(), Message("FilterAddFormatted", QStringLiteral("No format given.")));
    Assert(aCount >= 0, Message("FilterAddFormatted", QStringLiteral("Illegal count value.")));
    // aCount is not compared with the text; it only has to stay the same whenever this format is
    // set again.
    SetCondition(QStringLiteral("FilterAddFormatted"), aFormat, aCount, [&] { return aValues; });
}

void TDACFilter::SetCondition(const QString& aMethod, const QString& aFormat, int32_t aCount,
                              const std::function<QString()>& aMakeText) {
    const int32_t index = FilterIndex(aFormat);
    if (index >= 0) {
        if (FValuesCount[index] != aCount)
            throw Exception(Format("%s.%s: Number of values of format %s changed.",
                                   {ClassName, aMethod, FFormatList[index]}));
        FValuesList[index] = aMakeText();
        return;
    }
    // The text is made before any list is touched, so a formatting error leaves the filter as it
    // was.
    const QString text = aMakeText();
    size_t slot = 0;
    // With slots A, free, C a new condition lands in slot 1 and appears between the two; only
    // without a free slot do the lists grow.
    while (slot < FFormatList.size() && !FFormatList[slot].isEmpty())
        ++slot;
    if (slot == FFormatList.size()) {
        FFormatList.emplace_back();
        FValuesList.emplace_back();
        FValuesCount.push_back(-1);
    }
    // The stored format is only a key, so upper case does no harm: "stofid=%d" is kept as
    // "STOFID=%D", while the text was made from the caller's own format.
    FFormatList[slot] = TrimStr(aFormat).toUpper();
    FValuesList[slot] = text;
    FValuesCount[slot] = aCount;
}

void TDACFilter::FilterRemove(const QString& aFormat) {
    const int32_t index = FilterIndex(aFormat);
    if (index < 0)
        throw Exception(
            Format("%s.%s: Format to remove (%s) does not exist.", {ClassName, "FilterRemove", aFormat}));
    // The slot is emptied rather than erased, so the slot numbers of the conditions behind it do
    // not shift.
    FFormatList[index].clear();
    FValuesList[index].clear();
    FValuesCount[index] = -1;
}

void TDACFilter::FiltersClear() {
    FFormatList.clear();
    FValuesList.clear();
    FValuesCount.clear();
}

int32_t TDACFilter::FilterIndex(const QString& aFormat) const {
    Assert(!TrimStr(aFormat).isEmpty(), Message("CleanFormat", QStringLiteral("No format given.")));
    const QString clean = CleanForm(aFormat);
    for (size_t slot = 0; slot < FFormatList.size(); ++slot) {
        if (!FFormatList[slot].isEmpty() && CleanForm(FFormatList[slot]) == clean)
            return static_cast<int32_t>(slot);
    }
    return -1;
}

void TDACFilter::AddWhereClause(const QString& aWhereClause) {
    FWhereClause = TrimStr(aWhereClause);
}

QString TDACFilter::FullFilterString() const {
    QString result;
    // Parts are joined as they stand, without parentheses, so a condition containing OR has to
    // bring its own.
    const auto join = [&result](const QString& aPart) {
        result = result.isEmpty() ? aPart : Format("%s AND %s", {result, aPart});
    };
    for (size_t slot = 0; slot < FFormatList.size(); ++slot) {
        if (!FFormatList[slot].isEmpty())
            join(FValuesList[slot]);
    }
    if (!FWhereClause.isEmpty())
        join(FWhereClause);
    return result;
}

int32_t TDACFilter::Count() const {
    int32_t result = 0;
    for (const QString& format : FFormatList) {
        if (!format.isEmpty())
            ++result;
    }
    return result;
}

// Turns a position among the conditions into a slot: with slots A, free, C position 1 is slot 2. A
// negative position, or one not below Count, matches nothing and raises.
size_t TDACFilter::SlotOfPosition(const QString& aMethod, int32_t aIndex) const {
    int32_t position = 0;
    for (size_t slot = 0; slot < FFormatList.size(); ++slot) {
        if (FFormatList[slot].isEmpty())
            continue;
        if (position == aIndex)
            return slot;
        ++position;
    }
    throw Exception(Format("%s.%s: illegal index (%d)", {ClassName, aMethod, aIndex}));
}

QString TDACFilter::FilterFormat(int32_t aIndex) const {
    return FFormatList[SlotOfPosition(QStringLiteral("FilterFormat"), aIndex)];
}

QString TDACFilter::FilterValues(int32_t aIndex) const {
    return FValuesList[SlotOfPosition(QStringLiteral("FilterValues"), aIndex)];
}

int32_t TDACFilter::FilterCount(int32_t aIndex) const {
    return FValuesCount[SlotOfPosition(QStringLiteral("FilterCount"), aIndex)];
}
