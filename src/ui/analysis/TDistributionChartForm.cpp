/*
 * Gives the distribution windows their shared chart set-up: a bar series over named categories,
 * with a count axis on the left and value marks on top. A window class fills its bar sets first
 * and then hands the series to AttachCategoryBars(), because both the count range and the marks
 * are taken from the values present at that moment. Axis titles are looked up under the window's
 * own class name, so windows can word the same key differently.
 */
#include "TDistributionChartForm.h"

#include "../UiTexts.h"
#include "AnalysisChartTitles.h"
#include "AnalysisHelpers.h"
#include "ChartAxes.h"
#include "TBarMarks.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

TDistributionChartForm::TDistributionChartForm(const char* aClassName, const char* aInternalErrorGuid,
                                               const QSize& aClientSize, QWidget* aParent)
    : TAnalysisForm({aClassName, aInternalErrorGuid, aClientSize, true}, aParent) {}

// The base class's overload with one argument stays callable and leaves the stored caption as it
// was.
void TDistributionChartForm::SetMeetWaarden(const TMeetWaardenCached* aMeetWaardenCached,
                                            const QString& aStofCaption) {
    TAnalysisForm::SetMeetWaarden(aMeetWaardenCached);
    FStofCaption = aStofCaption;
}

QString TDistributionChartForm::Text(const char* aKey) const {
    return LanguageText({ClassName(), QString::fromLatin1(aKey)}, QString::fromLatin1(aKey));
}

void TDistributionChartForm::AddAxis(QChart* aChart, QAbstractAxis* aAxis, Qt::Alignment aAlignment,
                                     const char* aTitleKey) {
    SetAxisTitle(aAxis, Text(aTitleKey));
    aChart->addAxis(aAxis, aAlignment);
}

TBarMarks* TDistributionChartForm::AttachCategoryBars(QChart* aChart, QBarSeries* aSeries) {
    aChart->addSeries(aSeries);
    auto* categories = new QBarCategoryAxis();
    categories->setObjectName(QStringLiteral("BottomAxis"));
    // Axis labels are rich text: "< LOD" must not read as the start of a tag.
    for (const QString& label : CategoryLabels(RefText()))
        categories->append(label.toHtmlEscaped());
    AddAxis(aChart, categories, Qt::AlignBottom, "chartBottomTitle");
    auto* counts = new QValueAxis();
    counts->setObjectName(QStringLiteral("LeftAxis"));
    counts->setLabelFormat(QStringLiteral("%g"));
    AddAxis(aChart, counts, Qt::AlignLeft, "chartLeftTitle");
    // An axis can be attached to a series only when both are already on the chart, hence the order
    // of these steps.
    aSeries->attachAxis(categories);
    aSeries->attachAxis(counts);
    double max = 0;
    for (const QBarSet* set : aSeries->barSets())
        for (int i = 0; i < set->count(); ++i)
            max = std::max(max, set->at(i));
    // Room above the highest bar for its mark.
    SetNiceRange(counts, 0, max > 0 ? max * 1.1 : 1.0);
    // The marks are made last, since they are placed by the axis range set just above. They belong
    // to the series, so the caller must not delete them.
    return new TBarMarks(aChart, aSeries);
}
