#pragma once
// What each of the game's five bitmap fonts looks like and where its glyphs must sit: the face, the line
// box the engine measures (line height, baseline, capital and small-letter tops), the advance rules and
// the page split. All lengths are font pixels.
#include <cstdint>
#include <string>
#include <vector>

// The two faces the fonts are drawn from; the build passes their files.
enum class FaceRole { Sans, SansBold, Round };

struct FontSpec {
    std::string fileBase;            // page files "<fileBase>-N.tga"
    FaceRole face;                   // drawing face (the other face fills characters it lacks)
    int32_t lineHeight;              // tallest frame: the line box
    int32_t baseline;                // height of the 'A' frame
    int32_t capitalTop;              // first row of the capitals, outline included
    int32_t lowercaseTop;            // first row of the small letters, outline included; 0 = the face's own x-height
    int32_t spaceWidth;              // advance of the space (it has no glyph)
    int32_t spacing;                 // extra advance the engine adds after every glyph
    double outline;                  // width of the black outline around the white fill, 0 for plain white glyphs
    float widthFactor;               // horizontal scale against the capitals' scale (1 = the face's proportions)
    float gamma;                     // coverage curve: above 1 makes thin strokes more solid
    int32_t firstCode;               // first code page byte with a frame (33 for the tiny font, else 0)
    std::vector<int32_t> pageCodes;  // codes per page, in order
    bool icons;                      // draws the icon glyphs at codes 1-10, 13 and 14
    bool composites;                 // the engine builds accented letters: accents centred, dotless i at 0x7F
};

// The five fonts, in the loader's order.
const std::vector<FontSpec>& fontSpecs();
