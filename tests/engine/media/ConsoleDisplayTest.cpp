// The console on a real display: xdotool opens it with Left Shift and the grave-accent key, types
// "debug 1" and "fps 0.02", and the frame statistics then appear at the top left of the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/foundation/WMhooks.h"
#include "engine/media/Console.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/FontGDI.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/QelInput.h"
#include "platform/Clock.h"

using namespace drawingtest;

namespace {

class ConsoleDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
        window = platform::Window::create("Rimo console keys", 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        if (!device->openAdapter(info)) GTEST_SKIP() << "no OpenGL driver on this display";
        Qel& e = engine.e.engine;
        e.hWindowHandle = window.get();
        e.bRelease = false;  // as with debugCode 46281
        previousHooks = qelHooks;
        qelHooks = &hooks;
        engine.start(std::move(device));
        input = std::make_unique<QelInput>();
        e.pQelInput = input.get();
        font = std::make_unique<FontGDI>(12, Vector3(1, 1, 1), u"Arial");
        e.pDebugFont = font.get();
        console = std::make_unique<Console>();
        e.pConsole = console.get();
        frames(10);
        windowId = firstLine("xdotool search --sync --name '^Rimo console keys$' 2>/dev/null");
        ASSERT_FALSE(windowId.empty());
        ASSERT_EQ(xdotool("windowfocus --sync " + windowId), 0);
    }
    void TearDown() override {
        Qel& e = engine.e.engine;
        e.pConsole = nullptr;
        console.reset();
        e.pDebugFont = nullptr;
        font.reset();
        e.pQelInput = nullptr;
        input.reset();
        engine.stop();
        if (previousHooks) qelHooks = previousHooks;
        e.hWindowHandle = nullptr;
        window.reset();
    }
    static std::string firstLine(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[128];
            if (fgets(buffer, sizeof buffer, pipe)) out = buffer;
            pclose(pipe);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    int xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }
    // Ticking frames of the parts the console needs; the last one's back buffer is read before presenting.
    std::vector<uint8_t> frames(int count) {
        std::vector<uint8_t> pixels;
        Qel& e = engine.e.engine;
        for (int i = 0; i < count; ++i) {
            platform::WindowEvent event;
            while (window->pollEvent(event)) WMhooks::dispatch(event);
            ++e.frameCounter;
            input->update();
            hooks.updateConsole();
            engine.graphics->clearLetterbox();
            hooks.drawConsole();
            if (e.debugLevel != 0) hooks.drawDebugOverlay();
            if (i == count - 1) engine.graphics->dxDevice->readBackBuffer(pixels);
            engine.graphics->flip();
            hooks.clearTypedChar();
            platform::sleepMilliseconds(10);
        }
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
    void key(const std::string& keysym) {
        ASSERT_EQ(xdotool("key --window " + windowId + " " + keysym), 0);
        frames(5);
    }

    DrawingEngine engine;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QelInput> input;
    std::unique_ptr<FontGDI> font;
    std::unique_ptr<Console> console;
    std::string windowId;
};

TEST_F(ConsoleDisplayTest, OpensRunsDebugAndFpsAndTheOverlayDraws) {
    EXPECT_EQ(textPixels(frames(2)), 0);
    ASSERT_EQ(xdotool("keydown --window " + windowId + " Shift_L keydown --window " + windowId + " grave"), 0);
    frames(10);
    ASSERT_EQ(xdotool("keyup --window " + windowId + " grave keyup --window " + windowId + " Shift_L"), 0);
    frames(5);
    ASSERT_TRUE(console->visible);
    for (const char* k : {"d", "e", "b", "u", "g", "space", "1", "Return"}) key(k);
    EXPECT_EQ(engine.e.engine.debugLevel, 1);
    for (const char* k : {"f", "p", "s", "space", "0", "period", "0", "2", "Return"}) key(k);
    EXPECT_DOUBLE_EQ(engine.e.engine.frameTimer.period, 0.02);
    EXPECT_TRUE(console->history.empty());
    std::vector<uint8_t> last = frames(3);
    EXPECT_GT(textPixels(last), 20);
}

}  // namespace
