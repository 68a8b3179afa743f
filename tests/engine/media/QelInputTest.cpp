/*
 * Checks how raw keyboard, mouse, touch, character and pad input becomes state that holds for one
 * frame. A test builds an InputEngine, sometimes with settings text, calls start() with the fake
 * pads it wants, feeds events or device states into the fakes and then calls e.frame() to run an
 * update. The first update merely acquires the keyboard, so keyboard tests spend one frame before
 * they expect a key. Keys and pad controls share keyState, where bit 0x80 means down, and
 * keyStatePrev holds the frame before; a press is the difference between the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/core/WMhooks.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/media/InputFixture.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/Renderable.h"
#include "engine/media/WindowInput.h"

namespace {

constexpr int kA = 0x1E;
constexpr int kB = 0x30;
constexpr int kLeftShift = 0x2A;
constexpr int kRightControl = 0x9D;
constexpr int kLeftControl = 0x1D;
constexpr int kRightAlt = 0xB8;
constexpr int kF10 = 0x44;
constexpr int kF11 = 0x57;
// Pad controls sit in the same keyState array as the keys, in one block of kJoystickBlockSize
// entries per pad, so isKeyPressed() answers for a pad button just as it does for a key.
constexpr int kPad0 = QelInput::kFirstJoystickCode;
constexpr int kPad1 = QelInput::kFirstJoystickCode + QelInput::kJoystickBlockSize;

// With no settings text, start() both uses the defaults and stores them, flags as "Yes" and
// numbers with eight decimals. A change to a default or to the number format shows up here.
TEST(QelInputTest, MissingSettingsAreWrittenWithTheirDefaults) {
    InputEngine e;
    QelInput& input = e.start();
    EXPECT_TRUE(input.bTrackKeyboard);
    EXPECT_TRUE(input.bTrackJoystick);
    EXPECT_DOUBLE_EQ(input.joystickDeadZone, 0.2);
    EXPECT_DOUBLE_EQ(input.repeatRate, 0.1);
    EXPECT_DOUBLE_EQ(input.repeatDelay, 0.25);
    EXPECT_EQ(e.settings->getString(u"QelInput", u"bTrackKeyboard"), u"Yes");
    EXPECT_EQ(e.settings->getString(u"QelInput", u"bTrackJoystick"), u"Yes");
    EXPECT_EQ(e.settings->getString(u"QelInput", u"joystickDeadZone"), u"0.20000000");
    EXPECT_EQ(e.settings->getString(u"QelInput", u"repeatRate"), u"0.10000000");
    EXPECT_EQ(e.settings->getString(u"QelInput", u"repeatDelay"), u"0.25000000");
    EXPECT_EQ(input.inputMode, 0);
    // No button has been pressed yet. The marker is -1 because 0 could be a real frame number.
    EXPECT_EQ(input.mouseButtonDownFrame, (std::array<int64_t, 4>{-1, -1, -1, -1}));
    EXPECT_TRUE(e.logHas("QelInput::QelInput(): Starting..."));
    EXPECT_TRUE(e.logHas("QelInput::QelInput(): Grabbing keyboard."));
    EXPECT_TRUE(e.logHas("QelInput::QelInput(): Did not find any joysticks."));
    EXPECT_TRUE(e.logHas("QelInput::QelInput(): Started."));
}

// Stored values win over the defaults. A number may be written without decimals: repeatDelay=1
// reads as 1.0.
TEST(QelInputTest, StoredSettingsAreRead) {
    InputEngine e(
        "[QelInput]\nbTrackKeyboard=No\nbTrackJoystick=No\njoystickDeadZone=0.5\nrepeatRate=0.2\nrepeatDelay=1\n");
    QelInput& input = e.start({{"pad"}});
    EXPECT_FALSE(input.bTrackKeyboard);
    EXPECT_FALSE(input.bTrackJoystick);
    EXPECT_DOUBLE_EQ(input.joystickDeadZone, 0.5);
    EXPECT_DOUBLE_EQ(input.repeatRate, 0.2);
    EXPECT_DOUBLE_EQ(input.repeatDelay, 1.0);
    EXPECT_EQ(input.numJoysticks, 0);  // pads are not even listed
    EXPECT_FALSE(e.logHas("QelInput::QelInput(): Grabbing keyboard."));
}

// isKeyPressed() holds when a key is down in keyState and was up in keyStatePrev. The key pushed
// first is therefore pressed in the second frame, merely held in the third, and after its release
// it is up with the previous state still down.
TEST(QelInputTest, KeysArePressedForOneFrameAndReadOnlyOnceAcquired) {
    InputEngine e;
    QelInput& input = e.start();
    // This press comes before the keyboard is acquired and is still not lost: the second frame
    // reads it.
    e.keyboard().pushKey(kA, true);
    e.frame();  // the first update only acquires the keyboard
    EXPECT_FALSE(input.keyState[kA] & 0x80);
    e.frame();
    EXPECT_TRUE(input.isKeyPressed(kA));
    e.frame();
    EXPECT_TRUE(input.keyState[kA] & 0x80);
    EXPECT_FALSE(input.isKeyPressed(kA));
    e.keyboard().pushKey(kA, false);
    e.frame();
    EXPECT_FALSE(input.keyState[kA] & 0x80);
    EXPECT_TRUE(input.keyStatePrev[kA] & 0x80);

    // Losing the focus keeps the old state for the frame that fails to read, then the keys are up.
    e.keyboard().pushKey(kB, true);
    e.frame();
    e.keyboard().setFocus(false);
    e.frame();
    EXPECT_TRUE(input.keyState[kB] & 0x80);
    // The frame that fails to read still makes the current state the previous one. Otherwise the
    // kept key would look newly pressed again.
    EXPECT_FALSE(input.isKeyPressed(kB));
    e.keyboard().setFocus(true);
    e.frame();  // acquires again
    e.frame();
    // No release was pushed for this key; losing the focus is enough to bring it up.
    EXPECT_FALSE(input.keyState[kB] & 0x80);
}

// The modifier value is a code for a combination, not a set of bits: shift is 1, control 2 and alt
// 3, while control with shift is 5 and not 3. The left and the right key of a kind give the same
// code.
TEST(QelInputTest, ModifiersFollowTheHeldKeys) {
    struct Case {
        std::vector<int> keys;
        int32_t modifiers;
    };
    const Case cases[] = {
        {{}, 0},
        {{kLeftShift}, 1},
        {{0x36}, 1},
        {{kRightControl}, 2},
        {{kRightAlt}, 3},
        {{kLeftControl, 0x38}, 4},
        {{kLeftControl, kLeftShift}, 5},
        {{kRightAlt, 0x36}, 6},
        {{kRightControl, kRightAlt, kLeftShift}, 7},
    };
    InputEngine e;
    QelInput& input = e.start();
    e.frame();
    for (const Case& c : cases) {
        for (int key : c.keys) e.keyboard().pushKey(key, true);
        e.frame();
        EXPECT_EQ(input.modifiers, c.modifiers) << c.keys.size();
        // These releases are only queued, so the next case's frame reads them together with its
        // own presses. A key used by two neighbouring cases, such as right alt in the last two,
        // goes up and down within one frame and has to end up down.
        for (int key : c.keys) e.keyboard().pushKey(key, false);
    }
}

// The frames (1-based) in which a key held from frame 1 counts as typed.
std::vector<int> typedFrames(InputEngine& e, int frames, double dt) {
    // The caller must already have spent the acquiring frame, or frame 1 would not see the key.
    // The key is left down on return, so a caller that goes on has to release it itself.
    std::vector<int> seen;
    e.keyboard().pushKey(kA, true);
    for (int f = 1; f <= frames; ++f) {
        e.frame(dt);
        int typed = e.input->getTypedKey();
        EXPECT_EQ(e.input->getTypedKey(), typed);  // asking again in the same frame gives the same answer
        if (typed == kA) seen.push_back(f);
    }
    return seen;
}

// Each wait starts from its full length, and time run over is not carried along. Nine steps make
// 0.27 s, which passes 0.25 s in frame 10; four more make 0.12 s, which passes 0.1 s in frame 14.
// Carrying the spare 0.02 s over would bring that repeat forward to frame 13.
TEST(QelInputTest, AHeldKeyRepeatsAfterTheDelayAndThenAtTheRate) {
    InputEngine e;
    e.start();
    e.frame();  // acquire
    // Steps of 0.03 s: the delay of 0.25 s runs out in the ninth frame after the press, the rate of 0.1 s
    // every fourth frame after that.
    EXPECT_EQ(typedFrames(e, 30, 0.03), (std::vector<int>{1, 10, 14, 18, 22, 26, 30}));
    e.keyboard().pushKey(kA, false);
    e.frame(0.03);
    EXPECT_EQ(e.input->getTypedKey(), 0);
}

// With bRelease off, holding F11 makes a 0.03 s frame count as 0.15 s. The key is typed in frame 1
// with 0.25 s to wait, 0.10 s are left after frame 2, and the wait is over in frame 3.
TEST(QelInputTest, SpeedKeysScaleTheRepeatClockWhileDebugging) {
    InputEngine e;
    e.engine.bRelease = false;
    e.start();
    e.keyboard().pushKey(kF11, true);
    e.frame();
    e.frame();  // F11 is pressed in this frame and reported itself
    e.input->getTypedKey();
    e.keyboard().pushKey(kA, true);
    // F11 runs the clock five times as fast: 0.25 s of delay pass within two frames of 0.03 s.
    std::vector<int> seen;
    for (int f = 1; f <= 3; ++f) {
        e.frame(0.03);
        if (e.input->getTypedKey() == kA) seen.push_back(f);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    // Locked, the keys change nothing.
    InputEngine locked;
    locked.start();
    locked.keyboard().pushKey(kF10, true);
    // This frame only acquires, so F10 and the key pushed by typedFrames() are read together in
    // its first frame. Both are new then, and the lower code, 0x1E against 0x44, is the one that
    // is typed and repeats.
    locked.frame();
    EXPECT_EQ(typedFrames(locked, 10, 0.03), (std::vector<int>{1, 10}));
}

// The higher code is pushed first on purpose: the choice goes by key code, not by the order of the
// events. The key that was chosen becomes the repeat key and the timer starts with the whole
// delay.
TEST(QelInputTest, TheLowestNewlyPressedKeyIsTypedFirst) {
    InputEngine e;
    QelInput& input = e.start();
    e.frame();
    e.keyboard().pushKey(kB, true);
    e.keyboard().pushKey(kA, true);
    e.frame();
    EXPECT_EQ(input.getTypedKey(), kA);
    EXPECT_EQ(input.repeatKey, kA);
    EXPECT_DOUBLE_EQ(input.repeatTimer, 0.25);
}

// A character event is held until the update, which puts it into typedChar. Carriage return,
// backspace and a letter outside ASCII pass through unchanged, so code that reads typedChar must
// expect control characters too.
TEST(QelInputTest, TypedCharactersLastOneFrame) {
    InputEngine e;
    QelInput& input = e.start();
    const char16_t chars[] = {u'x', 13, 8, u'\u00e9'};
    for (char16_t c : chars) {
        platform::WindowEvent event;
        event.type = platform::WindowEvent::Character;
        event.character = c;
        // The event is stamped with the number of the coming frame, the one in which the character
        // is to be seen.
        e.hooks.onWindowInput(event, e.engine.frameCounter + 1);
        e.frame();
        EXPECT_EQ(input.typedChar, c);
        e.hooks.clearTypedChar();  // the frame's end
        EXPECT_EQ(input.typedChar, 0);
    }
}

TEST(QelInputTest, CharactersTypedBetweenTwoFramesComeOnePerFrameInTheirOrder) {
    InputEngine e;
    QelInput& input = e.start();
    // Faster than the frames: a whole name with a correction and Enter before the next update.
    const std::u16string typed = u"Abcdefgh\bijklmnopq\r";
    for (char16_t c : typed) {
        platform::WindowEvent event;
        event.type = platform::WindowEvent::Character;
        event.character = c;
        e.hooks.onWindowInput(event, e.engine.frameCounter + 1);
    }
    std::u16string seen;
    // The text has 19 characters, so 21 frames run. The two spare ones show that the queue is
    // empty afterwards and that no character is delivered twice.
    for (size_t i = 0; i < typed.size() + 2; ++i) {
        e.frame();
        if (input.typedChar != 0) seen += input.typedChar;
        e.hooks.clearTypedChar();
    }
    EXPECT_EQ(seen, typed);
}

// Reading both events into one frame would leave the key up and lose the tap. The release is held
// back for one update instead, so the press can be seen for a frame, for keys and touches alike.
TEST(QelInputTest, ATapBetweenTwoFramesIsPressedInOneFrameAndReleasedInTheNext) {
    InputEngine e;
    QelInput& input = e.start();
    e.frame();  // acquires the keyboard
    e.keyboard().pushKey(kA, true);
    e.keyboard().pushKey(kA, false);
    // The contact has the id 3 but is asked for below as touch 0: the index is a place in the list
    // of contacts, not the id.
    WMhooks::touchDown(3, 10, 10);
    WMhooks::touchUp(3, 10, 10);
    e.frame();
    EXPECT_TRUE(input.isKeyPressed(kA));
    EXPECT_EQ(input.getTypedKey(), kA);
    EXPECT_TRUE(input.isTouchPressed(0));
    e.frame();
    EXPECT_FALSE(input.isKeyPressed(kA));
    EXPECT_FALSE(input.keyState[kA] & 0x80);
    EXPECT_TRUE(input.keyStatePrev[kA] & 0x80);
    // A lifted contact stays available for the frame that reports its release. The assertion stops
    // the test before the next line would follow a null pointer.
    ASSERT_NE(input.getTouch(0), nullptr);
    EXPECT_TRUE(input.getTouch(0)->released);
}

// The button handlers may run several times between updates, while mouseButtons and
// mouseButtonsPrev change with the update. A release therefore waits until its press has been
// visible for one update.
TEST(QelInputTest, MouseButtonsAreDownFromPressUntilTheUpdateAfterRelease) {
    InputEngine e;
    QelInput& input = e.start();
    e.frame();
    // Down and up between two updates: down for exactly one update.
    input.onMouseButtonDown(0);
    input.onMouseButtonUp(0);
    e.frame();
    EXPECT_EQ(input.mouseButtons[0], 1);
    EXPECT_EQ(input.mouseButtonsPrev[0], 0);
    e.frame();
    EXPECT_EQ(input.mouseButtons[0], 0);
    EXPECT_EQ(input.mouseButtonsPrev[0], 1);

    // Down in one interval, up in a later one: down until the update after the release.
    input.onMouseButtonDown(1);
    e.frame();
    e.frame();
    EXPECT_EQ(input.mouseButtons[1], 1);
    input.onMouseButtonUp(1);
    e.frame();
    EXPECT_EQ(input.mouseButtons[1], 0);

    input.onMouseButtonDown(4);  // not a button
    // Buttons are numbered 0 to 3. Numbers on both sides of that range are ignored and must not
    // write outside the four entries.
    input.onMouseButtonDown(-1);
    e.frame();
    EXPECT_EQ(input.mouseButtons, (std::array<uint8_t, 4>{0, 0, 0, 0}));

    // Wheel steps add up with their sign and without a frame in between: 120 - 360 = -240.
    input.onMouseWheel(120);
    input.onMouseWheel(-360);
    EXPECT_EQ(input.wheelTotal, -240);
}

// Raw axis values, which run from -1000 to 1000, with the stick position expected for them.
struct StickCase {
    int32_t lX, lY;
    float x, y;
};

// The result is (|v| / 1000 - 0.2) / (1 - 0.2) with the sign put back, so travel starts at 0 on
// the edge of the dead zone and still reaches 1. 500 gives 0.3 / 0.8 = 0.375 and 201 gives 0.001 /
// 0.8 = 0.00125. The axes are treated separately: (200, -200) is zero although its length, about
// 283, lies beyond the zone.
TEST(QelInputTest, TheStickDeadZoneRescalesTheRestOfTheTravel) {
    const StickCase cases[] = {
        {500, 0, 0.375f, 0.0f},  {0, -500, 0.0f, 0.375f},  // y turned: up is positive
        {200, -200, 0.0f, 0.0f}, {201, 0, 0.00125f, 0.0f}, {-1000, 1000, -1.0f, -1.0f},
        {-600, 0, -0.5f, 0.0f},  {0, 0, 0.0f, 0.0f},
    };
    InputEngine e;
    QelInput& input = e.start({{"pad"}});
    ASSERT_EQ(input.numJoysticks, 1);
    for (const StickCase& c : cases) {
        e.pad(0).state.lX = c.lX;
        e.pad(0).state.lY = c.lY;
        e.frame();
        Vector3 v = input.getJoystickAnalogue(0);
        EXPECT_NEAR(v.x, c.x, 1e-6) << c.lX;
        EXPECT_NEAR(v.y, c.y, 1e-6) << c.lY;
        EXPECT_EQ(v.z, 0.0f);
    }
    // Index 1 is one past the only pad. Both calls answer with a zero vector instead of failing.
    EXPECT_EQ(input.getJoystickAnalogue(1), Vector3());  // not in use
    EXPECT_EQ(input.getJoystickPad(1), Vector3());

    // The divisor 1 - joystickDeadZone is 0 here, and the answer must still be plain zeros.
    input.joystickDeadZone = 1.0;  // nothing is beyond a full dead zone
    EXPECT_EQ(input.getJoystickAnalogue(0), Vector3());
}

// Angles are hundredths of a degree clockwise from up, and -1 is a centred hat. The straight
// directions own the borders: 3000 is still up and 6000 already right, so a diagonal lies strictly
// between. 36000 counts as up, but angles are not wrapped, as 42000 gives nothing. The hats are
// summed and each axis is clamped to one: up, down, right, right makes (2, 0) and ends as (1, 0).
TEST(QelInputTest, HatsAddUpWithDiagonalsCountingTwice) {
    struct Case {
        std::array<int32_t, 4> pov;
        float x, y;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, 0, 0},       {{0, -1, -1, -1}, 0, 1},      {{4500, -1, -1, -1}, 1, 1},
        {{9000, -1, -1, -1}, 1, 0},     {{13500, -1, -1, -1}, 1, -1}, {{18000, -1, -1, -1}, 0, -1},
        {{22500, -1, -1, -1}, -1, -1},  {{27000, -1, -1, -1}, -1, 0}, {{31500, -1, -1, -1}, -1, 1},
        {{5999, -1, -1, -1}, 1, 1},     {{6000, -1, -1, -1}, 1, 0},   {{3000, -1, -1, -1}, 0, 1},
        {{12000, -1, -1, -1}, 1, 0},    {{24000, -1, -1, -1}, -1, 0}, {{36000, -1, -1, -1}, 0, 1},
        {{42000, -1, -1, -1}, 0, 0},    {{0, 0, 0, 0}, 0, 1},         {{9000, 27000, -1, -1}, 0, 0},
        {{0, 18000, 9000, 9000}, 1, 0},
    };
    InputEngine e;
    QelInput& input = e.start({{"pad"}});
    for (const Case& c : cases) {
        e.pad(0).state.rgdwPOV = c.pov;
        e.frame();
        EXPECT_EQ(input.getJoystickPad(0), Vector3(c.x, c.y, 0)) << c.pov[0] << " " << c.pov[1];
    }
}

// Within a pad's block the entries 0 to 3 are up, down, left and right, and the buttons start at
// 16, so button 31 lands on 47. Stick and hats are added before the directions are set: the second
// pad gets -0.25 - 1 = -1.25 for x, clamped to -1, which is left.
TEST(QelInputTest, PadDirectionsAndButtonsFillTheControllerBlocks) {
    InputEngine e;
    QelInput& input = e.start({{"first"}, {"second"}});
    ASSERT_EQ(input.numJoysticks, 2);
    e.pad(0).state.rgdwPOV[0] = 4500;  // up-right
    e.pad(0).state.rgbButtons[0] = 0x80;
    e.pad(0).state.rgbButtons[31] = 0x80;
    e.pad(1).state.lX = -400;           // 0.25 past the dead zone ...
    e.pad(1).state.rgdwPOV[1] = 27000;  // ... plus a hat: left, clamped at -1
    e.pad(1).state.lY = 700;            // down 0.625
    e.frame();
    std::vector<int> down;
    for (int code = QelInput::kFirstJoystickCode; code < QelInput::kKeyCount; ++code)
        if (input.keyState[code] & 0x80) down.push_back(code);
    EXPECT_EQ(down, (std::vector<int>{kPad0 + 0, kPad0 + 3, kPad0 + 16, kPad0 + 47, kPad1 + 1, kPad1 + 2}));
    EXPECT_TRUE(input.isKeyPressed(kPad0 + 16));
    // One update polls a pad once, even though its stick, hats and buttons are all used.
    EXPECT_EQ(e.pad(0).polls, 1);

    // A failed read asks for the pad again and keeps its entries.
    e.pad(0).readable = false;
    // The button goes up on the device, but the read fails, so the entry checked below must still
    // show it down.
    e.pad(0).state.rgbButtons[0] = 0;
    e.frame();
    EXPECT_TRUE(input.keyState[kPad0 + 16] & 0x80);
    EXPECT_EQ(e.pad(0).acquires, 1);
}

// The previous state has to be copied in each update even when the keyboard is not read. Without
// that copy the held button would count as pressed in all three frames.
TEST(QelInputTest, WithKeyboardTrackingOffAHeldPadButtonIsPressedOnlyOnce) {
    InputEngine e("[QelInput]\nbTrackKeyboard=No\n");
    QelInput& input = e.start({{"pad"}});
    e.pad(0).state.rgbButtons[2] = 0x80;
    std::vector<bool> pressed;
    for (int f = 0; f < 3; ++f) {
        e.frame();
        pressed.push_back(input.isKeyPressed(kPad0 + 18));
    }
    EXPECT_EQ(pressed, (std::vector<bool>{true, false, false}));
}

// Pads that fail to open or to take an axis range use up no number, so "two" becomes joystick 1
// although it is fifth in the list. Four pads are the limit, and "five" is turned away with a log
// line.
TEST(QelInputTest, PadsThatFailAreLeftOutAndTheRestAreUsed) {
    InputEngine e;
    std::vector<FakeInputDevices::Pad> pads = {{"busy"}, {"one"},   {"no axes"}, {"no y"},
                                               {"two"},  {"three"}, {"four"},    {"five"}};
    pads[0].opens = false;
    pads[2].hasX = pads[2].hasY = false;
    pads[3].hasY = false;
    QelInput& input = e.start(pads);
    EXPECT_EQ(input.numJoysticks, 4);
    const char* expected[] = {
        "QelInput::enumerateCallback(): Enumerating joystick: busy (busy product)",
        "QelInput::enumerateCallback(): Error: Can't open joystick: device busy",
        "QelInput::enumerateCallback(): Using 'one' as joystick 0.",
        "QelInput::enumerateCallback(): Error: Can't set range X.",
        "QelInput::enumerateCallback(): Error: Can't set range Y.",
        "QelInput::enumerateCallback(): Joystick initialization failed. Removing joystick...",
        "QelInput::enumerateCallback(): Using 'two' as joystick 1.",
        "QelInput::enumerateCallback(): Using 'four' as joystick 3.",
        "QelInput::enumerateCallback(): Too many joysticks.",
    };
    for (const char* line : expected) EXPECT_TRUE(e.logHas(line)) << line;
    EXPECT_FALSE(e.logHas("QelInput::QelInput(): Did not find any joysticks."));
    // The y range is still tried after the x range failed.
    std::vector<std::string> lines = e.log.logTexts();
    auto at = std::find(lines.begin(), lines.end(),
                        "QelInput::enumerateCallback(): Enumerating joystick: no axes (no axes product)");
    // The next three lines are read through this iterator, so the test stops here if the log ends
    // sooner.
    ASSERT_LT(at + 3, lines.end());
    EXPECT_EQ(*(at + 1), "QelInput::enumerateCallback(): Error: Can't set range X.");
    EXPECT_EQ(*(at + 2), "QelInput::enumerateCallback(): Error: Can't set range Y.");
    EXPECT_EQ(*(at + 3), "QelInput::enumerateCallback(): Joystick initialization failed. Removing joystick...");
}

// Records the input mode at the moment of the notification. It is not handed to the input object
// or put into a tree: being alive is enough to be told.
class ModeWatcher : public GroupNode {
public:
    explicit ModeWatcher(std::vector<int32_t>& seen) : seen(seen) {}
    // The mode is read from the engine inside the call, which also checks that inputMode is set
    // before the objects hear of the change.
    void onInputModeChange() override { seen.push_back(qel->pQelInput->inputMode); }
    // Refers to the caller's list, which has to outlive the watcher.
    std::vector<int32_t>& seen;
};

TEST(QelInputTest, ChangingTheInputModeTellsEveryObjectOnce) {
    InputEngine e;
    QelInput& input = e.start();
    std::vector<int32_t> seen;
    ModeWatcher watcher(seen);
    input.initPointer();
    EXPECT_EQ(input.pointerPos, Vector3(400, 240, 0));
    input.setInputMode(QelInput::TOUCH);
    input.setInputMode(QelInput::MOUSE);
    // The watcher was alive during initPointer() as well, so the two entries also show that
    // placing the pointer in the middle sends no notification.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1}));
    std::vector<std::string> lines = e.log.logTexts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QelInput::setInputMode(): Setting input mode to 2"), 1);
    EXPECT_TRUE(e.logHas("QelInput::setInputMode(): Setting input mode to 1"));
}

// Client y runs downwards and virtual y upwards, so y becomes 480 - y: (400, 120) turns into (400,
// 360). Positions beyond the picture are clamped on each axis.
TEST(QelInputTest, ThePointerFollowsTheMouseInVirtualUnits) {
    struct Case {
        int x, y;
        Vector3 pos;
    };
    // The picture fills 800 x 480 client pixels from the top-left corner until a graphics device says else.
    const Case cases[] = {
        {0, 480, {0, 0, 0}},   {800, 0, {800, 480, 0}},    {400, 120, {400, 360, 0}},
        {-50, 900, {0, 0, 0}}, {1200, -30, {800, 480, 0}},  // outside the picture: the nearest edge
    };
    InputEngine e;
    QelInput& input = e.start();
    input.setInputMode(QelInput::MOUSE);
    for (const Case& c : cases) {
        input.onMouseMove(c.x, c.y);
        e.frame();
        EXPECT_EQ(input.pointerPos, c.pos) << c.x << "," << c.y;
    }
    // The last case left the pointer at (800, 480, 0), so the motion expected below is (-10, -10,
    // 240), with the wheel as its z.
    Vector3 before = input.pointerPos;
    input.onMouseMove(790, 10);
    input.onMouseWheel(240);
    e.frame();
    EXPECT_EQ(input.pointerPos, Vector3(790, 470, 240));  // the wheel total rides on z
    EXPECT_EQ(input.pointerMotion, Vector3(790, 470, 240) - before);
}

TEST(QelInputTest, InTouchModeWithoutContactsThePointerStays) {
    InputEngine e;
    QelInput& input = e.start();
    input.setInputMode(QelInput::TOUCH);
    // This position is already in virtual units, so y is not turned over: 50 stays 50.
    input.setMousePosition(100, 50, 0);
    input.onMouseMove(700, 20);  // a mouse position alone changes nothing in touch mode
    e.frame();
    EXPECT_EQ(input.pointerPos, Vector3(100, 50, 0));
    EXPECT_EQ(input.pointerMotion, Vector3());
}

}  // namespace

// No frame runs in this test: a button counts as a contact as soon as its handler has been called,
// and pointerObjects() looks at the contacts and the tracker at the time of the call.
TEST(QelInputTest, TheObjectUnderThePointerCountsAsPressedWhileAButtonIsDown) {
    InputEngine e;
    QelInput& input = e.start();
    PointerTracker router;
    GroupNode under;
    router.underPointer.set(&under);
    e.engine.pPointerTracker = &router;
    QelBase* pressed = nullptr;
    QelBase* hovered = nullptr;

    Renderable::pointerObjects(pressed, hovered);
    EXPECT_EQ(pressed, nullptr);  // nothing held down
    input.onMouseButtonDown(0);
    EXPECT_TRUE(input.isAnyContactDown());
    Renderable::pointerObjects(pressed, hovered);
    EXPECT_EQ(pressed, &under);
    input.onMouseButtonUp(0);
    // The call has to write null over the earlier result; leaving the argument alone would keep
    // the old object pressed.
    Renderable::pointerObjects(pressed, hovered);
    EXPECT_EQ(pressed, nullptr);

    // The tracker and the node are destroyed before the engine, which was declared first, so both
    // references are cleared while their targets still exist.
    router.underPointer.set(nullptr);
    e.engine.pPointerTracker = nullptr;
}
