/*
 * Passes cursor requests to SDL, skipping the warp when the window or its SDL handle is null.
 */
#include "platform/Cursor.h"

#include <SDL.h>

#include "platform/Window.h"

namespace platform {

void hideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

void moveCursor(Window* window, int x, int y) {
    if (window && window->sdlWindow()) SDL_WarpMouseInWindow(window->sdlWindow(), x, y);
}

}  // namespace platform
