#pragma once
// A framed panel with a caption at its top edge: the body of the message box and of the players and
// enter-name screens. It takes no input.
#include <string>

#include "engine/media/Renderable.h"

class SquareButton : public Renderable {
public:
    // A frame of width x height screen units at (x, y, z) over "gui-game-square:0", margins 20.
    SquareButton(float x, float y, float z, float width, float height, const std::u16string& caption);

    // The frame, then the caption in grey 30 units below the frame's top edge.
    void render() override;

    std::u16string caption;
};
