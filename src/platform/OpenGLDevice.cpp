// The graphics device over OpenGL: a fixed-function context on the program's window. While the window has
// exactly the back buffer's size the device draws straight into it; when the window system gives the window
// another size it renders into an offscreen framebuffer of the back buffer's size and copies that to the
// window at present, so the back buffer keeps the size the engine chose.
// The device remembers what it last sent to the driver and sends only changes, and it gathers consecutive
// draws under the same state into one vertex stream drawn with one call when something would change what
// they draw (a state, a texture's contents, the frame's end or a read of the back buffer). A clear waits
// until something is drawn: a later clear that covers it before then makes it unnecessary.
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "platform/GpuDevice.h"
#include "platform/VertexBatch.h"

namespace platform {

namespace {

// Entry points beyond OpenGL 1.1, fetched from the driver once a context exists.
struct GlExtensions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

    template <typename T>
    static bool load(T& target, const char* name) {
        target = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
        return target != nullptr;
    }
    bool loadAll() {
        bool ok = true;
        ok &= load(genFramebuffers, "glGenFramebuffers");
        ok &= load(deleteFramebuffers, "glDeleteFramebuffers");
        ok &= load(bindFramebuffer, "glBindFramebuffer");
        ok &= load(framebufferTexture2D, "glFramebufferTexture2D");
        ok &= load(checkFramebufferStatus, "glCheckFramebufferStatus");
        ok &= load(blitFramebuffer, "glBlitFramebuffer");
        return ok;
    }
};

// Forgets errors of earlier calls, so that the next check sees only the call it follows.
void drainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

int32_t formatOf(uint32_t sdlFormat) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_RGB888:
            return kGpuFormatX8R8G8B8;
        case SDL_PIXELFORMAT_ARGB8888:
            return kGpuFormatA8R8G8B8;
        case SDL_PIXELFORMAT_RGB565:
            return kGpuFormatR5G6B5;
        case SDL_PIXELFORMAT_RGB555:
            return kGpuFormatX1R5G5B5;
        default:
            return kGpuFormatUnknown;
    }
}

