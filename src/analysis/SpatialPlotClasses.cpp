/*
 * Builds the classes by which a spatial plot groups wells, each with a title, a colour index and a
 * filter, and applies such a class to a well list. The two functions that plot counts read them
 * from the list as texts, parse them, and give each count its own class when there are few, or
 * else spread them over quartile classes. ApplySpatialPlotClass later turns the stored filter kind
 * into the matching filter call on the list, and SpatialPlotColour turns the colour index into a
 * colour.
 */
#include "SpatialPlotClasses.h"

#include "Exception.h"
#include "Format.h"
#include "TAggregator.h"
#include "TPuttenList.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <span>

namespace {

// The order matters, since the classes refer to these entries by position: 0 to 3 are the shades
// for counts, 4 is silver for wells without measured values, and 5 to 8 run from green to red for
// the maximum classes.
constexpr std::array<TSpatialColour, SpatialColourCount> ColourTable{{
    {242, 240, 247},
    {203, 201, 226},
    {158, 154, 200},
    {106, 81, 163},
    {192, 192, 192}, // silver
    {0, 128, 0},     // green
    {255, 255, 0},   // yellow
    {255, 165, 0},   // orange
    {255, 0, 0},     // red
}};

// Must stay the position of silver in ColourTable; the count classes use only the indices below
// it.
constexpr int SilverIndex = 4;

TSpatialPlotClass CountClass(TSpatialFilterKind aKind, int32_t aCount,
                             std::vector<TValueRelationship> aRelationships, const QString& aTitle,
                             int aColourIndex) {
    TSpatialPlotClass result;
    result.Title = aTitle;
    result.ColourIndex = aColourIndex;
    result.Filter = aKind;
    result.Count = aCount;
    result.Relationships = std::move(aRelationships);
    return result;
}

// Relationships and Count keep their defaults, because the range filters read only MinCount and
// MaxCount.
TSpatialPlotClass RangeClass(TSpatialFilterKind aKind, int32_t aMin, int32_t aMax, const QString& aTitle,
                             int aColourIndex) {
    TSpatialPlotClass result;
    result.Title = aTitle;
    result.ColourIndex = aColourIndex;
    result.Filter = aKind;
    result.MinCount = aMin;
    result.MaxCount = aMax;
    return result;
}

// Neighbouring classes share a limit: the High of one is the Low of the next.
TSpatialPlotClass MaxClass(double aLow, double aHigh, const QString& aTitle, int aColourIndex) {
    TSpatialPlotClass result;
    result.Title = aTitle;
    result.ColourIndex = aColourIndex;
    result.Filter = TSpatialFilterKind::sfMaxMeetresultaat;
    result.Low = aLow;
    result.High = aHigh;
    return result;
}

// The upper bounds of the four quartile classes: the ceiling of the 25th, 50th, 75th and 100th
// percentile of the counts of the selected wells from aFrom on (which may extrapolate beyond the counts
// themselves). aWellsPerCount[c] selected wells have the count c.
std::array<double, 4> QuartileBounds(std::span<const int32_t> aWellsPerCount, int32_t aFrom) {
    // Only counts that occur are passed on, each with its number of wells as weight. With
    // aWellsPerCount {2, 0, 3} and aFrom 0, values becomes {0, 2} and times {2, 3}.
    std::vector<double> values;
    std::vector<int32_t> times;
    for (size_t c = static_cast<size_t>(aFrom); c < aWellsPerCount.size(); ++c) {
        if (aWellsPerCount[c] > 0) {
            values.push_back(static_cast<double>(c));
            times.push_back(aWellsPerCount[c]);
        }
    }
    constexpr std::array<double, 4> Percentiles{25.0, 50.0, 75.0, 100.0};
    std::array<double, 4> result{};
    TAggregator::PercentilesOfTally(values, times, Percentiles, result);
    // Rounding up can move a count to a lower class: a bound of 2.5 becomes 3, so the count 3
    // falls under it instead of in the next class.
    for (double& bound : result)
        bound = std::ceil(bound);
    return result;
}

// Gives every count, in increasing order, to the first class whose upper bound is at least the count.
std::vector<std::vector<int32_t>> Distribute(const std::vector<int32_t>& aCounts,
                                             const std::vector<double>& aBounds) {
    std::vector<std::vector<int32_t>> result(aBounds.size());
    for (int32_t count : aCounts) {
        // The break keeps a count out of later classes, also when bounds are equal. Counts 1, 2,
        // 5, 9, 12 with bounds 2, 5, 9, 12 give {1, 2}, {5}, {9} and {12}.
        for (size_t c = 0; c < aBounds.size(); ++c) {
            if (aBounds[c] >= count) {
                result[c].push_back(count);
                break;
            }
        }
    }
    return result;
}

// One quartile class: a single count by equality, titled with the count; several by their range.
void AddQuartileClass(std::vector<TSpatialPlotClass>& aClasses, const std::vector<int32_t>& aCounts,
                      TSpatialFilterKind aEqualKind, TSpatialFilterKind aRangeKind, int aColourIndex) {
    // An empty class gets no entry, and the classes after it keep their own colour index.
    if (aCounts.empty())
        return;
    if (aCounts.size() == 1) {
        aClasses.push_back(CountClass(aEqualKind, aCounts.front(), {EqualsValue},
                                      Format("%d", {aCounts.front()}), aColourIndex));
        return;
    }
    // The counts are in increasing order, so the first and last are the limits of the range.
    aClasses.push_back(RangeClass(aRangeKind, aCounts.front(), aCounts.back(),
                                  Format("%d-%d", {aCounts.front(), aCounts.back()}), aColourIndex));
}

} // namespace

