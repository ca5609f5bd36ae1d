#include "PerJaarCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>

#include <algorithm>
#include <cmath>

namespace {

// The share of a year's width the bars of that year take together.
constexpr double BarGroupWidth = 0.9;
// Room between two labels, in pixels.
constexpr double LabelGap = 4;
// The room a category axis needs beside a level label's text before it elides it.
constexpr double LabelPadding = 16;

} // namespace

QBarSeries* ShowYearBars(QChart* aChart, const TYearBarChart& aFigures) {
    auto* series = new QBarSeries();
    for (const TYearBarSet& figures : aFigures.Sets) {
        auto* set = new QBarSet(figures.Title);
        set->setColor(QColor(figures.Colour.R, figures.Colour.G, figures.Colour.B));
        set->append(QList<qreal>(figures.Values.begin(), figures.Values.end()));
        series->append(set);
    }
    series->setBarWidth(BarGroupWidth);
    // The chart's own value labels cannot avoid each other; TBarValueLabels draws them instead.
    series->setLabelsVisible(false);
    // The series must be in the chart before its legend markers exist and before an axis can be
    // attached to it.
    aChart->addSeries(series);
    // Legend texts are rich text: "< LOD/LOQ/LOR" would read as the start of a tag.
    for (QLegendMarker* marker : aChart->legend()->markers(series))
        marker->setLabel(marker->label().toHtmlEscaped());

    auto* years = new QBarCategoryAxis();
    QStringList categories;
    for (int32_t year : aFigures.Years)
        categories.append(QString::number(year));
    years->append(categories);
    aChart->addAxis(years, Qt::AlignBottom);
    series->attachAxis(years);
    // No pointer is kept: the axis is the parent and deletes it.
    new TYearLabels(aChart, years, categories);
    return series;
}

double LargestValue(const TYearBarChart& aFigures) {
    // Starting from 0, the result is 0 for no figures or only negative ones, and a NaN is passed
    // over.
    double largest = 0;
    for (const TYearBarSet& set : aFigures.Sets)
        for (double value : set.Values)
            largest = std::max(largest, value);
    return largest;
}

// Works from aFigures, not from the bars, so it can be undone: with a floor of 0.01 the values 0
// and 5 show as 0.01 and 5, and a later call with floor 0 brings the 0 back. Sets and values are
// matched by position, so these must be the figures the series was made from.
void SetBarFloor(QBarSeries* aSeries, const TYearBarChart& aFigures, double aFloor) {
    const QList<QBarSet*> sets = aSeries->barSets();
    for (qsizetype s = 0; s < sets.size() && s < static_cast<qsizetype>(aFigures.Sets.size()); ++s) {
        const std::vector<double>& values = aFigures.Sets[static_cast<size_t>(s)].Values;
        for (qsizetype i = 0; i < sets[s]->count() && i < static_cast<qsizetype>(values.size()); ++i) {
            const double value = values[static_cast<size_t>(i)];
            const double shown = aFloor > 0 && value <= 0 ? aFloor : value;
            // Bars that already have the right height are not replaced, which spares the chart
            // needless updates.
            if (sets[s]->at(i) != shown)
                sets[s]->replace(i, shown);
        }
    }
}

TYearLabels::TYearLabels(QChart* aChart, QBarCategoryAxis* aAxis, const QStringList& aCategories)
    : QObject(aAxis), FChart(aChart), FAxis(aAxis), FCategories(aCategories) {
    connect(FChart, &QChart::plotAreaChanged, this, &TYearLabels::Fit);
    // The plot area may not change soon, so the labels are fitted once right away.
    Fit();
}

