#include "AnalysisChartTitles.h"

#include <QAbstractAxis>
#include <QChart>
#include <QVariant>

namespace {

const char* const TitleProperty = "analysisTitle";
const char* const SubtitlesProperty = "analysisSubtitles";

QString Line(const QString& aText, int aPointSize) {
    // The text goes in last, so a "%1" inside it is not taken for a placeholder; escaping keeps a
    // "<" from starting a tag.
    return QStringLiteral("<span style=\"font-size:%1pt\">%2</span>")
        .arg(aPointSize)
        .arg(aText.toHtmlEscaped());
}

} // namespace

void SetChartTitles(QChart* aChart, const QString& aTitle, const QStringList& aSubtitles) {
    QStringList lines{QStringLiteral("<b>") + Line(aTitle, ChartTitlePointSize) + QStringLiteral("</b>")};
    for (const QString& subtitle : aSubtitles)
        lines << Line(subtitle, ChartSubtitlePointSize);
    aChart->setProperty(TitleProperty, aTitle);
    aChart->setProperty(SubtitlesProperty, aSubtitles);
    aChart->setTitle(lines.join(QStringLiteral("<br>")));
}

QString ChartTitleText(const QChart* aChart) {
    // A chart without titles has no such property and gives an empty string.
    return aChart->property(TitleProperty).toString();
}

QStringList ChartSubtitleLines(const QChart* aChart) {
    return aChart->property(SubtitlesProperty).toStringList();
}

void SetAxisTitle(QAbstractAxis* aAxis, const QString& aTitle) {
    QFont font = aAxis->titleFont();
    font.setPointSize(ChartAxisTitlePointSize);
    // The chart's theme makes the title of an axis already on the chart bold; every axis title of the
    // program is in the regular weight, wherever it is set.
    font.setBold(false);
    aAxis->setTitleFont(font);
    aAxis->setTitleText(aTitle);
}