GLenum blendOf(GpuBlend blend) {
    static constexpr std::array<GLenum, 4> table{GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    return table[static_cast<size_t>(blend)];
}

GLenum compareOf(GpuCompare compare) {
    static constexpr std::array<GLenum, 8> table{GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return table[static_cast<size_t>(compare)];
}

GLenum sourceOf(GpuTextureArg arg) {
    static constexpr std::array<GLenum, 3> table{GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
    return table[static_cast<size_t>(arg)];
}

GLenum modeOf(VertexBatch::Kind kind) {
    static constexpr std::array<GLenum, 4> table{GL_TRIANGLES, GL_POINTS, GL_LINES, GL_TRIANGLES};
    return table[static_cast<size_t>(kind)];
}

GLenum primitiveOf(GpuPrimitive type) {
    static constexpr std::array<GLenum, 6> table{GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                                                 GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    return table[static_cast<size_t>(type)];
}

// Wrapping and filtering as last sent for one texture.
struct SamplerState {
    GpuFilter filter = GpuFilter::Linear;
    bool wrapU = true;
    bool wrapV = true;
    bool operator==(const SamplerState&) const = default;
};

void setColorFactor(uint32_t f) {
    GLfloat factor[4] = {static_cast<float>((f >> 16) & 0xFFu) / 255.0f, static_cast<float>((f >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>(f & 0xFFu) / 255.0f, static_cast<float>(f >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

void pointArraysAt(const GpuVertex* vertices) {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glVertexPointer(3, GL_FLOAT, stride, &vertices->x);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, &vertices->color);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices->u);
}

// Sets one texture-combiner channel (colour or alpha) of stage 0 to the operation and its arguments.
void setCombiner(bool alpha, GpuTextureOp op, GpuTextureArg arg1, GpuTextureArg arg2) {
    GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    GLenum source0 = alpha ? GL_SOURCE0_ALPHA : GL_SOURCE0_RGB;
    GLenum source1 = alpha ? GL_SOURCE1_ALPHA : GL_SOURCE1_RGB;
    GLenum operand = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, operand);
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, operand);
    switch (op) {
        case GpuTextureOp::Modulate:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, source0, sourceOf(arg1));
            glTexEnvi(GL_TEXTURE_ENV, source1, sourceOf(arg2));
            break;
        case GpuTextureOp::SelectArg1:
        case GpuTextureOp::SelectArg2:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source0, sourceOf(op == GpuTextureOp::SelectArg1 ? arg1 : arg2));
            break;
        case GpuTextureOp::Disable:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source0, GL_PRIMARY_COLOR);
            break;
    }
}

class OpenGLDevice : public GpuDevice {
public:
    explicit OpenGLDevice(SDL_Window* programWindow) : window(programWindow) {}
    ~OpenGLDevice() override;

    bool startVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

    std::vector<GpuDisplayMode> displayModes(int32_t format) override;
    bool desktopMode(GpuDisplayMode& mode) override;
    bool workArea(GpuScreenRect& area) override;
    bool openAdapter(GpuAdapterInfo& info) override;
    bool create(const GpuPresentParams& params) override;
    bool reset(const GpuPresentParams& params) override;
    void placeWindow(const GpuWindowPlacement& placement) override;
    bool present() override;
    GpuDeviceState state() override { return simulatedState; }
    void simulateState(GpuDeviceState state) override { simulatedState = state; }
    bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue) override {
        return SDL_SetWindowGammaRamp(window, red, green, blue) == 0;
    }
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void clear(uint32_t color) override;
    void setRenderState(const GpuRenderState& state) override { renderState = state; }
    void setTransform(GpuTransform which, const float* matrix16) override;
    bool readBackBuffer(std::vector<uint8_t>& pixels) override;
    GpuTexture createTexture(int32_t width, int32_t height) override;
    void updateTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* pixels,
                       int32_t pitch) override;
    void destroyTexture(GpuTexture texture) override;
    void bindTexture(GpuTexture texture) override { boundTexture = texture; }
    GpuVertexBuffer createVertexBuffer(int32_t vertexCount) override;
    void writeVertexBuffer(GpuVertexBuffer buffer, const GpuVertex* vertices, int32_t count) override;
    void destroyVertexBuffer(GpuVertexBuffer buffer) override { buffers.erase(buffer); }
    void drawPrimitive(GpuVertexBuffer buffer, GpuPrimitive type, int32_t first, int32_t primitiveCount) override;

private:
    bool makeBackBuffer(int32_t width, int32_t height);
    void releaseBackBuffer();
    void forgetSentState();
    bool stateIsSent() const;
    void sendState();
    void sendRenderState();
    void sendTexture();
    void sendSamplerState(GLuint texture);
    void sendProjection();
    void bindForUpload(GLuint texture);
    void chooseTarget();
    void flush();
    void flushBatch();
    void applyClear();
    void drawUnbatched(const GpuVertex* vertices, GpuPrimitive type, int32_t count);

    SDL_Window* window;
    SDL_GLContext context = nullptr;
    GlExtensions gl;
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    bool direct = false;  // drawing into the window's own back buffer rather than the framebuffer
    int32_t backWidth = 0;
    int32_t backHeight = 0;
    std::array<GLint, 4> viewport{};  // in OpenGL's bottom-left coordinates
    GLuint whiteTexture = 0;          // stands in for "no texture", so an untextured draw shows the texture factor
    GpuDeviceState simulatedState = GpuDeviceState::Ok;

    // What the engine asked for last.
    GpuRenderState renderState;
    GpuTexture boundTexture = 0;
    std::array<float, 16> world{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 16> view = world;
    std::array<float, 16> projection = world;
    bool worldIsIdentity = true;
    bool worldIsAffine = true;

    // What the driver was last sent; after a reset nothing is known and everything is sent again.
    bool sentValid = false;
    GpuRenderState sentRenderState;
    GLuint sentTexture = 0;  // the driver's bound texture (the white one for none)
    bool viewSent = false;
    bool projectionSent = false;
    std::unordered_map<GLuint, SamplerState> sentSamplers;

    // A clear not yet sent: its rectangle in OpenGL's coordinates and its colour.
    bool clearPending = false;
    std::array<GLint, 4> clearRect{};
    uint32_t clearColor = 0;

    // Vertex buffers live in memory: every draw copies its vertices into the batch.
    std::unordered_map<GpuVertexBuffer, std::vector<GpuVertex>> buffers;
    GpuVertexBuffer lastBuffer = 0;
    VertexBatch batch;
};

OpenGLDevice::~OpenGLDevice() {
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        releaseBackBuffer();
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        SDL_GL_DeleteContext(context);
    }
    // The window system stays open until the process ends (this device's start of it is never undone):
    // closing it would unload the OpenGL driver, whose own allocations the leak checker could then no
    // longer tell apart from the program's.
}

