#pragma once
// The front end's pointer sprite: the screen stack keeps it in its pointer layer, ticks it every frame and
// draws it over the top screen.
#include "engine/media/Renderable.h"

class Texture;

class MenuPointer : public Renderable {
public:
    // Takes the first sprite frame of the required texture "mousePointer" as its skin.
    MenuPointer();

    // Follows the pointer in the current screen's units; in the release build hidden in touch mode, while
    // debugging drawn faintly there instead.
    void tick(double time, double dt) override;

    Texture* pTexture = nullptr;  // not owned
};
