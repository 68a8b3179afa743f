/*
 * Checks the conversion between window pixels, whose y grows downwards, and picture coordinates,
 * whose y grows upwards from the bottom-left corner. The screens under test have a viewport set by
 * hand or come from currentVirtualScreen, with and without a graphics object attached to the
 * engine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/VirtualScreen.h"
#include "platform/RecordingGpuDevice.h"

namespace {

struct MappingCase {
    Vector3 window;
    Vector3 point;
};

TEST(VirtualScreenTest, WindowPixelsMapOntoThePictureWithYUp) {
    // An 800 x 480 picture letterboxed into a 1000 x 560 client area: left 100, top 40, bottom 520, right 900.
    VirtualScreen screen;
    // The order is left, top, bottom, right. The picture is 900 - 100 = 800 by 520 - 40 = 480, so
    // nothing is scaled: (300, 400) gives x = 300 - 100 and y = 520 - 400.
    screen.viewport = IntRect{100, 40, 520, 900};
    const MappingCase cases[] = {
        {{100, 520, 0}, {0, 0, 0}},     {{900, 40, 0}, {800, 480, 0}},   {{500, 280, 7}, {400, 240, 7}},
        {{0, 560, 0}, {0, 0, 0}},       {{1000, 0, -3}, {800, 480, -3}},  // bars: the nearest edge
        {{300, 400, 0}, {200, 120, 0}},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(windowToVirtual(screen, c.window), c.point) << c.window.x << "," << c.window.y;
        // A point in the bars is clamped and cannot be turned back: (0, 560) becomes (0, 0), which
        // is window pixel (100, 520).
        if (c.window.x >= 100 && c.window.x <= 900 && c.window.y >= 40 && c.window.y <= 520) {
            EXPECT_EQ(virtualToWindow(screen, c.point), c.window);
        }
    }
    EXPECT_EQ(virtualToWindow(screen, {-10, 900, 0}), Vector3(100, 40, 0));  // clamped to the picture
}

TEST(VirtualScreenTest, AnEmptyPictureGivesZeroOnThatAxis) {
    VirtualScreen screen;
    // Left and right are both 50, so there is no width to divide by; y still maps over its 480
    // rows.
    screen.viewport = IntRect{50, 0, 480, 50};
    EXPECT_EQ(windowToVirtual(screen, {70, 0, 0}), Vector3(0, 480, 0));
}

TEST(VirtualScreenTest, WithoutAGraphicsDeviceThePictureIsTheTopLeft800By480) {
    VirtualScreen screen = currentVirtualScreen();
    EXPECT_EQ(screen.width, 800.0f);
    EXPECT_EQ(screen.height, 480.0f);
    EXPECT_EQ(windowToVirtual(screen, {0, 0, 0}), Vector3(0, 480, 0));
}

TEST(VirtualScreenTest, TheGraphicsDeviceGivesTheScreenAndItsPicture) {
    LoggedEngine e;
    MemoryIniFile settings{ByteBuffer()};
    e.engine.pUserSettings = &settings;
    auto device = std::make_unique<platform::RecordingGpuDevice>();
    device->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    QelGraphics graphics(std::move(device));
    e.engine.pQelGraphics = &graphics;
    graphics.viewportRect = IntRect{12, 34, 514, 812};
    VirtualScreen screen = currentVirtualScreen();
    EXPECT_EQ(screen.width, static_cast<float>(graphics.virtualWidth));
    EXPECT_EQ(screen.height, static_cast<float>(graphics.virtualHeight));
    EXPECT_EQ(windowToVirtual(screen, {12, 514, 0}), Vector3(0, 0, 0));
    EXPECT_EQ(windowToVirtual(screen, {812, 34, 0}), Vector3(800, 480, 0));
    // The engine holds plain pointers to locals that are destroyed before e, so they are cleared
    // first.
    e.engine.pQelGraphics = nullptr;
    e.engine.pUserSettings = nullptr;
}

}  // namespace
