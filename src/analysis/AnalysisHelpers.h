#pragma once

#include "TMeetWaarde.h"
#include "TValueRelationships.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// What the analysis windows and the registration report share: the statistics rules, the concentration
// categories in the order the windows show them, and the texts of a statistic and of the footer line.

// P50 and P90 are computed only from at least this many values.
inline constexpr int32_t MinValuesForPercentile = 2;
inline constexpr double MedianPercentile = 50.0;
inline constexpr double UpperPercentile = 90.0;

// The values of PutTypeSelection: monitoring wells (selected by filter depth) and springs.
inline constexpr int32_t PutTypePut = 0;
inline constexpr int32_t PutTypeBron = 1;

// Measured values not above, and above, the reference value.
inline const TValueRelationships RelationshipsLessOrEqual{LessThanValue, EqualsValue};
inline const TValueRelationships RelationshipsGreater{GreaterThanValue};

inline constexpr TConcentratieTypes MeasuredTypes{TConcentratieType::ctMeasured_V};
inline constexpr TConcentratieTypes AllResultTypes{
    TConcentratieType::ctBelowDetection_D, TConcentratieType::ctBelowquantification_Q,
    TConcentratieType::ctBelowReporting_R, TConcentratieType::ctMeasured_V};

// The five categories: the three below-limit types, then measured values at or below the reference and
// measured values above it.
inline constexpr int32_t CategoryCount = 5;
inline constexpr std::array<TConcentratieType, 3> BelowLimitTypes{TConcentratieType::ctBelowDetection_D,
                                                                  TConcentratieType::ctBelowquantification_Q,
                                                                  TConcentratieType::ctBelowReporting_R};

// "< LOD", "< LOQ", "< LOR", "≤ <refText>", "> <refText>".
QStringList CategoryLabels(const QString& aRefText);

// The text of a statistic in a cell: aValue rounded half away from zero to aDecimals decimals (-37..37)
// in the general format, or aMissingText for MissingDouble.
QString FormatStatValue(double aValue, int32_t aDecimals, const QString& aMissingText);

// A 90th percentile is shown only when it rests on enough values and lies below the maximum.
bool IsP90Meaningful(double aP90, double aMax, int32_t aCount);

// "<program>, <Version> <version text> (<Date:> <build date>)" with the date in the system's short
// format.
QString AnalysisFooterText(const QString& aVersionText, const QDate& aBuildDate);

// The footer line of the running program: its version text (with the data version of the open database)
// and build date.
QString AnalysisFooterText();
