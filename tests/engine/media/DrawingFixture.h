#pragma once
// An engine with a graphics service for the drawing classes: on a recording device (headless), or on the
// OpenGL device of a real window (skipped without a display). The picture is 800 x 480, shown one to one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/GraphicsAccess.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/SkinTexture.h"
#include "platform/RecordingGpuDevice.h"
#include "platform/Window.h"
#include "support/StandIn.h"

namespace drawingtest {

// A recording device that also keeps, for every draw, the render state and the texture it was made with.
class CapturingGpuDevice : public platform::RecordingGpuDevice {
public:
    struct Draw {
        platform::GpuRenderState state;
        platform::GpuTexture texture;
        std::string call;
    };
    void bindTexture(platform::GpuTexture texture) override {
        bound = texture;
        RecordingGpuDevice::bindTexture(texture);
    }
    void drawPrimitive(platform::GpuVertexBuffer buffer, platform::GpuPrimitive type, int32_t first,
                       int32_t count) override {
        RecordingGpuDevice::drawPrimitive(buffer, type, first, count);
        draws.push_back({renderState, bound, calls.back()});
    }
    std::vector<Draw> draws;
    platform::GpuTexture bound = 0;
};

// A picture on the device for the skins: a texture the test fills, its size in layout pixels one to one.
class DeviceTexture : public SkinTexture {
public:
    DeviceTexture(int32_t width, int32_t height, bool alpha = true) : width(width), height(height), alpha(alpha) {
        handle = currentDevice()->createTexture(width, height);
    }
    ~DeviceTexture() override {
        if (platform::GpuDevice* device = currentDevice()) device->destroyTexture(handle);
    }
    // Fills the texture from colour words, row after row from the top.
    void fill(const std::vector<uint32_t>& pixels) {
        currentDevice()->updateTexture(handle, 0, 0, width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                       width * 4);
    }
    void bind() override { currentDevice()->bindTexture(handle); }
    bool hasAlphaChannel() const override { return alpha; }
    float layoutWidth() const override { return static_cast<float>(width); }
    float layoutHeight() const override { return static_cast<float>(height); }
    float pixelToU(int32_t x) const override { return static_cast<float>(x) / static_cast<float>(width); }
    float pixelToV(int32_t y) const override { return static_cast<float>(y) / static_cast<float>(height); }

    platform::GpuTexture handle = 0;
    int32_t width, height;
    bool alpha;
};

inline ByteBuffer settingsBytes(const std::string& text) {
    ByteBuffer b;
    b.append(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return b;
}

// The engine and its graphics service; the settings give a window of 800 x 480 with point filtering.
class DrawingEngine {
public:
    DrawingEngine()
        : settings(settingsBytes("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=800\nbBilinearFilter=No\n")) {
        e.engine.pUserSettings = &settings;
    }
    ~DrawingEngine() { stop(); }
    void start(std::unique_ptr<platform::GpuDevice> device) {
        graphics = std::make_unique<QelGraphics>(std::move(device));
        e.engine.pQelGraphics = graphics.get();
    }
    void stop() {
        e.engine.pQelGraphics = nullptr;
        graphics.reset();
        e.engine.pUserSettings = nullptr;
    }

    LoggedEngine e;
    MemoryIniFile settings;
    std::unique_ptr<QelGraphics> graphics;
};

// Headless: the recording device.
class RecordingDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<CapturingGpuDevice>();
        device = fake.get();
        engine.start(std::move(fake));
        device->calls.clear();
    }
    void TearDown() override { engine.stop(); }
    Qel& qelObject() { return engine.e.engine; }

    DrawingEngine engine;
    CapturingGpuDevice* device = nullptr;
};

// An 800 x 480 window and its OpenGL device for a display test; null, with the reason in `missing`, when
// there is no display or no OpenGL driver on it.
inline std::unique_ptr<platform::GpuDevice> openWindowDevice(const std::string& title,
                                                             std::unique_ptr<platform::Window>& window,
                                                             std::string& missing) {
    if (!std::getenv("DISPLAY")) {
        missing = "no X display (run under xvfb-run)";
        return nullptr;
    }
    window = platform::Window::create(title, 0, 0, 800, 480);
    auto device = window ? platform::createOpenGLDevice(window->sdlWindow()) : nullptr;
    platform::GpuAdapterInfo info;
    if (!device || !device->openAdapter(info)) {
        missing = "no OpenGL driver on this display";
        return nullptr;
    }
    return device;
}

// The back buffer as colour words without alpha, row after row from the top; with RIMO_TEST_PICTURES set to
// a folder it is also written there as "<name>.ppm" for a person to look at.
inline std::vector<uint32_t> readBackPicture(QelGraphics& graphics, const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(graphics.dxDevice->readBackBuffer(bytes));
    std::vector<uint32_t> pixels(bytes.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | uint32_t(bytes[i * 4 + 2]) << 16;
    if (const char* folder = std::getenv("RIMO_TEST_PICTURES")) {
        std::ofstream out(folder + ("/" + name + ".ppm"), std::ios::binary);
        out << "P6\n800 480\n255\n";
        for (uint32_t p : pixels) out << char(p >> 16) << char(p >> 8) << char(p);
    }
    return pixels;
}

// On a real window with OpenGL; the back buffer is read back as colour words.
class PixelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        window = platform::Window::create("drawing test", 0, 0, 800, 480);
        ASSERT_NE(window, nullptr);
        auto device = platform::createOpenGLDevice(window->sdlWindow());
        ASSERT_NE(device, nullptr);
        platform::GpuAdapterInfo info;
        if (!device->openAdapter(info)) RIMO_STAND_IN_MISSING() << "no OpenGL driver on this display";
        engine.start(std::move(device));
        ASSERT_EQ(engine.graphics->backBufferWidth, 800);
        ASSERT_EQ(engine.graphics->backBufferHeight, 480);
    }
    void TearDown() override { engine.stop(); }

    QelGraphics& graphics() { return *engine.graphics; }
    // The back buffer as colour words, row after row from the top.
    std::vector<uint32_t> readBack() {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(graphics().dxDevice->readBackBuffer(bytes));
        std::vector<uint32_t> words(bytes.size() / 4);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 |
                       static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
        return words;
    }
    // The pixel's colour without its alpha byte (the back buffer has none).
    static uint32_t rgb(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) {
        return pixels[static_cast<size_t>(y) * 800 + x] & 0x00FFFFFFu;
    }

    DrawingEngine engine;
    std::unique_ptr<platform::Window> window;
};

}  // namespace drawingtest
