#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TMeetWaardenCached;

// What the per-year windows and the network-group window show, computed without widgets from the
// selection: the windows only draw it.

struct TFigureColour {
    int R = 0;
    int G = 0;
    int B = 0;
    bool operator==(const TFigureColour&) const = default;
};

// One bar series: its legend title, its colour and one value per year of the chart; a year where the
// series has no point holds 0 (no bar is drawn there).
struct TYearBarSet {
    QString Title;
    TFigureColour Colour;
    std::vector<double> Values;
};

struct TYearBarChart {
    std::vector<int32_t> Years; // every year from MonsterJaarMin to MonsterJaarMax
    std::vector<TYearBarSet> Sets;
};

// A grid as texts: the header row, then the rows below it (the total row last).
struct TYearGrid {
    QStringList Header;
    std::vector<QStringList> Rows;
    bool ShowFootnote = false; // a "*" stands in some P90 cell
};

// The five classes per year relative to aRefWaarde: green, yellow, orange, red, then silver.
TYearBarChart MeetresultatenPerJaarFigures(const TMeetWaardenCached& aStore, double aRefWaarde,
                                           const QString& aRefText);
// Median, P90 (only where it is meaningful) and maximum of the measured values per year.
TYearBarChart MeetresultatenStatisticsPerJaarFigures(const TMeetWaardenCached& aStore);
// Counts, percentage measured, maximum, median and P90 per year, with the total row.
TYearGrid StatisticsPerJaarFigures(const TMeetWaardenCached& aStore);
// Results of the other and of the water-company networks per year, with the total row.
TYearGrid MeetnetGroepStatisticsFigures(const TMeetWaardenCached& aStore);