void TYearLabels::Fit() {
    const qsizetype count = FCategories.size();
    const double width = FChart->plotArea().width();
    if (count == 0 || width <= 0)
        return;
    const QFont font = FAxis->labelsFont();
    const QFontMetricsF metrics(font);
    // The years are measured once for the axis' font, not again at every change of the plot area.
    if (FWidest < 0 || font != FMeasuredFont) {
        FMeasuredFont = font;
        FWidest = 0;
        for (const QString& category : FCategories)
            FWidest = std::max(FWidest, metrics.horizontalAdvance(category));
    }
    const double widest = FWidest;
    const double perCategory = width / static_cast<double>(count);
    bool upright = false;
    int step = 1;
    // The chart's axis keeps padding around each label and elides a label that does not fit in it.
    if (widest + LabelPadding > perCategory) {
        upright = true;
        step = static_cast<int>(std::ceil((metrics.height() + LabelGap) / perCategory));
    }
    if (upright == FUpright && step == FStep && FAxis->count() == count)
        return;
    FUpright = upright;
    FStep = std::max(step, 1);
    FAxis->setLabelsAngle(FUpright ? -90 : 0);
    QStringList labels;
    for (qsizetype i = 0; i < count; ++i)
        // Categories must differ from each other: the unlabelled ones are blanks of different lengths
        // of a character without width.
        labels.append(i % FStep == 0 ? FCategories[i] : QString(i + 1, QChar(0x200B)));
    if (labels != FAxis->categories())
        FAxis->setCategories(labels);
}

TBarValueLabels::TBarValueLabels(QChart* aChart, QBarSeries* aSeries, const TYearBarChart& aFigures)
    : QObject(aSeries), FChart(aChart), FSeries(aSeries) {
    for (size_t s = 0; s < aFigures.Sets.size(); ++s)
        for (size_t i = 0; i < aFigures.Sets[s].Values.size(); ++i) {
            const double value = aFigures.Sets[s].Values[i];
            if (value > 0)
                FLabels.push_back({static_cast<int>(s), static_cast<int>(i), value, nullptr});
        }
    connect(FChart, &QChart::plotAreaChanged, this, &TBarValueLabels::Reposition);
}

void TBarValueLabels::SetVisible(bool aVisible) {
    FVisible = aVisible;
    Reposition();
}

QList<QGraphicsSimpleTextItem*> TBarValueLabels::ShownLabels() const {
    QList<QGraphicsSimpleTextItem*> shown;
    for (const TLabel& label : FLabels)
        if (label.Item && label.Item->isVisible())
            shown.append(label.Item);
    return shown;
}

void TBarValueLabels::Reposition() {
    const int sets = static_cast<int>(FSeries->barSets().size());
    const QRectF plot = FChart->plotArea();
    QList<QRectF> placed;
    for (TLabel& label : FLabels) {
        if (label.Item)
            label.Item->setVisible(false);
        if (!FVisible || sets == 0)
            continue;
        // The window opens without labels: their items are made the first time they are shown.
        if (!label.Item) {
            label.Item = new QGraphicsSimpleTextItem(QString::number(label.Value, 'g', 4), FChart);
            label.Item->setZValue(10);
            label.Item->setBrush(Qt::black);
            label.Item->setVisible(false);
        }
        const double groupWidth = FSeries->barWidth();
        const double x = label.Category - groupWidth / 2 + (label.Set + 0.5) * groupWidth / sets;
        const QPointF top = FChart->mapToPosition(QPointF(x, label.Value), FSeries);
        // Measured at the label's own value: a logarithmic axis has no place for 0 (and warns of it).
        const double barPixels =
            FChart->mapToPosition(QPointF(x + groupWidth / sets, label.Value), FSeries).x() - top.x();
        const QRectF text = label.Item->boundingRect();
        const bool upright = text.width() > barPixels;
        // The rectangle the label covers: level and centred over the bar, or turned upright with its
        // foot on the bar.
        QRectF covers = upright ? QRectF(top.x() - text.height() / 2, top.y() - 2 - text.width(),
                                         text.height(), text.width())
                                : QRectF(top.x() - text.width() / 2, top.y() - 2 - text.height(),
                                         text.width(), text.height());
        if (!plot.contains(covers))
            continue;
        const QRectF withGap = covers.adjusted(-LabelGap / 2, -LabelGap / 2, LabelGap / 2, LabelGap / 2);
        if (std::any_of(placed.begin(), placed.end(),
                        [&](const QRectF& aOther) { return aOther.intersects(withGap); }))
            continue;
        placed.append(covers);
        label.Item->setRotation(upright ? -90 : 0);
        label.Item->setPos(upright ? QPointF(covers.left(), covers.bottom()) : covers.topLeft());
        label.Item->setVisible(true);
    }
}
