#pragma once
// The engine's side of a benchmark: an engine with its graphics service on an OpenGL window of its own,
// 800 x 480, no vsync, point filtering.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/media/QelGraphics.h"
#include "platform/Window.h"

class Context;

class EngineWindow {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    // The engine's settings with extra lines of its own.
    explicit EngineWindow(const std::string& extraSettings = "");
    ~EngineWindow();
    // Opens the window and the device; false with SDL's error when either fails.
    bool start(const char* title);
    // One frame of the screen: bars, the screen, present.
    void drawFrame(Context& screen);

    Qel engine;
    std::unique_ptr<QelGraphics> graphics;

private:
    std::unique_ptr<MemoryIniFile> settings;
    std::unique_ptr<platform::Window> window;
    SDL_GLContext glContext = nullptr;
};
