#pragma once
// One key of the on-screen keyboard: a button whose click writes its character into a slot its creator
// reads and clears.
#include <string>

#include "frontend/menus/MenuButton.h"

class KeyButton : public MenuButton {
public:
    // A button with that caption and hint that types character into *output (which must outlive it).
    KeyButton(float x, float y, float z, char16_t* output, char16_t character, const std::u16string& caption,
              const std::u16string& hint);
    ~KeyButton() override = default;

    // The item's click, then the character goes into the slot.
    void onClick() override;

    char16_t character;
    char16_t* output;  // not owned
};
