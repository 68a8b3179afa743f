// Sprite throughput: the engine's normal drawing path (a screen of N drawables sharing one skin) against SDL's
// own 2D renderer on the same workload, in one process, the two taking turns so that a machine whose speed
// drifts slows both alike. Each side draws an 800 x 480 frame of N alpha-blended 32 x 32 sprites at fixed
// random places and presents it, without waiting for the display's retrace.
//
//   sprite_benchmark [--sizes 500,2000,8000] [--seconds 1.5] [--rounds 3] [--only engine|sdl --frames F]
//
// --only draws F frames on one side alone (for a profiler) and prints its rate.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkTiming.h"
#include "EngineWindow.h"
#include "SdlWindow.h"
#include "engine/media/Context.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"

namespace {

constexpr int kWidth = EngineWindow::kWidth;
constexpr int kHeight = EngineWindow::kHeight;
constexpr int kSprite = 32;

struct Options {
    std::vector<int> sizes{500, 2000, 8000};
    bench::RunOptions run;
};

bool parse(int argc, char** argv, Options& o) {
    const bool ok = bench::parseOptions(argc, argv, o.run, [&o](const std::string& name, const char* value) {
        if (name != "--sizes") return false;
        o.sizes.clear();
        for (const char* p = value; *p;) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p || n <= 0) return false;
            o.sizes.push_back(static_cast<int>(n));
            p = *end == ',' ? end + 1 : end;
        }
        return true;
    });
    return ok && !o.sizes.empty();
}

// A soft round sprite: colour words 0xAARRGGBB, alpha falling off towards the rim.
std::vector<uint32_t> spritePixels() {
    std::vector<uint32_t> pixels(kSprite * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            const float d = std::min(1.0f, (dx * dx + dy * dy) / (16.0f * 16.0f));
            const auto alpha = static_cast<uint32_t>((1.0f - d) * 255.0f);
            pixels[static_cast<size_t>(y) * kSprite + x] = alpha << 24 | (0x40u + x * 6) << 16 | (0xC0u - y * 4) << 8 | 0x80u;
        }
    return pixels;
}

// Top-left corners, the same for both sides.
std::vector<SDL_Point> places(int count) {
    std::vector<SDL_Point> at(static_cast<size_t>(count));
    uint32_t seed = 2024;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (SDL_Point& p : at) p = {next(kWidth - kSprite), next(kHeight - kSprite)};
    return at;
}

// The engine side: one screen per sprite count, N drawables sharing one skin.
class EngineSide {
public:
    bool start() {
        if (!window.start("engine sprites")) return false;
        texture = std::make_unique<Texture>(kSprite, kSprite, Texture::kForceAlpha | Texture::kKeepSource);
        const std::vector<uint32_t> pixels = spritePixels();
        // The texture's picture may be wider than the sprite: copy row by row.
        MemoryImageFile* picture = texture->getSavedSourceData();
        for (int y = 0; y < kSprite; ++y)
            std::memcpy(picture->pixels.get() + static_cast<size_t>(y) * picture->width, &pixels[y * kSprite], kSprite * 4);
        return true;
    }
    ~EngineSide() {
        screens.clear();
        texture.reset();
    }
    void build(int count) {
        auto screen = std::make_unique<Context>();
        screen->clearColor = 0xFF203040u;
        Skin* skin = texture->skins[0];
        for (const SDL_Point& p : places(count)) {
            auto* sprite = new Renderable;
            // World (0, 0) is the picture's centre, y upward; the skin is centred on the position.
            Vector3 at{static_cast<float>(p.x - kWidth / 2 + kSprite / 2),
                       static_cast<float>(kHeight / 2 - p.y - kSprite / 2), 0};
            sprite->setup(skin, &at, nullptr, nullptr, nullptr);
            screen->appendChild(sprite);
        }
        screens.push_back({count, std::move(screen)});
    }
    void drawFrame(int count) {
        for (auto& [n, screen] : screens)
            if (n == count) window.drawFrame(*screen);
    }

private:
    EngineWindow window;
    std::unique_ptr<Texture> texture;
    std::vector<std::pair<int, std::unique_ptr<Context>>> screens;
};

// The yardstick: one SDL_RenderCopy per sprite.
class SdlSide {
public:
    bool start() {
        if (!window.start("SDL_Renderer sprites")) return false;
        const std::vector<uint32_t> pixels = spritePixels();
        texture = window.addTexture(pixels.data(), kSprite, kSprite);
        return texture != nullptr;
    }
    void drawFrame(const std::vector<SDL_Point>& at) {
        SDL_Renderer* renderer = window.renderer;
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xFF);
        SDL_RenderClear(renderer);
        for (const SDL_Point& p : at) {
            const SDL_Rect dest{p.x, p.y, kSprite, kSprite};
            SDL_RenderCopy(renderer, texture, nullptr, &dest);
        }
        SDL_RenderPresent(renderer);
    }

private:
    SdlWindow window;
    SDL_Texture* texture = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: sprite_benchmark [--sizes 500,2000,8000] [--seconds S] [--rounds R] "
                     "[--only engine|sdl --frames F]\n");
        return 2;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite_benchmark: no display: %s\n", SDL_GetError());
        return 1;
    }
    {
        EngineSide ours;
        SdlSide theirs;
        if (!ours.start() || !theirs.start()) {
            std::fprintf(stderr, "sprite_benchmark: could not start a side: %s\n", SDL_GetError());
            return 1;
        }
        for (int n : options.sizes) ours.build(n);
        if (!options.run.only.empty()) {
            for (int n : options.sizes) {
                const std::vector<SDL_Point> at = places(n);
                const double fps = options.run.only == "engine"
                                       ? bench::measure([&] { ours.drawFrame(n); }, 0, options.run.frames)
                                       : bench::measure([&] { theirs.drawFrame(at); }, 0, options.run.frames);
                std::printf("%s N=%d: %.1f fps\n", options.run.only.c_str(), n, fps);
            }
        } else {
            std::printf("%8s %12s %12s %8s   (frames per second, median of %d alternating rounds)\n", "N", "engine",
                        "SDL_Renderer", "ratio", options.run.rounds);
            for (int n : options.sizes) {
                const std::vector<SDL_Point> at = places(n);
                const bench::Comparison c = bench::compare([&] { ours.drawFrame(n); }, [&] { theirs.drawFrame(at); },
                                                           options.run.rounds, options.run.seconds);
                std::printf("%8d %12.1f %12.1f %7.2fx\n", n, c.engineFps, c.otherFps, c.ratio);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
