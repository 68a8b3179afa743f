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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ByteBuffer.h"
#include "engine/foundation/MemoryIniFile.h"
#include "engine/foundation/Qel.h"
#include "engine/media/Context.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Renderable.h"
#include "engine/media/Texture.h"
#include "platform/GpuDevice.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kSprite = 32;

struct Options {
    std::vector<int> sizes{500, 2000, 8000};
    double seconds = 1.5;
    int rounds = 3;
    std::string only;
    int frames = 200;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (arg == "--sizes") {
            o.sizes.clear();
            for (const char* p = value; *p;) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p || n <= 0) return false;
                o.sizes.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (arg == "--seconds") {
            o.seconds = std::atof(value);
        } else if (arg == "--rounds") {
            o.rounds = std::max(1, std::atoi(value));
        } else if (arg == "--only") {
            o.only = value;
        } else if (arg == "--frames") {
            o.frames = std::max(1, std::atoi(value));
        } else {
            return false;
        }
    }
    return !o.sizes.empty() && (o.only.empty() || o.only == "engine" || o.only == "sdl");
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

using Clock = std::chrono::steady_clock;

// Frames per second of drawFrame, over at least the given time after a short warm-up; or over exactly
// `frames` frames when frames > 0.
template <typename DrawFrame>
double measure(DrawFrame drawFrame, double seconds, int frames = 0) {
    for (int i = 0; i < 3; ++i) drawFrame();
    const Clock::time_point start = Clock::now();
    int done = 0;
    double elapsed = 0;
    do {
        drawFrame();
        ++done;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (frames > 0 ? done < frames : (elapsed < seconds || done < 5));
    return done / elapsed;
}

ByteBuffer textBytes(const std::string& text) {
    ByteBuffer b;
    b.append(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return b;
}

// The engine side: its own window, OpenGL device and graphics service, and one screen per sprite count.
class EngineSide {
public:
    bool start() {
        settings = std::make_unique<MemoryIniFile>(
            textBytes("[QelGraphics]\nbFullScreen=No\nvideoModeWidth=800\nbBilinearFilter=No\nbUseVSync=No\n"));
        engine.pUserSettings = settings.get();
        engine.hq2x = 1;
        window = platform::Window::create("engine sprites", 0, 0, kWidth, kHeight);
        if (!window) return false;
        std::unique_ptr<platform::GpuDevice> device = platform::createOpenGLDevice(window->sdlWindow());
        if (!device) return false;
        graphics = std::make_unique<QelGraphics>(std::move(device));
        engine.pQelGraphics = graphics.get();
        glContext = SDL_GL_GetCurrentContext();
        texture = std::make_unique<Texture>(kSprite, kSprite, Texture::kForceAlpha | Texture::kKeepSource);
        const std::vector<uint32_t> pixels = spritePixels();
        std::memcpy(texture->getSavedSourceData()->pixels.get(), pixels.data(), pixels.size() * 4);
        return true;
    }
    ~EngineSide() {
        screens.clear();
        texture.reset();
        engine.pQelGraphics = nullptr;
        graphics.reset();
        engine.pUserSettings = nullptr;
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
        // The other side's renderer made its own context current.
        SDL_GL_MakeCurrent(window->sdlWindow(), glContext);
        for (auto& [n, screen] : screens)
            if (n == count) {
                graphics->clearLetterbox();
                screen->render();
                graphics->flip();
                ++engine.frameCounter;
            }
    }

private:
    Qel engine;
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<QelGraphics> graphics;
    SDL_GLContext glContext = nullptr;
    std::unique_ptr<Texture> texture;
    std::vector<std::pair<int, std::unique_ptr<Context>>> screens;
};

// The yardstick: SDL's 2D renderer (its default, accelerated one) on a window of its own.
class SdlSide {
public:
    bool start() {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        window = SDL_CreateWindow("SDL_Renderer sprites", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return false;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0) std::printf("SDL_Renderer back end: %s\n", info.name);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
        if (!texture) return false;
        const std::vector<uint32_t> pixels = spritePixels();
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kSprite * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return true;
    }
    ~SdlSide() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    void drawFrame(const std::vector<SDL_Point>& at) {
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xFF);
        SDL_RenderClear(renderer);
        for (const SDL_Point& p : at) {
            const SDL_Rect dest{p.x, p.y, kSprite, kSprite};
            SDL_RenderCopy(renderer, texture, nullptr, &dest);
        }
        SDL_RenderPresent(renderer);
    }

private:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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
        if (!options.only.empty()) {
            for (int n : options.sizes) {
                const std::vector<SDL_Point> at = places(n);
                const double fps = options.only == "engine" ? measure([&] { ours.drawFrame(n); }, 0, options.frames)
                                                            : measure([&] { theirs.drawFrame(at); }, 0, options.frames);
                std::printf("%s N=%d: %.1f fps\n", options.only.c_str(), n, fps);
            }
        } else {
            std::printf("%8s %12s %12s %8s   (frames per second, median of %d alternating rounds)\n", "N", "engine",
                        "SDL_Renderer", "ratio", options.rounds);
            for (int n : options.sizes) {
                const std::vector<SDL_Point> at = places(n);
                std::vector<double> engineFps, sdlFps, ratios;
                for (int round = 0; round < options.rounds; ++round) {
                    // Each round swaps who goes first.
                    double e = 0, s = 0;
                    if (round % 2 == 0) {
                        e = measure([&] { ours.drawFrame(n); }, options.seconds);
                        s = measure([&] { theirs.drawFrame(at); }, options.seconds);
                    } else {
                        s = measure([&] { theirs.drawFrame(at); }, options.seconds);
                        e = measure([&] { ours.drawFrame(n); }, options.seconds);
                    }
                    engineFps.push_back(e);
                    sdlFps.push_back(s);
                    ratios.push_back(e / s);
                }
                std::printf("%8d %12.1f %12.1f %7.2fx\n", n, median(engineFps), median(sdlFps), median(ratios));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
