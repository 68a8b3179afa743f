/*
 * Runs the engine one frame() at a time with recording hooks, a fake clock and a captured log, and
 * checks which mode it ends in, what it sleeps and which steps it runs. A test sets the mode,
 * window and device fields, calls frame() and then reads hooks.calls, the clock's sleep lists and
 * the log. The modes are ordered numbers, MODE_OK 3, PAUSED 2 and FROZEN 1, and a change passes
 * through them one step at a time. A mode change before drawing uses up the frame, while a freeze
 * request is served after the frame is presented.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/FakeEngineServices.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/GroupNode.h"

namespace {

// The device-lost HRESULT has its top bit set, so it is too large for a positive int32_t; the cast
// gives the negative number that deviceLevel holds.
constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868u);

class QelFrameTest : public ::testing::Test {
protected:
    QelFrameTest() { engine().frameTimer.setClock(&clock); }

    Qel& engine() { return logged.engine; }
    bool called(const std::string& name) const {
        return std::find(hooks.calls.begin(), hooks.calls.end(), name) != hooks.calls.end();
    }
    // Reads the log afresh on each call and needs a whole line to match, not a part of one.
    bool logged_(const std::string& text) const {
        auto lines = logged.logTexts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // hooks and clock are declared before the engine and root after it. Members are destroyed in
    // reverse order, so root goes while the engine still exists, and the clock whose address the
    // frame timer was given outlives the engine.
    RecordingHooks hooks;
    FakeClock clock;
    LoggedEngine logged;
    GroupNode root;
};

// One frame from every mode, window and device state: where the mode goes, what the frame sleeps, whether
// it draws and ticks, and what it logs.
struct ModeCase {
    const char* name;
    int32_t mode;
    bool windowActive;
    bool tickWhilePaused;
    int32_t deviceLevel;
    // One row sets this to false, which keeps a frozen engine with focus in FROZEN and makes it
    // sleep 1000.
    bool restoreSucceeds;
    int32_t modeAfter;
    // The plain sleeps of this one frame; pacing waits of the frame timer are recorded separately
    // in clock.sleeps.
    std::vector<uint32_t> sleeps;
    bool draws;
    bool ticks;
    // Null means that the log is not checked, not that it must stay silent.
    const char* logLine;
};

// A paused engine that gets the focus back reaches MODE_OK but draws nothing in that frame.
// Recovery climbs one step, so a frozen device that can be reset ends in PAUSED. A frame that
// stays paused draws and sleeps 500, unless bTickWhilePaused is set: then it ticks as well and
// skips that sleep.
const ModeCase kModeCases[] = {
    {"ok runs", MODE_OK, true, false, QelHooks::kDeviceOk, true, MODE_OK, {}, true, true, nullptr},
    {"ok loses the device",
     MODE_OK,
     true,
     false,
     kDeviceLost,
     true,
     FROZEN,
     {},
     false,
     false,
     "Qel::frame(): OK dxDevice->TestCooperativeLevel() returned D3DERR_DEVICELOST (0x88760868)."},
    {"ok loses the focus", MODE_OK, false, false, QelHooks::kDeviceOk, true, PAUSED, {}, false, false, nullptr},
    {"paused gets the focus back", PAUSED, true, false, QelHooks::kDeviceOk, true, MODE_OK, {}, false, false, nullptr},
    {"paused draws slowly without ticking",
     PAUSED,
     false,
     false,
     QelHooks::kDeviceOk,
     true,
     PAUSED,
     {500},
     true,
     false,
     nullptr},
    {"paused ticks when asked to", PAUSED, false, true, QelHooks::kDeviceOk, true, PAUSED, {}, true, true, nullptr},
    {"paused loses the device",
     PAUSED,
     true,
     false,
     kDeviceLost,
     true,
     FROZEN,
     {},
     false,
     false,
     "Qel::frame(): PAUSED dxDevice->TestCooperativeLevel() returned D3DERR_DEVICELOST (0x88760868)."},
    {"frozen waits for the focus", FROZEN, false, false, kDeviceLost, true, FROZEN, {100}, false, false, nullptr},
    {"frozen resets the device",
     FROZEN,
     true,
     false,
     QelHooks::kDeviceNotReset,
     true,
     PAUSED,
     {},
     false,
     false,
     nullptr},
    {"frozen restore fails",
     FROZEN,
     true,
     false,
     QelHooks::kDeviceOk,
     false,
     FROZEN,
     {1000},
     false,
     false,
     "Qel::frame(): restorePresentation() failed. Aborting..."},
    {"frozen device still lost",
     FROZEN,
     true,
     false,
     kDeviceLost,
     true,
     FROZEN,
     {1000},
     false,
     false,
     "Qel::frame(): FROZEN dxDevice->TestCooperativeLevel() returned D3DERR_DEVICELOST (0x88760868)."},
};

TEST_F(QelFrameTest, ModeStepFromEveryState) {
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.name);
        // One engine serves all rows, so the recorded calls and sleeps are emptied and each input
        // field is set again. The log keeps growing, which does no harm because each expected log
        // line is worded differently.
        hooks.calls.clear();
        clock.plainSleeps.clear();
        engine().qelMode = c.mode;
        engine().bWindowActive = c.windowActive;
        engine().bTickWhilePaused = c.tickWhilePaused;
        hooks.deviceLevel = c.deviceLevel;
        hooks.restoreSucceeds = c.restoreSucceeds;
        // The counter carries on from earlier rows, so its growth is checked: one for a row that
        // ticks, nothing for one that merely draws.
        const int64_t framesBefore = engine().frameCounter;

        engine().frame(&root);

        EXPECT_EQ(engine().qelMode, c.modeAfter);
        EXPECT_EQ(clock.plainSleeps, c.sleeps);
        EXPECT_EQ(called("drawRoot"), c.draws);
        EXPECT_EQ(called("flip"), c.draws);
        EXPECT_EQ(called("updateRoot"), c.ticks);
        EXPECT_EQ(engine().frameCounter, framesBefore + (c.ticks ? 1 : 0));
        if (c.logLine) {
            EXPECT_TRUE(logged_(c.logLine)) << c.logLine;
        }
    }
}

TEST_F(QelFrameTest, EveryStepIsAnnouncedToTheServicesThenToEveryObject) {
    // The listeners write into the same list as the service hooks, which makes the order between
    // services and objects visible.
    ModeListener first(hooks.calls, "first");
    ModeListener second(hooks.calls, "second");
    hooks.deviceLevel = kDeviceLost;
    engine().frame(&root);  // MODE_OK to FROZEN passes PAUSED
    hooks.deviceLevel = QelHooks::kDeviceNotReset;
    engine().frame(&root);  // FROZEN to PAUSED
    hooks.deviceLevel = QelHooks::kDeviceOk;
    engine().frame(&root);  // PAUSED to MODE_OK

    std::vector<std::string> steps;
    // Mode steps are recorded as a name with "from>to", so the '>' separates them from calls such
    // as drawRoot.
    for (const std::string& call : hooks.calls)
        if (call.find('>') != std::string::npos) steps.push_back(call);
    // Four steps with five notices each: two steps down in the first frame, then one step up in
    // each of the next two.
    const std::vector<std::string> expected = {
        "audio 3>2",  "graphics 3>2", "input 3>2",    "first 3>2", "second 3>2",   "audio 2>1",  "graphics 2>1",
        "input 2>1",  "first 2>1",    "second 2>1",   "audio 1>2", "graphics 1>2", "input 1>2",  "first 1>2",
        "second 1>2", "audio 2>3",    "graphics 2>3", "input 2>3", "first 2>3",    "second 2>3",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(engine().qelMode, MODE_OK);
    EXPECT_FALSE(called("drawRoot"));  // each of the three frames changed the mode

    auto lines = logged.logTexts();
    auto start = std::find(lines.begin(), lines.end(), "Qel::changeQELmode(): Change request from 3 to 1 (t=100.000).");
    // This must stop the test on failure, because the six-line range below starts at this
    // iterator.
    ASSERT_NE(start, lines.end());
    // The engine object list holds the two listeners and the root.
    const std::vector<std::string> firstChange = {
        "Qel::changeQELmode(): Change request from 3 to 1 (t=100.000).",
        "Qel::changeQELmode(): Changing mode from 3 to 2.",
        "Qel::changeQELmode(): Notifying 3 objects.",
        "Qel::changeQELmode(): Changing mode from 2 to 1.",
        "Qel::changeQELmode(): Notifying 3 objects.",
        "Qel::changeQELmode(): Mode change complete.",
    };
    // One request logs its first and last line once, but a "Changing" and a "Notifying" line for
    // each step, so 3 to 1 takes six lines. The cut leaves out the later requests.
    EXPECT_EQ(std::vector<std::string>(start, start + 6), firstChange);
}

TEST_F(QelFrameTest, TickingFrameRunsItsStepsInOrder) {
    // Level 1 adds drawDebugOverlay between drawConsole and endScene; level 0 in the second half
    // leaves it out.
    engine().debugLevel = 1;
    engine().frame(&root);
    const std::vector<std::string> expected = {
        "updateInput",      "updateAudio",    "updateRoot", "updatePointerTracker", "updateConsole",
        "beginScene",       "clearLetterbox", "drawRoot",   "takeScreenshot",       "drawConsole",
        "drawDebugOverlay", "endScene",       "flip",       "clearTypedChar",
    };
    EXPECT_EQ(hooks.calls, expected);

    // Without a root the console still ticks and the frame is still drawn and presented.
    hooks.calls.clear();
    engine().debugLevel = 0;
    // A null root drops updateRoot, updatePointerTracker and drawRoot. With the overlay gone too,
    // the list shrinks from 14 calls to 10.
    engine().frame(nullptr);
    const std::vector<std::string> rootless = {
        "updateInput",    "updateAudio", "updateConsole", "beginScene", "clearLetterbox",
        "takeScreenshot", "drawConsole", "endScene",      "flip",       "clearTypedChar",
    };
    EXPECT_EQ(hooks.calls, rootless);
}

TEST_F(QelFrameTest, PausedFrameDrawsWithoutTickingOrPacing) {
    engine().qelMode = PAUSED;
    engine().bWindowActive = false;
    // With a period set, a pacing wait would appear in clock.sleeps, so the empty list below means
    // that the timer did not wait. The paused frame's own sleep goes to plainSleeps instead.
    engine().frameTimer.init(0.01);
    engine().frame(&root);
    const std::vector<std::string> expected = {"beginScene", "clearLetterbox", "drawRoot",
                                               "endScene",   "flip",           "clearTypedChar"};
    EXPECT_EQ(hooks.calls, expected);
    EXPECT_TRUE(clock.sleeps.empty());  // no timer wait
}

TEST_F(QelFrameTest, FrameMeasuresWorkRateAndStatistics) {
    hooks.workClock = &clock;
    // Each frame works 4 ms of a 10 ms period, so the timer sleeps the other 6 ms. Three frames
    // add up to 0.012 s of work, the paced rate is 1 / 0.010 = 100 and the unthrottled rate 1 /
    // 0.004 = 250.
    hooks.workPerFrame = 0.004;
    engine().frameTimer.init(0.01);
    for (int i = 0; i < 3; ++i) engine().frame(&root);

    EXPECT_EQ(engine().frameCounter, 3);
    EXPECT_NEAR(engine().totalWorkTime, 0.012, 1e-9);
    EXPECT_NEAR(engine().frameRate, 100.0, 1e-6);        // paced at the period
    EXPECT_NEAR(engine().unthrottledRate, 250.0, 1e-6);  // 4 ms of work
    // Ring 0 holds the work in milliseconds. The slot comes from the counter after it was raised,
    // so the third frame fills slot 3.
    EXPECT_EQ(engine().statRings[0][3], 4);
    ASSERT_EQ(clock.sleeps.size(), 3u);
    for (double sleep : clock.sleeps) EXPECT_NEAR(sleep, 0.006, 1e-9);
}

TEST_F(QelFrameTest, FrameCountPassingTheIntRangeKeepsItsRingSlotInRange) {
    hooks.workClock = &clock;
    hooks.workPerFrame = 0.004;
    engine().frameTimer.init(0.01);
    // Over a year of frames at 60 per second: the counter goes on, the slot stays the count modulo 512.
    engine().frameCounter = std::numeric_limits<int32_t>::max();
    // The first frame brings the count to 2^31 and slot 0, the second to 2^31 + 1 and slot 1. A
    // count held in 32 signed bits could turn negative here and give an index below 0.
    engine().frame(&root);
    engine().frame(&root);

    // The value is widened before 2 is added, since the sum does not fit an int32_t.
    EXPECT_EQ(engine().frameCounter, int64_t{std::numeric_limits<int32_t>::max()} + 2);
    EXPECT_EQ(engine().statRings[0][1], 4);  // (2^31 + 1) % 512
}

TEST_F(QelFrameTest, FreezeRequestWalksDownToFrozenAfterTheFrame) {
    // The request lets the running frame reach flip, then takes the mode from MODE_OK to FROZEN
    // and is cleared, so it is served once.
    engine().bFreezeRequested = true;
    engine().frame(&root);
    EXPECT_TRUE(called("flip"));
    EXPECT_EQ(engine().qelMode, FROZEN);
    EXPECT_FALSE(engine().bFreezeRequested);
}

TEST_F(QelFrameTest, ModeChangesAreIgnoredDuringShutdown) {
    engine().bShuttingDown = true;
    // The request leaves just a log line: the mode stays as it was and no service is notified.
    engine().changeQELmode(FROZEN);
    EXPECT_EQ(engine().qelMode, MODE_OK);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(logged_("Qel::changeQELmode(): Shutdown in progress -- ignoring."));
}

}  // namespace
