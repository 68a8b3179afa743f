#pragma once
// The program's one window and its events, in the engine's own types.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FingerIds.h"

struct SDL_Window;

namespace platform {

// One event of the window, already in client pixels.
struct WindowEvent {
    enum Type {
        None,
        Close,          // the user or the window manager asks the window to close
        FocusGained,
        FocusLost,
        MouseDown,      // x, y, button (0 left, 1 right, 2 middle)
        MouseUp,        // x, y, button
        MouseMove,      // x, y
        MouseWheel,     // delta: 120 per notch, positive away from the user
        TouchDown,      // x, y, touchId
        TouchMove,      // x, y, touchId
        TouchUp,        // x, y, touchId
        Character,      // character: one UTF-16 unit; Enter is 13 and Backspace 8
    };
    Type type = None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t delta = 0;
    int64_t touchId = 0;    // 1 up, the smallest free when the contact starts, kept for its life
    char16_t character = 0;
};

class Window {
public:
    // Starts the window system; "" when it can show a window, else why not, in a few words: no display, or
    // the window system's own error. A video driver that shows nothing (offscreen, dummy) counts as no display
    // unless the user named it in SDL_VIDEODRIVER; with no driver named and neither DISPLAY nor WAYLAND_DISPLAY
    // set there is no display, and the window system is not asked. Once started, the window system stays open
    // for the rest of the process.
    static std::string openDisplay();
    // Opens the window, drawable through OpenGL, with the caption at (x, y) with the client size w x h and
    // shows it; null when there is no display or the window cannot be created, with the reason in whyNot
    // when given.
    static std::unique_ptr<Window> create(const std::string& caption, int x, int y, int w, int h,
                                          std::string* whyNot = nullptr);
    // Destroys the window; the window system stays open for the rest of the process.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the next waiting event; false when none waits. Events the engine does not use are skipped.
    bool pollEvent(WindowEvent& event);
    // True from creation until the first loss of focus, afterwards while the window has the focus: a window
    // system without a window manager never gives focus, and start-up must not wait for it.
    bool isForeground() const { return foreground; }
    SDL_Window* sdlWindow() const { return window; }

    // Takes over a window made by create().
    explicit Window(SDL_Window* sdlWindow) : window(sdlWindow) {}

private:
    bool translate(const void* sdlEvent, WindowEvent& event);
    bool translateKeyOrText(const void* sdlEvent, WindowEvent& event);

    SDL_Window* window;
    bool foreground = true;
    std::u16string pendingText;  // units of a text input not handed out yet
    FingerIds fingerIds;         // open touch contacts and their small ids
};

}  // namespace platform
