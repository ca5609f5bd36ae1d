#include "MainWindowResizer.h"

#include "MainWindowSizing.h"

#include <QScreen>
#include <QWidget>

void TMainWindowResizer::CentreOnScreen() {
    const QRect workArea = FWindow.screen() ? FWindow.screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    FScreenHeight = workArea.height();
    FScreenWidth = workArea.width();
    FWindow.move(workArea.left() + (workArea.width() - FWindow.width()) / 2,
                 workArea.top() + (workArea.height() - FWindow.height()) / 2);
}

void TMainWindowResizer::MeasureMapMargins(const QSize& aMapSize) {
    // Showing has laid the window out at its design size; no resize by the user can have come yet.
    FVerticalMargin = FWindow.height() - aMapSize.height();
    FHorizontalMargin = FWindow.width() - aMapSize.width();
    FHeightWidthRatio = aMapSize.width() > 0 ? double(aMapSize.height()) / aMapSize.width() : 1.0;
    FMarginsMeasured = true;
}

bool TMainWindowResizer::FitMaximised() {
    if (!(FWindow.windowState() & Qt::WindowMaximized))
        return false;
    // Filling the work area would stretch the map.
    const QRect workArea =
        FWindow.screen() ? FWindow.screen()->availableGeometry() : QRect(0, 0, FScreenWidth, FScreenHeight);
    const QRect frameGeometry = FWindow.frameGeometry();
    const QRect geometry = FWindow.geometry();
    const QMargins frame =
        frameGeometry.size() == FWindow.size()
            ? QMargins()
            : QMargins(geometry.left() - frameGeometry.left(), geometry.top() - frameGeometry.top(),
                       frameGeometry.right() - geometry.right(), frameGeometry.bottom() - geometry.bottom());
    const QRect target = MaximisedGeometry(workArea.marginsRemoved(frame),
                                           {FHorizontalMargin, FVerticalMargin, FHeightWidthRatio});
    FAdjusting = true;
    FWindow.setWindowState(FWindow.windowState() & ~Qt::WindowMaximized);
    FWindow.setGeometry(target);
    FAdjusting = false;
    return true;
}

bool TMainWindowResizer::ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize) {
    // Qt reports the new size only after the fact, so the drag is read from which side changed.
    if (aNewSize == aOldSize)
        return false;
    const QSize corrected =
        ConstrainedSize(aOldSize, aNewSize, {FHorizontalMargin, FVerticalMargin, FHeightWidthRatio});
    if (corrected != aNewSize) {
        FAdjusting = true;
        FWindow.resize(corrected);
        FAdjusting = false;
    }
    return true;
}

double TMainWindowResizer::ScreenScaleFactor() const {
    // Qt already measures in device-independent pixels; what remains is the screen's text size.
    const QScreen* current = FWindow.screen();
    return current ? current->logicalDotsPerInch() / 96.0 : 1.0;
}
