/*
 * Counts the selected results per concentration category and draws them as a single set of bars
 * without a legend. FillContent fills the series before AttachCategoryBars connects it to the
 * chart, and keeps the marks that call returns.
 */
#include "TfrmDescriptiveChart1.h"

#include "DescriptiveFigures.h"
#include "TBarMarks.h"
#include "TMeetWaardenCached.h"
#include "ui_TfrmDescriptiveChart1.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>

TfrmDescriptiveChart1::TfrmDescriptiveChart1(QWidget* aParent)
    : TDistributionChartForm(ClassName, "7F6672DC-B78F-4022-A7FB-A801E09A6095", {654, 606}, aParent),
      ui(std::make_unique<Ui::TfrmDescriptiveChart1>()) {
    ui->setupUi(Content());
    FormCreate();
}

TfrmDescriptiveChart1::~TfrmDescriptiveChart1() = default;

void TfrmDescriptiveChart1::FillContent() {
    QChart* chart = Chart();
    chart->legend()->hide();
    repaint();
    FSeries = new QBarSeries();
    FSeries->setObjectName(QStringLiteral("Series1"));
    // The set needs no name, as the legend that would show it is hidden.
    auto* results = new QBarSet(QString());
    for (int32_t count : ResultsPerCategory(*MeetWaardenCached(), RefWaarde()))
        results->append(count);
    FSeries->append(results);
    FMarks = AttachCategoryBars(chart, FSeries);
}
