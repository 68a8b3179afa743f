#pragma once
// The bear's message screen: a title and a text of "|"-separated lines in a speech bubble, optionally with
// a picture at the line "~" and with the check box that switches the help messages off; a tap anywhere
// closes it. The level screen shows its tips with it, the world map its announcements.
#include <string>

#include "engine/foundation/maths/VectorMath.h"
#include "frontend/menus/ContextMenu.h"

class CheckBoxItem;
class Skin;
class SpeechBubble;

class ContextBearMessage : public ContextMenu {
public:
    // Empty title and text, no picture, no check box, anchor at the origin; deleted by the stack when it
    // closes.
    ContextBearMessage();

    // Lays the children out from the fields; the text is used up. Called once, before the push.
    void build();
    // The menu's activation; the first one plays "pop".
    void onActivate(bool first) override;
    // The menu's tick, then a fresh unclaimed press after the first quarter second closes the screen.
    void tickContents(double time, double dt) override;
    // Behind a level tip the current level screen, else the screen below, then the children.
    void renderContents() override;

    // The lines of a text: every "|" ends one, and a text always ends a line.
    static std::vector<std::u16string> splitLines(const std::u16string& text);

    Vector3 anchor;  // centre of the bubble and of the text column
    std::u16string title;
    std::u16string text;
    Skin* picture = nullptr;  // not owned
    bool showHelpToggle = false;

    // The layout that build chose: content size (the bubble is 50 larger each way).
    float contentWidth = 0;
    float contentHeight = 0;
    SpeechBubble* bubble = nullptr;      // a child once built
    CheckBoxItem* helpToggle = nullptr;  // a child once built, with showHelpToggle
};
