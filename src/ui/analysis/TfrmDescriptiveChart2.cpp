/*
 * Compares two counts per concentration category, distinct wells and distinct tubes, both taken
 * from the same cached values and reference value. FillContent completes both bar sets before
 * AttachCategoryBars connects the series to the chart.
 */
#include "TfrmDescriptiveChart2.h"

#include "DescriptiveFigures.h"
#include "TBarMarks.h"
#include "TMeetWaardenCached.h"
#include "ui_TfrmDescriptiveChart2.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>

TfrmDescriptiveChart2::TfrmDescriptiveChart2(QWidget* aParent)
    : TDistributionChartForm(ClassName, "FE08A30F-2E60-47D1-A701-6AD2B6DEBA98", {654, 552}, aParent),
      ui(std::make_unique<Ui::TfrmDescriptiveChart2>()) {
    ui->setupUi(Content());
    FormCreate();
}

TfrmDescriptiveChart2::~TfrmDescriptiveChart2() = default;

void TfrmDescriptiveChart2::FillContent() {
    QChart* chart = Chart();
    // Two sets share each category, so the legend is needed to tell them apart.
    chart->legend()->show();
    repaint();
    FSeries = new QBarSeries();
    FSeries->setObjectName(QStringLiteral("Series1"));
    // Wells first, then tubes, side by side per category.
    auto* putten = new QBarSet(Text("chartLegendTitlePutten").toHtmlEscaped());
    for (int32_t count : PuttenPerCategory(*MeetWaardenCached(), RefWaarde()))
        putten->append(count);
    auto* buizen = new QBarSet(Text("chartLegendTitleFilters").toHtmlEscaped());
    for (int32_t count : BuizenPerCategory(*MeetWaardenCached(), RefWaarde()))
        buizen->append(count);
    // The order of appending sets the order of the bars within a category and of the legend
    // entries.
    FSeries->append(putten);
    FSeries->append(buizen);
    FMarks = AttachCategoryBars(chart, FSeries);
}
