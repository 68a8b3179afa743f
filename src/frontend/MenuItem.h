#pragma once
// The base of buttons and option rows: a stretchable frame with a caption that lights up while the pointer
// is over it and reports a click through a flag its screen polls and clears.
#include <cstdint>
#include <string>

#include "engine/media/Renderable.h"

class FontQuad;
class FrameQuad;
class Texture;

class MenuItem : public Renderable {
public:
    // An item at (x, y, z) in its screen's world, with the "gui-game-editbox" frames 256 wide.
    MenuItem(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    // Destroys the hover frame's skin; the item's own skin goes with the Renderable part.
    ~MenuItem() override;

    // Hover test against the frame and the hover light, then the caption colour.
    void tick(double time, double dt) override;
    // The frame, the hover frame while lit, the value and the caption.
    void render() override;
    // Draws the item's value (option rows); nothing here.
    virtual void renderValue(const Vector3& at);
    // Raises bClicked and plays "mouseClick".
    virtual void onClick();

    // Replaces both frames: skin 0 of the texture for the item, skin 1 for the hover frame, with margins.
    void setSkins(Texture* texture, int32_t left, int32_t top, int32_t bottom, int32_t right);
    // Both frames to this width at their source skin's height.
    void setWidth(int32_t width);

    float baseScale = 1.0f;
    int32_t captionLocation = 4;  // 4 before, 5 centred, 6 after, 8 above the frame
    bool bDisabled = false;
    bool bShadow = true;
    bool bHovered = false;
    bool bHighlighted = false;
    std::u16string caption;
    std::u16string hint;
    std::u16string disabledHint;
    bool bClicked = false;
    double hover = 0.0;
    UColor colorNormal{0xFFFFFFFFu};
    UColor colorHighlight{0xFFFFC000u};
    UColor captionColor{0};
    UColor colorDisabled{0x80A0A0A0u};
    FontQuad* pFont = nullptr;  // not owned
    Renderable hoverFrame;      // drawn by the item itself; its skin is owned by the item

protected:
    FrameQuad* frameSkin() const;
    void drawCaption();
};
