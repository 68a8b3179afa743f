/*
 * Builds a bitmap font from glyph skins and measures text with it. Loading walks the skins in
 * order, turns each glyph index into a code point through the current language's table, and stores
 * the glyph in a paged symbol table that composing and measuring read. Glyphs must be loaded and
 * the upper and lower case lines set before composites are built, and the text cache is created
 * after loading because its row height comes from the tallest glyph. Measuring works in unscaled
 * font pixels and applies the presentation scale at the end; the fallback flag passes the work to
 * a system font instead.
 */
#include "engine/media/FontQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/CodePageTables.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontGDI.h"
#include "engine/media/LanguageServices.h"
#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "engine/media/TextMarkup.h"
#include "engine/media/Texture.h"

ClassInfo& FontQuad::classInfo = engineClass(EngineClass::FontQuad);

namespace {

// As a start index, keeps nextSymbolToLoad where the previous texture left it.
constexpr uint16_t kContinue = 0xFFFF;
constexpr uint16_t kSpaceIndex = 32;
// Glyphs below this index set the font height; those from it upward must fit in that height.
constexpr uint16_t kFirstExtraIndex = 256;
// Marks an accent whose height is to be computed; 0 cannot serve, since it is a real offset that
// lines up the tops of accent and base.
constexpr int32_t kAutomaticAccentY = -999;

// One composite character: the composite, its base and accent, and the accent's vertical offset.
struct Composite {
    uint16_t composite, base, accent;
    int32_t offsetY = kAutomaticAccentY;
};

// Code points where the accent glyphs are looked up. The accented small i letters take kDotlessI
// as their base instead of 'i'.
constexpr uint16_t kGrave = 0x0060, kAcute = 0x00B4, kCircumflex = 0x02C6, kTilde = 0x02DC, kDiaeresis = 0x00A8,
                   kRing = 0x00B0, kCedilla = 0x00B8, kOgonek = 0x02DB, kDotAbove = 0x02D9, kDotlessI = 0x007F;

constexpr Composite kComposites1250[] = {
    {0x0104, 'A', kOgonek, 0}, {0x0106, 'C', kAcute}, {0x0118, 'E', kOgonek, 0}, {0x0143, 'N', kAcute},
    {0x00D3, 'O', kAcute},     {0x015A, 'S', kAcute}, {0x0179, 'Z', kAcute},     {0x017B, 'Z', kDotAbove},
    {0x0105, 'a', kOgonek, 0}, {0x0107, 'c', kAcute}, {0x0119, 'e', kOgonek, 0}, {0x0144, 'n', kAcute},
    {0x00F3, 'o', kAcute},     {0x015B, 's', kAcute}, {0x017A, 'z', kAcute},     {0x017C, 'z', kDotAbove},
};

// One row per base letter.
// clang-format off
constexpr Composite kComposites1252[] = {
    {0x0178, 'Y', kDiaeresis},
    {0x00C0, 'A', kGrave}, {0x00C1, 'A', kAcute}, {0x00C2, 'A', kCircumflex}, {0x00C3, 'A', kTilde},
    {0x00C4, 'A', kDiaeresis}, {0x00C5, 'A', kRing},
    {0x00C7, 'C', kCedilla, 0},
    {0x00C8, 'E', kGrave}, {0x00C9, 'E', kAcute}, {0x00CA, 'E', kCircumflex}, {0x00CB, 'E', kDiaeresis},
    {0x00CC, 'I', kGrave}, {0x00CD, 'I', kAcute}, {0x00CE, 'I', kCircumflex}, {0x00CF, 'I', kDiaeresis},
    {0x00D1, 'N', kTilde},
    {0x00D2, 'O', kGrave}, {0x00D3, 'O', kAcute}, {0x00D4, 'O', kCircumflex}, {0x00D5, 'O', kTilde},
    {0x00D6, 'O', kDiaeresis},
    {0x00D9, 'U', kGrave}, {0x00DA, 'U', kAcute}, {0x00DB, 'U', kCircumflex}, {0x00DC, 'U', kDiaeresis},
    {0x00DD, 'Y', kAcute},
    {0x00E0, 'a', kGrave}, {0x00E1, 'a', kAcute}, {0x00E2, 'a', kCircumflex}, {0x00E3, 'a', kTilde},
    {0x00E4, 'a', kDiaeresis}, {0x00E5, 'a', kRing},
    {0x00E7, 'c', kCedilla, 0},
    {0x00E8, 'e', kGrave}, {0x00E9, 'e', kAcute}, {0x00EA, 'e', kCircumflex}, {0x00EB, 'e', kDiaeresis},
    {0x00EC, kDotlessI, kGrave}, {0x00ED, kDotlessI, kAcute}, {0x00EE, kDotlessI, kCircumflex},
    {0x00EF, kDotlessI, kDiaeresis},
    {0x00F1, 'n', kTilde},
    {0x00F2, 'o', kGrave}, {0x00F3, 'o', kAcute}, {0x00F4, 'o', kCircumflex}, {0x00F5, 'o', kTilde},
    {0x00F6, 'o', kDiaeresis},
    {0x00F9, 'u', kGrave}, {0x00FA, 'u', kAcute}, {0x00FB, 'u', kCircumflex}, {0x00FC, 'u', kDiaeresis},
    {0x00FD, 'y', kAcute}, {0x00FF, 'y', kDiaeresis},
};

// clang-format on

bool isLive(QelBase* object) {
    // A dead object counts as missing even though the pointer to it is still there.
    return object != nullptr && !object->dead;
}

}  // namespace

