// The screen stack with small fake screens: pushing, closing and popping with the activation log, Escape and
// its confirmation box, the skip key, the quit flag and what is drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/AudioEngineFixture.h"
#include "engine/media/TouchPoint.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"

namespace {

using frontendtest::FrontEnd;

// A screen that writes what happens to it into a shared log.
class FakeScreen : public Context {
public:
    FakeScreen(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    // Tells a deletion apart from a pop, which onDeactivate logs.
    ~FakeScreen() override { log.push_back(name + " destroyed"); }
    void onActivate(bool first) override { log.push_back(name + (first ? " activated first" : " activated")); }
    void onDeactivate(bool closing) override { log.push_back(name + (closing ? " popped" : " covered")); }
    void update(double, double) override { ++ticks; }
    void draw() override { ++draws; }

    std::string name;
    std::vector<std::string>& log;
    int ticks = 0;
    int draws = 0;
};

class ContextManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<drawingtest::CapturingGpuDevice>();
        // Taken before the move, which leaves device empty; the fixture then owns the device.
        recorder = device.get();
        fe.start(std::move(device));
    }
    void TearDown() override {
        // Screens the test owns leave the stack before it goes.
        // The stack destroys the screens flagged for deletion and leaves the test's own.
        fe.stop();
    }
    // The returned screen belongs to owned, so a test must not set deleteWhenClosed on it, or it
    // would be deleted twice. Screens that the stack is to delete are made with new instead.
    FakeScreen* screen(const std::string& name) {
        owned.push_back(std::make_unique<FakeScreen>(name, log));
        return static_cast<FakeScreen*>(owned.back().get());
    }
    // One frame; a key pressed before it counts as held in the next.
    void tick() {
        // The stack must see the keys before settle copies the current state over the previous
        // one; the other way round a new press would already look held.
        fe.stack().update(0, 0);
        fe.settle();
    }
    // Empties the log as it is read, so each expectation covers just what happened since the last
    // call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    FrontEnd fe;
    drawingtest::CapturingGpuDevice* recorder = nullptr;
    // Declared before owned, so it is destroyed after the screens, whose destructors still write
    // to it.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Context>> owned;
};

using Log = std::vector<std::string>;

TEST_F(ContextManagerTest, PushCoverExposeAndPopInTheActivationLog) {
    FakeScreen* a = screen("A");
    FakeScreen* b = screen("B");
    fe.stack().push(a);
    EXPECT_EQ(takeLog(), Log{}) << "a push tells nobody";
    tick();
    EXPECT_EQ(takeLog(), (Log{"A activated first"}));
    EXPECT_EQ(a->ticks, 1);

    a->closeRequested = true;  // a push clears an old close request
    fe.stack().push(b);
    b->closeRequested = false;
    // A value other than 0, so that the reset by the next tick can be seen.
    fe.stack().pFader->target = 1;
    tick();
    EXPECT_EQ(takeLog(), (Log{"A covered", "B activated first"}));
    EXPECT_EQ(fe.stack().pFader->target, 0.0f) << "a new top opens the fade";
    EXPECT_EQ(a->ticks, 1) << "only the top ticks";
    EXPECT_EQ(b->ticks, 1);

    // With its request still set, A would be popped together with B and the stack would quit, as
    // the next test shows.
    a->closeRequested = false;
    b->closeRequested = true;
    tick();
    EXPECT_EQ(takeLog(), (Log{"B popped", "A activated"})) << "after a pop nobody is covered";
    EXPECT_EQ(b->parent, nullptr);
    // One tick in the first frame and one now: the pop, the activation of the exposed screen and
    // its tick all happen in the same update.
    EXPECT_EQ(a->ticks, 2);
    EXPECT_FALSE(fe.stack().bQuit);
}

TEST_F(ContextManagerTest, AClosedScreenBelowWaitsAndThenGoesWithTheOneAboveAndTheEmptyStackQuits) {
    FakeScreen* a = screen("A");
    FakeScreen* b = screen("B");
    fe.stack().push(a);
    fe.stack().push(b);
    tick();
    takeLog();
    a->closeRequested = true;
    tick();
    tick();
    EXPECT_EQ(takeLog(), Log{}) << "a closed screen under an open one stays";
    // One tick before the log was cleared and two since; the request of the screen below does not
    // hold up the one above.
    EXPECT_EQ(b->ticks, 3);
    b->closeRequested = true;
    tick();
    // The pop carries on down through screens that already asked to close, so A goes in the same
    // tick without being activated on the way.
    EXPECT_EQ(takeLog(), (Log{"B popped", "A popped"}));
    EXPECT_TRUE(fe.stack().bQuit);
    EXPECT_EQ(fe.stack().lastChild, nullptr);
}

