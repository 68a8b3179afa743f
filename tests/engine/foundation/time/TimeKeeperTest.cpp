/*
 * Runs a TimeKeeper on simulated clocks and checks its readings, its log lines and its timer
 * period calls. The fixture owns a FakeMachine, and makeClock() hands the keeper a FakeTimeSource
 * that reads that machine by reference, so a test advances time by changing m.now. Ranges,
 * frequency and counter rate are set before makeClock(), because the constructor already queries
 * the clocks. Tests of pauses also report mode changes through onQELmodeChange() and compare
 * getTime(), which leaves out discarded stretches, with the time that passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/time/TimeKeeper.h"

namespace {

// A machine whose clocks the test moves: `now` is true time in seconds; the counter runs at
// `counterRate` times true speed, the millisecond clock at true speed.
struct FakeMachine {
    // Starts far from zero, so a reading near zero shows that the keeper subtracts its own origin.
    double now = 1000.0;
    double counterRate = 1.0;
    int64_t frequency = 1000000;
    int32_t periodMin = 1, periodMax = 1000000;
    std::vector<int32_t> begun, ended;
};

class FakeTimeSource : public TimeSource {
public:
    explicit FakeTimeSource(FakeMachine& m) : machine(m) {}
    int64_t counterFrequency() override { return machine.frequency; }
    int64_t readCounter() override {
        // The rate scales the whole count, so differences between two reads are scaled by the same
        // factor: at 1 MHz and rate 1.03, one true second adds 1,030,000 counts. A frequency of 0
        // makes each read 0.
        return std::llround(machine.now * static_cast<double>(machine.frequency) * machine.counterRate);
    }
    // Adding 0.5 rounds to the nearest millisecond; plain truncation could lose one when the
    // product falls just below a whole number.
    uint64_t millisecondClock() override { return static_cast<uint64_t>(machine.now * 1000.0 + 0.5); }
    // Sleeping moves the machine by exactly the requested time, so the measured overshoot is zero
    // and no test really waits.
    void sleepMilliseconds(uint32_t ms) override { machine.now += ms / 1000.0; }
    void timerPeriodRange(int32_t& lo, int32_t& hi) override {
        lo = machine.periodMin;
        hi = machine.periodMax;
    }
    void beginTimerPeriod(int32_t p) override { machine.begun.push_back(p); }
    void endTimerPeriod(int32_t p) override { machine.ended.push_back(p); }

private:
    // Not owned: the machine must outlive the keeper that holds this source. The keepers are
    // locals or temporaries of the test bodies, so they go before the fixture's m does.
    FakeMachine& machine;
};

class TimeKeeperTest : public ::testing::Test {
protected:
    std::unique_ptr<TimeKeeper> makeClock() {
        return std::make_unique<TimeKeeper>(std::make_unique<FakeTimeSource>(m));
    }
    int countLines(const std::string& text) {
        auto lines = log.logTexts();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // For lines that end in measured numbers, where countLines() with its exact comparison would
    // be too strict.
    bool hasLineStarting(const std::string& prefix) {
        for (const std::string& line : log.logTexts())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    LoggedEngine log;
    FakeMachine m;
};

TEST_F(TimeKeeperTest, StartsAtZeroLogsItsFindingsAndReleasesItsTimerPeriod) {
    m.periodMin = 2;
    auto clock = makeClock();
    // The sleep measurement slept 2 ms of the fake machine's time.
    EXPECT_NEAR(clock->getPhysicalTime(), 0.002, 1e-9);
    auto lines = log.logTexts();
    // The measured overshoot is zero here, give or take a rounding of the last bit.
    auto accuracy = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l == "TimeKeeper::TimeKeeper(): sleep() accuracy: 0.000 ms." ||
               l == "TimeKeeper::TimeKeeper(): sleep() accuracy: -0.000 ms.";
    });
    ASSERT_NE(accuracy, lines.end());
    // The sign of the zero can vary, so this line is checked by itself and removed before the
    // exact comparison of the rest.
    lines.erase(accuracy);
    std::vector<std::string> expected{
        "TimeKeeper::TimeKeeper(): Starting...",
        "TimeKeeper::TimeKeeper(): Multimedia timer granularity: wPeriodMin=2",
        "TimeKeeper::TimeKeeper(): Multimedia timer granularity: wPeriodMax=1000000",
        "TimeKeeper::TimeKeeper(): Using a timer granularity of 2 ms.",
        "TimeKeeper::TimeKeeper(): Created high performance counter, 1000000 Hz.",
        "TimeKeeper::TimeKeeper(): absoluteTimeOrigin: 1000.000000.",
        "TimeKeeper::TimeKeeper(): Started.",
    };
    ASSERT_GE(lines.size(), expected.size());
    // Compares only the tail of the log, so lines written before the keeper started don't matter.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
    // The period is released by the destructor, so the keeper must be gone before m.ended is
    // checked.
    clock.reset();
    EXPECT_EQ(m.begun, std::vector<int32_t>{2});
    EXPECT_EQ(m.ended, std::vector<int32_t>{2});
}

TEST_F(TimeKeeperTest, GranularityIsOneClampedToTheSystemRange) {
    struct Range {
        int32_t lo, hi, expected;
    };
    // The wish for 1 ms gives way to the range: 5..100 raises it to 5, 0..0 lowers it to 0, and
    // 0..50 leaves it at 1.
    for (Range r : {Range{1, 1000000, 1}, Range{5, 100, 5}, Range{0, 0, 0}, Range{0, 50, 1}}) {
        m.periodMin = r.lo;
        m.periodMax = r.hi;
        m.begun.clear();
        // The returned keeper is a temporary that is destroyed at once; the period it began stays
        // recorded in m.begun.
        makeClock();
        EXPECT_EQ(m.begun, std::vector<int32_t>{r.expected}) << r.lo << ".." << r.hi;
    }
}

TEST_F(TimeKeeperTest, FastCounterIsCalibratedOnceWithoutAJump) {
    m.counterRate = 1.03;
    auto clock = makeClock();
    double start = m.now;
    m.now = start + 4.8;  // counter time 4.94 s: not yet
    double before = clock->getPhysicalTime();
    EXPECT_EQ(countLines("TimeKeeper::getPhysicalTime(): Calibrating timerPeriod..."), 0);
    m.now = start + 4.9;  // counter time past 5 s: calibrates on this read
    double atCalibration = clock->getPhysicalTime();
    // The earlier reading was about 4.95 s of counter time, while only about 4.90 s have truly
    // passed now. Rescaling the time already counted would therefore make the clock step back and
    // fail here.
    EXPECT_GT(atCalibration, before);
    EXPECT_NEAR(clock->getPhysicalTime(), atCalibration, 1e-6);  // no jump
    EXPECT_EQ(countLines("TimeKeeper::getPhysicalTime(): WARNING: Skew is too great. Calibrating..."), 1);
    EXPECT_TRUE(hasLineStarting("TimeKeeper::getPhysicalTime(): HPCdrift: "));
    // The factor is true time over counter time: 1 / 1.03 is about 0.971.
    EXPECT_TRUE(hasLineStarting("TimeKeeper::getPhysicalTime(): Period scaling factor: 0.97"));
    // From now on the clock follows the millisecond clock's rate.
    m.now += 10.0;
    // An uncorrected counter would have advanced 10.3 s.
    EXPECT_NEAR(clock->getPhysicalTime() - atCalibration, 10.0, 1e-3);
    EXPECT_EQ(countLines("TimeKeeper::getPhysicalTime(): Calibrating timerPeriod..."), 1);
}

TEST_F(TimeKeeperTest, CounterWithinTwoPercentIsLeftAsItIs) {
    m.counterRate = 1.01;
    auto clock = makeClock();
    m.now += 6.0;
    double first = clock->getPhysicalTime();
    m.now += 10.0;
    // The 1% error stays in the readings: 10 true seconds count as 10.1, although the check at 5 s
    // of counter time has already run.
    EXPECT_NEAR(clock->getPhysicalTime() - first, 10.1, 1e-6);
    auto lines = log.logTexts();
    ASSERT_GE(lines.size(), 4u);
    // The four lines must be the last ones, so a skew warning or a scaling line after them would
    // shift the window and fail the test.
    EXPECT_EQ(lines[lines.size() - 4], "TimeKeeper::getPhysicalTime(): Calibrating timerPeriod...");
    EXPECT_EQ(lines[lines.size() - 3].rfind("TimeKeeper::getPhysicalTime(): getAbsoluteTime() delta: 6.00", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("TimeKeeper::getPhysicalTime(): QueryPerformanceCounter() delta: 6.06", 0),
              0u);
    EXPECT_EQ(lines[lines.size() - 1].rfind("TimeKeeper::getPhysicalTime(): QueryPerformanceCounter() drift: 1.0", 0),
              0u);
}

TEST_F(TimeKeeperTest, ReadingsNeverDecrease) {
    m.counterRate = 1.05;
    auto clock = makeClock();
    double last = clock->getPhysicalTime();
    // Steps back must not show in the readings, though a reading may repeat. The first six steps
    // stay below 5 s of counter time; the 5.0 step brings it to about 6.7 s, so the last step back
    // is read after calibration.
    const double steps[] = {1.0, -0.5, 2.0, 1.9, -3.0, 0.001, 5.0, -0.2};  // the counter also steps back
    for (double s : steps) {
        m.now += s;
        double t = clock->getPhysicalTime();
        EXPECT_GE(t, last);
        last = t;
    }
}

TEST_F(TimeKeeperTest, WithoutACounterFollowsTheMillisecondClock) {
    m.frequency = 0;
    auto clock = makeClock();
    EXPECT_EQ(countLines("TimeKeeper::TimeKeeper(): QueryPerformanceFrequency failed (no high-performance counter "
                         "available)."),
              1);
    // The counter reads 0 throughout here, so these values can only come from the millisecond
    // clock.
    EXPECT_NEAR(clock->getPhysicalTime(), 0.002, 1e-9);
    m.now += 7.25;
    EXPECT_NEAR(clock->getPhysicalTime(), 7.252, 1e-9);
}

TEST_F(TimeKeeperTest, OpenStretchKeepsAdvancingAndClosingDropsBack) {
    auto clock = makeClock();
    m.now += 1.0;
    clock->onQELmodeChange(MODE_OK, PAUSED);
    double atOpen = clock->getTime();
    m.now += 2.0;
    // Time is not yet subtracted while the stretch is open: getTime() runs from 1.002 to 3.002.
    EXPECT_NEAR(clock->getTime(), atOpen + 2.0, 1e-9);
    clock->onQELmodeChange(PAUSED, MODE_OK);
    // Closing the stretch subtracts its 2 s at once, so getTime() returns to 1.002. Unlike
    // getPhysicalTime(), it can therefore decrease.
    EXPECT_NEAR(clock->getTime(), atOpen, 1e-9);
    EXPECT_TRUE(hasLineStarting("TimeKeeper::onQELmodeChange(): Starting to discard time at 1.002."));
    EXPECT_TRUE(hasLineStarting("TimeKeeper::onQELmodeChange(): Discarded time is now 2.000."));
}

// Runs through pause, freeze and back; which time is left out depends on bTickWhilePaused.
struct DiscardCase {
    bool tickWhilePaused;
    double expectedEngineTime;
};

// Reuses the fixture with its log and machine, and runs each test once per DiscardCase.
class Discarding : public TimeKeeperTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(Discarding, LeavesOutTheRightStretch) {
    log.engine.bTickWhilePaused = GetParam().tickWhilePaused;
    auto clock = makeClock();
    struct Step {
        // Seconds spent in the `from` mode before the change is reported.
        double advance;
        int32_t from, to;
    };
    // The advances, with the final 16, are distinct powers of two, so the total tells which
    // stretches were kept: 17 is 1 + 16, and 27 is 1 + 2 + 8 + 16.
    for (Step s :
         {Step{1, MODE_OK, PAUSED}, Step{2, PAUSED, FROZEN}, Step{4, FROZEN, PAUSED}, Step{8, PAUSED, MODE_OK}}) {
        m.now += s.advance;
        clock->onQELmodeChange(s.from, s.to);
    }
    m.now += 16.0;
    EXPECT_NEAR(clock->getTime(), GetParam().expectedEngineTime, 1e-9);
}

// Physical time is 31.002 s; paused time (2 + 4 + 8) or only frozen time (4) is discarded.
INSTANTIATE_TEST_SUITE_P(Settings, Discarding,
                         ::testing::Values(DiscardCase{false, 17.002}, DiscardCase{true, 27.002}));

}  // namespace
