/*
 * Reads game pads through SDL's joystick subsystem and hands them out in the engine's units. The
 * object from create() starts the subsystem, lists the pads and opens them; an opened pad is
 * polled, then read, with its axes scaled to the ranges set on it. If the start fails, the list
 * stays empty and opening reports an error, while the keyboard still works. Opened pads should be
 * destroyed before that object, because its destructor stops the subsystem.
 */
#include "platform/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/InputMapping.h"

namespace platform {

namespace {

// Owns the joystick handle and closes it on destruction, hence no copying: two copies would close
// it twice.
class SdlGamePad : public GamePad {
public:
    explicit SdlGamePad(SDL_Joystick* opened) : joystick(opened) {}
    ~SdlGamePad() override { SDL_JoystickClose(joystick); }
    SdlGamePad(const SdlGamePad&) = delete;
    SdlGamePad& operator=(const SdlGamePad&) = delete;

    bool setAxisRange(Axis axis, int32_t min, int32_t max) override {
        // Axes count from 0, so a pad with one axis accepts AxisX and refuses AxisY.
        if (axis >= SDL_JoystickNumAxes(joystick)) return false;
        ranges[axis] = {min, max};
        return true;
    }

    // SDL refreshes all open joysticks here, not just this one.
    void poll() override { SDL_JoystickUpdate(); }

    bool readState(GamePadState& state) override {
        if (!SDL_JoystickGetAttached(joystick)) return false;
        state.lX = scaleAxis(SDL_JoystickGetAxis(joystick, AxisX), ranges[AxisX][0], ranges[AxisX][1]);
        state.lY = scaleAxis(SDL_JoystickGetAxis(joystick, AxisY), ranges[AxisY][0], ranges[AxisY][1]);
        // Slots beyond what the pad has are written too, so a reused state keeps no old values:
        // with 1 hat and 10 buttons, hats 1 to 3 become -1 and buttons 10 to 31 become 0.
        const int hats = std::min<int>(SDL_JoystickNumHats(joystick), 4);
        for (int i = 0; i < 4; ++i) state.rgdwPOV[i] = i < hats ? povFromHat(SDL_JoystickGetHat(joystick, i)) : -1;
        const int buttons = std::min<int>(SDL_JoystickNumButtons(joystick), 32);
        for (int i = 0; i < 32; ++i) state.rgbButtons[i] = i < buttons && SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
        return true;
    }

    void acquire() override {}

private:
    SDL_Joystick* joystick;
    // Until a range is set an axis reports the device's own full range.
    std::array<std::array<int32_t, 2>, 2> ranges{{{-32768, 32767}, {-32768, 32767}}};
};

class SdlInputDevices : public InputDevices {
public:
    SdlInputDevices() : started(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {}
    ~SdlInputDevices() override {
        // SDL counts starts and stops of a subsystem, so only a successful start is undone.
        if (started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    KeyboardDevice& keyboard() override { return KeyboardDevice::system(); }

    std::vector<GamePadInfo> listGamePads() override {
        std::vector<GamePadInfo> pads;
        if (!started) return pads;
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
            const char* name = SDL_JoystickNameForIndex(i);
            const char* path = SDL_JoystickPathForIndex(i);
            // productName receives the device path, or the name again when there is no path. Null
            // texts become empty, since a std::string cannot be built from null.
            pads.push_back({name ? name : "", path ? path : (name ? name : "")});
        }
        return pads;
    }

    std::unique_ptr<GamePad> openGamePad(int index, std::string& error) override {
        SDL_Joystick* joystick = started ? SDL_JoystickOpen(index) : nullptr;
        if (!joystick) {
            error = started ? SDL_GetError() : "the joystick service is not running";
            return nullptr;
        }
        return std::make_unique<SdlGamePad>(joystick);
    }

private:
    bool started;
};

}  // namespace

std::unique_ptr<InputDevices> InputDevices::create() {
    return std::make_unique<SdlInputDevices>();
}

std::unique_ptr<GamePad> InputDevices::openGamePad(int, std::string& error) {
    error = "no such game pad";
    return nullptr;
}

}  // namespace platform
