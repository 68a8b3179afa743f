#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/FakeEngineServices.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/time/QelTimer.h"

namespace {

// One wait of a 10 ms period after a frame whose work took `work`: how long it sleeps, where the tick
// lands and how late it ends.
struct PacingCase {
    const char* name;
    double work;
    double oversleep;
    double expectedSleep;  // negative: no sleep at all
    double expectedTick;   // relative to the initialisation
    double expectedLateness;
};

const PacingCase kPacing[] = {
    {"short frame waits out the period", 0.004, 0.0, 0.006, 0.010, 0.0},
    {"overrun frame does not wait", 0.015, 0.0, -1.0, 0.015, 0.005},
    {"exact frame does not wait", 0.010, 0.0, -1.0, 0.010, 0.0},
    {"late wake-up shows as lateness", 0.004, 0.002, 0.006, 0.012, 0.002},
};

TEST(QelTimerTest, WaitsUntilOnePeriodAfterThePreviousTick) {
    for (const PacingCase& c : kPacing) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        clock.oversleep = c.oversleep;
        QelTimer timer;
        timer.setClock(&clock);
        timer.init(0.01);
        double start = clock.t;
        clock.t += c.work;
        timer.wait();
        if (c.expectedSleep < 0) {
            EXPECT_TRUE(clock.sleeps.empty());
        } else {
            ASSERT_EQ(clock.sleeps.size(), 1u);
            EXPECT_NEAR(clock.sleeps[0], c.expectedSleep, 1e-9);
        }
        EXPECT_NEAR(timer.currentTick - start, c.expectedTick, 1e-9);
        EXPECT_NEAR(timer.previousTick, start, 1e-9);
        EXPECT_NEAR(timer.lateness, c.expectedLateness, 1e-9);
    }
}

TEST(QelTimerTest, TimeLostInAnOverrunIsNotCaughtUp) {
    FakeClock clock;
    QelTimer timer;
    timer.setClock(&clock);
    timer.init(0.01);
    double start = clock.t;
    clock.t += 0.025;  // overran two and a half periods
    timer.wait();
    clock.t += 0.001;
    timer.wait();  // the next target is one period after the late tick, not the next multiple
    EXPECT_NEAR(timer.currentTick - start, 0.035, 1e-9);
    EXPECT_NEAR(timer.currentTick - timer.previousTick, 0.010, 1e-9);
}

TEST(QelTimerTest, InitRestartsBothTicksAndKeepsTheLateness) {
    FakeClock clock;
    QelTimer timer;
    timer.setClock(&clock);
    timer.init(0.01);
    clock.t += 0.02;
    timer.wait();
    double lateness = timer.lateness;
    clock.t += 0.5;
    timer.init(0.02);
    EXPECT_EQ(timer.currentTick, clock.t);
    EXPECT_EQ(timer.previousTick, clock.t);
    EXPECT_EQ(timer.period, 0.02);
    EXPECT_EQ(timer.lateness, lateness);
}

TEST(QelTimerTest, AWaitLongerThanASecondEndsAfterOneWithAWarning) {
    LoggedEngine logged;
    FakeClock clock;
    QelTimer& timer = logged.engine.frameTimer;
    timer.setClock(&clock);
    timer.init(2.5);
    double start = clock.t;
    timer.wait();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_NEAR(clock.sleeps[0], 1.0, 1e-9);
    EXPECT_NEAR(timer.currentTick - start, 1.0, 1e-9);
    EXPECT_NEAR(timer.lateness, -1.5, 1e-9);
    auto lines = logged.logTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "QelTimer::wait(): Warning: WaitForSingleObject timed out!"),
              lines.end());
    timer.setClock(nullptr);
}

TEST(QelTimerTest, TheEngineClockSleepsToItsDeadline) {
    QelTimer timer;  // the engine's own clock, monotonic while no engine clock exists
    timer.init(0.02);
    double start = timer.now();
    timer.wait();
    EXPECT_GE(timer.currentTick - start, 0.02);
    EXPECT_LT(timer.currentTick - start, 0.5);
}

// The frame step: the time between the last two ticks, scaled by the debug speed keys only while debugging
// is unlocked; F11 wins over F10.
struct DeltaCase {
    bool release;
    std::vector<int32_t> held;
    double expected;
};

TEST(QelTimerTest, FrameDeltaFollowsTheSpeedKeysOnlyWhenUnlocked) {
    const DeltaCase cases[] = {
        {true, {}, 0.02},     {true, {0x57}, 0.02},   {true, {0x44}, 0.02},       {false, {}, 0.02},
        {false, {0x57}, 0.1}, {false, {0x44}, 0.002}, {false, {0x44, 0x57}, 0.1},
    };
    RecordingHooks hooks;
    FakeClock clock;
    Qel engine;
    engine.frameTimer.setClock(&clock);
    engine.frameTimer.init(0.02);
    EXPECT_EQ(engine.getFrameDelta(), 0.0);  // nothing has passed since the initialisation
    engine.frameTimer.wait();
    for (const DeltaCase& c : cases) {
        engine.bRelease = c.release;
        hooks.heldKeys = c.held;
        EXPECT_NEAR(engine.getFrameDelta(), c.expected, 1e-9);
    }
}

}  // namespace