std::vector<GpuDisplayMode> OpenGLDevice::displayModes(int32_t format) {
    std::vector<GpuDisplayMode> modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || formatOf(mode.format) != format) continue;
        modes.push_back({mode.w, mode.h, mode.refresh_rate, format});
    }
    return modes;
}

bool OpenGLDevice::desktopMode(GpuDisplayMode& mode) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
    mode = {desktop.w, desktop.h, desktop.refresh_rate, formatOf(desktop.format)};
    return true;
}

bool OpenGLDevice::workArea(GpuScreenRect& area) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return false;
    area = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    return true;
}

bool OpenGLDevice::openAdapter(GpuAdapterInfo& info) {
    if (!window) return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    if (!context) context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0 || !gl.loadAll()) return false;
    forgetSentState();
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    info.vendor = text(GL_VENDOR);
    info.renderer = text(GL_RENDERER);
    info.version = text(GL_VERSION);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    info.maxTextureSize = maxSize;
    // OpenGL always transforms vertices in the driver; there is no separate software path to choose.
    info.hardwareTransform = true;
    info.availableTextureMemory = 0;
    if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(0x9049, &kilobytes);  // current available video memory, in KiB
        info.availableTextureMemory = static_cast<uint64_t>(kilobytes) * 1024u;
    }
    return true;
}

bool OpenGLDevice::makeBackBuffer(int32_t width, int32_t height) {
    releaseBackBuffer();
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    sentTexture = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseBackBuffer();
        return false;
    }
    backWidth = width;
    backHeight = height;
    setViewport(0, 0, width, height);
    return true;
}

