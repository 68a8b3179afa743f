#include "platform/KeyboardDevice.h"

#include <algorithm>

#include "platform/InputMapping.h"

namespace platform {

KeyboardDevice& KeyboardDevice::system() {
    static KeyboardDevice keyboard;
    return keyboard;
}

void KeyboardDevice::pushKey(int32_t keyCode, bool down) {
    if (keyCode <= 0 || keyCode >= kKeyCount) return;
    state[static_cast<size_t>(keyCode)] = down ? 0x80 : 0;
}

void KeyboardDevice::pushScancode(int32_t sdlScancode, bool down) {
    pushKey(keyCodeFromScancode(sdlScancode), down);
}

void KeyboardDevice::setFocus(bool nowFocused) {
    focused = nowFocused;
    if (focused) return;
    state.fill(0);
    acquired = false;
}

bool KeyboardDevice::acquire() {
    acquired = focused;
    return acquired;
}

bool KeyboardDevice::readState(uint8_t* keys) const {
    if (!acquired) return false;
    std::copy(state.begin(), state.end(), keys);
    return true;
}

}  // namespace platform
