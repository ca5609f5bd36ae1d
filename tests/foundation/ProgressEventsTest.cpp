/*
 * Exercises the progress counter through its static calls, with a fake bar that records what is
 * written to it. A run announces its work with IncMaxPosition, opens with ProgressStart, counts
 * with Progress or SetPosition and closes with ProgressClear, and the tests follow that order. The
 * fixture swaps the pause for a recorder before each test and detaches the bar afterwards, because
 * both are held outside the fixture object.
 */
#include "TProgressEvents.h"
#include "TestSupport.h"

namespace {

class FakeBar : public IProgressBar {
public:
    bool Visible() const override { return FVisible; }
    void SetVisible(bool aVisible) override { FVisible = aVisible; }
    void SetMinimum(int32_t aMinimum) override { Minimum = aMinimum; }
    void SetMaximum(int32_t aMaximum) override { Maximum = aMaximum; }
    void SetPosition(int32_t aPosition) override {
        Position = aPosition;
        // Counts each write, even one that repeats the same value, so a test can measure how often
        // the screen is touched.
        ++PositionUpdates;
    }
    bool FVisible = false;
    // Starting at -1 lets a test tell a written 0 from a field that was never set.
    int32_t Minimum = -1, Maximum = -1, Position = -1;
    int PositionUpdates = 0;
};

class ProgressEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        TProgressEvents::SetClearPause([this](int aMs) { Pauses.push_back(aMs); });
    }
    void TearDown() override {
        TProgressEvents::UseProgressBar(nullptr);
        TProgressEvents::SetClearPause([](int) {});
    }
    std::vector<int> Pauses;
    FakeBar Bar;
};

TEST_F(ProgressEventsTest, StepFollowsAnnouncedWork) {
    TProgressEvents::UseProgressBar(&Bar);
    TProgressEvents::IncMaxPosition(250);
    EXPECT_EQ(TProgressEvents::Step(), 2);
    // Drops the 250 announced above: the final maximum of 200 is 50 + 51 + 99 only.
    TProgressEvents::ProgressClear();
    TProgressEvents::IncMaxPosition(50);
    EXPECT_EQ(TProgressEvents::Step(), 1);
    TProgressEvents::IncMaxPosition(51);
    EXPECT_EQ(TProgressEvents::Step(), 1); // 101 div 100
    TProgressEvents::IncMaxPosition(99);
    EXPECT_EQ(TProgressEvents::Step(), 2);
    EXPECT_EQ(TProgressEvents::MaxPosition(), 200);
}

TEST_F(ProgressEventsTest, LongLoopUpdatesTheScreenAboutHundredTimes) {
    TProgressEvents::UseProgressBar(&Bar);
    TProgressEvents::IncMaxPosition(10000);
    TProgressEvents::ProgressStart();
    EXPECT_TRUE(Bar.Visible());
    EXPECT_EQ(Bar.Maximum, 10000);
    EXPECT_EQ(Bar.Position, 0);
    const int eventsAtStart = Scripted().ProcessEventsCount;
    EXPECT_GE(eventsAtStart, 1);
    // ProgressStart has already written a position, so the count restarts here to measure the loop
    // alone.
    Bar.PositionUpdates = 0;
    for (int i = 0; i < 10000; ++i)
        TProgressEvents::Progress();
    // The step is 10000 div 100 = 100, so 10000 calls reach the bar 100 times, the last time at
    // 10000.
    EXPECT_EQ(Bar.PositionUpdates, 100);
    EXPECT_EQ(Scripted().ProcessEventsCount - eventsAtStart, 100);
    EXPECT_EQ(Bar.Position, 10000);

    // Once the bar is showing, neither more work nor a second start is accepted.
    EXPECT_EQ(ExceptionMessage([] { TProgressEvents::IncMaxPosition(1); }),
              "TProgressEvents.IncMaxPosition : Progress bar is visible");
    EXPECT_EQ(ExceptionMessage([] { TProgressEvents::ProgressStart(); }),
              "TProgressEvents.ProgressStart : Progress bar is visible");

    TProgressEvents::SetPosition(42);
    EXPECT_EQ(Bar.Position, 42);
    EXPECT_THROW(TProgressEvents::SetPosition(10001), EAssertionFailed);
    EXPECT_THROW(TProgressEvents::SetPosition(-1), EAssertionFailed);

    // clearing a visible bar pauses so the final state can be seen, then hides it
    TProgressEvents::ProgressClear();
    EXPECT_EQ(Pauses, std::vector<int>{100});
    EXPECT_FALSE(Bar.Visible());
    EXPECT_EQ(Bar.Minimum, 0);
    EXPECT_EQ(Bar.Position, 0);
    EXPECT_EQ(TProgressEvents::MaxPosition(), 0);
    EXPECT_EQ(TProgressEvents::Position(), 0);
    TProgressEvents::ProgressClear();
    EXPECT_EQ(Pauses.size(), 1u); // hidden bar: no pause
}

TEST_F(ProgressEventsTest, WorksWithoutBar) {
    TProgressEvents::UseProgressBar(nullptr);
    TProgressEvents::IncMaxPosition(10);
    TProgressEvents::ProgressStart();
    for (int i = 0; i < 5; ++i)
        TProgressEvents::Progress();
    EXPECT_EQ(TProgressEvents::Position(), 5);
    TProgressEvents::SetPosition(10);
    EXPECT_EQ(TProgressEvents::Position(), 10);
    TProgressEvents::ProgressClear();
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(ProgressEventsTest, IsASingleton) {
    EXPECT_FALSE(TProgressEvents::Created());
    TProgressEvents::CreateSingleton();
    EXPECT_TRUE(TProgressEvents::Created());
    TProgressEvents::DestroySingleton();
    EXPECT_FALSE(TProgressEvents::Created());
}

} // namespace
