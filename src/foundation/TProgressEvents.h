#pragma once

#include "IProgressBar.h"
#include "Singleton.h"

#include <cstdint>
#include <functional>

// Drives one progress bar from deep inside long loops that know nothing of the user interface. The
// state is process-wide; the operations are class-level. Work is announced with IncMaxPosition, shown
// with ProgressStart and advanced with Progress, which updates the screen at most about 100 times.
class TProgressEvents : public Singleton<TProgressEvents> {
    friend class Singleton<TProgressEvents>;

public:
    static constexpr const char* ClassName = "TProgressEvents";

    // The bar to drive (not owned; may be null); clears the progress.
    static void UseProgressBar(IProgressBar* aProgressBar);
    static void ProgressClear();
    static void IncMaxPosition(int32_t aIncMaximum);
    static void ProgressStart();
    static void Progress();
    static void SetPosition(int32_t aPosition);

    static IProgressBar* ProgressBar();
    static int32_t MaxPosition();
    static int32_t Position();
    static int32_t Step();

    // The pause before hiding a visible bar, so its final state can be seen; replaceable for tests.
    static void SetClearPause(std::function<void(int aMilliseconds)> aPause);

private:
    TProgressEvents() = default;
    ~TProgressEvents() = default;
};
