#pragma once
// A drawable that a GUI theme styles: four border widths in pixels and three frame skins made from sprite
// frames 0, 1 and 2 of one texture, owned by the element.
#include <array>
#include <cstdint>

#include "engine/media/Renderable.h"

class FrameQuad;
class Texture;

class GUIelement : public Renderable {
public:
    GUIelement() = default;
    // Destroys the three frame skins.
    ~GUIelement() override;

    // Replaces the three frame skins (1, then 0, then 2) with frames over the texture's sprite frames of the
    // same numbers, each with the element's border widths as margins.
    void setFrameSkins(Texture* texture);
    // Sets the border widths (left, top, bottom, right); the next setFrameSkins uses them.
    void setBorders(int32_t left, int32_t top, int32_t bottom, int32_t right);

    int32_t borderLeft = 0;
    int32_t borderTop = 0;
    int32_t borderBottom = 0;
    int32_t borderRight = 0;
    std::array<FrameQuad*, 3> frameSkins{};  // owned
};