TSpatialColour SpatialPlotColour(int aIndex) {
    Assert(aIndex >= 0 && aIndex < SpatialColourCount,
           Format("%s : %s (%d)", {"SpatialPlotColour", "colour index out of range", aIndex}));
    return ColourTable[static_cast<size_t>(aIndex)];
}

// The filter kind decides which fields of the class are read: Count with the relationships,
// MinCount with MaxCount, or Low with High.
void ApplySpatialPlotClass(TPuttenList& aPutten, const TSpatialPlotClass& aClass) {
    const TValueRelationships relationships{std::span<const TValueRelationship>(aClass.Relationships)};
    switch (aClass.Filter) {
    case TSpatialFilterKind::sfBuizen:
        aPutten.setFilterBuizen(aClass.Count, relationships);
        break;
    case TSpatialFilterKind::sfMeetresultaten:
        aPutten.setFilterMeetresultaten(aClass.Count, relationships);
        break;
    case TSpatialFilterKind::sfMeetresultatenRange:
        aPutten.setFilterMeetresultaten(aClass.MinCount, aClass.MaxCount);
        break;
    case TSpatialFilterKind::sfMeetwaarden:
        aPutten.setFilterMeetwaarden(aClass.Count, relationships);
        break;
    case TSpatialFilterKind::sfMeetwaardenRange:
        aPutten.setFilterMeetwaarden(aClass.MinCount, aClass.MaxCount);
        break;
    case TSpatialFilterKind::sfMaxMeetresultaat:
        aPutten.setFilterMaxMeetresultaat(aClass.Low, aClass.High);
        break;
    // Used by entries that exist only for the legend: they select no wells.
    case TSpatialFilterKind::sfNone:
        aPutten.selectNone();
        break;
    }
}

std::vector<int32_t> ParseCountList(const QStringList& aCountTexts) {
    std::vector<int32_t> result;
    result.reserve(static_cast<size_t>(aCountTexts.size()));
    for (const QString& text : aCountTexts) {
        bool ok = false;
        // Trimmed because a count may be padded with spaces, as the "%6d" text for 0 is. An empty
        // text fails the conversion and so the assertion.
        const int32_t value = QStringView(text).trimmed().toInt(&ok);
        Assert(ok, Format("%s : %s \"%s\"", {"ParseCountList", "not a count", text}));
        result.push_back(value);
    }
    return result;
}

std::vector<TSpatialPlotClass> PlotFiltersClasses() {
    using enum TSpatialFilterKind;
    // The last two classes share the number 3 and differ only in the relationship. A well with 0
    // matches none of the four.
    return {
        CountClass(sfBuizen, 1, {EqualsValue}, QStringLiteral("1"), 0),
        CountClass(sfBuizen, 2, {EqualsValue}, QStringLiteral("2"), 1),
        CountClass(sfBuizen, 3, {EqualsValue}, QStringLiteral("3"), 2),
        CountClass(sfBuizen, 3, {GreaterThanValue}, QStringLiteral(">3"), 3),
    };
}

std::vector<TSpatialPlotClass> PlotPutMeetresultatenClasses(const TPuttenList& aPutten) {
    using enum TSpatialFilterKind;
    QStringList texts;
    aPutten.getNumberOfMeetresultaten(&texts);
    const std::vector<int32_t> counts = ParseCountList(texts);
    std::vector<TSpatialPlotClass> result;
    // Up to four counts fit the four shades, one each. Without counts the result is empty.
    if (counts.size() <= 4) {
        for (size_t i = 0; i < counts.size(); ++i)
            result.push_back(CountClass(sfMeetresultaten, counts[i], {EqualsValue},
                                        texts[static_cast<qsizetype>(i)], int(i)));
        return result;
    }
    std::array<double, 4> bounds = QuartileBounds(aPutten.SelectedWellsPerMeetresultaten(), 0);
    // Each of the first three classes holds at least one count.
    for (size_t k = 0; k < 3; ++k) {
        // At least five counts exist here, so the index is valid. If most wells have the lowest of
        // the counts 1, 2, 3, 4, 50, the bounds may be 1, 1, 1, 50; they become 1, 2, 3, 50 and
        // the classes {1}, {2}, {3} and {4, 50}.
        if (bounds[k] < counts[k])
            bounds[k] = counts[k];
    }
    const auto classes = Distribute(counts, std::vector<double>(bounds.begin(), bounds.end()));
    for (size_t c = 0; c < classes.size(); ++c)
        AddQuartileClass(result, classes[c], sfMeetresultaten, sfMeetresultatenRange, int(c));
    return result;
}