void OpenGLDevice::releaseBackBuffer() {
    if (framebuffer) {
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (colorTexture) {
        glDeleteTextures(1, &colorTexture);
        colorTexture = 0;
    }
}

bool OpenGLDevice::create(const GpuPresentParams& params) {
    if (!context || params.backBufferWidth <= 0 || params.backBufferHeight <= 0) return false;
    // What was gathered belongs to the old back buffer, and after a mode change nothing sent earlier is
    // trusted: the whole state goes to the driver again before the next draw.
    batch.clear();
    clearPending = false;
    forgetSentState();
    if (!makeBackBuffer(params.backBufferWidth, params.backBufferHeight)) return false;
    chooseTarget();
    SDL_GL_SetSwapInterval(params.swapInterval);  // not every driver lets the program choose
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    sendState();
    return true;
}

bool OpenGLDevice::reset(const GpuPresentParams& params) {
    if (simulatedState == GpuDeviceState::Lost) return false;
    if (!create(params)) return false;
    simulatedState = GpuDeviceState::Ok;
    return true;
}

void OpenGLDevice::placeWindow(const GpuWindowPlacement& placement) {
    // Only what differs is changed: each change may make the window system remap or refocus the window.
    uint32_t flags = SDL_GetWindowFlags(window);
    if (placement.fullScreen) {
        SDL_DisplayMode mode{0, placement.clientWidth, placement.clientHeight, 0, nullptr};
        SDL_SetWindowDisplayMode(window, &mode);
        SDL_SetWindowSize(window, placement.clientWidth, placement.clientHeight);
        // A window manager moves a full-screen window to the display's corner; without one the window would
        // stay where it was opened, cut off at the right and bottom.
        SDL_Rect bounds{};
        const int displayIndex = SDL_GetWindowDisplayIndex(window);
        if (displayIndex >= 0 && SDL_GetDisplayBounds(displayIndex, &bounds) == 0)
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
        if (!(flags & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    } else {
        if (flags & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
        if (flags & SDL_WINDOW_BORDERLESS) SDL_SetWindowBordered(window, SDL_TRUE);
        if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(window);
        SDL_SetWindowSize(window, placement.clientWidth, placement.clientHeight);
        SDL_SetWindowPosition(window, placement.x, placement.y);
    }
    if (!(flags & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window);
}

bool OpenGLDevice::present() {
    flush();
    if (!framebuffer || simulatedState != GpuDeviceState::Ok) return false;
    drainErrors();
    if (!direct) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A window the window system sized differently gets the picture stretched, as the display would.
        gl.blitFramebuffer(0, 0, backWidth, backHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    SDL_GL_SwapWindow(window);
    const bool ok = glGetError() == GL_NO_ERROR;
    chooseTarget();
    return ok;
}

// Each frame goes straight to the window when the window has the back buffer's size; the choice is made
// between frames, so a window the window system resizes switches at the next frame.
void OpenGLDevice::chooseTarget() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    direct = width == backWidth && height == backHeight;
    gl.bindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : framebuffer);
}

void OpenGLDevice::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    flushBatch();
    // The engine counts rows from the top; OpenGL from the bottom.
    viewport = {x, backHeight - y - height, width, height};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // The half-pixel shift of the projection depends on the viewport's size.
    projectionSent = false;
}

void OpenGLDevice::clear(uint32_t color) {
    flushBatch();
    // Nothing was drawn since the waiting clear: when this one covers it, the first need not be sent.
    auto covers = [](const std::array<GLint, 4>& outer, const std::array<GLint, 4>& inner) {
        return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[0] + outer[2] >= inner[0] + inner[2] &&
               outer[1] + outer[3] >= inner[1] + inner[3];
    };
    if (clearPending && !covers(viewport, clearRect)) applyClear();
    clearPending = true;
    clearRect = viewport;
    clearColor = color;
}

void OpenGLDevice::applyClear() {
    if (!clearPending) return;
    clearPending = false;
    glScissor(clearRect[0], clearRect[1], clearRect[2], clearRect[3]);
    glEnable(GL_SCISSOR_TEST);
    auto channel = [this](int shift) { return static_cast<float>((clearColor >> shift) & 0xFFu) / 255.0f; };
    glClearColor(channel(16), channel(8), channel(0), channel(24));
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void OpenGLDevice::setTransform(GpuTransform which, const float* matrix16) {
    const size_t bytes = sizeof(float) * 16;
    if (which == GpuTransform::World) {
        // The world matrix never reaches the driver: batched vertices are moved by it as they are gathered.
        std::memcpy(world.data(), matrix16, bytes);
        worldIsIdentity = VertexBatch::isIdentity(matrix16);
        worldIsAffine = VertexBatch::isAffine(matrix16);
        return;
    }
    std::array<float, 16>& target = which == GpuTransform::View ? view : projection;
    if (std::memcmp(target.data(), matrix16, bytes) == 0) return;
    std::memcpy(target.data(), matrix16, bytes);
    (which == GpuTransform::View ? viewSent : projectionSent) = false;
}

void OpenGLDevice::forgetSentState() {
    sentValid = false;
    sentTexture = 0;
    viewSent = false;
    projectionSent = false;
    sentSamplers.clear();
}

bool OpenGLDevice::stateIsSent() const {
    const GLuint texture = boundTexture ? boundTexture : whiteTexture;
    return sentValid && viewSent && projectionSent && texture == sentTexture && texture != 0 &&
           renderState == sentRenderState;
}

// Sends what the engine asked for and the driver does not have yet; the batch is empty by now.
void OpenGLDevice::sendState() {
    sendRenderState();
    sendTexture();
    if (!viewSent) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.data());
        viewSent = true;
    }
    if (!projectionSent) sendProjection();
}

void OpenGLDevice::sendRenderState() {
    const GpuRenderState& s = renderState;
    const GpuRenderState& was = sentRenderState;
    const bool all = !sentValid;
    if (all || s.alphaBlend != was.alphaBlend) (s.alphaBlend ? glEnable : glDisable)(GL_BLEND);
    if (all || s.srcBlend != was.srcBlend || s.destBlend != was.destBlend)
        glBlendFunc(blendOf(s.srcBlend), blendOf(s.destBlend));
    if (all || s.alphaTest != was.alphaTest) (s.alphaTest ? glEnable : glDisable)(GL_ALPHA_TEST);
    if (all || s.alphaFunc != was.alphaFunc || s.alphaRef != was.alphaRef)
        glAlphaFunc(compareOf(s.alphaFunc), static_cast<float>(s.alphaRef) / 255.0f);
    if (all) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    if (all || s.colorOp != was.colorOp || s.colorArg1 != was.colorArg1 || s.colorArg2 != was.colorArg2)
        setCombiner(false, s.colorOp, s.colorArg1, s.colorArg2);
    if (all || s.alphaOp != was.alphaOp || s.alphaArg1 != was.alphaArg1 || s.alphaArg2 != was.alphaArg2)
        setCombiner(true, s.alphaOp, s.alphaArg1, s.alphaArg2);
    if (all || s.textureFactor != was.textureFactor) setColorFactor(s.textureFactor);
    sentRenderState = s;
    sentValid = true;
}

void OpenGLDevice::sendTexture() {
    if (!whiteTexture) {
        // One opaque white texel: the texture stage then yields the texture factor alone.
        static constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, kWhite);
        sentTexture = whiteTexture;
    }
    const GLuint texture = boundTexture ? boundTexture : whiteTexture;
    if (texture != sentTexture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        sentTexture = texture;
    }
    if (boundTexture) sendSamplerState(boundTexture);
}

// Wrapping and filtering belong to the texture object in OpenGL; each texture remembers its own.
void OpenGLDevice::sendSamplerState(GLuint texture) {
    const SamplerState wanted{renderState.filter, renderState.wrapU, renderState.wrapV};
    auto known = sentSamplers.find(texture);
    if (known != sentSamplers.end() && known->second == wanted) return;
    GLint filter = wanted.filter == GpuFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wanted.wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wanted.wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    sentSamplers[texture] = wanted;
}

void OpenGLDevice::sendProjection() {
    // The engine's depth range is 0 to 1; OpenGL's -1 to 1: z' = 2z - w keeps the same clipping.
    // The engine's pixel centres lie on whole window coordinates, OpenGL's half a pixel further right and
    // down: moving everything by half a pixel right and down (in clip space, x + w / width, y - w / height)
    // makes a picture drawn one to one sample its texel centres.
    const GLfloat width = viewport[2] > 0 ? static_cast<GLfloat>(viewport[2]) : 1.0f;
    const GLfloat height = viewport[3] > 0 ? static_cast<GLfloat>(viewport[3]) : 1.0f;
    const GLfloat fix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 1.0f / width, -1.0f / height, -1, 1};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fix);
    glMultMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    projectionSent = true;
}