TEST_F(ContextManagerTest, AScreenClosedBeforeItsFirstTickIsPoppedWithoutActivationAndDeletedWhenFlagged) {
    FakeScreen* a = screen("A");
    fe.stack().push(a);
    tick();
    takeLog();
    // Made with new because the stack deletes it; the pointer is dangling after the tick below.
    auto* temporary = new FakeScreen("T", log);
    temporary->deleteWhenClosed = true;
    fe.stack().push(temporary);
    temporary->closeRequested = true;
    tick();
    // T was never the top of a tick, so A gets no "covered" line, yet it is activated again. It is
    // not "first" because A had its first activation in the earlier tick. T is destroyed before A
    // hears of it.
    EXPECT_EQ(takeLog(), (Log{"T popped", "T destroyed", "A activated"}));
}

TEST_F(ContextManagerTest, AnEmptyStackQuitsAtItsFirstTickAndDrawsNothing) {
    // Drawing must also cope with an empty stack that has not ticked yet.
    fe.stack().draw();
    tick();
    EXPECT_TRUE(fe.stack().bQuit);
    recorder->draws.clear();
    fe.stack().draw();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(ContextManagerTest, DrawsNothingBeforeTheFirstTickThenTheTopAndTheFade) {
    FakeScreen* a = screen("A");
    FakeScreen* b = screen("B");
    fe.stack().push(a);
    fe.stack().pFader->amount = 1;  // a fade that would show
    fe.stack().draw();
    EXPECT_EQ(a->draws, 0);
    EXPECT_TRUE(recorder->draws.empty()) << "not even the overlay before the first tick";
    tick();
    // Pushed between a tick and a draw, so B is not drawn before it has been activated and ticked.
    fe.stack().push(b);
    fe.stack().draw();
    EXPECT_EQ(a->draws, 1) << "the top recorded by the last tick draws, not the new last child";
    EXPECT_EQ(b->draws, 0);
    EXPECT_FALSE(recorder->draws.empty()) << "the iris";
    tick();
    fe.stack().draw();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
}

TEST_F(ContextManagerTest, EscapeClosesTheTopOnceOnlyWhenItGoesDownAndOnlyWhereAllowed) {
    FakeScreen* a = screen("A");
    FakeScreen* b = screen("B");
    fe.stack().push(a);
    fe.stack().push(b);
    b->escapeCloses = false;
    tick();
    takeLog();
    fe.press(ContextManager::kEscapeKey);
    tick();
    EXPECT_FALSE(b->closeRequested) << "B ignores Escape";
    // B goes by request while Escape is down, so A comes to the top with the key held.
    b->closeRequested = true;
    fe.settle();  // Escape stays held
    tick();
    // Both screens were pushed before the first tick, so A has not been on top until now.
    EXPECT_EQ(takeLog(), (Log{"B popped", "A activated first"}));
    EXPECT_FALSE(a->closeRequested) << "a held key is no new press";
    // After the release the current state is up, and the next press copies that into the previous
    // state, so the tick sees the key go down again.
    fe.release(ContextManager::kEscapeKey);
    tick();
    fe.press(ContextManager::kEscapeKey);
    tick();
    EXPECT_TRUE(a->closeRequested);
}

TEST_F(ContextManagerTest, EscapeOnAConfirmingScreenAsksAndClosesItOnlyOnYes) {
    FakeScreen* a = screen("A");
    a->confirmOnEscape = true;
    fe.stack().push(a);
    tick();
    takeLog();

    // No: the box goes, the screen stays.
    fe.press(ContextManager::kEscapeKey);
    tick();
    // The cast gives null for any other kind of screen, and the assertion then ends the test
    // before box is used.
    auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(a->closeRequested);
    EXPECT_EQ(box->message, fe.language.getText(TextId::CONFIRM));
    ASSERT_NE(box->button1, nullptr);
    ASSERT_NE(box->button2, nullptr);
    EXPECT_EQ(box->button1->caption, fe.language.getText(TextId::YES));
    EXPECT_EQ(box->button2->caption, fe.language.getText(TextId::NO));
    EXPECT_EQ(fe.stack().confirmResult, -1);
    fe.release(ContextManager::kEscapeKey);
    tick();
    EXPECT_EQ(takeLog(), Log{"A covered"});
    // Stands in for a click on No, which the box takes in its next update.
    box->button2->bClicked = true;
    tick();
    EXPECT_EQ(fe.stack().confirmResult, 1);
    // An answer takes two ticks: this one stores the result, and the next one pops the box and
    // activates A again.
    EXPECT_FALSE(a->closeRequested);
    tick();
    EXPECT_EQ(takeLog(), Log{"A activated"});
    EXPECT_EQ(fe.stack().getTop(), a);

    // Escape on the box dismisses it without an answer.
    fe.press(ContextManager::kEscapeKey);
    tick();
    fe.release(ContextManager::kEscapeKey);
    tick();
    fe.press(ContextManager::kEscapeKey);
    tick();
    // The tick before takes the key and this one pops the box. Escape is still held here, and A
    // must not take it as a new press, or another box would be on top.
    tick();
    EXPECT_EQ(fe.stack().getTop(), a);
    EXPECT_FALSE(a->closeRequested);
    // The No above left 1 here, so -1 shows that the old answer does not linger.
    EXPECT_EQ(fe.stack().confirmResult, -1);
    fe.release(ContextManager::kEscapeKey);
    tick();
    takeLog();

    // Yes: the box and the screen go in one frame, and the empty stack quits.
    fe.press(ContextManager::kEscapeKey);
    tick();
    box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    ASSERT_NE(box, nullptr);
    fe.release(ContextManager::kEscapeKey);
    tick();
    box->button1->bClicked = true;
    tick();
    EXPECT_TRUE(a->closeRequested);
    // The Yes has already been acted on in this tick: A's request is set and the result is back at
    // -1, so it cannot close a later screen.
    EXPECT_EQ(fe.stack().confirmResult, -1);
    tick();
    // A's request was set while it lay under the box, so both are popped in one tick and A is not
    // activated in between.
    EXPECT_EQ(takeLog(), (Log{"A covered", "A popped"}));
    EXPECT_TRUE(fe.stack().bQuit);
}

TEST_F(ContextManagerTest, TheSkipKeyAndPadButtonCloseASkippableScreenOnAFreshPress) {
    struct Case {
        const char* what;
        int code;
        bool skippable;
        bool closes;
    };
    // Pad buttons share the state array with the keys, so press(272) works just as press(57) does.
    const Case cases[] = {
        {"Space", 57, true, true},
        {"first pad button", 272, true, true},
        {"another key", 28, true, false},
        {"Space on a screen that is not skippable", 57, false, false},
    };
    for (const Case& c : cases) {
        FakeScreen* a = screen(c.what);
        a->skipKeyCloses = c.skippable;
        fe.stack().push(a);
        // The cases share one fixture, and the one before left its key down; without this the new
        // screen would start with that key held.
        fe.input.keyState = {};
        fe.input.keyStatePrev = {};
        tick();
        fe.press(c.code);
        tick();
        EXPECT_EQ(a->closeRequested, c.closes) << c.what;
        // Held on, it does not close a screen that came to the top after the press.
        a->closeRequested = true;
        tick();
        FakeScreen* next = screen(std::string(c.what) + " next");
        next->skipKeyCloses = true;
        fe.stack().push(next);
        // The key stays down with both states equal, which is what a held key looks like to the
        // stack.
        fe.settle();
        tick();
        EXPECT_FALSE(next->closeRequested) << c.what;
        next->closeRequested = true;
        tick();
        // Popping the last screen set the quit flag, which would otherwise stay set for the next
        // case.
        fe.stack().bQuit = false;
    }
}

// A screen pushed while a press was on its way (the click reads as pressed in the screen's first frame on
// top) stays: the press was made at the screen below. A press in any later frame skips it.
TEST_F(ContextManagerTest, APressSeenInTheFirstFrameOnTopDoesNotSkipTheScreen) {
    struct Case {
        const char* what;
        bool touch;
    };
    for (const Case c : {Case{"Space", false}, Case{"pointer press", true}}) {
        auto pressNow = [&] {
            if (c.touch)
                fe.input.addTouch(0, 0, {})->pressed = true;
            else
                fe.press(57);
        };
        // Ends the press, so that the second pressNow in the same case counts as a new one.
        auto releaseNow = [&] {
            if (c.touch)
                fe.input.clearTouches();
            else
                fe.release(57);
        };
        FakeScreen* below = screen(std::string(c.what) + " below");
        fe.stack().push(below);
        tick();
        FakeScreen* results = screen(std::string(c.what) + " results");
        results->skipKeyCloses = true;
        fe.stack().push(results);
        pressNow();
        // No settle is needed after this update, because press and release copy the current key
        // state into the previous one themselves.
        fe.stack().update(0, 0);
        EXPECT_FALSE(results->closeRequested) << c.what << ": pressed as the screen came to the top";
        releaseNow();
        tick();
        // Further frames show that the ignored press is not kept and acted on later.
        tick();
        EXPECT_FALSE(results->closeRequested) << c.what;
        pressNow();
        fe.stack().update(0, 0);
        // The screen has been on top for three updates by now, so the first-frame rule no longer
        // covers it.
        EXPECT_TRUE(results->closeRequested) << c.what << ": a press made while the screen shows";
        releaseNow();
        tick();
        EXPECT_EQ(fe.stack().getTop(), below) << c.what;
        // Empties the stack, so the next case starts without screens from this one.
        below->closeRequested = true;
        tick();
        fe.stack().bQuit = false;
    }
}

TEST_F(ContextManagerTest, ScreensFlaggedForDeletionGoWithTheStackAndOthersStayTheirOwners) {
    FakeScreen* kept = screen("kept");
    fe.stack().push(kept);
    auto* temporary = new FakeScreen("T", log);
    temporary->deleteWhenClosed = true;
    fe.stack().push(temporary);
    tick();
    takeLog();
    fe.global->pContextManager.reset();
    // Destroying the stack is not a pop: T is deleted without a "popped" line, and the screen the
    // test owns logs nothing.
    EXPECT_EQ(takeLog(), Log{"T destroyed"});
    // The kept screen is detached, so it does not point at a stack that is gone when its owner
    // destroys it.
    EXPECT_EQ(kept->parent, nullptr);
}

TEST_F(ContextManagerTest, TheFrameRateCounterTakesANewValueAtMostEveryEighthOfASecond) {
    double now = 1.0;
    TimeKeeper clock(std::make_unique<SteppedTimeSource>(now));
    fe.qel().pTimeKeeper = &clock;
    FakeScreen* a = screen("A");
    a->showPointer = false;  // the counter's glyphs are all that is drawn
    fe.stack().push(a);
    // Nothing is drawn until a tick has recorded a top, so the counter needs this one first.
    tick();
    fe.global->gameConfiguration.bShowFps = 1;
    struct Step {
        double advance;
        double measured;
        float shown;
    };
    // The first draw takes 60 at once. After 0.1 s the 30 is still held back, as 0.1 is less than
    // 0.125; at 0.15 s it is taken. The 20 comes with no time passed, so 30 stays.
    const Step steps[] = {{0.0, 60.0, 60.0f}, {0.1, 30.0, 60.0f}, {0.05, 30.0, 30.0f}, {0.0, 20.0, 30.0f}};
    for (const Step& s : steps) {
        now += s.advance;
        fe.qel().frameRate = s.measured;
        recorder->draws.clear();
        fe.stack().draw();
        EXPECT_EQ(fe.stack().displayedFps, s.shown) << now;
        EXPECT_FALSE(recorder->draws.empty()) << "the counter's glyphs";
    }
    a->hideFps = true;
    // Far more than an eighth of a second, so the value stays at 30 because of hideFps and not
    // because of the interval.
    now += 1;
    fe.qel().frameRate = 10;
    recorder->draws.clear();
    fe.stack().draw();
    EXPECT_EQ(fe.stack().displayedFps, 30.0f) << "a screen that hides the counter stops it";
    EXPECT_TRUE(recorder->draws.empty());
    // The clock is a local that ends with the test body, while the engine lives on into TearDown.
    fe.qel().pTimeKeeper = nullptr;
}

}  // namespace
