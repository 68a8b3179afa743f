#pragma once
// One laid-out line of text, split at its colour markers into coloured runs (its TextSegment children, in
// the order of the string).
#include <cstdint>
#include <string>

#include "engine/foundation/objects/QelBase.h"

class FontQuad;

class TextLine : public QelBase {
public:
    // Builds the segments of line starting in startColor; unreadable markup is fatal. The font is not kept.
    TextLine(FontQuad* font, uint32_t startColor, const std::u16string& line);

    float width = 0;
    uint32_t endColor = 1;  // the colour the next line starts with
};
