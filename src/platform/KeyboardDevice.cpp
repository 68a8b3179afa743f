/*
 * Keeps each key's current state and a latch of presses since the last read; events fill both, and
 * readState() merges them once acquire() has succeeded.
 */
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
    if (down) wentDown[static_cast<size_t>(keyCode)] = 0x80;
}

void KeyboardDevice::pushScancode(int32_t sdlScancode, bool down) {
    pushKey(keyCodeFromScancode(sdlScancode), down);
}

// Regaining the focus does not restore the acquisition: acquire() must be called again before
// reading works.
void KeyboardDevice::setFocus(bool nowFocused) {
    focused = nowFocused;
    if (focused) return;
    state.fill(0);
    wentDown.fill(0);
    acquired = false;
}

bool KeyboardDevice::acquire() {
    acquired = focused;
    return acquired;
}

bool KeyboardDevice::readState(uint8_t* keys) {
    if (!acquired) return false;
    // A key tapped between two reads has state 0 and latch 0x80, so it reads 0x80 now and 0 next
    // time.
    for (size_t key = 0; key < state.size(); ++key) keys[key] = state[key] | wentDown[key];
    wentDown.fill(0);
    return true;
}

}  // namespace platform
