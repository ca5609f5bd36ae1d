#pragma once

#include "TValueRelationships.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TPuttenList;

// The classes of the four spatial plots: which wells each class selects in the wells list, its title
// and colour. A window applies the classes in order, drawing one series of the wells the list then
// marks as selected, so later series lie on top.

// The colour table of the spatial plots: 0 to 3 the count shades, 4 to 8 the concentration classes.
struct TSpatialColour {
    int Red;
    int Green;
    int Blue;
};
inline constexpr int SpatialColourCount = 9;
// A class drawn in no colour (invisible points): the legend separator.
inline constexpr int SpatialColourNone = -1;
TSpatialColour SpatialPlotColour(int aIndex);

enum class TSpatialFilterKind {
    sfBuizen,              // countBuizen related to Count by Relationships
    sfMeetresultaten,      // countMeetresultaten related to Count by Relationships
    sfMeetresultatenRange, // MinCount <= countMeetresultaten <= MaxCount
    sfMeetwaarden,         // countMeetwaarden related to Count by Relationships
    sfMeetwaardenRange,    // MinCount <= countMeetwaarden <= MaxCount
    sfMaxMeetresultaat,    // Low < maxMeetwaarde <= High
    sfNone,                // no well
};

struct TSpatialPlotClass {
    QString Title;
    int ColourIndex = 0; // into the colour table, or SpatialColourNone
    bool LegendVisible = true;
    TSpatialFilterKind Filter = TSpatialFilterKind::sfNone;
    int32_t Count = 0;
    std::vector<TValueRelationship> Relationships;
    int32_t MinCount = 0;
    int32_t MaxCount = 0;
    double Low = 0;
    double High = 0;
};

// Sets the selection flags of the list to the wells of the class.
void ApplySpatialPlotClass(TPuttenList& aPutten, const TSpatialPlotClass& aClass);

// The "%6d" texts of a count list as numbers, in list order.
std::vector<int32_t> ParseCountList(const QStringList& aCountTexts);

// Wells by number of tubes with results: 1, 2, 3 and more than 3.
std::vector<TSpatialPlotClass> PlotFiltersClasses();
// Wells by number of results: a class per count when there are at most four distinct counts, else
// quartile classes. Reads the counts of the wells the list marks as selected now.
std::vector<TSpatialPlotClass> PlotPutMeetresultatenClasses(const TPuttenList& aPutten);
// Wells by number of measured values: the wells without any first (silver), then a class per count
// or quartile classes. Reads the counts of the wells the list marks as selected now.
std::vector<TSpatialPlotClass> PlotPutMeetwaardenClasses(const TPuttenList& aPutten);
// Wells by highest measured value relative to the reference value: the wells without measured
// values underneath without legend entry, four concentration classes, then two legend-only entries
// (a separator and the non-detects).
std::vector<TSpatialPlotClass> PlotPutMaxMeetwaardeClasses(double aRefWaarde, const QString& aRefText);

// The title of the wells without measured values in the two plots that show them.
inline constexpr const char* MeetwaardenNonDetectTitle = "<LOD/LOQ/LOR";
inline constexpr const char* MaxMeetwaardeNonDetectTitle = "< LOD/LOQ/LOR";
inline constexpr const char* MaxMeetwaardeSeparatorTitle = "--------------------------";
