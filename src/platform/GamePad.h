#pragma once
// One opened game pad: stick, hats and buttons read on demand.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

// What a game pad reports in one read: the stick's x and y in the ranges set on the pad (y grows towards
// the player), four point-of-view hats (hundredths of degrees clockwise from up, -1 centred) and 32
// buttons (0x80 down, else 0).
struct GamePadState {
    int32_t lX = 0;
    int32_t lY = 0;
    std::array<int32_t, 4> rgdwPOV{-1, -1, -1, -1};
    std::array<uint8_t, 32> rgbButtons{};
};

// How an attached game pad names itself (UTF-8).
struct GamePadInfo {
    std::string instanceName;
    std::string productName;
};

class GamePad {
public:
    enum Axis { AxisX = 0, AxisY = 1 };

    virtual ~GamePad() = default;
    // Sets the values an axis reports at its two ends; false when the pad has no such axis.
    virtual bool setAxisRange(Axis axis, int32_t min, int32_t max) = 0;
    // Fetches fresh values from the device.
    virtual void poll() = 0;
    // Fills state with the values of the last poll; false (state untouched) when the pad cannot be read.
    virtual bool readState(GamePadState& state) = 0;
    // Asks for the pad again after a failed read.
    virtual void acquire() = 0;
};

}  // namespace platform
