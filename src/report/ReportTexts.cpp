/*
 * Turns statistics into cell text, decides whether a 90th percentile is worth showing and composes
 * the footer line, in three functions that share no state.
 */
#include "ReportTexts.h"

#include "DateTimeUtils.h"
#include "Format.h"
#include "MissingValues.h"
#include "SchemaInfo.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"

#include <QDate>
#include <QLocale>

#include <cmath>

QString ReportStatValueText(double aValue) {
    if (IsMissingDouble(aValue))
        return QString();
    // Rounds the magnitude and restores the sign afterwards: -0.125 becomes 12.5, 13, 0.13 and
    // then -0.13, where flooring the signed value would give -0.12.
    const double rounded = std::floor(std::fabs(aValue) * 100.0 + 0.5) / 100.0;
    return FloatToStrG(aValue < 0 ? -rounded : rounded);
}

bool ReportP90Meaningful(double aP90, double aMaximum, int32_t aCount) {
    if (IsMissingDouble(aP90) || IsMissingDouble(aMaximum))
        return false;
    // A percentile equal to the maximum is rejected too.
    return aCount >= 2 && aP90 < aMaximum;
}

QString ReportFooterText() {
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    return Format(
        "%s, %s %s (%s %s)",
        {texts.GetText({"TfrmMain_FRT", "Caption"}), texts.GetText({"TfrmSplash", "Version"}), VersionText(),
         texts.GetText({"TfrmAbout", "lblDatum1"}),
         QLocale::system().toString(QDateFromDateTime(TVersionInfo::GetSingleton().BuildDateAsDate()),
                                    QLocale::ShortFormat)});
}
