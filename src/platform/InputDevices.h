#pragma once
// The input devices the engine reads each frame: the keyboard and the attached game pads. The base class
// offers the keyboard it holds and no game pads (tests and machines without pads); create() gives the
// system's devices over SDL's joystick service, whose keyboard is the one the window feeds.
#include <memory>
#include <string>
#include <vector>

#include "platform/GamePad.h"
#include "platform/KeyboardDevice.h"

namespace platform {

class InputDevices {
public:
    // The system's devices; the joystick service runs for the life of the object.
    static std::unique_ptr<InputDevices> create();

    InputDevices() = default;
    virtual ~InputDevices() = default;
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    virtual KeyboardDevice& keyboard() { return ownKeyboard; }
    // The game pads attached now, in the system's order.
    virtual std::vector<GamePadInfo> listGamePads() { return {}; }
    // Opens the pad at that position of the list; null with error set to the reason when it cannot be opened.
    virtual std::unique_ptr<GamePad> openGamePad(int index, std::string& error);

private:
    KeyboardDevice ownKeyboard;
};

}  // namespace platform
