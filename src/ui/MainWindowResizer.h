#pragma once

#include <QSize>

#include <cstdint>

class QWidget;

// The main window's size rules: the map keeps the proportions it has at the design size, whether the
// user drags an edge or maximises the window. The margins around the map are measured once, when the
// window is first laid out for showing.
class TMainWindowResizer {
public:
    explicit TMainWindowResizer(QWidget& aWindow) : FWindow(aWindow) {}

    // Centres the window on the work area of its screen.
    void CentreOnScreen();
    bool MarginsMeasured() const { return FMarginsMeasured; }
    void MeasureMapMargins(const QSize& aMapSize);
    // A maximised window takes the largest size that keeps the map's proportions instead, centred on
    // the work area. False when the window is no longer maximised.
    bool FitMaximised();
    // Corrects a size the user dragged the window to; false when the size did not change.
    bool ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize);
    // The window is changing its own size; a resize now is none of the user's.
    bool Adjusting() const { return FAdjusting; }
    // The text size of the window's screen against the design's 96 dots per inch.
    double ScreenScaleFactor() const;

private:
    QWidget& FWindow;
    int32_t FHorizontalMargin = 0;
    int32_t FVerticalMargin = 0;
    double FHeightWidthRatio = 1.0;
    int32_t FScreenHeight = 0;
    int32_t FScreenWidth = 0;
    bool FMarginsMeasured = false;
    bool FAdjusting = false;
};
