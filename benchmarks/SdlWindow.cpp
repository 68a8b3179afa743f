/*
 * Opens an SDL window with an accelerated renderer and owns the textures made on it. Textures can
 * be added only after a successful start. Teardown runs from textures to renderer to window,
 * skipping handles that a failed start left null.
 */
#include "SdlWindow.h"

#include <cstdio>

#include "EngineWindow.h"

SdlWindow::~SdlWindow() {
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

bool SdlWindow::start(const char* title) {
    // Set first, because SDL reads this hint when it creates the renderer.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    window = SDL_CreateWindow(title, 0, 0, EngineWindow::kWidth, EngineWindow::kHeight, SDL_WINDOW_SHOWN);
    if (!window) return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) std::printf("SDL_Renderer back end: %s\n", info.name);
    return true;
}

SDL_Texture* SdlWindow::addTexture(const uint32_t* pixels, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    textures.push_back(texture);
    // The last argument is bytes per row: 32 pixels of four bytes make 128.
    SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}
