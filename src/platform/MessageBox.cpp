#include "platform/MessageBox.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

#include "platform/UserFiles.h"

namespace platform {

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void showErrorMessageBox(const std::string& title, const std::string& text) {
    // The window system may show the box from a forked child: were the program killed meanwhile, that
    // child would keep the lock and refuse every later start. And the window system's own handler would
    // turn SIGTERM into a quit event that nobody reads any more.
    releaseInstanceLock();
    std::signal(SIGTERM, SIG_DFL);
    if (std::getenv("RIMO_NO_MESSAGE_BOX") || !hasDisplay()) return;
    // Owned by the window that has the focus, when the window system is up.
    SDL_Window* owner = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), owner);
}

void showSystemCursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
