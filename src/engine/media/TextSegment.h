#pragma once
// One run of a text line in one colour: its characters without markup, its colour (1: no markup colour, the
// drawing screen's own default) and its width in the font it was measured with.
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class FontQuad;

class TextSegment : public QelBase {
public:
    // Stores text and colour and measures the width with trailing spacing; the font is not kept.
    TextSegment(FontQuad* font, uint32_t color, const std::u16string& text);

    std::u16string text;
    float width = 0;
    uint32_t color = 1;
};
