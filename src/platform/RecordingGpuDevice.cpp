/*
 * Stands in for a graphics device: each method answers from fields that a test sets beforehand,
 * and the device work itself is reduced to a line of text in call order. Successful create and
 * reset calls store their parameters, which later decide the size of the back buffer read.
 * Placement and render state are kept the same way for a test to inspect. The display queries and
 * simulateState leave no line, so they do not disturb a comparison of the recorded calls.
 */
#include "platform/RecordingGpuDevice.h"

namespace platform {

std::vector<GpuDisplayMode> RecordingGpuDevice::displayModes(int32_t format) {
    auto it = modes.find(format);
    // An unlisted format gives an empty list; find is used because operator[] would add the format
    // to modes.
    return it == modes.end() ? std::vector<GpuDisplayMode>{} : it->second;
}

bool RecordingGpuDevice::desktopMode(GpuDisplayMode& mode) {
    // On failure the caller's mode keeps its old contents.
    if (desktopReadable) mode = desktop;
    return desktopReadable;
}

bool RecordingGpuDevice::workArea(GpuScreenRect& area) {
    if (workAreaReadable) area = work;
    return workAreaReadable;
}

bool RecordingGpuDevice::openAdapter(GpuAdapterInfo& info) {
    record("openAdapter");
    if (adapterOpens) info = adapter;
    return adapterOpens;
}

// Shared by create and reset so that both lines read alike: 800 by 600, format 22, windowed,
// interval 1 gives "800x600 format 22 windowed interval 1".
std::string RecordingGpuDevice::describe(const GpuPresentParams& p) {
    return std::to_string(p.backBufferWidth) + "x" + std::to_string(p.backBufferHeight) + " format " +
           std::to_string(p.backBufferFormat) + (p.windowed ? " windowed" : " fullscreen") + " interval " +
           std::to_string(p.swapInterval);
}

bool RecordingGpuDevice::create(const GpuPresentParams& p) {
    record("create " + describe(p));
    // A refused create is still recorded but leaves the earlier params in place.
    if (createSucceeds) params = p;
    return createSucceeds;
}

bool RecordingGpuDevice::reset(const GpuPresentParams& p) {
    record("reset " + describe(p));
    // A failed reset keeps both params and state, so a state set through simulateState lasts until
    // a reset succeeds.
    if (!resetSucceeds) return false;
    params = p;
    currentState = GpuDeviceState::Ok;
    return true;
}

void RecordingGpuDevice::placeWindow(const GpuWindowPlacement& p) {
    record("placeWindow " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.clientWidth) +
           "x" + std::to_string(p.clientHeight) + (p.fullScreen ? " fullscreen" : " windowed"));
    placement = p;
}

bool RecordingGpuDevice::present() {
    record("present");
    // Counts attempts, including those answered with false.
    ++presents;
    return presentSucceeds;
}

void RecordingGpuDevice::simulateState(GpuDeviceState s) {
    currentState = s;
}

bool RecordingGpuDevice::setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
    bool identity = true;
    // Identity here means entry i equals i * 256 in all three channels, so entry 255 must be
    // 65280; a ramp that ends at 65535 is recorded as "other".
    for (int i = 0; i < 256; ++i) identity = identity && red[i] == i * 256 && green[i] == i * 256 && blue[i] == i * 256;
    record(identity ? "setGammaRamp identity" : "setGammaRamp other");
    return gammaSucceeds;
}

void RecordingGpuDevice::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    record("setViewport " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
           std::to_string(height));
}

void RecordingGpuDevice::clear(uint32_t color) {
    char text[32];
    // Eight padded hex digits keep the lines comparable: 0xff becomes "clear 000000ff", well
    // within the 32 bytes.
    snprintf(text, sizeof text, "clear %08x", color);
    record(text);
}

void RecordingGpuDevice::setRenderState(const GpuRenderState& state) {
    record("setRenderState");
    renderState = state;
}

// The matrix is ignored; only the number of the transform reaches the record.
void RecordingGpuDevice::setTransform(GpuTransform which, const float*) {
    record("setTransform " + std::to_string(static_cast<int>(which)));
}

bool RecordingGpuDevice::readBackBuffer(std::vector<uint8_t>& pixels) {
    record("readBackBuffer");
    // Gives zeroed pixels at four bytes each, 1,920,000 bytes for 800 by 600. The cast on the
    // first factor makes the whole product size_t.
    pixels.assign(static_cast<size_t>(params.backBufferWidth) * params.backBufferHeight * 4, 0);
    return true;
}

GpuTexture RecordingGpuDevice::createTexture(int32_t width, int32_t height) {
    record("createTexture " + std::to_string(width) + "x" + std::to_string(height));
    // A failed creation uses up no handle. Textures and vertex buffers draw from the same counter,
    // which starts at 1, so they do not share numbers and 0 stays free to mean failure.
    return textureCreateSucceeds ? nextHandle++ : 0;
}

void RecordingGpuDevice::updateTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const uint8_t*, int32_t) {
    record("updateTexture " + std::to_string(texture) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
           std::to_string(width) + "x" + std::to_string(height));
}

void RecordingGpuDevice::destroyTexture(GpuTexture texture) {
    record("destroyTexture " + std::to_string(texture));
}

void RecordingGpuDevice::bindTexture(GpuTexture texture) {
    record("bindTexture " + std::to_string(texture));
}

GpuVertexBuffer RecordingGpuDevice::createVertexBuffer(int32_t vertexCount) {
    record("createVertexBuffer " + std::to_string(vertexCount));
    return nextHandle++;
}

void RecordingGpuDevice::writeVertexBuffer(GpuVertexBuffer buffer, const GpuVertex*, int32_t count) {
    record("writeVertexBuffer " + std::to_string(buffer) + " " + std::to_string(count));
}

void RecordingGpuDevice::destroyVertexBuffer(GpuVertexBuffer buffer) {
    record("destroyVertexBuffer " + std::to_string(buffer));
}

void RecordingGpuDevice::drawPrimitive(GpuVertexBuffer buffer, GpuPrimitive type, int32_t first,
                                       int32_t primitiveCount) {
    record("drawPrimitive " + std::to_string(buffer) + " type " + std::to_string(static_cast<int>(type)) + " from " +
           std::to_string(first) + " count " + std::to_string(primitiveCount));
}

// Matches at position 0 only. The prefix "create" also finds "createTexture 64x64", while "create
// " with the blank finds device creations alone; an empty prefix returns the full record.
std::vector<std::string> RecordingGpuDevice::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

}  // namespace platform
