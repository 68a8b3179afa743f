#pragma once
// How the system's input devices map onto the engine's input values: keyboard scancodes onto the engine's
// keyboard key codes (0-255), game-pad hats onto point-of-view angles and raw axis values onto a range.
#include <cstdint>

namespace platform {

// The engine's key code (1-255) of an SDL scancode; 0 for a scancode the engine has no key for.
int32_t keyCodeFromScancode(int32_t sdlScancode);

// The point-of-view value of an SDL hat position: hundredths of degrees clockwise from up (0, 4500, ...,
// 31500), -1 when centred or when the bits name no direction.
int32_t povFromHat(uint8_t sdlHat);

// A raw axis value (-32768 .. 32767) scaled linearly onto min .. max and rounded to the nearest integer.
int32_t scaleAxis(int16_t value, int32_t min, int32_t max);

}  // namespace platform
