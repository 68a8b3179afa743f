#pragma once
// One wide text drawn with a bitmap font, optionally with a drop shadow, shown after a delay until its
// lifetime has passed, with optional fades of its alpha. Creators set the public fields after construction.
#include <cstdint>
#include <string>

#include "engine/media/Renderable.h"

class FontQuad;

class TextLabel : public Renderable {
public:
    // A label at (x, y, z) in the screen's units, drawn in font (not owned) and colour.
    TextLabel(float x, float y, float z, const std::u16string& text, FontQuad* font, UColor colour);

    // Counts the delay down, then ages and fades; replaces the object-tree tick (no state machine, no
    // children). An ended label with autoRemove marks itself dead.
    void tick(double time, double dt) override;
    // Draws the text while shown (after the delay, before the end of its lifetime); no visibility test.
    void render() override;

    // Replaces the text and restarts the label's window with a new lifetime and delay.
    void setText(const std::u16string& newText, double newLifetime, double newDelay);
    // Narrows the label to maxWidth screen units when its text is wider; the height keeps its scale.
    void fitWidth(int32_t maxWidth);

    bool autoRemove = true;
    bool shadowed = true;
    double delay = 0;
    double lifetime = 999999;
    double fadeIn = 0;
    double fadeOut = 0;
    int32_t textFlags = 5;
    FontQuad* font = nullptr;  // not owned
    std::u16string text;
    double age = 0;
};
