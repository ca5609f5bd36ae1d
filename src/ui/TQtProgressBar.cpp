#include "TQtProgressBar.h"

#include <QProgressBar>

bool TQtProgressBar::Visible() const {
    return FBar->isVisible();
}

void TQtProgressBar::SetVisible(bool aVisible) {
    FBar->setVisible(aVisible);
}

void TQtProgressBar::SetMinimum(int32_t aMinimum) {
    FBar->setMinimum(aMinimum);
}

void TQtProgressBar::SetMaximum(int32_t aMaximum) {
    FBar->setMaximum(aMaximum);
}

void TQtProgressBar::SetPosition(int32_t aPosition) {
    FBar->setValue(aPosition);
    // The reporter calls this only at visible steps; paint now, the loop runs on this thread.
    FBar->repaint();
}