FontQuad::FontQuad() = default;

// Defaulted here, where FontCache and FontGDI are complete types, because the unique_ptr members
// need that to delete them.
FontQuad::~FontQuad() = default;

// The high byte picks the page and the low byte the entry: 0x0178 is entry 0x78 of page 1. Pages
// are never moved once allocated, so a returned pointer stays good while other pages are added. A
// code point without a glyph yields a default record, not null.
FontSymbol* FontQuad::getSymbol(uint16_t codePoint) {
    auto& page = symbolPages[codePoint >> 8];
    if (!page) page = std::make_unique<std::array<FontSymbol, 256>>();
    return &(*page)[codePoint & 0xFF];
}

int32_t FontQuad::advance(const FontSymbol& symbol) const {
    int32_t w = symbol.pBaseQuad ? int32_t(symbol.pBaseQuad->width) : blankWidth;
    return w + symbol.spacing;
}

// Built-in tables come first; of the remaining code pages only Korean and Japanese may load theirs
// from a resource, and any other name is fatal.
std::vector<uint16_t> FontQuad::currentCodePointTable() {
    std::u16string codePage(currentCodePageText());
    if (const CodePageTable* table = findBuiltInCodePage(codePage))
        return std::vector<uint16_t>(table->begin(), table->end());
    if (codePage != u"Korean" && codePage != u"Japanese")
        QEL_FATAL("FontQuad::addSourceTexture", format(u"No LUT for codepage '%s'.", codePage));
    std::u16string resourceName = codePage + u".codepointLUT";
    auto* file = qel->pResourceManager->find<MemoryFile>(true, resourceName);
    file->unpurge();
    std::vector<uint16_t> entries;
    // A table whose count runs past its bytes would make the font read outside the file.
    if (!parseCodePointLUT(file->buffer, entries))
        QEL_FATAL("FontQuad::addSourceTexture",
                  format(u"Code-point table '%s' is damaged: its entry count does not fit its %u bytes.", resourceName,
                         file->buffer.size()));
    return entries;
}

void FontQuad::addSourceTexture(Texture* texture, uint16_t start) {
    addSourceSkins(texture->skins, start);
}

void FontQuad::addSourceSkins(const std::vector<Skin*>& skins, uint16_t start) {
    if (start != kContinue) nextSymbolToLoad = start;
    std::vector<uint16_t> table = currentCodePointTable();
    uint32_t codepage2unicodeEntries = uint32_t(table.size());
    // Checked before the loop, so that no index runs past the table. With 256 entries, 32 skins
    // from index 224 just fit and 33 do not.
    if (nextSymbolToLoad + skins.size() > codepage2unicodeEntries)
        ::ErrorManager::assertionFailed("FontQuad::addSourceTexture",
                                        u"nextSymbolToLoad + _pTexture->skins.size() <= codepage2unicodeEntries",
                                        __FILE__, __LINE__);
    for (Skin* skin : skins) {
        // The space's skin is passed over but still uses up its index, or all later glyphs would
        // shift by one. Without a glyph, the space advances by blankWidth.
        if (nextSymbolToLoad != kSpaceIndex) {
            FontSymbol* sym = getSymbol(table[nextSymbolToLoad]);
            // A code point takes a glyph once; loading the same range twice stops here.
            QEL_ASSERT("FontQuad::addSourceTexture", sym->pBaseQuad == NULL);
            sym->pBaseQuad = skin;
            skin->setAnchor(7);
            // Copied at load time, so the font's spacing must be set before its textures are
            // added.
            sym->spacing = spacing;
            if (nextSymbolToLoad < kFirstExtraIndex)
                fontHeightRaw = std::max(fontHeightRaw, int32_t(skin->height));
            else
                QEL_ASSERT("FontQuad::addSourceTexture", sym->pBaseQuad->height <= fontHeightRaw);
        }
        nextSymbolToLoad++;
    }
}

