#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontCacheEntry.h"
#include "engine/media/FontCacheTexture.h"
#include "engine/media/FontGDI.h"
#include "engine/media/QelGraphics.h"
#include "platform/FontRasterizer.h"
#include "platform/GpuDevice.h"
#include "platform/RecordingGpuDevice.h"
#include "platform/Window.h"
#include "support/StandIn.h"

namespace {

using namespace platform;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 48;

// The graphics service of an engine, drawing on an OpenGL device on a window of the test's own; skips when
// there is no display, or no OpenGL context on the program's kind of window.
class CacheDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        // One window for the whole process: closing the window system would unload the OpenGL driver, whose
        // remaining allocations the leak checker could then no longer attribute to it.
        static Window* window = Window::create("font cache", 0, 0, kWidth, kHeight).release();
        if (!window) RIMO_STAND_IN_MISSING() << "no window on this display";
        gl = createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(gl, nullptr);
        GpuAdapterInfo info;
        if (!gl->openAdapter(info)) RIMO_STAND_IN_MISSING() << "no OpenGL context on the program's window on this display";
        ASSERT_TRUE(gl->create({kWidth, kHeight, kGpuFormatX8R8G8B8, true, 0}));
        settings = std::make_unique<MemoryIniFile>(ByteBuffer());
        e.engine.pUserSettings = settings.get();
        e.engine.hq2x = 1;
        auto fake = std::make_unique<RecordingGpuDevice>();
        fake->modes[D3DFMT_X8R8G8B8] = {{800, 600, 60, D3DFMT_X8R8G8B8}};
        graphics = std::make_unique<QelGraphics>(std::move(fake));
        graphics->dxDevice = gl.get();  // the cache's textures go to the real device
        e.engine.pQelGraphics = graphics.get();
    }
    void TearDown() override {
        e.engine.pQelGraphics = nullptr;
        graphics.reset();
        gl.reset();
        e.engine.pUserSettings = nullptr;
    }

    // Pixels of the back buffer map one to one onto the viewport, y down.
    void beginFrame() {
        gl->setViewport(0, 0, kWidth, kHeight);
        gl->clear(0xFF000000u);
        GpuRenderState state;
        state.filter = GpuFilter::Point;
        gl->setRenderState(state);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Window pixels with the device's pixel centres on whole coordinates: half a pixel back, so that a
        // rectangle at whole coordinates covers whole pixels and samples texel centres.
        const float pixels[16] = {2.0f / kWidth,      0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1 - 1.0f / kWidth,
                                  1 + 1.0f / kHeight, 0, 1};
        gl->setTransform(GpuTransform::World, identity);
        gl->setTransform(GpuTransform::View, identity);
        gl->setTransform(GpuTransform::Projection, pixels);
    }
    // Draws the texture's pixel rectangle source (of a texture size wide and high) one to one with its top-left
    // corner at pixel (x, y).
    void drawRect(GpuTexture texture, int32_t textureWidth, int32_t textureHeight, const IntRect& source, float x,
                  float y) {
        float w = static_cast<float>(source.width()), h = static_cast<float>(source.height());
        float uL = static_cast<float>(source.left) / textureWidth, uR = static_cast<float>(source.right) / textureWidth;
        float vT = static_cast<float>(source.top) / textureHeight,
              vB = static_cast<float>(source.bottom) / textureHeight;
        const GpuVertex quad[4] = {{x, y + h, 0.5f, 0xFFFFFFFFu, uL, vB},
                                   {x, y, 0.5f, 0xFFFFFFFFu, uL, vT},
                                   {x + w, y + h, 0.5f, 0xFFFFFFFFu, uR, vB},
                                   {x + w, y, 0.5f, 0xFFFFFFFFu, uR, vT}};
        GpuVertexBuffer buffer = gl->createVertexBuffer(4);
        gl->writeVertexBuffer(buffer, quad, 4);
        gl->bindTexture(texture);
        gl->drawPrimitive(buffer, GpuPrimitive::TriangleStrip, 0, 2);
        gl->bindTexture(0);
        gl->destroyVertexBuffer(buffer);
    }
    std::vector<uint8_t> readBack() {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(gl->readBackBuffer(pixels));
        return pixels;
    }

    LoggedEngine e;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<GpuDevice> gl;
    std::unique_ptr<QelGraphics> graphics;
};

}  // namespace

// A text drawn from its cache rows, side by side, looks exactly like its rendering drawn whole.
TEST_F(CacheDrawTest, CachedTextDrawsTheSamePixelsAsAnUncachedOne) {
    FontGDI font(18, {1, 1, 1}, u"Arial");
    const std::u16string text = u"Cached text wider than one row of the cache, drawn twice";
    int32_t width = 0, height = 0, left = 0;
    font.getTextSizeRaw(width, height, &left, nullptr, text);
    ASSERT_GT(width, 254) << "the text should need two rows";
    ASSERT_LT(width, kWidth - 20);

    FontCacheEntry* first = font.getCachedText(text);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->pNext, nullptr);
    beginFrame();
    float x = 10;
    for (FontCacheEntry* row = first; row; row = row->pNext) {
        FontCacheTexture* texture = row->pTexture;
        ASSERT_NE(texture->deviceTexture, 0u);
        drawRect(texture->deviceTexture, texture->size, texture->size, row->quadRect, x, 8);
        x += row->getQuadWidth();
    }
    std::vector<uint8_t> cached = readBack();

    // The same text rendered directly, as white with its coverage as alpha, in a texture of its own.
    std::vector<uint32_t> rendering(static_cast<size_t>(width) * height);
    font.hFont->render(text, left, {rendering.data(), width, height});
    for (uint32_t& pixel : rendering) pixel = 0x00FFFFFFu | (pixel & 0xFFu) << 24;
    GpuTexture direct = gl->createTexture(width, height);
    gl->updateTexture(direct, 0, 0, width, height, reinterpret_cast<const uint8_t*>(rendering.data()), width * 4);
    beginFrame();
    drawRect(direct, width, height, IntRect{0, 0, height, width}, 10, 8);
    std::vector<uint8_t> uncached = readBack();
    gl->destroyTexture(direct);

    ASSERT_EQ(cached.size(), uncached.size());
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < cached.size(); i += 4) {
        lit += cached[i] != 0;
        differing += cached[i] != uncached[i] || cached[i + 1] != uncached[i + 1] || cached[i + 2] != uncached[i + 2];
    }
    EXPECT_GT(lit, 100u);
    EXPECT_EQ(differing, 0u);
}