std::vector<TSpatialPlotClass> PlotPutMeetwaardenClasses(const TPuttenList& aPutten) {
    using enum TSpatialFilterKind;
    QStringList texts;
    aPutten.getNumberOfMeetwaarden(&texts);
    std::vector<int32_t> counts = ParseCountList(texts);
    // The silver class is always the count 0, also when every selected well has a measured value:
    // the smallest positive count then keeps its own shade and title.
    if (counts.empty() || counts.front() != 0) {
        // Counts and texts both get the extra entry, since they are read by the same index below.
        counts.insert(counts.begin(), 0);
        texts.prepend(Format("%6d", {0}));
    }
    const QString nonDetectTitle = QString::fromUtf8(MeetwaardenNonDetectTitle);
    std::vector<TSpatialPlotClass> result;
    result.push_back(CountClass(sfMeetwaarden, 0, {EqualsValue}, nonDetectTitle, SilverIndex));
    // Five including the 0, so at most four positive counts. Counts 0, 2, 7 give silver, then 2 in
    // shade 0 and 7 in shade 1.
    if (counts.size() <= 5) {
        for (size_t i = 1; i < counts.size(); ++i)
            result.push_back(CountClass(sfMeetwaarden, counts[i], {EqualsValue},
                                        texts[static_cast<qsizetype>(i)], int(i) - 1));
        return result;
    }
    // The wells without measured values are class 0, not part of the quartiles.
    const std::array<double, 4> quartiles = QuartileBounds(aPutten.SelectedWellsPerMeetwaarden(), 1);
    // The leading 0 keeps the count 0 in a class of its own and lines up bounds[k] with counts[k]
    // for the raising below.
    std::vector<double> bounds{0, quartiles[0], quartiles[1], quartiles[2], quartiles[3]};
    for (size_t k = 1; k <= 3; ++k) {
        if (bounds[k] < counts[k])
            bounds[k] = counts[k];
    }
    const auto classes = Distribute(counts, bounds);
    // Starts at 1 because the silver class for the count 0 is already in the result.
    for (size_t c = 1; c < classes.size(); ++c)
        AddQuartileClass(result, classes[c], sfMeetwaarden, sfMeetwaardenRange, int(c) - 1);
    return result;
}

std::vector<TSpatialPlotClass> PlotPutMaxMeetwaardeClasses(double aRefWaarde, const QString& aRefText) {
    using enum TSpatialFilterKind;
    const QString nonDetectTitle = QString::fromUtf8(MaxMeetwaardeNonDetectTitle);
    const double r = aRefWaarde;
    std::vector<TSpatialPlotClass> result;
    // The wells without measured values lie underneath the others and have their own legend entry
    // at the end.
    TSpatialPlotClass nonDetects = CountClass(sfMeetwaarden, 0, {EqualsValue}, nonDetectTitle, SilverIndex);
    nonDetects.LegendVisible = false;
    result.push_back(nonDetects);
    // With a reference value of 50 the four classes run from 0 to 5, 5 to 50, 50 to 500, and 500
    // upwards.
    result.push_back(MaxClass(0, 0.1 * r, Format("≤ 0.1*%s", {aRefText}), 5));
    result.push_back(MaxClass(0.1 * r, r, Format("0.1*%s - ≤ %s", {aRefText, aRefText}), 6));
    result.push_back(MaxClass(r, 10 * r, Format("%s - ≤ 10*%s", {aRefText, aRefText}), 7));
    result.push_back(MaxClass(10 * r, DBL_MAX, Format("> 10*%s", {aRefText}), 8));
    TSpatialPlotClass separator;
    separator.Title = QString::fromUtf8(MaxMeetwaardeSeparatorTitle);
    separator.ColourIndex = SpatialColourNone;
    separator.Filter = sfNone;
    result.push_back(separator);
    // Repeats the title and colour of the hidden first class, but with sfNone, so that the legend
    // shows the entry last without selecting those wells a second time.
    TSpatialPlotClass legendOnly;
    legendOnly.Title = nonDetectTitle;
    legendOnly.ColourIndex = SilverIndex;
    legendOnly.Filter = sfNone;
    result.push_back(legendOnly);
    return result;
}
