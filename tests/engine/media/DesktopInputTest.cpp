// The whole input path on a real display: xdotool sends a key and a mouse click to a window of the
// program's own kind, and they reach the input service's key array and touch point. Runs under Xvfb.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/WMhooks.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/QelInput.h"
#include "engine/media/TouchPoint.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

namespace {

constexpr int kKeyA = 0x1E;

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        if (testsupport::firstLineOf("command -v xdotool").empty())
            RIMO_STAND_IN_MISSING() << "xdotool is not installed";
        // A name and a place of its own: the tests of this group may run side by side on one display, and
        // xdotool must find this process's window and click into it, not into a neighbour's.
        const bool second = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) ==
                            "AClickBecomesTheMouseTouchPoint";
        const std::string name = "Rimo input path " + std::to_string(getpid());
        window = platform::Window::create(name, 900, second ? 860 : 680, 200, 160);
        ASSERT_NE(window, nullptr);
        engine.hWindowHandle = window.get();
        previousHooks = qelHooks;
        qelHooks = &hooks;
        input = std::make_unique<QelInput>();
        engine.pQelInput = input.get();
        pump(100);
        windowId = testsupport::firstLineOf("xdotool search --sync --name '^" + name + "$' 2>/dev/null");
        ASSERT_FALSE(windowId.empty()) << "xdotool did not find the window";
        ASSERT_EQ(xdotool("windowfocus --sync " + windowId), 0);
    }
    void TearDown() override {
        engine.pQelInput = nullptr;
        input.reset();
        if (previousHooks) qelHooks = previousHooks;
        engine.hWindowHandle = nullptr;
        window.reset();
    }

    int xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }

    // Hands the window's events to the engine for a while, running an input update every 10 ms.
    void pump(int milliseconds) {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            platform::WindowEvent event;
            while (window->pollEvent(event)) WMhooks::dispatch(event);
            ++engine.frameCounter;
            input->update();
            platform::sleepMilliseconds(10);
        }
    }

    Qel engine;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QelInput> input;
    std::string windowId;
};

TEST_F(DesktopInputTest, AKeyReachesTheKeyArray) {
    ASSERT_EQ(xdotool("keydown --window " + windowId + " a"), 0);
    pump(300);
    EXPECT_TRUE(input->keyState[kKeyA] & 0x80);
    ASSERT_EQ(xdotool("keyup --window " + windowId + " a"), 0);
    pump(300);
    EXPECT_FALSE(input->keyState[kKeyA] & 0x80);
}

TEST_F(DesktopInputTest, AClickBecomesTheMouseTouchPoint) {
    // The first mouse event selects mouse mode, which puts the system cursor where the pointer was.
    ASSERT_EQ(xdotool("mousemove --window " + windowId + " 5 5"), 0);
    pump(200);
    EXPECT_EQ(input->inputMode, QelInput::MOUSE);
    ASSERT_EQ(xdotool("mousemove --window " + windowId + " 40 30 mousedown 1"), 0);
    pump(300);
    TouchPoint* touch = input->getTouch(0);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->tag, 0);
    EXPECT_EQ(touch->state, TouchPoint::HELD);
    EXPECT_EQ(touch->windowPos, Vector3(40, 30, 0));
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    pump(300);
    EXPECT_EQ(input->getTouch(0), nullptr);  // released and gone
}

}  // namespace
