#pragma once

#include "TTubeTrends.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the time-series window shows of one well, computed without widgets: the window only draws it.

struct TTimeSeriesPoint {
    qint64 MSecs = 0; // milliseconds since the epoch, UTC
    double Value = 0;
    bool operator==(const TTimeSeriesPoint&) const = default;
};

struct TTimeSeriesTube {
    QString Legend; // "Tube 1 (10-12 m)"
    std::vector<TTimeSeriesPoint> Detects;
    std::vector<TTimeSeriesPoint> Censored; // at their limit
    // The tube's trend line over its period, sampled so that a logarithmic axis can drop the part at or
    // below zero; empty without a trend at p <= 0.05.
    std::vector<TTimeSeriesPoint> TrendLine;
};

struct TTimeSeriesFigures {
    // Why the well shows nothing (no tubes, no results), else empty.
    QString Message;
    std::vector<TTimeSeriesTube> Tubes;
    QStringList GridHeader;
    std::vector<QStringList> GridRows; // one per tube, in the order of Tubes
    // Notes below the grid: results left out for want of a date.
    QStringList Notes;
    qint64 FirstMSecs = 0; // the time axis
    qint64 LastMSecs = 0;
    double Largest = 0;          // of every value, limit and the reference value
    double SmallestPositive = 0; // of every value and limit above zero; 0 when there is none
};

// The significance level below which a tube gets its trend line.
inline constexpr double TrendLineLevel = 0.05;

TTimeSeriesFigures TimeSeriesFigures(const TWellTrends& aWell, double aReferentieWaarde);

// The per-tube grid as the window shows it, as CSV lines (the header first); a field with a comma, a
// quote or a line break is quoted.
QStringList TimeSeriesGridCsv(const TTimeSeriesFigures& aFigures);

// The milliseconds since the epoch of a decimal year.
qint64 MSecsOfDecimalYear(double aYear);
