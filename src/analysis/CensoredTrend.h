#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// One result of a series: its time in decimal years, its value, and whether the value is a limit the
// true value lies below ("< Value", the interval [0, Value)).
struct TTrendObservation {
    double Time = 0;
    double Value = 0;
    bool Censored = false;
    // The season the result belongs to, numbered from 0; only read by the seasonal test.
    int32_t Season = 0;
};
using TTrendSeries = std::vector<TTrendObservation>;

enum class TTrendSeasons : uint8_t {
    tsNone,
    tsQuarters,   // January–March, April–June, July–September, October–December
    tsWetDryHalf, // November–April (wet) and May–October (dry)
};

// Why a series gets no figures.
enum class TTrendShortage : uint8_t {
    tsNone,
    tsFewResults, // fewer than 4 results
    tsFewDetects, // fewer than 2 results above their limit
    tsOneDate,    // every result on the same date
    tsNoVariance, // the variance of S is not positive (every pair tied)
};

struct TTrendResult {
    TTrendShortage Shortage = TTrendShortage::tsNone;
    int32_t N = 0;
    int32_t Detects = 0;
    int32_t Censored = 0;
    // Valid only without a shortage.
    double S = 0;
    double VarS = 0;
    double Tau = 0;
    double P = 0;
    double Slope = 0;     // value units per year
    double Intercept = 0; // the line is Intercept + Slope * Time
    double TimeFirst = 0; // decimal years
    double TimeLast = 0;

    bool Valid() const { return Shortage == TTrendShortage::tsNone; }
};

// The decimal year of a date: the year plus the days elapsed since January 1 over the days in the year
// (2009-01-06 is 2009 + 5/365).
double DecimalYear(const QDate& aDate);
// The season of a date for aSeasons, from 0; 0 for tsNone.
int32_t SeasonOf(const QDate& aDate, TTrendSeasons aSeasons);
// "insufficient data: <why>" in the current language; empty for tsNone.
QString TrendShortageText(TTrendShortage aShortage);

// Whether CensoredTrend also places the line: its intercept, a Turnbull median of the residuals, costs
// as much as the test and the slope together, and a screen of many series shows only those.
enum class TTrendFigures : uint8_t { tfWithIntercept, tfTestAndSlope };

// The trend test and slope of one series whose results may lie below a limit. Seasonal: the test
// statistic and its variance are summed over the seasons of the observations (Hirsch, Slack and Smith,
// 1982), and the slope makes that sum zero. Never throws on data; a shortage says why there are no
// figures. With tfTestAndSlope the intercept stays 0; every other figure is the same.
TTrendResult CensoredTrend(std::span<const TTrendObservation> aSeries, bool aSeasonal = false,
                           TTrendFigures aFigures = TTrendFigures::tfWithIntercept);
