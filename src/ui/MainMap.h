#pragma once

#include "XY_RD_Points.h"

#include <QString>

#include <cstdint>

class QStatusBar;
class TMapChartView;

// The main window's map: the background layers read beside the program (the country's boundaries,
// the rivers and the scale bar), the layers and the wells drawn on the chart, the legend and the scale
// bar's label placed for the screen's text size, and the count of selected wells in the status bar
// that lies over the map's bottom edge.
class TMainMap {
public:
    TMainMap(TMapChartView& aChart, QStatusBar& aStatusBar) : FChart(aChart), FStatusBar(aStatusBar) {}

    // Reads the three layers from aProgramFolder; a missing or malformed file raises its message.
    void ReadLayers(const QString& aProgramFolder);
    void ClearLayers();
    const TAXY_RD_Points& Boundaries() const { return FBoundaries; }
    const TAXY_RD_Points& Rivers() const { return FRivers; }
    const TAXY_RD_Points& Schaalstok() const { return FSchaalstok; }

    // Draws the layers anew, with aMeetlocaties (when given) as the clickable wells, and fits the map
    // to them.
    void Draw(const TAXY_RD_Points* aMeetlocaties);
    void PositionLegendAndFoot(double aScale);
    // Shows the counts (missing ones hide the bar or report what is unknown).
    void ShowCounts(int32_t aSelected, int32_t aTotal);
    // Keeps the status bar on the map's bottom edge.
    void PlaceStatusBar();

private:
    TMapChartView& FChart;
    QStatusBar& FStatusBar;
    TAXY_RD_Points FBoundaries;
    TAXY_RD_Points FRivers;
    TAXY_RD_Points FSchaalstok;
};
