#include "platform/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace platform {

struct FontRasterizer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

struct FaceChoice {
    std::string file;
    std::string family;
    int index = 0;
};

// The face that stands in for a family the game asks for by name, ahead of the font configuration's own
// substitute. The bitmap fonts' fallback draws player names in plain white without outline or shadow, so it
// takes a sturdy, open face with large small letters and solid full stops rather than whatever sans-serif the
// machine prefers (a lighter, narrower face on many desktops).
struct StandIn {
    const char* family;
    const char* face;
};
constexpr StandIn kStandIns[] = {
    {"Tahoma", "DejaVu Sans"},
};

// Asks the font configuration for the regular, upright outline face that best matches the family. The
// name goes in as a plain value, never through the pattern-text parser.
bool askFontConfiguration(const std::string& familyName, FaceChoice& choice) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!familyName.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        choice.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            choice.family = reinterpret_cast<const char*>(family);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &choice.index) != FcResultMatch) choice.index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

// The family's stand-in when the machine has it (the font configuration answers with that very family),
// else the font configuration's choice for the family itself.
bool askForFamily(const std::string& familyName, FaceChoice& choice) {
    for (const StandIn& standIn : kStandIns)
        if (familyName == standIn.family && askFontConfiguration(standIn.face, choice) && choice.family == standIn.face)
            return true;
    choice = FaceChoice();
    return askFontConfiguration(familyName, choice);
}

// The face chosen for a family, asked once per family: every later font of that family (other sizes) opens
// the same file without going through the font configuration again.
bool chooseFace(const std::string& familyName, FaceChoice& choice) {
    static std::mutex mutex;
    static std::map<std::string, FaceChoice> chosen;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = chosen.find(familyName);
    if (it == chosen.end()) {
        FaceChoice fresh;
        if (!askForFamily(familyName, fresh)) return false;
        it = chosen.emplace(familyName, fresh).first;
    }
    choice = it->second;
    return true;
}

// The face's cell above and below the baseline in font units. The system's text functions size a font by
// the OS/2 table's clipping ascent and descent; faces without them fall back to the horizontal header.
void cellUnits(FT_Face face, double& above, double& below) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        above = os2->usWinAscent;
        below = os2->usWinDescent;
        return;
    }
    above = face->ascender;
    below = -face->descender;
    if (above + below <= 0) {
        above = face->bbox.yMax;
        below = -face->bbox.yMin;
    }
}

}  // namespace

std::unique_ptr<FontRasterizer> FontRasterizer::open(const std::string& familyName, int32_t cellHeight) {
    cellHeight = std::max(cellHeight, 1);
    FaceChoice choice;
    if (!chooseFace(familyName, choice)) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
    if (FT_New_Face(impl->library, choice.file.c_str(), choice.index, &impl->face) != 0) return nullptr;
    FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face)) return nullptr;
    double above = 0, below = 0;
    cellUnits(face, above, below);
    if (above + below <= 0) return nullptr;
    // At 72 dots per inch a point is a pixel; the em is scaled so that the cell is cellHeight pixels.
    double emPixels = cellHeight * static_cast<double>(face->units_per_EM) / (above + below);
    FT_F26Dot6 charHeight = std::max<FT_F26Dot6>(1, std::lround(emPixels * 64.0));
    if (FT_Set_Char_Size(face, 0, charHeight, 72, 72) != 0) return nullptr;
    int32_t ascent = static_cast<int32_t>(std::lround(above * cellHeight / (above + below)));
    std::unique_ptr<FontRasterizer> font(new FontRasterizer(std::move(impl), cellHeight, ascent));
    font->chosenFile = choice.file;
    font->chosenFamily = choice.family;
    return font;
}

FontRasterizer::FontRasterizer(std::unique_ptr<Impl> impl, int32_t cellHeight, int32_t ascent)
    : impl(std::move(impl)), cellPixels(cellHeight), ascentPixels(ascent) {}

FontRasterizer::~FontRasterizer() = default;

std::u32string FontRasterizer::codePoints(std::u16string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            result.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            result.push_back(high || low ? U'\uFFFD' : unit);
        }
    }
    return result;
}

// Loads and renders one character's glyph into the face's slot; false when the face cannot.
static bool loadGlyph(FT_Face face, char32_t codePoint) {
    FT_UInt index = FT_Get_Char_Index(face, codePoint);  // 0: the face's missing-glyph shape
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

const FontRasterizer::GlyphInfo& FontRasterizer::glyph(char32_t codePoint) {
    auto found = glyphs.find(codePoint);
    if (found != glyphs.end()) return found->second;
    GlyphInfo info;
    FT_Face face = impl->face;
    if (loadGlyph(face, codePoint)) {
        FT_GlyphSlot slot = face->glyph;
        info.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
        int32_t inked = static_cast<int32_t>(slot->bitmap.width);
        info.widths.a = inked > 0 ? slot->bitmap_left : 0;
        info.widths.b = inked;
        info.widths.c = info.advance - info.widths.a - info.widths.b;
    }
    return glyphs.emplace(codePoint, info).first->second;
}

TextExtent FontRasterizer::measure(std::u16string_view text) {
    TextExtent extent{0, cellPixels};
    for (char32_t codePoint : codePoints(text)) extent.width += glyph(codePoint).advance;
    return extent;
}

CharWidths FontRasterizer::charWidths(char32_t codePoint) {
    return glyph(codePoint).widths;
}

// Puts a glyph's grey coverage at (left, top) of the picture; where glyphs overlap the brighter value wins.
static void drawCoverage(const FT_Bitmap& bitmap, int32_t left, int32_t top, PixelPicture picture) {
    for (int32_t row = 0; row < static_cast<int32_t>(bitmap.rows); ++row) {
        int32_t y = top + row;
        if (y < 0 || y >= picture.height) continue;
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint32_t* dest = picture.pixels + static_cast<ptrdiff_t>(y) * picture.width;
        for (int32_t col = 0; col < static_cast<int32_t>(bitmap.width); ++col) {
            int32_t x = left + col;
            if (x < 0 || x >= picture.width) continue;
            uint32_t grey = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((source[col >> 3] >> (7 - (col & 7))) & 1) * 0xFFu
                                : source[col];
            grey = std::max(grey, dest[x] & 0xFFu);
            dest[x] = 0xFF000000u | grey * 0x010101u;
        }
    }
}

void FontRasterizer::render(std::u16string_view text, int32_t penX, PixelPicture picture) {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
    std::fill_n(picture.pixels, static_cast<size_t>(picture.width) * picture.height, 0xFF000000u);
    FT_Face face = impl->face;
    int32_t pen = penX;
    for (char32_t codePoint : codePoints(text)) {
        int32_t advance = glyph(codePoint).advance;
        if (loadGlyph(face, codePoint)) {
            FT_GlyphSlot slot = face->glyph;
            bool drawable =
                slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            if (drawable && slot->bitmap.pitch > 0)
                drawCoverage(slot->bitmap, pen + slot->bitmap_left, ascentPixels - slot->bitmap_top, picture);
        }
        pen += advance;
    }
}

}  // namespace platform
