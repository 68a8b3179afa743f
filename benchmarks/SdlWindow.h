#pragma once
// The yardstick's side of a benchmark: SDL's 2D renderer (its default, accelerated one) on an 800 x 480
// window of its own, without waiting for the display's retrace.
#include <SDL.h>

#include <cstdint>
#include <vector>

class SdlWindow {
public:
    ~SdlWindow();
    // Opens the window and the renderer and prints the renderer's back end; false when either fails.
    bool start(const char* title);
    // A blended texture of the picture (colour words 0xAARRGGBB, rows top first); null on failure. The
    // window destroys it.
    SDL_Texture* addTexture(const uint32_t* pixels, int width, int height);

    SDL_Renderer* renderer = nullptr;

private:
    SDL_Window* window = nullptr;
    std::vector<SDL_Texture*> textures;
};
