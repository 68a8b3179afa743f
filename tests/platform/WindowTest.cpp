#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/Window.h"
#include "support/StandIn.h"

namespace {

using platform::WindowEvent;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        window = platform::Window::create("Rimo", 50, 50, 100, 100);
        if (!window) RIMO_STAND_IN_MISSING() << "the window system cannot be started";
        WindowEvent event;
        while (window->pollEvent(event)) {
        }
    }
    // Pushes one SDL event and returns every event the window hands out for it.
    // The events the window makes of one pushed event. The display may give the new window its focus at any
    // moment (a test program runs its cases one after another in one process): focus changes count only when
    // the pushed event is itself a window event.
    std::vector<WindowEvent> deliver(SDL_Event sdlEvent) {
        WindowEvent event;
        while (window->pollEvent(event)) {
        }
        SDL_PushEvent(&sdlEvent);
        const bool focusCounts = sdlEvent.type == SDL_WINDOWEVENT;
        std::vector<WindowEvent> events;
        while (window->pollEvent(event)) {
            const bool focus = event.type == WindowEvent::FocusGained || event.type == WindowEvent::FocusLost;
            if (focusCounts || !focus) events.push_back(event);
        }
        return events;
    }

    std::unique_ptr<platform::Window> window;
};

TEST_F(WindowTest, OpensAtItsPlaceAndCountsAsForegroundUntilTheFirstFocusLoss) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowSize(window->sdlWindow(), &w, &h);
    SDL_GetWindowPosition(window->sdlWindow(), &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Rimo");
    EXPECT_TRUE(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(window->isForeground());

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(window->sdlWindow());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto events = deliver(focus);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::FocusLost);
    EXPECT_FALSE(window->isForeground());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    events = deliver(focus);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::FocusGained);
    EXPECT_TRUE(window->isForeground());
}

TEST_F(WindowTest, TextArrivesAsUtf16UnitsWithEnterAndBackspaceAsCharacters) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e acute, euro sign, an emoji
    std::vector<char16_t> units;
    for (const WindowEvent& event : deliver(text)) {
        EXPECT_EQ(event.type, WindowEvent::Character);
        units.push_back(event.character);
    }
    EXPECT_EQ(units, (std::vector<char16_t>{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));

    struct KeyCase {
        SDL_Keycode key;
        int expected;  // -1: no event
    };
    for (KeyCase c :
         {KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13}, KeyCase{SDLK_BACKSPACE, 8}, KeyCase{SDLK_a, -1}}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = c.key;
        auto events = deliver(key);
        if (c.expected < 0) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].type, WindowEvent::Character);
            EXPECT_EQ(events[0].character, c.expected);
        }
    }
}

TEST_F(WindowTest, PointerWheelAndTouchInClientPixels) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    auto events = deliver(wheel);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::MouseWheel);
    EXPECT_EQ(events[0].delta, -240);
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(deliver(wheel).at(0).delta, -120);

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 12;
    button.button.y = -3;
    events = deliver(button);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::MouseDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].x, 12);
    EXPECT_EQ(events[0].y, -3);
    // Mouse events made from touch contacts are left to the touch path.
    button.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(deliver(button).empty());

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    events = deliver(finger);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::TouchDown);
    EXPECT_EQ(events[0].touchId, 1);  // small ids from 1 up, whatever the system's finger id
    EXPECT_EQ(events[0].x, 50);
    EXPECT_EQ(events[0].y, 25);
    finger.type = SDL_FINGERUP;
    events = deliver(finger);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::TouchUp);
    EXPECT_EQ(events[0].touchId, 1);
    // A contact whose start was never seen has no id: its moves are dropped.
    finger.type = SDL_FINGERMOTION;
    finger.tfinger.fingerId = 78;
    EXPECT_TRUE(deliver(finger).empty());
}

TEST_F(WindowTest, CloseRequestsBecomeCloseEvents) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(window->sdlWindow());
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    auto events = deliver(close);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, WindowEvent::Close);
}

}  // namespace
