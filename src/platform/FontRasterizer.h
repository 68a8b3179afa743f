#pragma once
// A system font in the engine's own types: a face chosen by family name from the fonts the machine has,
// sized by its cell height, measured as the system's text functions measure (sum of advances, per-character
// A, B and C widths) and rendered as grey coverage into a 32-bit picture, white on opaque black.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// How one character is laid out: A from the pen to the first inked column (negative when the ink starts
// left of the pen), B the inked width, C from the end of the ink to the next pen position (negative when the
// ink reaches past it). A + B + C is the character's advance. A character without ink has B = 0.
struct CharWidths {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

// Size of a measured text in pixels.
struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

// A picture owned by the caller: rows of `width` pixels (0xAARRGGBB words), top row first.
struct PixelPicture {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class FontRasterizer {
public:
    // The installed face that best matches familyName (UTF-8; a family the machine lacks is substituted by
    // the face this layer prefers for it when that is installed, else by the font configuration's choice), in
    // its regular weight and upright, sized so that its ascent plus descent equal cellHeight pixels (values
    // below 1 are taken as 1). Null when no face can be loaded.
    static std::unique_ptr<FontRasterizer> open(const std::string& familyName, int32_t cellHeight);
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    // Pixels from the top of the cell down to the baseline, and from the baseline down to the cell's bottom.
    int32_t ascent() const { return ascentPixels; }
    int32_t descent() const { return cellPixels - ascentPixels; }
    int32_t cellHeight() const { return cellPixels; }
    // The family name and file of the chosen face (UTF-8).
    const std::string& familyName() const { return chosenFamily; }
    const std::string& fileName() const { return chosenFile; }

    // Width: the sum of the characters' advances (no kerning); height: the cell height.
    TextExtent measure(std::u16string_view text);
    // The layout widths of one character (a Unicode code point).
    CharWidths charWidths(char32_t codePoint);
    // Fills the whole picture with opaque black, then draws the text in white with the pen starting at
    // column penX and the baseline at row ascent(); a pixel's red, green and blue bytes carry the coverage.
    // Ink outside the picture is cut off.
    void render(std::u16string_view text, int32_t penX, PixelPicture picture);

    // The code points of UTF-16 text: surrogate pairs combined, an unpaired surrogate as U+FFFD.
    static std::u32string codePoints(std::u16string_view text);

private:
    struct Impl;
    struct GlyphInfo {
        int32_t advance = 0;
        CharWidths widths;
    };
    FontRasterizer(std::unique_ptr<Impl> impl, int32_t cellHeight, int32_t ascent);
    const GlyphInfo& glyph(char32_t codePoint);

    std::unique_ptr<Impl> impl;
    int32_t cellPixels = 0;
    int32_t ascentPixels = 0;
    std::string chosenFamily;
    std::string chosenFile;
    std::unordered_map<char32_t, GlyphInfo> glyphs;  // layout of every character asked for so far
};

}  // namespace platform
