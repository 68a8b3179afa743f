#pragma once
// The level's own pointer sprite, drawn by the screen stack over the level screen instead of the menu
// pointer. It follows the pointer in the HUD layer's units, hides during touch input and takes the colour
// the launcher gives it.
#include "engine/media/Renderable.h"

class MousePointer : public Renderable {
public:
    // Frame 1 of the texture "mousePointer" (required), drawn without the visibility test.
    MousePointer();
    // Follows the level screen's HUD-layer pointer; hidden exactly in touch mode. No state machine, no children.
    void tick(double time, double dt) override;
};
