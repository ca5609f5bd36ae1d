#include "PerJaarCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>

#include <algorithm>

QBarSeries* ShowYearBars(QChart* aChart, const TYearBarChart& aFigures) {
    auto* series = new QBarSeries();
    for (const TYearBarSet& figures : aFigures.Sets) {
        auto* set = new QBarSet(figures.Title);
        set->setColor(QColor(figures.Colour.R, figures.Colour.G, figures.Colour.B));
        set->append(QList<qreal>(figures.Values.begin(), figures.Values.end()));
        series->append(set);
    }
    // A bar of 0 (a year where the series has no point) shows no bar and no label.
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsVisible(false);
    aChart->addSeries(series);
    // The legend shows its texts as HTML, where "< LOD/LOQ/LOR" would start a tag; the sets keep their
    // titles as they are.
    for (QLegendMarker* marker : aChart->legend()->markers(series))
        marker->setLabel(marker->label().toHtmlEscaped());

    auto* years = new QBarCategoryAxis();
    QStringList categories;
    for (int32_t year : aFigures.Years)
        categories.append(QString::number(year));
    years->append(categories);
    aChart->addAxis(years, Qt::AlignBottom);
    series->attachAxis(years);
    return series;
}

double LargestValue(const TYearBarChart& aFigures) {
    double largest = 0;
    for (const TYearBarSet& set : aFigures.Sets)
        for (double value : set.Values)
            largest = std::max(largest, value);
    return largest;
}
