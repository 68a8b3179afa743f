// The debug console: command parsing, the toggle, line editing and the history's scrolling.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/text/TextUtils.h"
#include "engine/media/Console.h"
#include "engine/media/DebugOverlay.h"
#include "engine/media/InputFixture.h"
#include "support/TestSupport.h"

namespace {

// Each value is an index into the input's key arrays, where an entry of 0x80 means that the key is
// down.
constexpr int kLeftShift = 0x2A, kGrave = 0x29, kPageUp = 0xC9, kPageDown = 0xD1;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The toggle works only while bRelease is false, so each test starts unlocked. The tests
        // lock it themselves with the command "rel 1".
        input = &engine.start();
        qelObject().bRelease = false;
    }
    Qel& qelObject() { return engine.engine; }
    // One console tick with the keys held now and before, and the character typed in this frame.
    void tick(std::initializer_list<int> now, std::initializer_list<int> before = {}, char16_t typed = 0) {
        // Both arrays are wiped on each call, so no key carries over from one tick to the next. A
        // key counts as newly pressed when it is in "now" but not in "before"; two calls in a row
        // with an empty "before" are therefore two presses, not one long hold.
        input->keyState.fill(0);
        input->keyStatePrev.fill(0);
        for (int key : now) input->keyState[key] = 0x80;
        for (int key : before) input->keyStatePrev[key] = 0x80;
        input->typedChar = typed;
        console.tickContents(0, 0);
    }
    void type(const std::u16string& text) {
        // One tick per character with no keys down, since a tick carries a single typed character.
        // Backspace (\b) and Enter (\r) go the same way as letters.
        for (char16_t c : text) tick({}, {}, c);
    }

    InputEngine engine;
    QelInput* input = nullptr;
    Console console;
};

TEST_F(ConsoleTest, CommandsAreScannedLikeScanf) {
    struct Case {
        const char16_t* line;
        int32_t debugLevel;
        double period;
        bool release;
        const char* printed;  // the history line it adds, or null
    };
    // A debug level of 9 and a period of 0.5 are the values set before each row, so a row that
    // expects them says that the command left that setting alone. "debug5" and "debug 5 and more"
    // show that the blank is optional and that text after the number is ignored, while "crashx"
    // must not pass for "crash".
    const Case cases[] = {
        {u"debug 1", 1, 0.5, false, nullptr},
        {u"debug5", 5, 0.5, false, nullptr},
        {u"debug 5 and more", 5, 0.5, false, nullptr},
        {u"debug   -2", -2, 0.5, false, nullptr},
        {u"fps 0.02", 9, 0.02, false, nullptr},
        {u"fps 50", 9, 50, false, nullptr},
        {u"rel 1", 9, 0.5, true, nullptr},
        {u"rel 0", 9, 0.5, false, nullptr},
        {u"debug", 9, 0.5, false, "Unknown command: debug"},
        {u"crashx", 9, 0.5, false, "Unknown command: crashx"},
        {u"%s %d %n", 9, 0.5, false, "Unknown command: %s %d %n"},
        {u"", 9, 0.5, false, nullptr},
        {u"debug +3", 3, 0.5, false, nullptr},
        // A number the type cannot hold is no number: the line is not a command.
        {u"debug 99999999999", 9, 0.5, false, "Unknown command: debug 99999999999"},
        {u"debug -2147483649", 9, 0.5, false, "Unknown command: debug -2147483649"},
        {u"debug 2147483647", 2147483647, 0.5, false, nullptr},
        {u"fps 1e999", 9, 0.5, false, "Unknown command: fps 1e999"},
    };
    for (const Case& c : cases) {
        // Everything a command can change is reset here, or the result of one row would show up in
        // the next. The view index goes back to -1 together with the history, because it must not
        // point at a line that no longer exists.
        qelObject().debugLevel = 9;
        qelObject().frameTimer.init(0.5);
        qelObject().bRelease = false;
        console.history.clear();
        console.viewLine = -1;
        console.executeCommand(c.line);
        const std::string line = wstringToUtf8(c.line);
        EXPECT_EQ(qelObject().debugLevel, c.debugLevel) << line;
        EXPECT_DOUBLE_EQ(qelObject().frameTimer.period, c.period) << line;
        EXPECT_EQ(qelObject().bRelease, c.release) << line;
        // This has to be an ASSERT, because the first history entry is read right after it.
        ASSERT_EQ(console.history.size(), c.printed ? 1u : 0u) << line;
        if (c.printed) {
            EXPECT_EQ(wstringToUtf8(console.history[0]), c.printed);
        }
    }
    // The percent signs come through unchanged, which shows that typed text is printed as data and
    // not used as a format string.
    EXPECT_TRUE(engine.logHas("> Unknown command: %s %d %n"));
}

