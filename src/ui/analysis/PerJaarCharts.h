#pragma once

#include "PerJaarFigures.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>

#include <vector>

class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QGraphicsSimpleTextItem;

// Puts aFigures on aChart as one bar series, a bar set per figure series in its colour, over a category
// axis of the years whose labels stay readable (TYearLabels); the left axis is left to the caller.
// The bars take most of a year's width. Returns the series.
QBarSeries* ShowYearBars(QChart* aChart, const TYearBarChart& aFigures);

// The largest value of any set, 0 when there is none.
double LargestValue(const TYearBarChart& aFigures);

// A logarithmic axis has no place for 0 or less: such bars stand at aFloor (so they show no height)
// while aFloor is above 0, and take their own values again when aFloor is 0.
void SetBarFloor(QBarSeries* aSeries, const TYearBarChart& aFigures, double aFloor);

// Keeps the labels of a category axis readable whatever the chart's width: level while each fits its
// category, else turned upright, else only every k-th category labelled (the others blank). It follows
// the chart when the plot area changes.
class TYearLabels : public QObject {
    Q_OBJECT

public:
    TYearLabels(QChart* aChart, QBarCategoryAxis* aAxis, const QStringList& aCategories);
    // Every how many categories a label is shown (1: all), and whether the labels stand upright.
    int Step() const { return FStep; }
    bool Upright() const { return FUpright; }

private:
    void Fit();

    QChart* FChart;
    QBarCategoryAxis* FAxis;
    QStringList FCategories;
    QFont FMeasuredFont;
    double FWidest = -1; // the widest category in FMeasuredFont, -1 before it is measured
    int FStep = 1;
    bool FUpright = false;
};

// The value labels of a bar series (the "labels" setting): each bar above 0 gets its value over its
// top, turned upright where it is wider than the bar. A label that would overlap one placed before,
// or stand outside the plot area, is left out, so the labels never cover each other or an axis.
class TBarValueLabels : public QObject {
    Q_OBJECT

public:
    TBarValueLabels(QChart* aChart, QBarSeries* aSeries, const TYearBarChart& aFigures);
    void SetVisible(bool aVisible);
    bool Visible() const { return FVisible; }
    // The labels shown now with their places on the chart.
    QList<QGraphicsSimpleTextItem*> ShownLabels() const;

private:
    void Reposition();

    QChart* FChart;
    QBarSeries* FSeries;
    bool FVisible = false;
    struct TLabel {
        int Set;
        int Category;
        double Value;
        QGraphicsSimpleTextItem* Item;
    };
    std::vector<TLabel> FLabels;
};
