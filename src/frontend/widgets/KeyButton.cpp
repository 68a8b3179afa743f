/*
 * A click runs the menu item's own handling first and then overwrites the slot, even if an earlier
 * character is still there; a null slot is skipped.
 */
#include "frontend/widgets/KeyButton.h"

KeyButton::KeyButton(float x, float y, float z, char16_t* output, char16_t character, const std::u16string& caption,
                     const std::u16string& hint)
    : MenuButton(x, y, z, caption, hint), character(character), output(output) {}

void KeyButton::onClick() {
    MenuItem::onClick();
    if (output) *output = character;
}
