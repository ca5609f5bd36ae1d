#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QBarSeries;
class QChart;
class QGraphicsSimpleTextItem;

// The value marks above the bars of a bar series: each count as an integer, and no mark on a bar of
// height 0. They follow the bars when the chart is laid out again.
class TBarMarks : public QObject {
    Q_OBJECT

public:
    TBarMarks(QChart* aChart, QBarSeries* aSeries);
    // The marks go with their series (when a chart is filled again they must not stay behind).
    ~TBarMarks() override;

    // The marks of bar set aSet, one per category; empty where no mark is shown.
    QStringList Texts(int aSet) const;
    void SetVisible(bool aVisible);
    bool Visible() const { return FVisible; }

private:
    void Rebuild();
    void Reposition();

    QChart* FChart;
    QBarSeries* FSeries;
    bool FVisible = true;
    struct TMark {
        int Set;
        int Category;
        double Value;
        QGraphicsSimpleTextItem* Item;
    };
    QList<TMark> FMarks;
};
