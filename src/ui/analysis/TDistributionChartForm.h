#pragma once

#include "TAnalysisForm.h"

class QAbstractAxis;
class QBarSeries;
class QChart;
class TBarMarks;

// The frame of the three distribution charts: they carry the substance text of the main window
// (stored, not shown) and the reference value as the second subtitle line.
class TDistributionChartForm : public TAnalysisForm {
    Q_OBJECT

public:
    using TAnalysisForm::SetMeetWaarden;
    void SetMeetWaarden(const TMeetWaardenCached* aMeetWaardenCached, const QString& aStofCaption);
    const QString& StofCaption() const { return FStofCaption; }

protected:
    TDistributionChartForm(const char* aClassName, const char* aInternalErrorGuid, const QSize& aClientSize,
                           QWidget* aParent);

    // The language text of the window, "<class>.<key>".
    QString Text(const char* aKey) const;
    // Adds aAxis to the chart at aAlignment with the title text of aTitleKey.
    void AddAxis(QChart* aChart, QAbstractAxis* aAxis, Qt::Alignment aAlignment, const char* aTitleKey);
    // Attaches a bar series to the chart with the five category labels below and the counts to the
    // left, and puts the value marks over its bars.
    TBarMarks* AttachCategoryBars(QChart* aChart, QBarSeries* aSeries);

private:
    QString FStofCaption;
};
