#include "TfrmMeetresultatenPerJaar.h"

#include "AnalysisChartTitles.h"
#include "AnalysisTexts.h"
#include "ChartAxes.h"
#include "PerJaarCharts.h"
#include "PerJaarFigures.h"
#include "ui_TfrmMeetresultatenPerJaar.h"

#include <QAction>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QLogValueAxis>
#include <QMenu>
#include <QPen>
#include <QValueAxis>

#include <cmath>

namespace {

// Lower end of the logarithmic axis, which cannot start at 0; a count of 1 still rises a full
// decade above it.
constexpr double LogAxisMinimum = 0.1;

} // namespace

TfrmMeetresultatenPerJaar::TfrmMeetresultatenPerJaar(QWidget* aParent)
    : TAnalysisForm({ClassName, "125EA7D1-E234-48F9-ACD8-9F044BA43FC0", {825, 554}, true}, aParent),
      ui(std::make_unique<Ui::TfrmMeetresultatenPerJaar>()) {
    ui->setupUi(Content());

    QMenu* settings = AddMenu(QStringLiteral("&Instellingen"), QStringLiteral("mainmenu_1"));
    FactLogaritmicAxis = new QAction(QStringLiteral("Logarithmische_schaal"), this);
    FactLogaritmicAxis->setObjectName(QStringLiteral("actLogaritmicAxis"));
    FactLogaritmicAxis->setCheckable(true);
    settings->addAction(FactLogaritmicAxis);
    FactShowLabels = new QAction(QStringLiteral("Toon Labels"), this);
    FactShowLabels->setObjectName(QStringLiteral("actShowLabels"));
    FactShowLabels->setCheckable(true);
    settings->addAction(FactShowLabels);
    // Triggering a checkable action toggles it first, so the handlers read the new state.
    connect(FactLogaritmicAxis, &QAction::triggered, this, [this] { SetLeftAxis(); });
    // FLabels is null until FillContent has run; a choice made before that is picked up at the end
    // of SetLeftAxis.
    connect(FactShowLabels, &QAction::triggered, this, [this] {
        if (FLabels)
            FLabels->SetVisible(FactShowLabels->isChecked());
    });
    FormCreate();
}

TfrmMeetresultatenPerJaar::~TfrmMeetresultatenPerJaar() = default;

// Goes through the action, so a call from code flips the check mark and redraws just as a menu
// click does.
void TfrmMeetresultatenPerJaar::actLogaritmicAxisExecute() {
    FactLogaritmicAxis->trigger();
}

void TfrmMeetresultatenPerJaar::actShowLabelsExecute() {
    FactShowLabels->trigger();
}

void TfrmMeetresultatenPerJaar::FillContent() {
    QChart* chart = Chart();
    FFigures = MeetresultatenPerJaarFigures(*MeetWaardenCached(), RefWaarde(), RefText());
    FLargest = LargestValue(FFigures);
    FSeries = ShowYearBars(chart, FFigures);
    // SetLeftAxis uses FLabels without a null check once FSeries is set, so the labels must exist
    // before it is called below.
    FLabels = new TBarValueLabels(chart, FSeries, FFigures);
    SetAxisTitle(chart->axes(Qt::Horizontal).value(0), AnalysisText({ClassName, "ChartBottomTitle"}));
    SetLeftAxis();
}

void TfrmMeetresultatenPerJaar::SetLeftAxis() {
    QChart* chart = Chart();
    if (!FSeries)
        return;
    for (QAbstractAxis* old : chart->axes(Qt::Vertical)) {
        // Hidden first: a removed axis otherwise leaves its labels drawn until the next layout.
        FSeries->detachAxis(old);
        old->hide();
        chart->removeAxis(old);
        delete old;
    }
    QAbstractAxis* axis = nullptr;
    if (FactLogaritmicAxis->isChecked()) {
        // A count of 0 stands at the floor, where it shows no bar.
        SetBarFloor(FSeries, FFigures, LogAxisMinimum);
        auto* log = new QLogValueAxis();
        log->setBase(10);
        log->setLabelFormat(QStringLiteral("%g"));
        // Decade subdivisions in small silver dots.
        log->setMinorTickCount(8);
        log->setMinorGridLineVisible(true);
        log->setMinorGridLinePen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
        // The top is the decade above the largest bar.
        const double top = std::pow(10.0, std::ceil(std::log10(std::max(FLargest * 1.05, 1.0))));
        log->setRange(LogAxisMinimum, std::max(top, 10 * LogAxisMinimum));
        axis = log;
    } else {
        // The zeros come back once the linear axis is attached (below): the bars still lie in the
        // logarithmic domain until then, which has no place for them.
        auto* linear = new QValueAxis();
        linear->setLabelFormat(QStringLiteral("%g"));
        linear->setMinorGridLineVisible(false);
        SetNiceRange(linear, 0, FLargest > 0 ? FLargest : 1);
        axis = linear;
    }
    SetAxisTitle(axis, AnalysisText({ClassName, "ChartLeftTitle"}));
    chart->addAxis(axis, Qt::AlignLeft);
    FSeries->attachAxis(axis);
    // Attaching may stretch the range to the data again; the minimum is fixed.
    if (auto* log = qobject_cast<QLogValueAxis*>(axis))
        log->setMin(LogAxisMinimum);
    else {
        SetBarFloor(FSeries, FFigures, 0);
        SetNiceRange(static_cast<QValueAxis*>(axis), 0, FLargest > 0 ? FLargest : 1);
    }
    FLabels->SetVisible(FactShowLabels->isChecked());
    chart->update();
}
