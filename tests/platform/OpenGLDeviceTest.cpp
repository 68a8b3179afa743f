/*
 * Checks the OpenGL implementation of the device interface by drawing small frames on an actual
 * driver and reading them back. The fixture gives each test a new hidden window and a device with
 * its adapter already open, while SDL's video subsystem is shared by the whole process. A test
 * that draws first calls createBackBuffer, then clears or draws, fetches the frame with
 * readBackBuffer and compares single pixels through pixel(), with rows counted from the top. Loss
 * of the device is simulated, as a test cannot bring it about by drawing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/GpuDevice.h"
#include "support/StandIn.h"

namespace {

using namespace platform;

// A hidden OpenGL window of its own and the device on it; skips when there is no display.
class OpenGLDeviceTest : public ::testing::Test {
protected:
    // The steps build on each other: display, video subsystem, window, device, adapter. A fatal
    // failure here keeps the test body from running, but TearDown still runs, so the members have
    // to be valid when only some of the steps were done.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        // The window system stays open for the rest of the process: closing it unloads the OpenGL driver,
        // whose remaining allocations the leak checker could then no longer attribute to it.
        static bool videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // The static is initialised once per process, so a failed start is not tried again: the
        // later tests of this fixture fail here too.
        ASSERT_TRUE(videoStarted) << SDL_GetError();
        // The size matters beyond this function: the test that compares drawing in the window with
        // drawing offscreen counts on 64 by 64. SDL needs the OpenGL flag at creation for a
        // context to be made on the window later.
        window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        device = createOpenGLDevice(window);
        ASSERT_NE(device, nullptr);
        if (!device->openAdapter(info)) RIMO_STAND_IN_MISSING() << "no OpenGL driver on this display";
    }
    // The device was made on the window, so it is released while the window still exists. The
    // window is null when SetUp stopped before creating it.
    void TearDown() override {
        device.reset();
        if (window) SDL_DestroyWindow(window);
    }

    // Goes before any clear, draw or read. Calling it again on the same device replaces the back
    // buffer, as the loop over two sizes does.
    bool createBackBuffer(int32_t w, int32_t h) {
        GpuPresentParams params;
        params.backBufferWidth = w;
        params.backBufferHeight = h;
        params.backBufferFormat = kGpuFormatX8R8G8B8;
        return device->create(params);
    }

    // The pixel at (x, y) from the top-left corner as a colour word.
    uint32_t pixel(const std::vector<uint8_t>& bytes, int32_t width, int32_t x, int32_t y) {
        // Rows are packed without padding, four bytes a pixel. In a frame 320 wide, (5, 20) is
        // pixel 20 * 320 + 5 = 6405 and starts at byte 25620. The coordinates must lie inside the
        // frame, since nothing here checks them.
        size_t at = (static_cast<size_t>(y) * width + x) * 4;
        // The bytes lie blue, green, red, alpha: 0x99 0x66 0x33 0xFF gives 0xFF336699. The last
        // byte is cast before its shift because 0xFF << 24 does not fit a signed int.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<GpuDevice> device;
    // Filled by openAdapter in SetUp, so the test bodies can read it at once.
    GpuAdapterInfo info;
};

TEST_F(OpenGLDeviceTest, AdapterAndDisplayAreDescribed) {
    EXPECT_FALSE(info.renderer.empty());
    EXPECT_FALSE(info.version.empty());
    EXPECT_GE(info.maxTextureSize, 1024);
    GpuDisplayMode desktop;
    ASSERT_TRUE(device->desktopMode(desktop));
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    GpuScreenRect area;
    ASSERT_TRUE(device->workArea(area));
    EXPECT_LE(area.right - area.left, desktop.width);
    std::vector<GpuDisplayMode> modes = device->displayModes(desktop.format);
    EXPECT_FALSE(modes.empty()) << "the desktop's own format lists at least the desktop mode";
    for (const GpuDisplayMode& mode : modes) EXPECT_EQ(mode.format, desktop.format);
}

TEST_F(OpenGLDeviceTest, BackBufferHasTheRequestedSizeAndClearsItsViewport) {
    ASSERT_TRUE(createBackBuffer(320, 200));
    // The whole frame is made black first, so that the rows outside the smaller viewport have a
    // known colour to compare with.
    device->setViewport(0, 0, 320, 200);
    device->clear(0xFF000000u);
    device->setViewport(0, 20, 320, 160);  // rows 20 to 179 from the top
    device->clear(0xFF336699u);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->readBackBuffer(pixels));
    // Has to be fatal: pixel() would index past the end of a shorter frame.
    ASSERT_EQ(pixels.size(), 320u * 200u * 4u);
    EXPECT_EQ(pixel(pixels, 320, 5, 10), 0xFF000000u) << "top bar";
    EXPECT_EQ(pixel(pixels, 320, 5, 20), 0xFF336699u) << "first row of the picture";
    // Rows 20 and 179 are the first and last inside the viewport, so one shifted by a single row
    // either way fails one of the two checks.
    EXPECT_EQ(pixel(pixels, 320, 319, 179), 0xFF336699u) << "last row of the picture";
    EXPECT_EQ(pixel(pixels, 320, 5, 180), 0xFF000000u) << "bottom bar";
    EXPECT_TRUE(device->present());
}

// The same frames whether the device draws into the window itself (a back buffer of the window's size) or
// into its own framebuffer (any other size): a clear that a later one covers may be skipped, one it does not
// cover still shows at the edges.
TEST_F(OpenGLDeviceTest, ClearsAndReadsAreTheSameInTheWindowAndOffscreen) {
    // 64 is the size of the window made in SetUp, 40 is any other. Both run on one device, so the
    // second pass also covers the change from one way of drawing to the other.
    for (int32_t size : {64, 40}) {
        SCOPED_TRACE(size == 64 ? "the window's own size" : "another size");
        ASSERT_TRUE(createBackBuffer(size, size));
        std::vector<uint8_t> pixels;
        device->setViewport(0, 0, size, size);
        device->clear(0xFFFF0000u);
        device->clear(0xFF00FF00u);
        ASSERT_TRUE(device->readBackBuffer(pixels));
        EXPECT_EQ(pixel(pixels, size, 1, 1), 0xFF00FF00u) << "the covering clear wins";
        // The viewport still spans the whole frame here. The next clear covers only its inner
        // rows, so this one must not be dropped.
        device->clear(0xFF000000u);
        // Leaves ten rows free at the top and bottom: the inner rows are 10 to 53 for size 64 and
        // 10 to 29 for size 40. Rows size - 11 and size - 10 are thus the last inside and the
        // first outside.
        device->setViewport(0, 10, size, size - 20);
        device->clear(0xFF336699u);
        ASSERT_TRUE(device->readBackBuffer(pixels));
        EXPECT_EQ(pixel(pixels, size, 3, 9), 0xFF000000u) << "the bar the inner clear leaves";
        EXPECT_EQ(pixel(pixels, size, 3, 10), 0xFF336699u);
        EXPECT_EQ(pixel(pixels, size, 3, size - 11), 0xFF336699u);
        EXPECT_EQ(pixel(pixels, size, 3, size - 10), 0xFF000000u);
        EXPECT_TRUE(device->present());
    }
}

TEST_F(OpenGLDeviceTest, LossIsReportedUntilReset) {
    ASSERT_TRUE(createBackBuffer(64, 48));
    EXPECT_EQ(device->state(), GpuDeviceState::Ok);
    device->simulateState(GpuDeviceState::Lost);
    EXPECT_FALSE(device->present());
    // Differs from the 64 by 48 created above, so the size read back at the end shows that the
    // reset took the new parameters: 128 * 96 * 4 = 49152 bytes instead of 12288.
    GpuPresentParams params{128, 96, kGpuFormatX8R8G8B8, true, 1};
    EXPECT_FALSE(device->reset(params)) << "a lost device cannot be reset yet";
    // The second stage of a loss: reset is refused while Lost, accepted from here, and brings the
    // state back to Ok.
    device->simulateState(GpuDeviceState::NotReset);
    ASSERT_TRUE(device->reset(params));
    EXPECT_EQ(device->state(), GpuDeviceState::Ok);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->readBackBuffer(pixels));
    EXPECT_EQ(pixels.size(), 128u * 96u * 4u);
    EXPECT_TRUE(device->present());
}

TEST_F(OpenGLDeviceTest, TexturedQuadIsModulatedByTheTextureFactor) {
    ASSERT_TRUE(createBackBuffer(64, 64));
    device->setViewport(0, 0, 64, 64);
    device->clear(0xFF000000u);
    GpuTexture texture = device->createTexture(2, 2);
    ASSERT_NE(texture, 0u);
    // Every byte is 0xFF, so the texels are opaque white in any channel order and the modulated
    // result equals the texture factor.
    std::vector<uint8_t> white(2 * 2 * 4, 0xFF);
    // The last argument is the length of a source row in bytes: 2 pixels of 4 bytes.
    device->updateTexture(texture, 0, 0, 2, 2, white.data(), 8);
    GpuRenderState state;
    state.textureFactor = 0xFF00FF00u;  // opaque green
    state.filter = GpuFilter::Point;
    device->setRenderState(state);
    // With all three transforms at identity the vertex positions are clip coordinates already: x
    // from -1 to 0 covers columns 0 to 31 of the 64.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (GpuTransform t : {GpuTransform::World, GpuTransform::View, GpuTransform::Projection})
        device->setTransform(t, identity);
    // The left half of the viewport in clip space, as a strip.
    const GpuVertex quad[4] = {{-1, -1, 0.5f, 0xFFFFFFFFu, 0, 1},
                               {-1, 1, 0.5f, 0xFFFFFFFFu, 0, 0},
                               {0, -1, 0.5f, 0xFFFFFFFFu, 1, 1},
                               {0, 1, 0.5f, 0xFFFFFFFFu, 1, 0}};
    GpuVertexBuffer buffer = device->createVertexBuffer(4);
    ASSERT_NE(buffer, 0u);
    device->writeVertexBuffer(buffer, quad, 4);
    device->bindTexture(texture);
    // A strip makes a triangle of each vertex and the two before it, so four vertices give the two
    // primitives asked for.
    device->drawPrimitive(buffer, GpuPrimitive::TriangleStrip, 0, 2);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(device->readBackBuffer(pixels));
    EXPECT_EQ(pixel(pixels, 64, 10, 32), 0xFF00FF00u);
    // Column 50 lies right of the quad and keeps the colour of the clear.
    EXPECT_EQ(pixel(pixels, 64, 50, 32), 0xFF000000u);
    // Unbound first, so that the device does not keep a destroyed texture as its current one.
    device->bindTexture(0);
    device->destroyVertexBuffer(buffer);
    device->destroyTexture(texture);
}

TEST_F(OpenGLDeviceTest, WindowTakesTheClientSize) {
    ASSERT_TRUE(createBackBuffer(300, 180));
    // The window starts at 64 by 64, so the size checked below can only come from this call. The
    // position is not checked.
    device->placeWindow({10, 20, 300, 180, false});
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 180);
    EXPECT_TRUE(device->present());
}

}  // namespace