bool OpenGLDevice::readBackBuffer(std::vector<uint8_t>& pixels) {
    flush();
    if (!framebuffer) return false;
    size_t rowBytes = static_cast<size_t>(backWidth) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * backHeight);
    drainErrors();
    // Drawing into the window, the frame is the window's back buffer. After a present its contents are
    // what the driver leaves there, as with any swap chain (the software drivers keep the frame shown).
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, direct ? 0 : framebuffer);
    if (direct) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, backWidth, backHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    pixels.resize(bottomUp.size());
    for (int32_t row = 0; row < backHeight; ++row)
        std::memcpy(&pixels[row * rowBytes], &bottomUp[(backHeight - 1 - row) * rowBytes], rowBytes);
    return true;
}

// Binds a texture for creating or filling it; what is gathered is drawn first, with the texture it was
// gathered under.
void OpenGLDevice::bindForUpload(GLuint texture) {
    flushBatch();
    if (texture == sentTexture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    sentTexture = texture;
}

GpuTexture OpenGLDevice::createTexture(int32_t width, int32_t height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    bindForUpload(texture);
    drainErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        sentTexture = 0;
        return 0;
    }
    return texture;
}

void OpenGLDevice::updateTexture(GpuTexture texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const uint8_t* pixels, int32_t pitch) {
    bindForUpload(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void OpenGLDevice::destroyTexture(GpuTexture texture) {
    flushBatch();
    if (texture == boundTexture) boundTexture = 0;
    // Deleting the bound texture leaves none bound; a later texture may get the same name.
    if (texture == sentTexture) sentTexture = 0;
    sentSamplers.erase(texture);
    glDeleteTextures(1, &texture);
}

GpuVertexBuffer OpenGLDevice::createVertexBuffer(int32_t vertexCount) {
    if (vertexCount < 0) return 0;
    if (++lastBuffer == 0) ++lastBuffer;  // 0 means none
    buffers[lastBuffer].resize(static_cast<size_t>(vertexCount));
    return lastBuffer;
}

void OpenGLDevice::writeVertexBuffer(GpuVertexBuffer buffer, const GpuVertex* vertices, int32_t count) {
    auto found = buffers.find(buffer);
    if (found == buffers.end() || count <= 0) return;
    std::vector<GpuVertex>& stored = found->second;
    std::memcpy(stored.data(), vertices, sizeof(GpuVertex) * std::min(stored.size(), static_cast<size_t>(count)));
}

void OpenGLDevice::drawPrimitive(GpuVertexBuffer buffer, GpuPrimitive type, int32_t first, int32_t primitiveCount) {
    auto found = buffers.find(buffer);
    if (primitiveCount <= 0 || first < 0 || found == buffers.end()) return;
    const int32_t count = VertexBatch::vertexCount(type, primitiveCount);
    if (static_cast<size_t>(first) + static_cast<size_t>(count) > found->second.size()) return;
    const GpuVertex* vertices = found->second.data() + first;
    if (!stateIsSent() || batch.kind() != VertexBatch::kindOf(type)) {
        flushBatch();
        sendState();
    }
    if (!worldIsAffine) {
        drawUnbatched(vertices, type, count);
        return;
    }
    batch.append(type, vertices, count, worldIsIdentity ? nullptr : world.data());
}

// A world matrix with a perspective part is left to the driver: the vertices would need a w of their own.
void OpenGLDevice::drawUnbatched(const GpuVertex* vertices, GpuPrimitive type, int32_t count) {
    flush();
    // Row-vector matrices stored row after row read as OpenGL's column-major transposes, so the engine's
    // world x view becomes view^T x world^T.
    glMultMatrixf(world.data());
    pointArraysAt(vertices);
    glDrawArrays(primitiveOf(type), 0, count);
    glLoadMatrixf(view.data());
}

// Everything waiting reaches the framebuffer: the clear, then the gathered draws.
void OpenGLDevice::flush() {
    flushBatch();
    applyClear();
}

// The gathered draws, after the clear they were drawn over; a clear with nothing drawn over it yet waits.
void OpenGLDevice::flushBatch() {
    if (batch.empty()) return;
    applyClear();
    const std::vector<GpuVertex>& vertices = batch.vertices();
    pointArraysAt(vertices.data());
    glDrawArrays(modeOf(batch.kind()), 0, static_cast<GLsizei>(vertices.size()));
    batch.clear();
}

}  // namespace

std::unique_ptr<GpuDevice> createOpenGLDevice(SDL_Window* window) {
    auto device = std::make_unique<OpenGLDevice>(window);
    if (!device->startVideo()) return nullptr;
    return device;
}

}  // namespace platform
