/*
 * Runs an engine on settings held in memory and draws its screens into an OpenGL window. The
 * engine gets raw pointers to settings and graphics that this class owns, so the destructor clears
 * them. Drawing relies on an earlier successful start.
 */
#include "EngineWindow.h"

#include <cstdint>

#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/media/Context.h"
#include "platform/GpuDevice.h"

namespace {

ByteBuffer textBytes(const std::string& text) {
    ByteBuffer b;
    b.append(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return b;
}

}  // namespace

EngineWindow::EngineWindow(const std::string& extraSettings) {
    settings = std::make_unique<MemoryIniFile>(
        textBytes("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=800\nbBilinearFilter=No\nbUseVSync=No\n" +
                  extraSettings));
    engine.pUserSettings = settings.get();
    engine.hq2x = 1;
}

EngineWindow::~EngineWindow() {
    engine.pQelGraphics = nullptr;
    // Released by hand because members are destroyed in reverse order of declaration, which would
    // close the window before the graphics that draw on it.
    graphics.reset();
    engine.pUserSettings = nullptr;
}

bool EngineWindow::start(const char* title) {
    window = platform::Window::create(title, 0, 0, kWidth, kHeight);
    if (!window) return false;
    std::unique_ptr<platform::GpuDevice> device = platform::createOpenGLDevice(window->sdlWindow());
    if (!device) return false;
    graphics = std::make_unique<QelGraphics>(std::move(device));
    engine.pQelGraphics = graphics.get();
    // Kept so that each frame can make this context current again.
    glContext = SDL_GL_GetCurrentContext();
    return true;
}

void EngineWindow::drawFrame(Context& screen) {
    // The other side's renderer made its own context current.
    SDL_GL_MakeCurrent(window->sdlWindow(), glContext);
    graphics->clearLetterbox();
    screen.render();
    graphics->flip();
    ++engine.frameCounter;
}
