#pragma once
// The graphics device in the engine's own types: display modes, the desktop and work area, the adapter's
// identity, device creation and reset with presentation parameters, the window's placement, present,
// device state, the fixed-function render state, textures and vertex buffers, and a copy of the back
// buffer. One real implementation over OpenGL and a recording one for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

// Pixel formats, numbered as the engine's format codes.
enum GpuFormat : int32_t {
    kGpuFormatUnknown = 0,
    kGpuFormatA8R8G8B8 = 21,
    kGpuFormatX8R8G8B8 = 22,
    kGpuFormatR5G6B5 = 23,
    kGpuFormatX1R5G5B5 = 24,
};

struct GpuDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;  // Hz; 0 when unknown
    int32_t format = kGpuFormatUnknown;
};

// A screen rectangle: left, top, right, bottom in desktop pixels.
struct GpuScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the driver says about itself; texts are UTF-8.
struct GpuAdapterInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    int32_t maxTextureSize = 0;
    bool hardwareTransform = false;
    uint64_t availableTextureMemory = 0;  // bytes; 0 when the driver does not say
};

struct GpuPresentParams {
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;
    int32_t backBufferFormat = kGpuFormatUnknown;
    bool windowed = true;
    int32_t swapInterval = 0;  // 0 present at once, 1 on the vertical retrace
};

// Where the program's window goes: its client rectangle in desktop pixels and its style.
struct GpuWindowPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool fullScreen = false;
};

// The device's state: working, lost, or lost and ready to be reset.
enum class GpuDeviceState { Ok, Lost, NotReset };

// The fixed-function state everything is drawn under.
enum class GpuBlend : int32_t { Zero, One, SrcAlpha, InvSrcAlpha };
enum class GpuCompare : int32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// Texture stage 0 operations and arguments.
enum class GpuTextureOp : int32_t { Disable, SelectArg1, SelectArg2, Modulate };
enum class GpuTextureArg : int32_t { Texture, TextureFactor, Diffuse };
enum class GpuFilter : int32_t { Point, Linear };

struct GpuRenderState {
    bool alphaBlend = true;
    GpuBlend srcBlend = GpuBlend::SrcAlpha;
    GpuBlend destBlend = GpuBlend::InvSrcAlpha;
    bool alphaTest = true;
    uint8_t alphaRef = 0;
    GpuCompare alphaFunc = GpuCompare::Greater;
    GpuTextureOp colorOp = GpuTextureOp::Modulate;
    GpuTextureArg colorArg1 = GpuTextureArg::Texture;
    GpuTextureArg colorArg2 = GpuTextureArg::TextureFactor;
    GpuTextureOp alphaOp = GpuTextureOp::Modulate;
    GpuTextureArg alphaArg1 = GpuTextureArg::Texture;
    GpuTextureArg alphaArg2 = GpuTextureArg::TextureFactor;
    uint32_t textureFactor = 0xFFFFFFFFu;  // colour word: blue lowest, then green, red, alpha
    bool wrapU = true;                     // repeat (true) or clamp the texture coordinates
    bool wrapV = true;
    GpuFilter filter = GpuFilter::Linear;  // magnification, minification and mip filter

    bool operator==(const GpuRenderState&) const = default;
};

// The engine vertex: position, colour word, texture coordinates; 24 bytes.
struct GpuVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GpuVertex) == 24);

enum class GpuPrimitive : int32_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

// Matrices are row-vector 4 x 4 float matrices, row after row.
enum class GpuTransform : int32_t { World, View, Projection };

using GpuTexture = uint32_t;       // 0 = none
using GpuVertexBuffer = uint32_t;  // 0 = none

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    // The display modes the primary display offers in the format, in the system's order.
    virtual std::vector<GpuDisplayMode> displayModes(int32_t format) = 0;
    // The primary display's current mode; false when it cannot be read.
    virtual bool desktopMode(GpuDisplayMode& mode) = 0;
    // The part of the primary display not taken by panels; false when it cannot be read.
    virtual bool workArea(GpuScreenRect& area) = 0;
    // Opens the driver and reads its identity; false when there is no usable accelerated driver.
    virtual bool openAdapter(GpuAdapterInfo& info) = 0;

    // Creates the device with a back buffer of exactly the requested size; false on failure.
    virtual bool create(const GpuPresentParams& params) = 0;
    // Re-creates the back buffer with new parameters; device objects (textures, buffers) survive.
    virtual bool reset(const GpuPresentParams& params) = 0;
    // Styles, sizes, places and shows the window.
    virtual void placeWindow(const GpuWindowPlacement& placement) = 0;
    // Shows the back buffer in the window; false when it could not be shown.
    virtual bool present() = 0;
    // Whether the device works, is lost, or is lost but can be reset.
    virtual GpuDeviceState state() = 0;
    // Test hook: the device reports the given state until it is reset (Ok ends a simulated loss).
    virtual void simulateState(GpuDeviceState state) = 0;
    // Sets the display's gamma ramp (256 entries per channel, 0 to 65535); false when unsupported.
    virtual bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) = 0;

    // The rectangle drawing and clearing go to, in back-buffer pixels from the top-left corner.
    virtual void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Fills the viewport with the colour word.
    virtual void clear(uint32_t color) = 0;
    virtual void setRenderState(const GpuRenderState& state) = 0;
    virtual void setTransform(GpuTransform which, const float* matrix16) = 0;
    // Copies the back buffer as blue, green, red, alpha bytes, top row first; false on failure.
    virtual bool readBackBuffer(std::vector<uint8_t>& pixels) = 0;

    // A texture of 32-bit pixels; 0 on failure.
    virtual GpuTexture createTexture(int32_t width, int32_t height) = 0;
    // Writes a rectangle of blue, green, red, alpha pixels with the given row pitch in bytes.
    virtual void updateTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                               const uint8_t* pixels, int32_t pitch) = 0;
    virtual void destroyTexture(GpuTexture texture) = 0;
    // The texture of stage 0; 0 draws untextured.
    virtual void bindTexture(GpuTexture texture) = 0;

    // A buffer of vertexCount engine vertices; 0 on failure.
    virtual GpuVertexBuffer createVertexBuffer(int32_t vertexCount) = 0;
    virtual void writeVertexBuffer(GpuVertexBuffer buffer, const GpuVertex* vertices, int32_t count) = 0;
    virtual void destroyVertexBuffer(GpuVertexBuffer buffer) = 0;
    // Draws primitiveCount primitives from the buffer starting at vertex first.
    virtual void drawPrimitive(GpuVertexBuffer buffer, GpuPrimitive type, int32_t first, int32_t primitiveCount) = 0;
};

// The OpenGL device on the program's window (which it neither owns nor destroys); null when the
// window system cannot be started.
std::unique_ptr<GpuDevice> createOpenGLDevice(SDL_Window* window);

}  // namespace platform
