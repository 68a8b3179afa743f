#pragma once
// A graphics device without hardware for tests: it answers from the values a test sets and records every
// call as one line of text.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/GpuDevice.h"

namespace platform {

class RecordingGpuDevice : public GpuDevice {
public:
    // What the device answers; tests set these before use.
    std::map<int32_t, std::vector<GpuDisplayMode>> modes;  // per format
    GpuDisplayMode desktop{1920, 1080, 60, kGpuFormatX8R8G8B8};
    bool desktopReadable = true;
    GpuScreenRect work{0, 0, 1920, 1040};
    bool workAreaReadable = true;
    GpuAdapterInfo adapter{"Test Vendor", "Test Renderer", "2.1 Test 5.6.7", 4096, true, 64u << 20};
    bool adapterOpens = true;
    bool createSucceeds = true;
    bool resetSucceeds = true;
    bool presentSucceeds = true;
    bool gammaSucceeds = true;
    bool textureCreateSucceeds = true;  // false: createTexture gives 0, as a device out of memory does

    ~RecordingGpuDevice() override { record("destroyed"); }

    // What happened; every line also goes to the mirror when one is set (it may outlive the device).
    std::vector<std::string> calls;
    std::vector<std::string>* mirror = nullptr;
    GpuPresentParams params;  // of the last create or reset
    GpuWindowPlacement placement;
    GpuRenderState renderState;
    int32_t presents = 0;

    std::vector<GpuDisplayMode> displayModes(int32_t format) override;
    bool desktopMode(GpuDisplayMode& mode) override;
    bool workArea(GpuScreenRect& area) override;
    bool openAdapter(GpuAdapterInfo& info) override;
    bool create(const GpuPresentParams& p) override;
    bool reset(const GpuPresentParams& p) override;
    void placeWindow(const GpuWindowPlacement& p) override;
    bool present() override;
    GpuDeviceState state() override { return currentState; }
    void simulateState(GpuDeviceState s) override;
    bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override;
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void clear(uint32_t color) override;
    void setRenderState(const GpuRenderState& state) override;
    void setTransform(GpuTransform which, const float* matrix16) override;
    bool readBackBuffer(std::vector<uint8_t>& pixels) override;
    GpuTexture createTexture(int32_t width, int32_t height) override;
    void updateTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels,
                       int32_t pitch) override;
    void destroyTexture(GpuTexture texture) override;
    void bindTexture(GpuTexture texture) override;
    GpuVertexBuffer createVertexBuffer(int32_t vertexCount) override;
    void writeVertexBuffer(GpuVertexBuffer buffer, const GpuVertex* vertices, int32_t count) override;
    void destroyVertexBuffer(GpuVertexBuffer buffer) override;
    void drawPrimitive(GpuVertexBuffer buffer, GpuPrimitive type, int32_t first, int32_t primitiveCount) override;

    // The recorded calls that begin with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

private:
    void record(const std::string& line) {
        calls.push_back(line);
        if (mirror) mirror->push_back(line);
    }
    static std::string describe(const GpuPresentParams& p);

    GpuDeviceState currentState = GpuDeviceState::Ok;
    uint32_t nextHandle = 1;
};

}  // namespace platform
