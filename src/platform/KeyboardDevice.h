#pragma once
// The keyboard as the engine reads it: one byte per engine key code (0-255), bit 7 set while the key is
// down, kept up to date from pushed key events (the window pushes the system's, tests push their own).
// A key that went down since the last read reads as down once, even when it is up again by then, so a tap
// shorter than a frame is still seen.
// Like a foreground device it can only be read while the window has the focus and after it was acquired.
#include <array>
#include <cstdint>

namespace platform {

class KeyboardDevice {
public:
    static constexpr int kKeyCount = 256;

    // All keys up, not acquired, the window focused.
    KeyboardDevice() = default;

    // The keyboard that the program's window feeds with the system's key events.
    static KeyboardDevice& system();

    // Records one key going down or up; a key code outside 1-255 is ignored.
    void pushKey(int32_t keyCode, bool down);
    // Records one key event by SDL scancode; scancodes the engine has no key for are ignored.
    void pushScancode(int32_t sdlScancode, bool down);
    // The window gained or lost the focus. Losing it releases every key (their key-up events go to
    // another window) and ends the acquisition.
    void setFocus(bool focused);
    // Starts reading; false while the window does not have the focus.
    bool acquire();
    // Ends reading until the next acquire.
    void unacquire() { acquired = false; }
    // Copies the 256 key bytes into keys, a key pressed since the last read counting as down, and starts
    // the next latch; false (keys untouched) while not acquired.
    bool readState(uint8_t* keys);

private:
    std::array<uint8_t, kKeyCount> state{};
    std::array<uint8_t, kKeyCount> wentDown{};  // 0x80 for a key pressed since the last read
    bool acquired = false;
    bool focused = true;
};

}  // namespace platform
