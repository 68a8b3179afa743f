#pragma once
// A real window on the test display with the engine's graphics and input services, for tests that send
// keys with xdotool: the window is mapped and focused before the test body runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/WMhooks.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/QelInput.h"
#include "platform/Clock.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

namespace drawingtest {

class KeyWindowTest : public ::testing::Test {
protected:
    // The window's title; xdotool finds the window by it.
    virtual const char* windowTitle() const = 0;
    // Called before the engine starts, then after the input service exists; undone in tearDownServices.
    virtual void configureEngine(Qel&) {}
    virtual void setUpServices() {}
    virtual void tearDownServices() {}
    // One frame's work between the letterbox clear and the present.
    virtual void drawFrame() = 0;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
        window = platform::Window::create(windowTitle(), 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        if (!device->openAdapter(info)) RIMO_STAND_IN_MISSING() << "no OpenGL driver on this display";
        qelObject().hWindowHandle = window.get();
        configureEngine(qelObject());
        previousHooks = qelHooks;
        qelHooks = &hooks;
        engine.start(std::move(device));
        input = std::make_unique<QelInput>();
        qelObject().pQelInput = input.get();
        setUpServices();
        runFrames(10);
        windowId =
            testsupport::firstLineOf("xdotool search --sync --name '^" + std::string(windowTitle()) + "$' 2>/dev/null");
        ASSERT_FALSE(windowId.empty());
        ASSERT_EQ(xdotool("windowfocus --sync " + windowId), 0);
    }
    void TearDown() override {
        tearDownServices();
        qelObject().pQelInput = nullptr;
        input.reset();
        engine.stop();
        if (previousHooks) qelHooks = previousHooks;
        qelObject().hWindowHandle = nullptr;
        window.reset();
    }

    Qel& qelObject() { return engine.e.engine; }
    int xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }
    // Ticking frames: window events, input, the drawing, present; the last frame's back buffer is read
    // before presenting when lastPixels is given.
    void runFrames(int count, std::vector<uint8_t>* lastPixels = nullptr) {
        for (int i = 0; i < count; ++i) {
            platform::WindowEvent event;
            while (window->pollEvent(event)) WMhooks::dispatch(event);
            ++qelObject().frameCounter;
            input->update();
            engine.graphics->clearLetterbox();
            drawFrame();
            if (lastPixels && i == count - 1) engine.graphics->dxDevice->readBackBuffer(*lastPixels);
            engine.graphics->flip();
            hooks.clearTypedChar();
            platform::sleepMilliseconds(10);
        }
    }

    DrawingEngine engine;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QelInput> input;
    std::string windowId;
};

}  // namespace drawingtest
