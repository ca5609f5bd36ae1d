#pragma once

#include <QString>
#include <QStringList>

class QAbstractAxis;
class QChart;

// A chart has one title text; the analysis charts show the window caption as a title line and under it
// the subtitle lines in a smaller font. The plain texts stay readable on the chart.
inline constexpr int ChartTitlePointSize = 12;
inline constexpr int ChartSubtitlePointSize = 9;
inline constexpr int ChartAxisTitlePointSize = 10;

void SetChartTitles(QChart* aChart, const QString& aTitle, const QStringList& aSubtitles);
QString ChartTitleText(const QChart* aChart);
QStringList ChartSubtitleLines(const QChart* aChart);

// An axis title in the analysis charts' axis font.
void SetAxisTitle(QAbstractAxis* aAxis, const QString& aTitle);
