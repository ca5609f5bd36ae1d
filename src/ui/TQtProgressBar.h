#pragma once

#include "IProgressBar.h"

class QProgressBar;

// Lets the progress reporter drive a Qt progress bar (not owned).
class TQtProgressBar : public IProgressBar {
public:
    explicit TQtProgressBar(QProgressBar* aBar) : FBar(aBar) {}

    bool Visible() const override;
    void SetVisible(bool aVisible) override;
    void SetMinimum(int32_t aMinimum) override;
    void SetMaximum(int32_t aMaximum) override;
    void SetPosition(int32_t aPosition) override;

private:
    QProgressBar* FBar;
};
