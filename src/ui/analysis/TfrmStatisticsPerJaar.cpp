#include "TfrmStatisticsPerJaar.h"

#include "AnalysisGrid.h"
#include "PerJaarFigures.h"
#include "PerJaarGrids.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmStatisticsPerJaar::TfrmStatisticsPerJaar(QWidget* aParent)
    : TAnalysisForm({ClassName, "C8B67E07-2D73-4DE7-811F-FC8E26296FEF", {970, 656}}, aParent) {
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    AddGridTitleBars(Content(), layout);
    Fgrid = new QTableWidget(Content());
    Fgrid->setObjectName(QStringLiteral("grid"));
    PrepareAnalysisGrid(Fgrid, Fgrid->verticalHeader()->defaultSectionSize());
    layout->addWidget(Fgrid, 1);
    // The strip below the grid with the footnote of the "*" cells; the frame sets its text and hides it.
    FlblOnvoldoendeGegevens = new QLabel(Content());
    FlblOnvoldoendeGegevens->setObjectName(QStringLiteral("lblOnvoldoendeGegevens"));
    FlblOnvoldoendeGegevens->setProperty("tag", 1);
    FlblOnvoldoendeGegevens->setText(QStringLiteral("<this text should not show>"));
    layout->addWidget(FlblOnvoldoendeGegevens);
    FormCreate();
}

void TfrmStatisticsPerJaar::FillContent() {
    const TYearGrid figures = StatisticsPerJaarFigures(*MeetWaardenCached());
    ShowYearGrid(Fgrid, figures, {75, 150, 150, 150, 140, 140, 140});
    if (figures.ShowFootnote)
        FlblOnvoldoendeGegevens->setVisible(true);
}

void TfrmStatisticsPerJaar::PrepareCapture(bool aCapturing) {
    const Qt::ScrollBarPolicy policy = aCapturing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    Fgrid->setHorizontalScrollBarPolicy(policy);
    Fgrid->setVerticalScrollBarPolicy(policy);
}
