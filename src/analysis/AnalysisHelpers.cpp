/*
 * Produces the texts and small decisions for showing analysis results: category labels, rounded
 * statistics, whether a P90 is worth showing, and the footer line. The footer overload without
 * arguments gathers version and build date and leaves the formatting to the other one.
 */
#include "AnalysisHelpers.h"

#include "AnalysisTexts.h"
#include "DateTimeUtils.h"
#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "SchemaInfo.h"
#include "ShortDateText.h"
#include "TVersionInfo.h"

#include <cmath>

QStringList CategoryLabels(const QString& aRefText) {
    return {QStringLiteral("< LOD"), QStringLiteral("< LOQ"), QStringLiteral("< LOR"),
            Format("≤ %s", {aRefText}), Format("> %s", {aRefText})};
}

QString FormatStatValue(double aValue, int32_t aDecimals, const QString& aMissingText) {
    // Tested before the range of aDecimals, so a missing value gives its text even with a number
    // of decimals that would otherwise throw.
    if (IsMissingDouble(aValue))
        return aMissingText;
    if (aDecimals < -37 || aDecimals > 37)
        throw Exception(
            Format("FormatStatValue: number of decimals %d is out of the range -37..37", {aDecimals}));
    const double step = std::pow(10.0, -aDecimals);
    // Adding 0.5 to the absolute value and truncating rounds halves away from zero; the sign
    // returns below. With 2 decimals step is 0.01, so -1.237 becomes trunc(123.7 + 0.5) = 124 and
    // reads -1.24; with -1 decimals step is 10 and 1237 reads 1240.
    const double magnitude = std::trunc(std::fabs(aValue) / step + 0.5) * step;
    // A small negative value that rounds to zero reads 0, not -0.
    return FloatToStrG(aValue < 0 && magnitude != 0 ? -magnitude : magnitude);
}

bool IsP90Meaningful(double aP90, double aMax, int32_t aCount) {
    if (IsMissingDouble(aP90) || IsMissingDouble(aMax))
        return false;
    return aCount >= MinValuesForPercentile && aP90 < aMax;
}

QString AnalysisFooterText(const QString& aVersionText, const QDate& aBuildDate) {
    return Format("%s, %s %s (%s %s)",
                  {AnalysisText({"TfrmMain_FRT", "Caption"}), AnalysisText({"TfrmSplash", "Version"}),
                   aVersionText, AnalysisText({"TfrmAbout", "lblDatum1"}), ShortDateText(aBuildDate)});
}

QString AnalysisFooterText() {
    if (TVersionInfo::Created())
        return AnalysisFooterText(VersionText(),
                                  QDateFromDateTime(TVersionInfo::GetSingleton().BuildDateAsDate()));
    // Tools and tests without the version information: the program's own release and build date.
    return AnalysisFooterText(
        Format("%d.%d.%d", {FREATICA_VERSION_MAJOR, FREATICA_VERSION_MINOR, FREATICA_VERSION_PATCH}),
        QDate(2023, 12, 14));
}