// For the base name "Menu" this loads Menu1, Menu2 and so on from index 0, then MenuExtra1 and its
// followers from index 256. The first missing number ends a series, so numbering must have no
// gaps. The plain series has to come first, since it sets the height that the extra glyphs are
// checked against.
void FontQuad::addSourceTextures(const std::u16string& baseName) {
    name = baseName;
    struct Series {
        const char16_t* pattern;
        uint16_t firstStart;
    };
    for (const Series& series : {Series{u"%s%d", 0}, Series{u"%sExtra%d", kFirstExtraIndex}}) {
        for (int32_t i = 1;; i++) {
            QelBase* texture = qel->pResourceManager->find(false, format(series.pattern, baseName, i));
            if (!isLive(texture)) break;
            addSourceTexture(static_cast<Texture*>(texture), i == 1 ? series.firstStart : kContinue);
        }
    }
}

// The composite shares the skins of its base and accent and replaces any glyph it had, so both
// parts must be loaded already.
void FontQuad::setCompositeChar(uint16_t composite, uint16_t base, uint16_t accent, int32_t accentOffsetY) {
    FontSymbol* baseSym = getSymbol(base);
    FontSymbol* accentSym = getSymbol(accent);
    FontSymbol* sym = getSymbol(composite);
    sym->pBaseQuad = baseSym->pBaseQuad;
    sym->pAccentQuad = accentSym->pBaseQuad;
    QEL_ASSERT("FontQuad::setCompositeChar", sym->pAccentQuad != NULL);
    QEL_ASSERT("FontQuad::setCompositeChar", sym->pBaseQuad != NULL);
    // The accent is centred over the base.
    sym->accentOffsetX = int32_t((sym->pBaseQuad->width + 1.0f - sym->pAccentQuad->width) * 0.5f);
    if (accentOffsetY == kAutomaticAccentY) {
        // The accent's bottom edge sits one pixel above the top of the small or capital letters.
        bool small = (base >= 'a' && base <= 'z') || base == kDotlessI;
        float line = float(small ? fontLowercaseLineRaw : fontUppercaseLineRaw);
        accentOffsetY = int32_t(sym->pAccentQuad->height - line + 1.0f);
    }
    sym->accentOffsetY = accentOffsetY;
    sym->spacing = baseSym->spacing;
}

void FontQuad::setCompositeChars() {
    if (currentCompositeCharsText() != u"Yes") return;
    std::u16string_view codePage = currentCodePageText();
    auto build = [this](const auto& table) {
        for (const Composite& c : table) setCompositeChar(c.composite, c.base, c.accent, c.offsetY);
    };
    // Other code pages get no composites, so their accented letters need glyphs of their own.
    if (codePage == u"1250") build(kComposites1250);
    if (codePage == u"1252") build(kComposites1252);
}

void FontQuad::createFontCache() {
    // The first of the three that has a glyph supplies the baseline, taken as its picture's
    // height; with none of them, the baseline keeps its value.
    for (char16_t c : {u'A', u'a', u'0'}) {
        if (Skin* glyph = getSymbol(c)->pBaseQuad) {
            fontBaselineRaw = int32_t(glyph->height);
            break;
        }
    }
    // The row height is in device pixels plus one: a font 20 high at art scale 2 gets rows of 41.
    // The background choice and the name are also read here, so they must be set earlier.
    int32_t artScale = FontCache::engineArtScale();
    pFontCache = std::make_unique<FontCache>(artScale * fontHeightRaw + 1, bWhiteCacheBackground,
                                             format(u"%s%dpx", name, fontHeightRaw));
    onPresentationChange();
}

