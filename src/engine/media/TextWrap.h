#pragma once
// A text laid out into lines no wider than a given width: its TextLine children, top to bottom. Lines break
// at the last space that keeps them within the width and always at '|'; a word wider than the width gets a
// line of its own. Right-to-left languages are laid out from the end of the text.
#include <string>

#include "engine/foundation/objects/QelBase.h"

class FontQuad;

class TextWrap : public QelBase {
public:
    // Lays out text with the font (not kept); maxWidth in font pixels; a negative lineStep means the font's
    // fontHeight.
    TextWrap(FontQuad* font, float maxWidth, float lineStep, const std::u16string& text);

    float width = 0;     // the widest line's width
    float height = 0;    // (lines - 1) x lineStep + fontHeight
    float lineStep = 0;  // distance between line origins
};
