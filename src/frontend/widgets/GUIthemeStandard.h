#pragma once
// The standard GUI theme: a texture of its own for each style, with the small font.
#include "frontend/widgets/GUItheme.h"

class GUIthemeStandard : public GUItheme {
public:
    // The settings 20, 3, 1, 5, 5, 5, 5 and the application object's small font (loaded by then).
    GUIthemeStandard();

    // Styles 1 to 11 by the style table; the tab styles set the borders 10, 5, 5, 10 first, and the thick
    // frame sets the third setting to 2 after.
    void setStyle(GUIelement* element, int32_t style) override;
};