// Only sets the request; scale and the scaled metrics follow at the next onPresentationChange.
void FontQuad::enableScreenScaling() {
    if (qel && qel->screenScaling == 0) bScalesWithScreen = true;
}

void FontQuad::onPresentationChange() {
    // Starts again from 1, so repeated changes do not multiply up, and 1 remains when there are no
    // graphics. The metrics truncate: 21 at scale 0.75 becomes 15.
    scale = Vector3(1, 1, 1);
    if (bScalesWithScreen && qel && qel->pQelGraphics) {
        const float* s = qel->pQelGraphics->presentationScale;
        scale = Vector3(s[0], s[1], s[2]);
    }
    fontHeight = int32_t(float(fontHeightRaw) * scale.y);
    fontBaseline = int32_t(float(fontBaselineRaw) * scale.y);
    fontUppercaseLine = int32_t(float(fontUppercaseLineRaw) * scale.y);
    fontLowercaseLine = int32_t(float(fontLowercaseLineRaw) * scale.y);
}

FontGDI* FontQuad::getFallbackFont() {
    // Takes fontHeight as it is at the first call, so the metrics must have been computed by then;
    // before that it is 0.
    if (!pFallbackFont) pFallbackFont = std::make_unique<FontGDI>(fontHeight, Vector3(0.75f, 1, 1), u"Tahoma");
    return pFallbackFont.get();
}

// The limit applies to the bitmap glyphs only; the fallback path measures the whole text and
// reports every character as fitting.
void FontQuad::getTextSizeRaw(int32_t& width, int32_t& height, bool withTrailingSpacing, int32_t* maxWidth,
                              uint32_t flags, const std::u16string& text) {
    if (flags & kFallbackFont) {
        if (maxWidth) *maxWidth = int32_t(text.size());
        getFallbackFont()->getTextSizeRaw(width, height, nullptr, nullptr, text);
        return;
    }
    height = fontHeightRaw;
    width = 0;
    size_t n = text.size();
    for (size_t i = 0; i < n; i++) {
        const FontSymbol& sym = *getSymbol(text[i]);
        int32_t w = sym.pBaseQuad ? int32_t(sym.pBaseQuad->width) : blankWidth;
        if (i + 1 < n || withTrailingSpacing) w += sym.spacing;
        width += w;
        // The character that crosses the limit is taken back out. With glyphs 8 wide, spacing 1
        // and limit 20, widths run 9, 18, 27, so the count is 2 and the width 18. A cut text keeps
        // the spacing after its last character even without withTrailingSpacing.
        if (maxWidth && *maxWidth < width) {
            *maxWidth = int32_t(i);
            width -= w;
            return;
        }
    }
    if (maxWidth) *maxWidth = int32_t(n);
}

void FontQuad::getTextSize(float& width, float& height, bool withTrailingSpacing, int32_t* maxWidth, uint32_t flags,
                           const std::u16string& text) {
    if (flags & kFallbackFont) {
        if (maxWidth) *maxWidth = int32_t(text.size());
        getFallbackFont()->getTextSize(width, height, text);
        return;
    }
    // The limit goes into font pixels before measuring: 100 at scale 1.5 becomes 66. The count
    // that comes back is in characters and is not scaled.
    if (maxWidth) *maxWidth = int32_t(float(*maxWidth) / scale.x);
    int32_t w = 0, h = 0;
    getTextSizeRaw(w, h, withTrailingSpacing, maxWidth, 0, text);
    width = float(w) * scale.x;
    height = float(h) * scale.y;
}

void FontQuad::getMarkupTextSizeRaw(int32_t& width, int32_t& height, const std::u16string& text) {
    width = 0;
    height = 0;
    for (const std::u16string& run : splitMarkupRuns(text)) {
        int32_t w = 0, h = 0;
        // Trailing spacing is kept for each run, because the next run continues the same line; the
        // last run's spacing is therefore included too.
        getTextSizeRaw(w, h, true, nullptr, 0, run);
        width += w;
        height = std::max(height, h);
    }
}

void FontQuad::getMarkupTextSize(float& width, float& height, const std::u16string& text) {
    int32_t w = 0, h = 0;
    getMarkupTextSizeRaw(w, h, text);
    width = float(w);
    height = float(h);
}
