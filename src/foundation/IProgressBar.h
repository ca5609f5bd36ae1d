#pragma once

#include <cstdint>

// The progress widget TProgressEvents drives; the windows adapt their own progress bar to it.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool aVisible) = 0;
    virtual void SetMinimum(int32_t aMinimum) = 0;
    virtual void SetMaximum(int32_t aMaximum) = 0;
    virtual void SetPosition(int32_t aPosition) = 0;
};
