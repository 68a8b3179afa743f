// The graphics service on a real window with the OpenGL device, driven by the engine's frame: the picture
// with its bars, and a lost device going through the FROZEN mode and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/QelHooks.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/MediaHooks.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"
#include "platform/GpuDevice.h"
#include "platform/Window.h"
#include "support/StandIn.h"

namespace {

ByteBuffer bytesOf(const std::string& s) {
    ByteBuffer b;
    // The length comes from the string, so no terminating zero gets into the bytes.
    b.append(reinterpret_cast<const uint8_t*>(s.data()), uint32_t(s.size()));
    return b;
}

// SetUp gives the engine a real window and the media hooks; the graphics service waits for
// start(), so each test can choose its settings first.
class GraphicsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        window = platform::Window::create("test", 0, 0, 100, 100);
        if (!window) RIMO_STAND_IN_MISSING() << "no window on this display";
        e.engine.hWindowHandle = window.get();
        previousHooks = qelHooks;
        qelHooks = &hooks;
    }
    void TearDown() override {
        // The engine lets go of the service before it is destroyed, so nothing can reach it
        // through the engine meanwhile.
        if (graphics) e.engine.pQelGraphics = nullptr;
        graphics.reset();
        // Cleared after the service is gone, so the settings remain reachable while it is being
        // destroyed.
        e.engine.pUserSettings = nullptr;
        if (previousHooks) qelHooks = previousHooks;
    }

    // The order matters: the service takes its mode from the engine's settings, so they must be in
    // place before it is constructed. Call it once per test, after SetUp has made the window.
    QelGraphics& start(const std::string& settingsText) {
        settings = std::make_unique<MemoryIniFile>(bytesOf(settingsText));
        e.engine.pUserSettings = settings.get();
        graphics = std::make_unique<QelGraphics>(platform::createOpenGLDevice(window->sdlWindow()));
        e.engine.pQelGraphics = graphics.get();
        return *graphics;
    }

    bool logHas(const std::string& line) {
        std::vector<std::string> lines = e.logTexts();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static uint32_t pixelAt(const MemoryImageFile& image, int32_t x, int32_t y) {
        // Rows lie one after another from the top, so pixel (5, 2) of a 320-wide image is at 2 *
        // 320 + 5 = 645. The position is not range-checked.
        return image.pixels[static_cast<size_t>(y) * image.width + x];
    }

    LoggedEngine e;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<QelGraphics> graphics;
    MediaHooks hooks;
    QelHooks* previousHooks = nullptr;
};

TEST_F(GraphicsDisplayTest, AFrameClearsWithItsBarsAndPresents) {
    e.engine.bRelease = false;  // red bars
    QelGraphics& g = start("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=320\nbAllowLetterbox=Yes\n");
    ASSERT_EQ(g.backBufferWidth, 320);
    // The height follows from the width at 5:3: 320 * 3 / 5 = 192.
    ASSERT_EQ(g.backBufferHeight, 192);
    // A back buffer of another shape than the virtual screen gets bars. The full-screen mode is applied to
    // the device only: a full-screen window would cover the display that other tests use alongside.
    g.bFullScreen = true;
    platform::GpuPresentParams params;
    g.makePresentParameters(params);
    ASSERT_TRUE(g.dxDevice->reset(params));
    // The test must end here if there is no bar, because the row top - 1 read below would then be
    // outside the image.
    ASSERT_GT(g.viewportRect.top, 0) << "letterboxed";

    // Paints the bars; the clear after it covers only the viewport and so leaves them visible.
    g.clearLetterbox();
    g.dxDevice->clear(0xFF0000FFu);  // the screen's own clear stays inside the picture
    g.flip();
    std::unique_ptr<MemoryImageFile> image = g.grabBackBuffer();
    ASSERT_EQ(image->width, g.backBufferWidth);
    ASSERT_EQ(image->height, g.backBufferHeight);
    // The four samples straddle both edges. bottom is exclusive: the row bottom - 1 is still
    // picture and bottom is already bar.
    EXPECT_EQ(pixelAt(*image, 5, g.viewportRect.top - 1), 0xFFFF0000u) << "top bar";
    EXPECT_EQ(pixelAt(*image, 5, g.viewportRect.top), 0xFF0000FFu) << "picture";
    EXPECT_EQ(pixelAt(*image, 5, g.viewportRect.bottom - 1), 0xFF0000FFu) << "picture";
    EXPECT_EQ(pixelAt(*image, 5, g.viewportRect.bottom), 0xFFFF0000u) << "bottom bar";
    EXPECT_FALSE(logHas("QelGraphics::flip(): Present failed with code E_FAIL (0x80004005)."));
    // Returns the flag to the window's real mode before the service is destroyed.
    g.bFullScreen = false;
}

TEST_F(GraphicsDisplayTest, ALostDeviceGoesThroughFrozenAndBack) {
    QelGraphics& g = start("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=320\n");
    e.engine.qelMode = MODE_OK;
    // Reports the device as lost but ready for a reset, so each of the three frames below takes
    // one step: to FROZEN, through the reset to PAUSED, then to MODE_OK.
    g.dxDevice->simulateState(platform::GpuDeviceState::NotReset);
    e.engine.frame(nullptr);
    EXPECT_EQ(e.engine.qelMode, FROZEN);
    e.engine.frame(nullptr);
    EXPECT_EQ(e.engine.qelMode, PAUSED);
    EXPECT_EQ(g.testCooperativeLevel(), 0);
    e.engine.frame(nullptr);
    EXPECT_EQ(e.engine.qelMode, MODE_OK);
    EXPECT_TRUE(
        logHas("Qel::frame(): OK dxDevice->TestCooperativeLevel() returned D3DERR_DEVICENOTRESET (0x88760869)."));
    EXPECT_TRUE(logHas("QelGraphics::restorePresentation(): dxDevice->Reset() returned S_OK."));
    // The reset must bring back the same size, not a default one.
    EXPECT_EQ(g.backBufferWidth, 320);
    EXPECT_EQ(g.backBufferHeight, 192);
}

TEST_F(GraphicsDisplayTest, AChangeOfModeRunsTheFrozenLadderWithoutALoss) {
    QelGraphics& g = start("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=320\n");
    e.engine.qelMode = MODE_OK;
    e.engine.frameTimer.init(0.001);
    // Only files the request; the device is reset in the second frame. With -1 for the height, 400
    // gives 400 * 3 / 5 = 240.
    g.changePresentationParameters(400, -1, false, true, true, false);
    e.engine.frame(nullptr);  // draws, then serves the freeze request
    EXPECT_EQ(e.engine.qelMode, FROZEN);
    EXPECT_EQ(g.backBufferWidth, 320) << "the old back buffer until the reset";
    e.engine.frame(nullptr);
    EXPECT_EQ(e.engine.qelMode, PAUSED);
    EXPECT_EQ(g.backBufferWidth, 400);
    EXPECT_EQ(g.backBufferHeight, 240);
    // Pairs with the init above. The checks in between do not end the test, so this runs even when
    // one fails.
    e.engine.frameTimer.close();
}

}  // namespace
