#pragma once
// The minimal GUI theme: one generic skin for every visible style, with the tiny font.
#include "frontend/widgets/GUItheme.h"

class GUIthemeMinimal : public GUItheme {
public:
    // The settings 10, 1, 0, 3, 3, 3, 3 and the application object's tiny font (loaded by then).
    GUIthemeMinimal();

    // Style 1 "gui-invisible", styles 2 to 11 "gui-minimal-generic".
    void setStyle(GUIelement* element, int32_t style) override;
};
