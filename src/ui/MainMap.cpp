/*
 * Keeps the background layers of the map and puts them, with the wells, on the chart. Layers are
 * read into memory first and drawn from there, so the map can be redrawn without touching the
 * files. The status bar lies over the chart's lower edge; its visibility decides the chart's
 * bottom margin, and that margin in turn limits where the legend may stand. Code that shows, hides
 * or resizes the bar therefore has to end in PlaceStatusBar.
 */
#include "MainMap.h"

#include "MainWindowSizing.h"
#include "MapChartRoutines.h"
#include "MapSelection.h"
#include "TMapChartView.h"
#include "TMapLayerReader.h"
#include "TfrmMain_FRT.h"
#include "UiTexts.h"

#include <QChart>
#include <QDir>
#include <QStatusBar>

const QColor TfrmMain_FRT::BoundariesColour{0x80, 0x80, 0x80};
const QColor TfrmMain_FRT::RiversColour{0xC0, 0xED, 0xF7};
const QColor TfrmMain_FRT::SchaalstokColour{0x80, 0x80, 0x80};
const QColor TfrmMain_FRT::MeetlocatieColour{0xFB, 0xC3, 0xC3};
// The leading :: picks the constant outside the class; without it the name would mean this member
// itself.
const QColor TfrmMain_FRT::PutUnselectedColour = ::PutUnselectedColour;
const QColor TfrmMain_FRT::PutSelectedColour = ::PutSelectedColour;

namespace {

QString Text(const char* aKey, const char* aDefault) {
    return LanguageText({QString::fromLatin1(TfrmMain_FRT::ClassName), QString::fromLatin1(aKey)},
                        QString::fromUtf8(aDefault));
}

// The chart's own margin below the map, as on its other sides.
constexpr int MapBottomMargin = 2;

} // namespace

void TMainMap::ReadLayers(const QString& aProgramFolder) {
    const TMapLayerReader reader{QString::fromLatin1(TfrmMain_FRT::ClassName)};
    const QString notFound = Text("msgBestandNietGevonden", "File \"%s\" not found.");
    const QDir folder(aProgramFolder);
    // The files are read in turn, so an exception from one leaves the layers after it unread.
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Nederland_RD_freatica.txt")), FBoundaries,
                          notFound);
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Rivieren_RD_freatica.txt")), FRivers, notFound);
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Schaalstok_RD_freatica.txt")), FSchaalstok,
                          notFound);
}

void TMainMap::ClearLayers() {
    FBoundaries.clear();
    FRivers.clear();
    FSchaalstok.clear();
}

// The old series go first, as the draw routines add new ones on each call. The extent is fitted
// last, when the series to be shown are on the chart.
void TMainMap::Draw(const TAXY_RD_Points* aMeetlocaties) {
    FChart.RemoveAllSeries();
    QChart& chart = *FChart.chart();
    DrawLineSeries(chart, FBoundaries, QStringLiteral("Nederland"), TfrmMain_FRT::BoundariesColour, false);
    DrawLineSeries(chart, FRivers, QStringLiteral("Rivieren"), TfrmMain_FRT::RiversColour, false);
    DrawLineSeries(chart, FSchaalstok, QStringLiteral("Schaalstok"), TfrmMain_FRT::SchaalstokColour, false);
    if (aMeetlocaties)
        DrawPointSeries(chart, *aMeetlocaties, TfrmMain_FRT::MeetlocatieColour, 1,
                        Text("Meetlocatie", "Meetlocaties"), true);
    FChart.FitExtentToSeries();
}

void TMainMap::PositionLegendAndFoot(double aScale) {
    const double chartHeight = FChart.chart()->size().height();
    // Offsets count up from the chart's bottom edge. With a scale of 1.5 and a height of 600 the
    // legend lands at (6, 465) and the foot at (660, 510).
    FChart.SetLegendPosition(QPointF(RoundHalfEven(4 * aScale), chartHeight - RoundHalfEven(90 * aScale)));
    FChart.SetFootPosition(QPointF(RoundHalfEven(440 * aScale), chartHeight - RoundHalfEven(60 * aScale)));
}

void TMainMap::ShowCounts(int32_t aSelected, int32_t aTotal) {
    const QString className = QString::fromLatin1(TfrmMain_FRT::ClassName);
    const TStatusBarState state =
        StatusBarState(aSelected, aTotal,
                       LanguageText({className, QStringLiteral("sbChart"), QStringLiteral("message")},
                                    QStringLiteral("%d of %d wells selected")),
                       LanguageText({className, QStringLiteral("sbChart"), QStringLiteral("error")},
                                    QStringLiteral("Number of selected wells unknown (%d of %d)")));
    if (!state.Visible) {
        FStatusBar.clearMessage();
        FStatusBar.hide();
        // Called after the bar is hidden, because the margin is chosen from its visibility; the
        // map then gets the room back.
        PlaceStatusBar();
        return;
    }
    FStatusBar.showMessage(state.Text);
    FStatusBar.show();
    PlaceStatusBar();
}

void TMainMap::PlaceStatusBar() {
    const int barHeight = FStatusBar.sizeHint().height();
    FStatusBar.setGeometry(0, FChart.height() - barHeight, FChart.width(), barHeight);
    // The bar lies over the chart's foot: the map (its southern tip) and the legend stay above it.
    QChart& chart = *FChart.chart();
    QMargins margins = chart.margins();
    // isVisibleTo also answers before the window is on screen, when isVisible would still be
    // false. A shown bar 22 pixels high gives a margin of 24, a hidden one 2.
    const int bottom = FStatusBar.isVisibleTo(&FChart) ? barHeight + MapBottomMargin : MapBottomMargin;
    if (margins.bottom() != bottom) {
        margins.setBottom(bottom);
        chart.setMargins(margins);
    }
    // Runs after the margin is set, since the legend's lowest position depends on it.
    FitDetachedLegend(chart);
}
