#pragma once

#include "TTrendScreen.h"

#include <QStringList>

#include <vector>

// A cell of the screen's tables: a number where the figure is one (kept as a number in a workbook and
// sorted as one in the grid), else a text.
struct TScreenCell {
    QString Text;
    double Number = 0;
    bool IsNumber = false;
};

struct TScreenTable {
    QStringList Headers;
    std::vector<std::vector<TScreenCell>> Rows;
};

// The grid of the tubes as the window, the CSV and the workbook show it, in the current language: well,
// tube, depth, networks, years (last - first + 1), first and last year, yearly values, detect years, S,
// p, corrected p, slope per year, highest yearly value, against 75 % of the reference, verdict, flags
// (with the reason of insufficient data).
TScreenTable TrendScreenTubesTable(const TScreenInput& aInput, const TTrendScreenResult& aResult);
// The same a cell at a time, for a grid that makes only the cells it shows.
inline constexpr int cTrendScreenTubeColumns = 17;
QStringList TrendScreenTubesHeaders();
// aColumn 0 .. cTrendScreenTubeColumns - 1.
TScreenCell TrendScreenTubeCell(const TScreenInput& aInput, const TScreenRow& aRow, int aColumn);
// One line per network: its tubes, the tubes per verdict, relevant rises and reversals.
TScreenTable TrendScreenSummaryTable(const std::vector<TNetworkSummary>& aSummary);
// The line that heads a screen: substance, last year and reference value (or that there is none), and
// why the screen is empty where it is.
QString TrendScreenCriteria(const QString& aStofName, const TTrendScreenResult& aResult);
