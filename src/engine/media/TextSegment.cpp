/*
 * Measures the run once, at construction; the height that comes back is dropped.
 */
#include "engine/media/TextSegment.h"

#include "engine/media/FontQuad.h"

TextSegment::TextSegment(FontQuad* font, uint32_t color, const std::u16string& text) : text(text), color(color) {
    float height = 0;
    font->getTextSize(width, height, true, nullptr, 0, text);
}
