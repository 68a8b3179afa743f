#pragma once

#include <array>
#include <string>

// The engine's input service. Input codes: 0 to 255 keyboard keys by scan code, then one block of 48 codes
// for each of four game controllers, then 8 mouse codes.
class QelInput {
public:
    static constexpr int kKeyCount = 456;
    static constexpr int kFirstJoystickCode = 256;
    static constexpr int kJoystickBlockSize = 48;
    static constexpr int kJoystickCount = 4;
    static constexpr int kFirstMouseCode = 448;

    // Starts with every key name empty; the language fills them when it is set.
    QelInput() = default;
    QelInput(const QelInput&) = delete;
    QelInput& operator=(const QelInput&) = delete;

    // Display name of every input code, written only by the language.
    std::array<std::u16string, kKeyCount> keyNames;
};
