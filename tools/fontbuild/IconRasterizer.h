#pragma once
// Draws the icon glyphs of the game's texts (control codes 1-10, 13 and 14) from their SVG pictures, white,
// sized to the font's capitals and centred on them (the check box fills the line box); outlined fonts get the same
// outline as their letters.
#include <cstdint>
#include <string>

#include "Coverage.h"
#include "FontSpec.h"

class IconRasterizer {
public:
    // folder: where the icons' SVG files lie.
    IconRasterizer(const FontSpec& spec, const std::string& folder) : spec(spec), folder(folder) {}

    // Whether the code has an icon.
    static bool has(int32_t code);
    // Draws the icon of the code; false (error set) when its picture cannot be read or rendered.
    bool render(int32_t code, GlyphInk& ink);

    std::string error;

private:
    const FontSpec& spec;
    std::string folder;
};
