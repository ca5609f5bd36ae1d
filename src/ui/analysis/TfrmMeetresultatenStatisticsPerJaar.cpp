/*
 * Draws the yearly statistics as bars with one linear value axis and optional labels. FillContent
 * does the work in one pass: it takes the figures from the cached selection, draws the series,
 * fits the axis and finally creates the labels. The constructor prepares the menu before that, so
 * the label action can exist while there are no labels yet.
 */
#include "TfrmMeetresultatenStatisticsPerJaar.h"

#include "AnalysisChartTitles.h"
#include "AnalysisTexts.h"
#include "ChartAxes.h"
#include "PerJaarCharts.h"
#include "PerJaarFigures.h"
#include "ui_TfrmMeetresultatenStatisticsPerJaar.h"

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QMenu>
#include <QValueAxis>

TfrmMeetresultatenStatisticsPerJaar::TfrmMeetresultatenStatisticsPerJaar(QWidget* aParent)
    : TAnalysisForm({ClassName, "C916819D-7895-49C6-8706-0509445B6898", {825, 554}, true}, aParent),
      ui(std::make_unique<Ui::TfrmMeetresultatenStatisticsPerJaar>()) {
    ui->setupUi(Content());

    QMenu* settings = AddMenu(QStringLiteral("&Instellingen"), QStringLiteral("mainmenu_1"));
    FactShowLabels = new QAction(QStringLiteral("Toon labels"), this);
    FactShowLabels->setObjectName(QStringLiteral("actShowLabels"));
    FactShowLabels->setCheckable(true);
    settings->addAction(FactShowLabels);
    // Triggering a checkable action toggles it first, so the handler reads the new state.
    connect(FactShowLabels, &QAction::triggered, this, [this] {
        // Null until FillContent has run, which reads the check mark itself at its end.
        if (FLabels)
            FLabels->SetVisible(FactShowLabels->isChecked());
    });
    FormCreate();
}

TfrmMeetresultatenStatisticsPerJaar::~TfrmMeetresultatenStatisticsPerJaar() = default;

void TfrmMeetresultatenStatisticsPerJaar::actShowLabelsExecute() {
    // Toggles the action as well, so the menu stays in step with the labels.
    FactShowLabels->trigger();
}

void TfrmMeetresultatenStatisticsPerJaar::FillContent() {
    QChart* chart = Chart();
    const TYearBarChart figures = MeetresultatenStatisticsPerJaarFigures(*MeetWaardenCached());
    QBarSeries* series = ShowYearBars(chart, figures);
    SetAxisTitle(chart->axes(Qt::Horizontal).value(0), AnalysisText({ClassName, "ChartBottomTitle"}));
    auto* values = new QValueAxis();
    values->setLabelFormat(QStringLiteral("%g"));
    // With nothing above 0 the axis runs to 1 below, because a range from 0 to 0 has no height.
    const double largest = LargestValue(figures);
    SetAxisTitle(values, AnalysisText({ClassName, "ChartLeftTitle"}));
    chart->addAxis(values, Qt::AlignLeft);
    // The axis has to belong to the chart before the series can be attached to it.
    series->attachAxis(values);
    // Attaching stretches the range to the data; the round one is set afterwards.
    SetNiceRange(values, 0, largest > 0 ? largest : 1);
    FLabels = new TBarValueLabels(chart, series, figures);
    FLabels->SetVisible(FactShowLabels->isChecked());
}
