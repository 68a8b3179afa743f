#include "platform/Window.h"

#include <SDL.h>
#include <stdlib.h>

#include "platform/KeyboardDevice.h"

namespace platform {

namespace {

int32_t buttonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Appends the UTF-16 units of UTF-8 text; invalid bytes are dropped.
void appendUtf16(std::u16string& out, const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p;
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) { ++p; continue; }
        if (extra) c &= 0x3Fu >> extra;
        ++p;
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) { valid = false; break; }
            c = (c << 6) | (*p & 0x3F);
        }
        if (!valid) continue;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
}

// Video drivers that draw into memory only: nobody sees a window made with them. SDL falls back to the
// first of them when no display can be reached.
constexpr const char* kDriversShowingNothing[] = {"offscreen", "dummy", "evdev"};

bool isSet(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

bool showsNothing(const char* driver) {
    for (const char* name : kDriversShowingNothing)
        if (driver && SDL_strcasecmp(driver, name) == 0) return true;
    return false;
}

}  // namespace

std::string Window::openDisplay() {
    // Touch contacts arrive as touch events only; the mouse events SDL would make from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a session bus SDL's video start would have the bus library start one (dbus-launch), which the
    // game has no use for and which costs a process start; an address the library refuses at once keeps it
    // from trying. A session bus that is there is left alone.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    const bool named = isSet("SDL_VIDEODRIVER");
    // Nothing to look for: asked anyway, the window system's libraries would write what they miss on the
    // error stream before the game's own line.
    if (!named && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string(named ? "the video driver does not start (" : "no display (") + SDL_GetError() + ")";
    if (named || !showsNothing(SDL_GetCurrentVideoDriver())) return "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "no display (the one named in DISPLAY or WAYLAND_DISPLAY cannot be reached)";
}

std::unique_ptr<Window> Window::create(const std::string& caption, int x, int y, int w, int h, std::string* whyNot) {
    std::string reason = openDisplay();
    SDL_Window* window = nullptr;
    if (reason.empty()) {
        window = SDL_CreateWindow(caption.c_str(), x, y, w, h, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
        if (!window) {
            reason = std::string("the window cannot be made (") + SDL_GetError() + ")";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!window) {
        if (whyNot) *whyNot = reason;
        return nullptr;
    }
    SDL_StartTextInput();
    return std::make_unique<Window>(window);
}

// The window system itself stays open until the process ends: closing it would unload the OpenGL driver
// that an OpenGL window loads, and the leak checker could then no longer attribute the driver's own
// allocations to it.
Window::~Window() {
    SDL_DestroyWindow(window);
}

bool Window::pollEvent(WindowEvent& event) {
    event = WindowEvent();
    if (!pendingText.empty()) {
        event.type = WindowEvent::Character;
        event.character = pendingText.front();
        pendingText.erase(0, 1);
        return true;
    }
    SDL_Event sdlEvent;
    while (SDL_PollEvent(&sdlEvent))
        if (translate(&sdlEvent, event)) return true;
    return false;
}

bool Window::translate(const void* raw, WindowEvent& event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    int width = 0, height = 0;
    switch (e.type) {
        case SDL_QUIT:
            event.type = WindowEvent::Close;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                event.type = WindowEvent::Close;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                foreground = true;
                KeyboardDevice::system().setFocus(true);
                event.type = WindowEvent::FocusGained;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                foreground = false;
                KeyboardDevice::system().setFocus(false);
                event.type = WindowEvent::FocusLost;
            }
            return event.type != WindowEvent::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            event.type = WindowEvent::MouseMove;
            event.x = e.motion.x;
            event.y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || buttonIndex(e.button.button) < 0) return false;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::MouseDown : WindowEvent::MouseUp;
            event.x = e.button.x;
            event.y = e.button.y;
            event.button = buttonIndex(e.button.button);
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
            event.type = WindowEvent::MouseWheel;
            event.delta = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Positions come normalised to the window; the engine wants client pixels.
            SDL_GetWindowSize(window, &width, &height);
            event.type = e.type == SDL_FINGERDOWN   ? WindowEvent::TouchDown
                         : e.type == SDL_FINGERUP   ? WindowEvent::TouchUp
                                                    : WindowEvent::TouchMove;
            event.x = static_cast<int32_t>(e.tfinger.x * static_cast<float>(width));
            event.y = static_cast<int32_t>(e.tfinger.y * static_cast<float>(height));
            // Small ids from 1 up: the engine keeps 0 for the mouse and -1 for ended contacts. A move or
            // lift of a contact whose start was never seen has no id and is dropped.
            event.touchId = e.type == SDL_FINGERDOWN ? fingerIds.begin(e.tfinger.fingerId)
                            : e.type == SDL_FINGERUP ? fingerIds.end(e.tfinger.fingerId)
                                                     : fingerIds.find(e.tfinger.fingerId);
            return event.touchId != 0;
        default:
            return translateKeyOrText(raw, event);
    }
}

bool Window::translateKeyOrText(const void* raw, WindowEvent& event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // Every key goes into the keyboard's state array, which the input service reads each frame.
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
        KeyboardDevice::system().pushScancode(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
    if (e.type == SDL_KEYDOWN) {
        // Enter and Backspace type no text of their own; the engine takes them as characters 13 and 8.
        SDL_Keycode key = e.key.keysym.sym;
        if (key != SDLK_RETURN && key != SDLK_KP_ENTER && key != SDLK_BACKSPACE) return false;
        event.type = WindowEvent::Character;
        event.character = key == SDLK_BACKSPACE ? u'\b' : u'\r';
        return true;
    }
    if (e.type != SDL_TEXTINPUT) return false;
    appendUtf16(pendingText, e.text.text);
    if (pendingText.empty()) return false;
    event.type = WindowEvent::Character;
    event.character = pendingText.front();
    pendingText.erase(0, 1);
    return true;
}

}  // namespace platform
