/*
 * Keeps one process-wide count of work and mirrors it to a bar that may be absent. IncMaxPosition
 * adds up the work while the bar is hidden, ProgressStart shows it, Progress counts items and
 * ProgressClear hides the bar and zeroes the count. The counting goes on without a bar, so loops
 * need not ask whether there is one.
 */
#include "TProgressEvents.h"

#include "PlatformServices.h"

#include <QThread>

namespace {
struct ProgressState {
    IProgressBar* Bar = nullptr;
    int32_t Maximum = 0;
    int32_t Position = 0;
    int32_t Step = 1;
    std::function<void(int)> Pause = [](int aMilliseconds) { QThread::msleep(aMilliseconds); };
};

// Built at the first call, so it is ready whichever code asks first.
ProgressState& State() {
    static ProgressState state;
    return state;
}

bool BarVisible() {
    return State().Bar && State().Bar->Visible();
}

void AssertBarHidden(const char* aOperation) {
    Assert(!BarVisible(),
           Format("%s.%s : Progress bar is visible", {TProgressEvents::ClassName, aOperation}));
}
} // namespace

void TProgressEvents::UseProgressBar(IProgressBar* aProgressBar) {
    State().Bar = aProgressBar;
    ProgressClear();
}

void TProgressEvents::ProgressClear() {
    ProgressState& state = State();
    state.Maximum = 0;
    state.Position = 0;
    state.Step = 1;
    if (!state.Bar)
        return;
    // Only a bar on screen is worth the wait; a hidden one is reset at once.
    if (state.Bar->Visible())
        state.Pause(100);
    state.Bar->SetVisible(false);
    state.Bar->SetMinimum(0);
    state.Bar->SetPosition(0);
}

void TProgressEvents::IncMaxPosition(int32_t aIncMaximum) {
    AssertBarHidden("IncMaxPosition");
    ProgressState& state = State();
    state.Maximum += aIncMaximum;
    // Whole division: a maximum of 1000 gives step 10, 250 gives 2. Up to 100 the step is 1, which
    // also keeps Progress from dividing by zero.
    state.Step = state.Maximum > 100 ? state.Maximum / 100 : 1;
}

void TProgressEvents::ProgressStart() {
    AssertBarHidden("ProgressStart");
    ProgressState& state = State();
    if (state.Bar) {
        state.Bar->SetPosition(0);
        state.Bar->SetMaximum(state.Maximum);
        state.Bar->SetVisible(true);
    }
    PlatformServices::Get().ProcessEvents();
}

void TProgressEvents::Progress() {
    ProgressState& state = State();
    ++state.Position;
    // With step 10 the bar moves at 10, 20 and so on; the calls between only count.
    if (BarVisible() && state.Position % state.Step == 0) {
        state.Bar->SetPosition(state.Position);
        PlatformServices::Get().ProcessEvents();
    }
}

void TProgressEvents::SetPosition(int32_t aPosition) {
    ProgressState& state = State();
    Assert(
        aPosition >= 0 && aPosition <= state.Maximum,
        Format("%s.%s : aPosition (%d) outside 0..%d", {ClassName, "SetPosition", aPosition, state.Maximum}));
    // Set directly, without regard to Step and without processing events.
    state.Position = aPosition;
    if (BarVisible())
        state.Bar->SetPosition(aPosition);
}

IProgressBar* TProgressEvents::ProgressBar() {
    return State().Bar;
}
int32_t TProgressEvents::MaxPosition() {
    return State().Maximum;
}
int32_t TProgressEvents::Position() {
    return State().Position;
}
int32_t TProgressEvents::Step() {
    return State().Step;
}

void TProgressEvents::SetClearPause(std::function<void(int aMilliseconds)> aPause) {
    State().Pause = std::move(aPause);
}
