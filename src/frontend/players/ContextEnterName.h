#pragma once
// Asks for the name of a new player profile, typed on the keyboard or, in touch mode, on an on-screen
// keyboard of letter, space and backspace keys. OK (or Enter) adds the profile with the trimmed name and
// switches the in-game help on. Opened at the first start it cannot be left without a name.
#include <cstdint>
#include <string>

#include "frontend/menus/ContextMenu.h"

class MenuButton;
class TextLabel;

class ContextEnterName : public ContextMenu {
public:
    // Plays "pop" and builds the contents for the current input mode; escapeCloses says whether Escape
    // may leave without a name. Deleted when closed.
    explicit ContextEnterName(bool escapeCloses);
    ~ContextEnterName() override = default;

    // Touch switches the menu to pointer navigation; the contents are rebuilt at the next tick, the name
    // kept.
    void onInputModeChange() override;
    // The keys of this frame, the cursor, the OK button's state and the confirmation.
    void tickContents(double time, double dt) override;
    // The screen beneath, then the panel.
    void renderContents() override;

    // The name without leading and trailing spaces, tabs, carriage returns and line feeds.
    static std::u16string trimName(const std::u16string& name);
    // Whether a typed character joins the name: from 0x20 up, except "|", which would break every label
    // that shows the name into lines, and only while the name is shorter than kMaximumLength.
    static bool acceptsCharacter(const std::u16string& name, char16_t character);
    // Where the on-screen key of letter i (0 for 'a' to 25 for 'z') stands: seven keys a row.
    static Vector3 letterKeyPosition(int32_t i);

    static constexpr size_t kMaximumLength = 16;
    static constexpr char16_t kBackspace = 8;
    static constexpr char16_t kEnter = 13;

    MenuButton* okButton = nullptr;  // children of the screen
    TextLabel* nameLabel = nullptr;
    std::u16string name;
    char16_t pendingKey = 0;  // written by the on-screen keys during the tick
    bool bRebuildPending = false;  // the input mode changed: new contents at the next tick

private:
    void buildContents();
    void addKeyboard();
    void addKey(float x, float y, char16_t character, const std::u16string& caption);
    void takeCharacter(char16_t character);
    void showName(bool cursor);
};
