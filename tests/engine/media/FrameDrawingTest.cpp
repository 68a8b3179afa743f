#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/Context.h"
#include "engine/media/Quad.h"
#include "engine/media/Renderable.h"

namespace {

using drawingtest::DeviceTexture;
using drawingtest::PixelDrawingTest;

// The 800 x 480 picture shows world x from -400 and world y from 240 downward: world (x, y) covers the
// pixel (400 + x, 239 - y) when x and y are whole.
class FrameDrawingTest : public PixelDrawingTest {
protected:
    // A drawable on the quad at the world point with the anchor code and colour, appended to the screen.
    Renderable* place(Quad& quad, float x, float y, UColor color = 0xFFFFFFFFu) {
        auto* r = new Renderable;
        r->color = color;
        Vector3 at{x, y, 0};
        r->setup(&quad, &at, nullptr, nullptr, nullptr);
        screen.appendChild(r);
        return r;
    }
    std::vector<uint32_t> drawFrame() {
        graphics().clearLetterbox();
        screen.render();
        return readBack();
    }
    // The smallest rectangle holding every pixel of the colour: left, top, right, bottom (inclusive).
    static std::vector<int32_t> boxOf(const std::vector<uint32_t>& pixels, uint32_t color) {
        std::vector<int32_t> box{800, 480, -1, -1};
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (rgb(pixels, x, y) == color)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        return box;
    }
    static bool near(uint32_t a, uint32_t b, int tolerance = 2) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    Context screen;
};

TEST_F(FrameDrawingTest, PointFilteredSpriteIsCopiedTexelForPixel) {
    DeviceTexture picture(4, 4);
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7 + 3);
    picture.fill(texels);
    Quad quad;
    quad.texture = &picture;
    quad.updateSize();
    struct Case {
        int32_t anchor;
        float x, y;
        int32_t left, top;  // pixel of the picture's top-left texel
    };
    const Case cases[] = {{7, -390, 220, 10, 20}, {5, 0, 0, 398, 238}, {3, 400, -240, 796, 476}};
    for (const Case& c : cases) {
        quad.setAnchor(c.anchor);
        screen.destroyChildren();
        place(quad, c.x, c.y);
        const std::vector<uint32_t> pixels = drawFrame();
        for (int32_t ty = 0; ty < 4; ++ty)
            for (int32_t tx = 0; tx < 4; ++tx)
                EXPECT_EQ(rgb(pixels, c.left + tx, c.top + ty), texels[ty * 4 + tx] & 0xFFFFFFu)
                    << "anchor " << c.anchor << " texel " << tx << "," << ty;
        EXPECT_EQ(rgb(pixels, c.left - 1, c.top), 0u) << "anchor " << c.anchor;
        EXPECT_EQ(boxOf(pixels, texels[0] & 0xFFFFFFu), (std::vector<int32_t>{c.left, c.top, c.left, c.top}));
    }
}

TEST_F(FrameDrawingTest, AnchorsPlaceTheQuadAroundThePosition) {
    screen.clearColor = 0xFF000000u;
    Quad quad;  // untextured: the colour alone
    quad.setSize(10, 6);
    const int32_t dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    const int32_t dy[10] = {0, -1, -1, -1, 0, 0, 0, 1, 1, 1};
    for (int32_t code = 1; code <= 9; ++code) {
        quad.setAnchor(code);
        screen.destroyChildren();
        place(quad, 0, 0, 0xFF00FF00u);
        // The rectangle spans world x from -5 - ox to 5 - ox and y from -3 - oy to 3 - oy.
        const int32_t ox = dx[code] * 5, oy = dy[code] * 3;
        const std::vector<int32_t> want{400 - 5 - ox, 240 - 3 + oy, 400 + 5 - ox - 1, 240 + 3 + oy - 1};
        EXPECT_EQ(boxOf(drawFrame(), 0x00FF00u), want) << "anchor " << code;
    }
}

TEST_F(FrameDrawingTest, ColoursBlendOverWhatIsDrawnAndClearAlphaIsDiscarded) {
    screen.clearColor = 0xFF000000u;
    Quad big, small;
    big.setSize(100, 100);
    small.setSize(20, 20);
    DeviceTexture holes(2, 1);
    holes.fill({0x00FFFFFFu, 0xFFFFFFFFu});  // left texel transparent, right opaque white
    Quad holed;
    holed.texture = &holes;
    holed.setSize(20, 10);
    place(big, 0, 0, 0xFF0000FFu);      // opaque blue background
    place(small, -30, 0, 0x80FF0000u);  // half-transparent red
    place(small, 0, 0, 0x00FFFFFFu);    // alpha 0: discarded
    place(small, 30, 0, 0xFF808080u);   // opaque grey, untextured
    place(holed, 0, -30, 0xFFFFFFFFu);  // textured with a transparent half
    place(holed, 0, 30, 0x80FFFFFFu);   // textured, modulated alpha only
    const std::vector<uint32_t> p = drawFrame();
    EXPECT_TRUE(near(rgb(p, 370, 239), 0x80007Fu)) << std::hex << rgb(p, 370, 239);
    EXPECT_EQ(rgb(p, 400, 239), 0x0000FFu);
    EXPECT_EQ(rgb(p, 430, 239), 0x808080u);
    EXPECT_EQ(rgb(p, 395, 269), 0x0000FFu);  // the transparent texel left the background
    EXPECT_EQ(rgb(p, 405, 269), 0xFFFFFFu);
    EXPECT_EQ(rgb(p, 395, 209), 0x0000FFu);
    EXPECT_TRUE(near(rgb(p, 405, 209), 0x7F7FFFu)) << std::hex << rgb(p, 405, 209);
    EXPECT_EQ(rgb(p, 200, 239), 0u);  // outside everything: the screen's clear
}

