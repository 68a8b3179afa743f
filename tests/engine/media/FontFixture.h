#pragma once
// A small bitmap font for the text tests: glyph pictures are plain skins of chosen sizes (the font reads only
// their sizes), loaded through the code-page table of a stand-in language.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/FontQuad.h"
#include "engine/media/LanguageServices.h"
#include "engine/media/Skin.h"

namespace fonttest {

// A language whose texts the test sets.
class StandInLanguage : public LanguageServices {
public:
    StandInLanguage() { setLanguageServices(this); }
    ~StandInLanguage() override { setLanguageServices(nullptr); }
    std::u16string_view getCodePageText() const override { return codePage; }
    std::u16string_view getCompositeCharsText() const override { return composite; }
    bool isRightToLeft() const override { return rightToLeft; }

    std::u16string codePage = u"1252";
    std::u16string composite = u"Yes";
    bool rightToLeft = false;
};

// Glyph pictures, kept alive beside the font as a texture would keep them.
class Glyphs {
public:
    // count skins, skin i sized by size(i) -> {width, height}.
    Glyphs(int count, const std::function<std::pair<float, float>(int)>& size) {
        for (int i = 0; i < count; i++) {
            auto skin = std::make_unique<Skin>();
            auto [w, h] = size(i);
            skin->width = w;
            skin->height = h;
            skins.push_back(skin.get());
            owned.push_back(std::move(skin));
        }
    }
    std::vector<Skin*> skins;
    std::vector<std::unique_ptr<Skin>> owned;
};

// The width the test fonts give glyph index i: 5 to 11 pixels, so neighbours differ.
inline float glyphWidth(int i) {
    return float(5 + i % 7);
}

// A 1252 font of 256 pictures 14 pixels high (small letters 10), widths by glyphWidth; the accent pictures
// (index 0xB4 acute, 0xA8 diaeresis, 0xB8 cedilla, 0x88 circumflex, 0x98 tilde, 0x60 grave, 0xB0 ring) are
// 4 x 3.
inline std::pair<float, float> latinGlyphSize(int i) {
    switch (i) {
        case 0xB4:
        case 0xA8:
        case 0xB8:
        case 0x88:
        case 0x98:
        case 0x60:
        case 0xB0:
            return {4, 3};
        default:
            break;
    }
    float h = (i >= 'a' && i <= 'z') || i == 0x7F ? 10.0f : 14.0f;
    return {glyphWidth(i), h};
}

}  // namespace fonttest
