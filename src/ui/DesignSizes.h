#pragma once

#include <QSize>

#include <vector>

class QFont;
class QTableWidget;
class QWidget;

// The windows were laid out in pixels for Tahoma 8 pt at 96 dots per inch. Where Tahoma is absent the
// desktop's own font is used, which is usually larger, so every documented size (window, column)
// grows by how much larger the font is than the design's, and never shrinks.

// Gives aWindow the design font when the system has it; otherwise the desktop's font.
void UseDesignFont(QWidget* aWindow);

// How many pixels of aFont make one pixel of the design: the larger of the line height and the
// average letter width against the design font's, at least 1.
double DesignScale(const QFont& aFont);

// A design length, width or height in pixels of aWidget's font.
int DesignPixels(const QWidget* aWidget, double aDesignPixels);
QSize DesignSize(const QWidget* aWidget, const QSize& aDesignSize);
// The height of a grid row (or header) of aDesignHeight design pixels in the pixels of aGrid's font,
// or what a line of aFont needs when that is more.
int RowPixels(const QWidget* aGrid, int aDesignHeight, const QFont& aFont);

// Sets each column of aGrid to its design width (scaled) or to what its header (and with aFitCells its
// cells) need, when that is wider; a column of design width -1 is hidden. The grid then asks for the
// room of all its columns, so a window that grows to its content shows them without a horizontal
// scroll bar.
void FitGridColumns(QTableWidget* aGrid, const std::vector<int>& aDesignWidths, bool aFitCells = true);

// The width the grid needs to show every column (a vertical scroll bar included) without a
// horizontal scroll bar.
int GridFullWidth(const QTableWidget* aGrid);
// The height the grid needs to show every row without a vertical scroll bar.
int GridFullHeight(const QTableWidget* aGrid);

// For a window whose controls stand at design positions (no layout): every control's place and size
// in the pixels of its font.
void ScaleDesignGeometry(QWidget* aWindow);

// A window of fixed size grows to what its layout needs, when that is more.
void GrowToContent(QWidget* aWindow);