TEST_F(FrameDrawingTest, LetterboxBarsKeepTheirColourUnderTheScreensClear) {
    graphics().viewportRect = {0, 40, 440, 800};  // left, top, bottom, right
    screen.clearColor = 0xFF336699u;
    struct Case {
        bool release;
        uint32_t bars;
    };
    for (const Case& c : {Case{true, 0x000000u}, Case{false, 0xFF0000u}}) {
        qel->bRelease = c.release;
        const std::vector<uint32_t> p = drawFrame();
        for (int32_t y : {0, 39, 440, 479}) EXPECT_EQ(rgb(p, 400, y), c.bars) << "row " << y;
        for (int32_t y : {40, 240, 439}) EXPECT_EQ(rgb(p, 0, y), 0x336699u) << "row " << y;
    }
    qel->bRelease = true;
}

TEST_F(FrameDrawingTest, ScreenWithoutClearColourKeepsWhatIsThere) {
    graphics().clearLetterbox();
    graphics().dxDevice->clear(0xFF204060u);
    screen.render();  // clearColor 0: no clear
    EXPECT_EQ(rgb(readBack(), 400, 240), 0x204060u);
}

TEST_F(FrameDrawingTest, DrawablesAreDrawnBackToFrontInTreeOrder) {
    screen.clearColor = 0xFF000000u;
    Quad quad;
    quad.setSize(40, 40);
    place(quad, -10, 0, 0xFFFF0000u);
    // A group between them keeps its place in the order.
    auto* group = new GroupNode;
    screen.appendChild(group);
    auto* middle = new Renderable;
    middle->color = 0xFF00FF00u;
    middle->setup(&quad, nullptr, nullptr, nullptr, nullptr);
    group->appendChild(middle);
    place(quad, 10, 0, 0xFF0000FFu);
    const std::vector<uint32_t> p = drawFrame();
    // Red covers pixels 370 to 409, green 380 to 419, blue 390 to 429.
    EXPECT_EQ(rgb(p, 375, 239), 0xFF0000u);  // red alone
    EXPECT_EQ(rgb(p, 385, 239), 0x00FF00u);  // red and green: green, drawn later, is in front
    EXPECT_EQ(rgb(p, 395, 239), 0x0000FFu);  // all three: the last is in front
    EXPECT_EQ(rgb(p, 415, 239), 0x0000FFu);
    EXPECT_EQ(rgb(p, 425, 239), 0x0000FFu);
}

TEST_F(FrameDrawingTest, ManyOverlappingSpritesOfTwoTexturesKeepTheirOrder) {
    // Two 8 x 8 pictures with holes, drawn interleaved with some untextured squares and some tinted sprites:
    // each pixel must show the last sprite whose opaque texel covers it.
    auto texels = [](uint32_t salt) {
        std::vector<uint32_t> t(64);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                t[y * 8 + x] = (x * 3 + y + salt) % 5 == 0
                                   ? 0u
                                   : 0xFF000000u | ((x * 32 + salt) & 0xFFu) << 16 | (y * 32) << 8 | salt;
        return t;
    };
    DeviceTexture first(8, 8), second(8, 8);
    const std::vector<uint32_t> pictures[2] = {texels(0x40), texels(0x9F)};
    first.fill(pictures[0]);
    second.fill(pictures[1]);
    Quad quads[3];
    quads[0].texture = &first;
    quads[1].texture = &second;
    for (Quad& q : quads) {
        if (q.texture) q.updateSize();
        else q.setSize(8, 8);
        q.setAnchor(7);  // the position is the top-left corner
    }
    const uint32_t tints[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF00FFu, 0xFF00FFFFu};  // whole channels: exact
    std::vector<uint32_t> want(800 * 480, 0u);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const int32_t kSprites = 400;
    for (int32_t i = 0; i < kSprites; ++i) {
        const int32_t kind = i % 9 == 8 ? 2 : i % 2;
        const int32_t left = 340 + static_cast<int32_t>(next(120)), top = 200 + static_cast<int32_t>(next(80));
        const uint32_t tint = kind == 2 ? 0xFF000000u | next(0x1000000) : tints[next(4)];
        place(quads[kind], static_cast<float>(left - 400), static_cast<float>(240 - top), tint);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const uint32_t texel = kind == 2 ? 0xFFFFFFFFu : pictures[kind][y * 8 + x];
                if (texel >> 24 == 0) continue;
                want[static_cast<size_t>(top + y) * 800 + left + x] = texel & tint & 0xFFFFFFu;
            }
    }
    qel->statVerticesDrawn = 0;
    const std::vector<uint32_t> p = drawFrame();
    int32_t wrong = 0;
    for (int32_t y = 190; y < 300; ++y)
        for (int32_t x = 330; x < 480; ++x)
            if (rgb(p, x, y) != want[static_cast<size_t>(y) * 800 + x] && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << rgb(p, x, y) << " instead of "
                              << want[static_cast<size_t>(y) * 800 + x];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(qel->statVerticesDrawn, kSprites * 4) << "the statistics count what was asked for";
}

}  // namespace
