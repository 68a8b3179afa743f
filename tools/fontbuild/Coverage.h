#pragma once
// An 8-bit coverage picture (0 = empty, 255 = fully inside), rows from the top.
#include <cstdint>
#include <vector>

struct Coverage {
    Coverage() = default;
    Coverage(int32_t width, int32_t height) : width(width), height(height), values(size_t(width) * height, 0) {}
    uint8_t at(int32_t x, int32_t y) const { return values[size_t(y) * width + x]; }
    uint8_t& at(int32_t x, int32_t y) { return values[size_t(y) * width + x]; }

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;
};

// A glyph's picture on a canvas larger than its line box: the white fill and, for outlined fonts, the
// fill with its outline around it (the same as fill otherwise). The line box's top-left corner lies at
// canvas pixel (boxLeft, boxTop); the glyph advances frameAdvance pixels from there.
struct GlyphInk {
    Coverage fill;
    Coverage outer;
    int32_t boxLeft = 0;
    int32_t boxTop = 0;
    int32_t frameAdvance = 0;
};
