#pragma once

#include "PlatformServices.h"

#include <QString>

#include <memory>

// For its lifetime the next open-file dialog is answered with a given path instead of being shown, and
// any later one as cancelled. A file named on the command line goes through the very steps, checks and
// messages of "Open other" this way, and a refused file does not bring up a dialog afterwards.
class TPresetOpenFileAnswer {
public:
    explicit TPresetOpenFileAnswer(const QString& aPath);
    ~TPresetOpenFileAnswer();
    TPresetOpenFileAnswer(const TPresetOpenFileAnswer&) = delete;
    TPresetOpenFileAnswer& operator=(const TPresetOpenFileAnswer&) = delete;

private:
    std::unique_ptr<PlatformServices> FPrevious;
};
