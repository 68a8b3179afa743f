#pragma once
// The base of buttons and option rows: a stretchable frame with a caption that lights up while the pointer
// is over it, shows a one-line hint at the bottom of the screen, wobbles when pressed and reports a click
// through a flag that its screen polls and clears.
#include <cstdint>
#include <string>

#include "engine/media/Renderable.h"
#include "frontend/menus/Navigable.h"

class FontQuad;
class FrameQuad;
class Texture;

class MenuItem : public Renderable, public Navigable {
public:
    // An item at (x, y, z) in its screen's world (x mirrored for right-to-left reading), with the
    // "gui-game-editbox" frames 256 wide; the caption stands where the current reading direction puts it.
    MenuItem(float x, float y, float z, const std::u16string& caption, const std::u16string& hint);
    // Destroys the hover frame's skin; the item's own skin goes with the Renderable part.
    ~MenuItem() override;

    // Hover, hover light, press wobble and caption colour of this frame.
    void tick(double time, double dt) override;
    // Shadow, frame, hover frame, value, hint and caption; fatal for an unknown caption location.
    void render() override;
    // Index 0: the item's position lowered by a quarter of its frame's height, in pointer coordinates.
    void getNavigationPoint(Vector3& point, int32_t index) override;
    // Draws the item's value (option rows and entries); nothing here.
    virtual void renderValue(const Vector3& at);
    // Raises bClicked and plays "mouseClick"; whoever polls the flag acts on it.
    virtual void onClick();

    // Replaces both frames: skin 0 of the texture for the item, skin 1 for the hover frame, with margins
    // (left, top, bottom, right), at the source skin's size until setWidth.
    void setSkins(Texture* texture, int32_t left, int32_t top, int32_t bottom, int32_t right);
    // Both frames to this width at their source skin's height.
    void setWidth(int32_t width);
    // The speech-bubble look of the mascot's screens and the pause dialog.
    void setSpeechStyle();
    // The factor that fits a centred caption into the straight middle part of a frame (its width minus its
    // height, truncated): below 1 only when that part is wider than 10 and the caption wider than it.
    static float shrinkToFit(float frameWidth, float frameHeight, float captionWidth);

    float baseScale = 1.0f;
    int32_t captionLocation = 4;  // 4 before, 5 centred, 6 after, 8 above the frame
    bool bDisabled = false;
    bool bShadow = true;
    bool bHovered = false;
    bool bHighlighted = false;  // counts as hovered whatever the pointer does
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
    float pulse = 0.0f;         // press wobble: 1 right after a press, decays to 0

protected:
    FrameQuad* frameSkin() const;

private:
    void updateHover(double dt);
    void updateWobble(double dt);
    void drawShadow();
    void drawHint();
    void drawCaption();
    // The caption in a dark rim around the pen's place, at the pen's opacity; the pen is left as it was.
    void drawCaptionOutline(Renderable& text, uint32_t flags);
};
