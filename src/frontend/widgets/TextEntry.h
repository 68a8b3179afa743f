#pragma once
// A row the player types a short text into while the pointer rests on it: printable characters of its
// allowed set are appended up to a length, backspace removes the last one, a blinking underscore shows
// where the next one goes, and every change is mirrored into a string its creator owns.
#include <cstdint>
#include <string>

#include "frontend/menus/MenuItem.h"

class TextEntry : public MenuItem {
public:
    // The row over *target (may be null; must otherwise outlive the row), holding at most maxLength
    // characters, starting with a copy of the target's text.
    TextEntry(float x, float y, float z, std::u16string* target, uint32_t maxLength, const std::u16string& caption,
              const std::u16string& hint);
    ~TextEntry() override = default;

    // The item's tick; then, while hovered, the character typed in this frame; then the cursor's blink.
    void tick(double time, double dt) override;
    // The text, with the cursor while it shows, centred on at as one piece.
    void renderValue(const Vector3& at) override;
    // After a typed character other than backspace, whether or not it was taken; nothing here.
    virtual void afterTyping();
    // Every tick while hovered: hands the text to the target.
    virtual void commit();

    // Printable ASCII from "!" to "}" with the backtick replaced by a second apostrophe, then the space.
    static std::u16string defaultAllowed();

    std::u16string allowed;
    std::u16string text;
    uint32_t maxLength;
    std::u16string* target;  // not owned; may be null
    bool cursorVisible = false;

private:
    void takeCharacter(char16_t typed);
};
