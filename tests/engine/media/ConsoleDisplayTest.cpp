// The console on a real display: xdotool opens it with Left Shift and the grave-accent key, types
// "debug 1" and "fps 0.02", and the frame statistics then appear at the top left of the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "KeyWindowFixture.h"
#include "engine/foundation/core/WMhooks.h"
#include "engine/media/Console.h"
#include "engine/media/FontGDI.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/QelInput.h"
#include "platform/Clock.h"

using namespace drawingtest;

namespace {

class ConsoleDisplayTest : public KeyWindowTest {
protected:
    const char* windowTitle() const override { return "Rimo console keys"; }
    void configureEngine(Qel& e) override { e.bRelease = false; }  // as with debugCode 46281
    void setUpServices() override {
        font = std::make_unique<FontGDI>(12, Vector3(1, 1, 1), u"Arial");
        qelObject().pDebugFont = font.get();
        console = std::make_unique<Console>();
        qelObject().pConsole = console.get();
    }
    void tearDownServices() override {
        qelObject().pConsole = nullptr;
        console.reset();
        qelObject().pDebugFont = nullptr;
        font.reset();
    }
    // The parts the console needs: its tick, its drawing and the frame statistics.
    void drawFrame() override {
        hooks.updateConsole();
        hooks.drawConsole();
        if (qelObject().debugLevel != 0) hooks.drawDebugOverlay();
    }
    std::vector<uint8_t> frames(int count) {
        std::vector<uint8_t> pixels;
        runFrames(count, &pixels);
        return pixels;
    }
    // Pixels of the top-left band that are bright in green (white text on the red debugging clear).
    static int textPixels(const std::vector<uint8_t>& bgra) {
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x)
                if (bgra[(static_cast<size_t>(y) * 800 + x) * 4 + 1] > 128) ++count;
        return count;
    }
    // Types one key and runs frames until the edit line has taken it: on a loaded display server two
    // keys arriving within one frame would share the single typed-character slot.
    void key(const std::string& keysym) {
        const std::u16string before = console->editLine;
        ASSERT_EQ(xdotool("key --window " + windowId + " " + keysym), 0);
        frames(2);
        for (int i = 0; i < 300 && console->editLine == before; ++i) frames(1);
    }

    std::unique_ptr<FontGDI> font;
    std::unique_ptr<Console> console;
};

TEST_F(ConsoleDisplayTest, OpensRunsDebugAndFpsAndTheOverlayDraws) {
    EXPECT_EQ(textPixels(frames(2)), 0);
    // The keys are held only until the console has seen them: held longer, the display server's
    // auto-repeat would type "~" into the edit line.
    ASSERT_EQ(xdotool("keydown --window " + windowId + " Shift_L keydown --window " + windowId + " grave"), 0);
    frames(2);
    for (int i = 0; i < 300 && !console->visible; ++i) frames(1);
    ASSERT_EQ(xdotool("keyup --window " + windowId + " grave keyup --window " + windowId + " Shift_L"), 0);
    frames(5);
    ASSERT_TRUE(console->visible);
    // A "~" typed by the toggle itself (late from the input method, or repeated on a loaded machine) is
    // rubbed out as a player would.
    for (int round = 0; round < 3; ++round) {
        frames(10);
        for (int i = 0; i < 8 && !console->editLine.empty(); ++i) key("BackSpace");
    }
    ASSERT_TRUE(console->editLine.empty());
    for (const char* k : {"d", "e", "b", "u", "g", "space", "1", "Return"}) key(k);
    EXPECT_EQ(qelObject().debugLevel, 1);
    for (const char* k : {"f", "p", "s", "space", "0", "period", "0", "2", "Return"}) key(k);
    EXPECT_DOUBLE_EQ(qelObject().frameTimer.period, 0.02);
    EXPECT_TRUE(console->history.empty());
    std::vector<uint8_t> last = frames(3);
    EXPECT_GT(textPixels(last), 20);
}

}  // namespace
