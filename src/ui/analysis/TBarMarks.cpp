/*
 * Writes the value of each bar that is not zero as a text item on the chart. The bar sets are read
 * once, in the constructor; after that a change of the plot area only moves the items. Each mark
 * keeps its set, category and value, so its place can be worked out again without reading the
 * bars.
 */
#include "TBarMarks.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>

#include <cmath>

TBarMarks::TBarMarks(QChart* aChart, QBarSeries* aSeries)
    : QObject(aSeries), FChart(aChart), FSeries(aSeries) {
    Rebuild();
    connect(FChart, &QChart::plotAreaChanged, this, &TBarMarks::Reposition);
}

TBarMarks::~TBarMarks() {
    for (const TMark& mark : FMarks)
        delete mark.Item;
}

QStringList TBarMarks::Texts(int aSet) const {
    const QList<QBarSet*> sets = FSeries->barSets();
    QStringList texts;
    if (aSet < 0 || aSet >= sets.size())
        return texts;
    // Each category gets an empty entry first, so an index in the list is the category number:
    // counts 5, 0, 2 give "5", "", "2".
    for (int category = 0; category < sets[aSet]->count(); ++category)
        texts << QString();
    for (const TMark& mark : FMarks)
        if (mark.Set == aSet)
            texts[mark.Category] = mark.Item->text();
    return texts;
}

void TBarMarks::SetVisible(bool aVisible) {
    FVisible = aVisible;
    for (const TMark& mark : FMarks)
        mark.Item->setVisible(aVisible);
}

void TBarMarks::Rebuild() {
    for (const TMark& mark : FMarks)
        delete mark.Item;
    FMarks.clear();
    const QList<QBarSet*> sets = FSeries->barSets();
    for (int set = 0; set < sets.size(); ++set)
        for (int category = 0; category < sets[set]->count(); ++category) {
            const double value = sets[set]->at(category);
            if (value == 0)
                continue;
            auto* item = new QGraphicsSimpleTextItem(QString::number(std::llround(value)), FChart);
            item->setZValue(10);
            item->setVisible(FVisible);
            FMarks.append({set, category, value, item});
        }
    Reposition();
}

void TBarMarks::Reposition() {
    const int setCount = static_cast<int>(FSeries->barSets().size());
    if (setCount == 0)
        return;
    // The bars of one category share the series' bar width, centred on the category.
    const double groupWidth = FSeries->barWidth();
    for (const TMark& mark : FMarks) {
        // Category c is centred on x = c. With a bar width of 0.5 and two sets, the bars of
        // category 3 have their middles at 2.875 and 3.125.
        const double x = mark.Category - groupWidth / 2 + (mark.Set + 0.5) * groupWidth / setCount;
        const QPointF top = FChart->mapToPosition(QPointF(x, mark.Value), FSeries);
        const QRectF bounds = mark.Item->boundingRect();
        mark.Item->setPos(top.x() - bounds.width() / 2, top.y() - bounds.height() - 2);
    }
}
