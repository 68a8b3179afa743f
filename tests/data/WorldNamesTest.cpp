// The world names on the map, in every language: each is printed centred under its station in the medium
// outlined font, and its ink (outline included) must lie wholly inside the map picture, which spans the
// screen. Stations and names keep their places; only the font's widths can make a name fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FontPagesFixture.h"
#include "game/track/SplinePath.h"
#include "game/worldmap/WorldManager.h"
#include "game/worldmap/WorldMarker.h"
#include "language/TextTable.h"

namespace {

using fontdata::LoadedFont;

// The map picture: 800 x 600 drawn at (0, 0) with scale (1, 0.8).
constexpr float kPictureHalfWidth = 400;
constexpr float kPictureHalfHeight = 240;
constexpr int32_t kRoutePoints = 22;   // rows of the route table
constexpr float kRouteScale = 3.125f;  // the map scales the route table by this

// The stations as the map places them: the route built from its table, each world at its distance.
std::vector<Vector3> stations() {
    SplinePath route;
    for (int32_t i = 0; i < kRoutePoints; ++i) {
        Vector3 point, tangent;
        WorldManager::routePoint(i, point, tangent);
        route.points.push_back(point * kRouteScale);
        route.tangents.push_back(tangent * kRouteScale);
    }
    route.build();
    std::vector<Vector3> at(WorldManager::kWorldCount);
    for (int32_t w = 0; w < WorldManager::kWorldCount; ++w)
        route.pointAtDistance(std::clamp(WorldManager::distanceOf(w), 0.0f, route.length), at[size_t(w)], nullptr,
                              nullptr);
    return at;
}

// The ink of a text printed from its top-left corner: font pixels right of the pen's start and below the line's
// top (negative: above it, where accents of capitals reach); empty when nothing is inked.
struct Ink {
    int32_t left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
    bool empty() const { return right < left; }
    void add(Skin* skin, int32_t x, int32_t y) {
        if (!skin) return;
        const fontdata::GlyphPixels g = fontdata::glyphPixels(skin);
        if (!g.picture) return;
        for (int32_t row = 0; row < g.height(); ++row)
            for (int32_t col = 0; col < g.width(); ++col)
                if (g.at(col, row) >> 24) {
                    left = std::min(left, x + col);
                    right = std::max(right, x + col + 1);
                    top = std::min(top, y + row);
                    bottom = std::max(bottom, y + row + 1);
                }
    }
};

// Walks the text as the font draws it: accents at their offsets over the base glyphs, the pen moved by each
// character's advance.
Ink inkOf(FontQuad& font, const std::u16string& text) {
    Ink ink;
    int32_t pen = 0;
    for (char16_t c : text) {
        const FontSymbol& symbol = *font.getSymbol(c);
        ink.add(symbol.pAccentQuad, pen + symbol.accentOffsetX, -symbol.accentOffsetY);
        ink.add(symbol.pBaseQuad, pen, 0);
        pen += font.advance(symbol);
    }
    return ink;
}

class WorldNamesTest : public fontdata::FontArchiveEngine {};

TEST_F(WorldNamesTest, EveryWorldNameLiesInsideTheMapPicture) {
    LoadedFont loaded(fontdata::kFonts[3]);
    ASSERT_STREQ(loaded.row.resourceName, "fontMediumOutline");
    FontQuad& font = loaded.font;
    const std::vector<Vector3> at = stations();
    const TextTable languages[] = {englishTexts(), frenchTexts(), germanTexts(), italianTexts(), spanishTexts()};
    for (TextTable texts : languages) {
        for (int32_t w = 0; w < WorldManager::kWorldCount; ++w) {
            const TextId id = textIdAt(TextId::WORLD0, w);
            const auto entry =
                std::find_if(texts.begin(), texts.end(), [&](const TextTableEntry& e) { return e.id == id; });
            ASSERT_NE(entry, texts.end()) << w;
            const std::u16string name = entry->text;
            SCOPED_TRACE(wstringToUtf8(name));
            // Centred on the map's anchor as the font centres (half the measured width, truncated), hanging from
            // the line's top.
            int32_t width = 0, height = 0;
            font.getTextSizeRaw(width, height, false, nullptr, 0, name);
            const Ink ink = inkOf(font, name);
            ASSERT_FALSE(ink.empty());
            const Vector3 anchor = WorldMarker::nameAnchor(at[size_t(w)]);
            const float start = anchor.x - float(width / 2);
            const float top = anchor.y;
            EXPECT_GE(start + float(ink.left), -kPictureHalfWidth) << "cut at the left edge";
            EXPECT_LE(start + float(ink.right), kPictureHalfWidth) << "cut at the right edge";
            EXPECT_LE(top - float(ink.top), kPictureHalfHeight) << "cut at the top edge";
            EXPECT_GE(top - float(ink.bottom), -kPictureHalfHeight) << "cut at the bottom edge";
        }
    }
}

}  // namespace
