#pragma once
// What the options menu and its pages share: the screen set-up (deleted when closed, the shared backdrop
// behind), the title at the top edge, rows added as navigation targets, the BACK button in the bottom
// left corner, texts of the current language, and the configuration's one-byte flags as the bools that
// on/off rows edit.
#include <cstdint>
#include <string>

#include "language/TextId.h"

class Context;
class ContextMenu;
class MenuButtonClose;
class Renderable;
class TextLabel;

class OptionPageLayout {
public:
    // Delete-when-closed; the intro backdrop as the pre-hook, or a plain dark background while there is none.
    static void setup(ContextMenu& page);
    // The title in the large font, white, at the top edge, half a line down; not a navigation target.
    static TextLabel* addTitle(ContextMenu& page, TextId title);
    // Appends the row as a child of the page and registers it for navigation; returns it.
    template <typename Row>
    static Row* addRow(ContextMenu& page, Row* row) {
        addItem(page, row);
        return row;
    }
    // The BACK button (or another caption), 160 wide, in the bottom-left corner; it closes the page.
    static MenuButtonClose* addBackButton(ContextMenu& page, TextId caption = TextId::BACK);
    // The current language's text; empty while no language exists.
    static std::u16string text(TextId id);
    // A configuration flag (a byte that loading keeps at 0 or 1) as the bool an on/off row edits in place.
    static bool* flag(uint8_t& field);
    // Pushes a screen on the application's screen stack, which deletes it when it closes.
    static void push(Context* screen);

private:
    static void addItem(ContextMenu& page, Renderable* row);
};
