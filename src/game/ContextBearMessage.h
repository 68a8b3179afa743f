#pragma once
// The bear's message screen: a title and a text, optionally with a picture and with the check box that
// switches the help messages off; a tap anywhere closes it.
#include <string>

#include "engine/media/Context.h"

class Skin;

class ContextBearMessage : public Context {
public:
    // Empty title and text, no picture, no check box; deleted by the stack when it closes.
    ContextBearMessage();
    // Builds the screen from the fields.
    void build();

    std::u16string title;
    std::u16string text;
    Skin* picture = nullptr;  // not owned
    bool showHelpToggle = false;
};
