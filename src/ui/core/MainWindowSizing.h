#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

// The main window keeps the height-to-width ratio its map had at creation. The margins are the parts
// of the window around the map.
struct TMapMargins {
    int32_t Horizontal = 0; // window width minus map width
    int32_t Vertical = 0;   // window height minus map height
    double HeightWidthRatio = 1.0;
};

// Rounding to the nearest integer with halves to even, as the size rules are written.
int32_t RoundHalfEven(double aValue);

// The largest window inside aClient that keeps the map's proportions, centred across the side it
// does not fill.
QRect MaximisedGeometry(const QRect& aClient, const TMapMargins& aMargins);

// The size a user's drag from aOld to aNew is corrected to: a change of width sets the height, a
// change of height alone sets the width. aNew itself when neither changed.
QSize ConstrainedSize(const QSize& aOld, const QSize& aNew, const TMapMargins& aMargins);