TEST_F(ConsoleTest, FpsRestartsTheTimerAtTheCurrentTime) {
    // Both stamps start at the same marker value, so their being equal afterwards proves nothing
    // by itself. The last check, that they have left -100, shows that the timer was really
    // restarted.
    qelObject().frameTimer.currentTick = qelObject().frameTimer.previousTick = -100;
    console.executeCommand(u"fps 0.02");
    EXPECT_DOUBLE_EQ(qelObject().frameTimer.period, 0.02);
    EXPECT_EQ(qelObject().frameTimer.currentTick, qelObject().frameTimer.previousTick);
    EXPECT_NE(qelObject().frameTimer.currentTick, -100);
}

TEST_F(ConsoleTest, LeftShiftAndGraveToggleOncePerPressOnlyWhenUnlocked) {
    tick({kLeftShift, kGrave});
    EXPECT_TRUE(console.visible);
    tick({kLeftShift, kGrave}, {kLeftShift, kGrave});  // held: no change
    EXPECT_TRUE(console.visible);
    tick({kGrave});  // without Left Shift: nothing
    EXPECT_TRUE(console.visible);
    // The previous tick had the grave key down, but "before" is empty here, so this counts as a
    // fresh press and closes the console.
    tick({kLeftShift, kGrave});
    EXPECT_FALSE(console.visible);
    tick({kLeftShift, kGrave});
    EXPECT_TRUE(console.visible);

    // Locked: the toggle does nothing, but the open console still takes commands.
    console.executeCommand(u"rel 1");
    tick({kLeftShift, kGrave});
    EXPECT_TRUE(console.visible);
    // The closing \r is what runs the line; the level could not become 4 if the lock also stopped
    // typing.
    type(u"debug 4\r");
    EXPECT_EQ(qelObject().debugLevel, 4);
}

TEST_F(ConsoleTest, TypingEditsTheLineAndEnterRunsIt) {
    // The console must be opened first, because a hidden one drops what is typed.
    tick({kLeftShift, kGrave});
    tick({}, {}, 8);  // backspace on an empty line
    EXPECT_EQ(console.editLine, u"");
    // The \b removes the "f", so "debuf" becomes "debu" and the following "g 2" completes "debug
    // 2".
    type(u"debuf\bg 2");
    EXPECT_EQ(console.editLine, u"debug 2");
    type(u"\r");
    EXPECT_EQ(console.editLine, u"");
    EXPECT_EQ(qelObject().debugLevel, 2);
    EXPECT_TRUE(console.history.empty());  // the command itself is not kept
    // Hidden, typing goes nowhere.
    tick({kLeftShift, kGrave});
    type(u"abc");
    EXPECT_EQ(console.editLine, u"");
}

TEST_F(ConsoleTest, TheViewFollowsNewLinesOnlyFromTheNewest) {
    tick({kLeftShift, kGrave});
    tick({kPageDown});  // empty history: -1 never moves
    EXPECT_EQ(console.viewLine, -1);
    for (int i = 0; i < 3; ++i) console.print(u"line %d", i);
    EXPECT_EQ(console.viewLine, 2);
    tick({kPageUp});
    tick({kPageUp});
    tick({kPageUp});  // stops at the oldest line
    EXPECT_EQ(console.viewLine, 0);
    console.print(u"later");
    EXPECT_EQ(console.viewLine, 0);
    for (int i = 0; i < 5; ++i) tick({kPageDown});
    // Four lines exist by now, so the five page-downs stop at index 3. Being on the newest line
    // again, the view follows the next print to 4.
    EXPECT_EQ(console.viewLine, 3);
    console.print(u"latest");
    EXPECT_EQ(console.viewLine, 4);
}

TEST_F(ConsoleTest, CrashEndsTheProgramThroughTheFatalPath) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // The command ends the process it runs in, so it runs in a child and the test lives on to look
    // at the exit status.
    const int status = testsupport::runInChild([this] { console.executeCommand(u"crash"); });
    EXPECT_NE(status, 0);
    bool found = false;
    for (const std::string& line : engine.log.logTexts())
        if (line.find("Error: Crash requested.") != std::string::npos) found = true;
    // A non-zero status could come from some other failure; the logged message ties it to the
    // command.
    EXPECT_TRUE(found);
}

TEST_F(ConsoleTest, OverlayLinesFollowTheDebugBits) {
    EXPECT_TRUE(debugOverlayLines(0).empty());
    ASSERT_EQ(debugOverlayLines(1).size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
    // that the line starts with this text.
    EXPECT_EQ(wstringToUtf8(debugOverlayLines(1)[0]).rfind("frame: fps=", 0), 0u);
    // The argument is a bit mask: bit 1 gives the single frame line, and with bit 2 added the
    // total is 14 lines.
    EXPECT_EQ(debugOverlayLines(3).size(), 1u + 4u + 1u + 4u + 4u);  // no touch point yet
    EXPECT_EQ(wstringToUtf8(debugOverlayLines(2)[0]).rfind("global clock: ", 0), 0u);
}

}  // namespace
