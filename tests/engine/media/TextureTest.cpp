/*
 * Builds textures from generated pictures and compares their sizes, skins, texels and byte counts
 * with values worked out by hand. A test sets the shared engine state first (hq2x, dither depth,
 * archive or disk), because construction and loading depend on it, then checks what the
 * constructor settled at once: real size, layout size and skins. The device texture comes later,
 * at the first bind, and the change to FROZEN takes it away until another bind. Pictures over the
 * size cap are halved or split into child textures, so those tests look at tileGroup as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Quad.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"
#include "engine/media/TiledSkin.h"

namespace {

using namespace texturetest;

// Passing both end iterators makes std::equal compare the lengths too, so a missing or extra entry
// gives false instead of a read past the shorter list.
bool sameEntries(const std::vector<SkinTableEntry>& a, const std::vector<SkinTableEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SkinTableEntry& x, const SkinTableEntry& y) {
        return x.left == y.left && x.top == y.top && x.width == y.width && x.height == y.height &&
               x.originAdjustX == y.originAdjustX && x.originAdjustY == y.originAdjustY;
    });
}

// Entries are left, top, width, height and the two origin adjustments. The second ends at 4 + 5 =
// 9 and 1 + 3 = 4, inside the 10 x 6 picture, and its odd sizes bring in the half-pixel shift that
// the first entry does not need.
const SkinTable kTwoSkins{10, 6, false, {{0, 0, 4, 6, 0, 0}, {4, 1, 5, 3, 2, -1}}};

class TextureTest : public TextureEngine {};

// --- Size rule ---

struct SizeCase {
    int32_t w, h, flags;
    bool simulate;
    int32_t hq2x;
    // The real size is what the device allocates; the layout size is the real size divided by
    // hq2x, so 512 x 256 at hq2x 2 is laid out as 256 x 128.
    int32_t realW, realH, layoutW, layoutH;
};

TEST_F(TextureTest, SizeRuleRoundsToMultiplesOf256AndCapsThemWhenSimulating) {
    // With simulation on, 300 rounds up to 512 and 200 to 256; the width of 512 is reached once
    // through kLargeCap and once through an hq2x of 2. With simulation off the requested size is
    // kept, and hq2x still halves the layout: 600 x 100 becomes 300 x 50.
    const SizeCase cases[] = {
        {100, 60, 0, true, 1, 256, 256, 256, 256},  {1, 1, 0, true, 1, 256, 256, 256, 256},
        {256, 200, 0, true, 1, 256, 256, 256, 256}, {300, 200, Texture::kLargeCap, true, 1, 512, 256, 512, 256},
        {300, 200, 0, true, 2, 512, 256, 256, 128}, {300, 200, 0, false, 1, 300, 200, 300, 200},
        {600, 100, 0, false, 2, 600, 100, 300, 50},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " flags " << c.flags << " hq2x " << c.hq2x);
        // Graphics and hq2x must be set before the constructor runs, since the sizes checked below
        // are fixed there and not at the bind.
        startGraphics(c.simulate);
        qel->hq2x = c.hq2x;
        Texture texture(c.w, c.h, c.flags);
        EXPECT_EQ(texture.requestedWidth, c.w);
        EXPECT_EQ(texture.requestedHeight, c.h);
        EXPECT_EQ(texture.realWidth, c.realW);
        EXPECT_EQ(texture.realHeight, c.realH);
        EXPECT_EQ(texture.width, c.layoutW);
        EXPECT_EQ(texture.height, c.layoutH);
        EXPECT_EQ(texture.dxTexture, 0u) << "the device texture waits for the first bind";
        EXPECT_TRUE(device->callsStartingWith("createTexture").empty());

        // The first bind makes exactly one device texture, at the real size and not the requested
        // one. At four bytes per texel a 256 x 256 texture adds 262144 to the running total.
        texture.bind();
        EXPECT_EQ(device->callsStartingWith("createTexture"),
                  std::vector<std::string>{"createTexture " + std::to_string(c.realW) + "x" + std::to_string(c.realH)});
        EXPECT_EQ(textureBytes - savedTextureBytes, c.realW * c.realH * 4);
    }
    // Each texture went out of scope at the end of its loop pass, so the total must be back at its
    // starting value here.
    EXPECT_EQ(textureBytes, savedTextureBytes) << "deleted textures give their bytes back";
}

TEST_F(TextureTest, UvDivisorIsTheLayoutSizeTimesHq2x) {
    Texture texture(100, 60, 0);
    // The arguments run left, top, bottom, right, but the result runs left, top, right, bottom:
    // the 30 passed last comes back third. Swapping the last two arguments would go unnoticed with
    // a square rectangle.
    std::array<float, 4> uv = texture.pixelRect2uv(10, 20, 40, 30);
    EXPECT_FLOAT_EQ(uv[0], 10.0f / 256);
    EXPECT_FLOAT_EQ(uv[1], 20.0f / 256);
    EXPECT_FLOAT_EQ(uv[2], 30.0f / 256);
    EXPECT_FLOAT_EQ(uv[3], 40.0f / 256);
}

TEST_F(TextureTest, EmptyTextureOverTheCapFailsItsAssertion) {
    std::string output;
    // An empty texture has no picture to halve or tile, so a width of 600 against a cap of 256
    // cannot be met and the assertion ends the run with exit code 255.
    EXPECT_EQ(filetest::runFatal([] { Texture texture(600, 100, 0); }, output), 255);
    EXPECT_NE(output.find("realWidth >= requestedWidth"), std::string::npos) << output;
}

// --- Reading the source ---

TEST_F(TextureTest, ArchiveGivesTheSkinTableFromThePreloadRecordAndNeverReadsTheAtlas) {
    // The atlas packed here holds a different rectangle (1, 1, 1, 1) from the preload record, so
    // reading it by mistake would change the skins compared below.
    std::vector<uint32_t> pixels = positionPixels(10, 6);
    mountArchive({{u"pic.tga", tgaBytes(10, 6, pixels)},
                  {u"pic.tga.preload", recordBytes(kTwoSkins)},
                  {u"pic.tga.ini", "[Skin 0]\nleft=1\ntop=1\nwidth=1\nheight=1\n"}});
    // Delayed loading has to be on before the constructor for the picture to stay undecoded; the
    // unchanged memoryImageFileBytes below is the proof.
    qel->bEnableDelayedLoad = true;
    int32_t decodedBefore = memoryImageFileBytes;
    Texture texture(0, u"pic.tga");
    EXPECT_TRUE(sameEntries(texture.skinTable.skins, kTwoSkins.skins));
    EXPECT_FALSE(texture.hasAlpha) << "the record's flag holds, not the picture's";
    EXPECT_EQ(memoryImageFileBytes, decodedBefore) << "the picture is not decoded before it is drawn";
    EXPECT_TRUE(device->callsStartingWith("createTexture").empty());

    // Skins: an even entry stays centred; an odd one moves half a pixel, then by its origin adjustments.
    ASSERT_EQ(texture.skins.size(), 2u);
    const Quad& even = *static_cast<Quad*>(texture.skins[0]);
    const Quad& odd = *static_cast<Quad*>(texture.skins[1]);
    EXPECT_FLOAT_EQ(even.width, 4);
    EXPECT_FLOAT_EQ(even.height, 6);
    EXPECT_FLOAT_EQ(even.origin.x, 0);
    EXPECT_FLOAT_EQ(even.origin.y, 0);
    EXPECT_FLOAT_EQ(odd.width, 5);
    EXPECT_FLOAT_EQ(odd.height, 3);
    // The x adjustment is subtracted and the y adjustment added, so 2 gives -2.5 and -1 gives
    // -0.5.
    EXPECT_FLOAT_EQ(odd.origin.x, -0.5f - 2);
    EXPECT_FLOAT_EQ(odd.origin.y, 0.5f - 1);
    // The divisor is the 256-wide texture, not the 10-pixel picture. Left 4 plus width 5 gives the
    // right edge 9, and top 1 plus height 3 gives the bottom edge 4.
    EXPECT_FLOAT_EQ(odd.uvRect.uL, 4.0f / 256);
    EXPECT_FLOAT_EQ(odd.uvRect.vT, 1.0f / 256);
    EXPECT_FLOAT_EQ(odd.uvRect.uR, 9.0f / 256);
    EXPECT_FLOAT_EQ(odd.uvRect.vB, 4.0f / 256);
    EXPECT_EQ(odd.texture, &texture);

    // Binding is what finally loads the picture. Pixel (9, 5) is its last one, so a picture loaded
    // upside down or with a wrong row length would show up here.
    texture.bind();
    EXPECT_EQ(imageOf(texture).at(9, 5), pixels[5 * 10 + 9]);
    EXPECT_EQ(imageOf(texture).at(3, 2), pixels[2 * 10 + 3]);

    // The same record says there is no alpha, and the flag overrides it.
    Texture forcedAlpha(Texture::kForceAlpha, u"pic.tga");
    EXPECT_TRUE(forcedAlpha.hasAlpha);
}

TEST_F(TextureTest, DiskGivesTheSkinTableFromTheAtlasInSectionNumberOrder) {
    fe.files->bUseWad = false;
    writePicture("pic.tga", 20, 10);
    // The sections stand in reverse order, so taking them in file order would swap the two skins.
    // Skin 1 has no origin keys and must get zeros for them.
    writeBytes("pic.tga.ini",
               "[Skin 1]\nleft=4\ntop=1\nwidth=5\nheight=3\n\n"
               "[Skin 0]\nleft=0\ntop=0\nwidth=4\nheight=6\norigin_adjust_x=3\norigin_adjust_y=-2\n");
    Texture texture(0, u"pic.tga");
    EXPECT_TRUE(sameEntries(texture.skinTable.skins, {{0, 0, 4, 6, 3, -2}, {4, 1, 5, 3, 0, 0}}));
    EXPECT_EQ(texture.skinTable.width, 20);
    EXPECT_TRUE(texture.hasAlpha) << "TGA pictures have alpha";

    // Without an atlas the table gets a single entry that covers the whole picture.
    writePicture("whole.tga", 7, 5);
    Texture whole(0, u"whole.tga");
    EXPECT_TRUE(sameEntries(whole.skinTable.skins, {{0, 0, 7, 5, 0, 0}}));
    ASSERT_EQ(whole.skins.size(), 1u);
    EXPECT_FLOAT_EQ(whole.skins[0]->width, 7);
}

TEST_F(TextureTest, SkinOriginsAreShiftedInLayoutUnits) {
    fe.files->bUseWad = false;
    writePicture("pic.tga", 40, 20);
    // The width is odd and the height even, so just x gets the half pixel. At hq2x 2 the origin is
    // -0.25 - 2 = -2.25 in x and 3 in y.
    writeBytes("pic.tga.ini", "[Skin 0]\nleft=2\ntop=0\nwidth=15\nheight=8\norigin_adjust_x=4\norigin_adjust_y=6\n");
    for (int32_t s : {1, 2}) {
        SCOPED_TRACE(s);
        qel->hq2x = s;
        Texture texture(0, u"pic.tga");
        const Quad& quad = *static_cast<Quad*>(texture.skins[0]);
        EXPECT_FLOAT_EQ(quad.width, 15.0f / s);
        EXPECT_FLOAT_EQ(quad.height, 8.0f / s);
        EXPECT_FLOAT_EQ(quad.origin.x, -0.5f / s - 4.0f / s);
        EXPECT_FLOAT_EQ(quad.origin.y, 6.0f / s);
        // The texture coordinate is the same for both scales: the layout width shrinks to 256 / s,
        // but the divisor multiplies it by hq2x again.
        EXPECT_FLOAT_EQ(quad.uvRect.uL, 2.0f / 256);
    }
}

TEST_F(TextureTest, EmptyTextureHasOneQuadOverItsRequestedSize) {
    Texture texture(100, 60, 0);
    ASSERT_EQ(texture.skins.size(), 1u);
    const Quad& quad = *static_cast<Quad*>(texture.skins[0]);
    // The quad covers the requested 100 x 60 and not the 256 x 256 that was allocated, so its
    // right edge lies at 100 / 256 of the texture.
    EXPECT_EQ(quad.sourceRect.right, 100);
    EXPECT_EQ(quad.sourceRect.bottom, 60);
    EXPECT_FLOAT_EQ(quad.width, 100);
    EXPECT_FLOAT_EQ(quad.height, 60);
    EXPECT_FLOAT_EQ(quad.uvRect.uR, 100.0f / 256);
}

TEST_F(TextureTest, AtlasWithAnExtraSectionLooksForTheNextSkinAndFails) {
    fe.files->bUseWad = false;
    writePicture("pic.tga", 20, 10);
    // The number of sections sets how many skins are looked up, whatever the sections are called.
    // Two sections therefore ask for Skin 0 and Skin 1, and the second lookup fails.
    writeBytes("pic.tga.ini", "[Skin 0]\nleft=0\ntop=0\nwidth=4\nheight=6\n\n[Notes]\nby=hand\n");
    std::string output;
    EXPECT_EQ(filetest::runFatal([] { Texture texture(0, u"pic.tga"); }, output), 255);
    EXPECT_NE(output.find("Key 'left' could not be found in section 'Skin 1'."), std::string::npos) << output;
}

TEST_F(TextureTest, DamagedPreloadRecordIsFatalAndNamesThePicture) {
    std::string good = recordBytes(kTwoSkins);
    auto withCount = [&](int32_t count) {
        std::string bytes = good;
        // The entry count is the four bytes at offset 16. Changing it alone leaves the rest of the
        // record intact, so the count is the one thing that can be rejected.
        std::memcpy(bytes.data() + 16, &count, 4);
        return bytes;
    };
    // Each row breaks one rule of the record. In the overflow row 0x7FFFFFF0 + 0x20 is 0x80000010,
    // which is negative as a signed 32-bit number, so a plain 32-bit sum compared with the width
    // would let it pass. The right-edge row ends at 4 + 7 = 11 in a picture 10 wide.
    const std::pair<const char*, std::string> damaged[] = {
        {"shorter than its header", good.substr(0, 19)},
        {"negative count", withCount(-1)},
        {"one entry more than it holds", withCount(3)},
        {"count whose size overflows", withCount(0x7FFFFFFF)},
        {"last entry cut short", good.substr(0, good.size() - 1)},
        // Numbers that do not fit the picture or any picture the game can use.
        {"larger than the picture, over the size cap", recordBytes({300, 6, false, {{0, 0, 10, 6}}})},
        {"smaller than the picture", recordBytes({8, 6, false, {{0, 0, 8, 6}}})},
        {"absurd width", recordBytes({536870920, 6, false, {{0, 0, 10, 6}}})},
        {"zero height", recordBytes({10, 0, false, {}})},
        {"entry past the right edge", recordBytes({10, 6, false, {{4, 0, 7, 6}}})},
        {"entry whose end overflows", recordBytes({10, 6, false, {{0x7FFFFFF0, 0, 0x20, 6}}})},
        {"negative entry", recordBytes({10, 6, false, {{0, -1, 10, 6}}})},
        {"negative size", recordBytes({10, 6, false, {{2, 0, -2, 6}}})},
    };
    int index = 0;
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // A separate name for each row keeps one row's archive from being taken for another's.
        const std::string archive = "bad" + std::to_string(index++) + ".wad";
        packArchive({{u"pic.tga", tgaBytes(10, 6, positionPixels(10, 6))}, {u"pic.tga.preload", bytes}}, archive);
        FileManager* files = fe.files.get();
        std::string output;
        EXPECT_EQ(filetest::runFatal(
                      [&] {
                          files->useWad(filetest::wide(archive));
                          Texture texture(0, u"pic.tga");
                      },
                      output),
                  255);
        // The exit code alone would also accept some other fatal error, so the message must name
        // both the fault and the picture.
        EXPECT_NE(output.find("The skin table of 'pic.tga' is damaged."), std::string::npos) << output;
    }
}

// --- Oversize pictures ---

TEST_F(TextureTest, OversizePictureWithHalvingIsHalvedUntilItFits) {
    fe.files->bUseWad = false;
    std::vector<uint32_t> pixels = writePicture("big.tga", 300, 200);
    Texture texture(Texture::kHalveToFit, u"big.tga");
    // One halving turns 300 x 200 into 150 x 100, which fits a 256 x 256 texture. The layout size
    // is multiplied back by the scale factor, 256 * 2 = 512, so callers keep working in pixels of
    // the full picture.
    EXPECT_EQ(texture.realWidth, 256);
    EXPECT_EQ(texture.realHeight, 256);
    EXPECT_EQ(texture.scaleFactor, 2);
    EXPECT_EQ(texture.width, 512);
    EXPECT_EQ(texture.height, 512);
    std::array<float, 4> uv = texture.pixelRect2uv(0, 0, 200, 300);
    EXPECT_FLOAT_EQ(uv[2], 300.0f / 512);
    EXPECT_FLOAT_EQ(uv[3], 200.0f / 512);
    // Halving replaces tiling, so there must be no child textures.
    EXPECT_TRUE(texture.tileGroup->firstChild == nullptr);
    const Quad& quad = *static_cast<Quad*>(texture.skins[0]);
    EXPECT_FLOAT_EQ(quad.width, 300);
    EXPECT_FLOAT_EQ(quad.height, 200);
    EXPECT_FLOAT_EQ(quad.uvRect.uR, 300.0f / 512);
    EXPECT_FLOAT_EQ(quad.uvRect.vB, 200.0f / 512);

    // Each texel is the byte-wise average of a 2 x 2 block of the picture.
    const PixelDevice::Image& image = imageOf(texture);
    // The first and last texels of the 150 x 100 result catch errors at its edges; the third lies
    // inside.
    for (auto [x, y] : {std::pair{0, 0}, {149, 99}, {77, 31}}) {
        uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // Each byte is summed apart from its neighbours so that no carry leaks into the next
            // channel, and the division drops the remainder: 1 + 2 + 2 + 2 = 7 gives 1.
            uint32_t sum = 0;
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                sum += pixels[size_t(2 * y + dy) * 300 + 2 * x + dx] >> shift & 0xFF;
            expected |= (sum / 4) << shift;
        }
        EXPECT_EQ(image.at(x, y), expected) << x << "," << y;
    }
}

struct TileCase {
    int32_t w, h;
    // Expected order of the child list: x advances first, then y.
    std::vector<std::string> names;
};

TEST_F(TextureTest, OversizePictureIsCutIntoBorderedTiles) {
    fe.files->bUseWad = false;
    // Along an axis over 256 the tiles advance by 254, which is 256 less one border texel on each
    // side. 600 gives starts at 0, 254 and 508, the last with 92 pixels left; a height of 200 fits
    // and gets no border.
    const TileCase cases[] = {
        {600, 200, {"big.tga@(0,0)", "big.tga@(254,0)", "big.tga@(508,0)"}},
        {300, 300, {"big.tga@(0,0)", "big.tga@(254,0)", "big.tga@(0,254)", "big.tga@(254,254)"}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<uint32_t> pixels = writePicture("big.tga", c.w, c.h);
        Texture texture(0, u"big.tga");
        EXPECT_EQ(texture.dxTexture, 0u) << "a tiled picture's own texture never gets device data";
        const int32_t bx = c.w > 256 ? 1 : 0, by = c.h > 256 ? 1 : 0;
        std::vector<std::string> names;
        for (BasicLink* node = texture.tileGroup->firstChild; node; node = node->next) {
            Texture& tile = *static_cast<Texture*>(node);
            names.push_back(wstringToUtf8(tile.name));
            EXPECT_EQ(tile.realWidth, 256);
            EXPECT_EQ(tile.realHeight, 256);
            int32_t x = 0, y = 0;
            // The start is read back from the tile's name, so the texels are checked against the
            // place the name claims.
            ASSERT_EQ(std::sscanf(names.back().c_str(), "big.tga@(%d,%d)", &x, &y), 2);
            const PixelDevice::Image& image = imageOf(tile);
            // Written columns: the tile's content with a border on each side, as far as the picture goes.
            const int32_t columns = std::min(256, c.w - x + 2 * bx), rows = std::min(256, c.h - y + 2 * by);
            // For the tile at 508, 600 - 508 + 2 = 94 columns are compared: 92 pixels and two
            // border columns. Mismatches are counted so that a bad tile reports one failure and
            // not thousands.
            int32_t mismatches = 0;
            for (int32_t ty = 0; ty < rows; ++ty) {
                for (int32_t tx = 0; tx < columns; ++tx) {
                    // Texel 0 of the tile at 254 maps to pixel 253, the last one of the tile
                    // before it, so inner borders hold the neighbour's pixels.
                    const int32_t sx = x - bx + tx, sy = y - by + ty;
                    const bool outX = sx < 0 || sx >= c.w, outY = sy < 0 || sy >= c.h;
                    if (outX && outY) continue;  // corners of the outer border are not filled
                    // At the picture's outer edge the border repeats the nearest pixel: column -1
                    // takes 0 and column 600 takes 599.
                    const int32_t cx = std::clamp(sx, 0, c.w - 1), cy = std::clamp(sy, 0, c.h - 1);
                    if (image.at(tx, ty) != pixels[size_t(cy) * c.w + cx]) ++mismatches;
                }
            }
            EXPECT_EQ(mismatches, 0) << names.back();
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(TextureTest, AtlasEntriesOfATiledPictureBecomeTiledSkins) {
    fe.files->bUseWad = false;
    writePicture("big.tga", 600, 200);
    writeBytes("big.tga.ini",
               "[Skin 0]\nleft=0\ntop=0\nwidth=600\nheight=200\n\n"
               "[Skin 1]\nleft=300\ntop=10\nwidth=50\nheight=20\n\n"
               "[Skin 2]\nleft=0\ntop=0\nwidth=254\nheight=100\norigin_adjust_x=3\n");
    Texture texture(0, u"big.tga");
    ASSERT_EQ(texture.skins.size(), 3u);
    // This unchecked cast holds because the picture is over the cap; the skins of a picture that
    // fits are cast to Quad in the tests above.
    auto tiled = [&](size_t i) { return static_cast<TiledSkin*>(texture.skins[i]); };
    auto tileName = [](const Quad* q) { return wstringToUtf8(static_cast<Texture*>(q->texture)->name); };

    // The whole picture: three tiles of 254, 254 and 92 pixels in one row, laid out from the top left.
    const TiledSkin& whole = *tiled(0);
    EXPECT_EQ(whole.columns, 3);
    EXPECT_EQ(whole.rows, 1);
    EXPECT_FLOAT_EQ(whole.width, 600);
    EXPECT_FLOAT_EQ(whole.height, 200);
    EXPECT_EQ(tileName(whole.tiles[2]), "big.tga@(508,0)");
    const Vertex* v = whole.vertexBuffer.vertices.get();
    // Every tile has four vertices of its own: top left, top right, bottom left, bottom right. x
    // starts at -600 / 2 and advances by 254, to -46 and 208. u runs from 1 / 256 to 255 / 256 to
    // skip the border columns, while v starts at 0 because the rows have no border.
    const float expected[][4] = {{-300, 100, 1.0f / 256, 0},
                                 {-46, 100, 255.0f / 256, 0},
                                 {-300, -100, 1.0f / 256, 200.0f / 256},
                                 {-46, -100, 255.0f / 256, 200.0f / 256},
                                 {-46, 100, 1.0f / 256, 0},
                                 {208, 100, 255.0f / 256, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
    }
    // Vertex 11 is the bottom right corner of the third tile: 208 + 92 = 300, and u is 92 pixels
    // plus one border texel.
    EXPECT_FLOAT_EQ(v[11].x, 300);
    EXPECT_FLOAT_EQ(v[11].u, 93.0f / 256);

    // An entry inside one tile, clipped to it with the border offset.
    const TiledSkin& inside = *tiled(1);
    EXPECT_EQ(inside.tileCount, 1);
    EXPECT_EQ(tileName(inside.tiles[0]), "big.tga@(254,0)");
    // Picture pixel 300 is column 46 of the tile that starts at 254, or texel 47 after the border.
    EXPECT_EQ(inside.tiles[0]->sourceRect.left, 300 - 254 + 1);
    EXPECT_EQ(inside.tiles[0]->sourceRect.right, 350 - 254 + 1);
    EXPECT_FLOAT_EQ(inside.width, 50);

    // A right edge on a tile boundary stays in its tile; the origin comes from the atlas quad.
    const TiledSkin& boundary = *tiled(2);
    // The right edge is exclusive: 0 + 254 ends where the next tile starts, and must not pull that
    // tile in.
    EXPECT_EQ(boundary.tileCount, 1);
    EXPECT_FLOAT_EQ(boundary.origin.x, -3);

    const auto& firstTileSkins = static_cast<Texture*>(texture.tileGroup->firstChild)->skins;
    // Skin 1 lies wholly in the second tile, so the first one gets quads from skins 0 and 2.
    EXPECT_EQ(firstTileSkins.size(), 3u) << "its own quad, then the quads of the two skins that touch it";
}

// --- Release and rebuild ---

TEST_F(TextureTest, FreezingReleasesTheDeviceTextureAndTheNextBindRebuildsItFromTheSameSource) {
    std::vector<uint32_t> packed = positionPixels(8, 8);
    mountArchive(
        {{u"pic.tga", tgaBytes(8, 8, packed)}, {u"pic.tga.preload", recordBytes({8, 8, true, {{0, 0, 8, 8}}})}});
    // The disk copy has the same name but other pixels, so a texel tells which source was used.
    std::vector<uint32_t> onDisk = writePicture("pic.tga", 8, 8, 0x80);

    // The flag is on during construction alone. The texture has to remember its source, because
    // the flag is off when it is rebuilt.
    fe.files->bForceDisk = true;
    Texture fromDisk(0, u"pic.tga");
    fe.files->bForceDisk = false;
    Texture fromArchive(0, u"pic.tga");
    EXPECT_EQ(imageOf(fromDisk).at(5, 3), onDisk[3 * 8 + 5]);
    EXPECT_EQ(imageOf(fromArchive).at(5, 3), packed[3 * 8 + 5]);
    EXPECT_EQ(textureBytes - savedTextureBytes, 2 * 256 * 256 * 4);

    qel->changeQELmode(FROZEN);
    EXPECT_EQ(fromDisk.dxTexture, 0u);
    EXPECT_EQ(fromArchive.dxTexture, 0u);
    EXPECT_EQ(device->callsStartingWith("destroyTexture").size(), 2u);
    EXPECT_EQ(textureBytes, savedTextureBytes);

    // The mode must leave FROZEN before the binds that rebuild the textures.
    qel->changeQELmode(MODE_OK);
    fromDisk.bind();
    fromArchive.bind();
    EXPECT_NE(fromDisk.dxTexture, 0u);
    // Just the 8 x 8 picture is expected to be written; the marker value in the rest of the 256 x
    // 256 texels would expose a rebuild that writes past it.
    std::vector<uint32_t> expected(256 * 256, 0xDEADBEEFu);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) expected[size_t(y) * 256 + x] = onDisk[y * 8 + x];
    EXPECT_EQ(imageOf(fromDisk).pixels, expected) << "rebuilt from the disk, as it was made";
    EXPECT_EQ(imageOf(fromArchive).at(5, 3), packed[3 * 8 + 5]);
    EXPECT_EQ(textureBytes - savedTextureBytes, 2 * 256 * 256 * 4);
}

TEST_F(TextureTest, KeptSourcePictureRefillsAnEmptyTextureAfterFreezing) {
    Texture texture(64, 32, Texture::kKeepSource);
    MemoryImageFile* kept = texture.getSavedSourceData();
    // The kept picture has the real width of 256, not the requested 64, so the index below uses
    // 256 as its row length.
    ASSERT_EQ(kept->width, 256);
    kept->pixels[5 * 256 + 7] = 0x11223344u;
    texture.bind();
    EXPECT_EQ(imageOf(texture).at(7, 5), 0x11223344u);
    EXPECT_EQ(imageOf(texture).at(8, 5), 0u) << "the kept picture starts transparent black";

    // With the device texture gone, the kept picture is the one place that still holds the pixel
    // written above.
    qel->changeQELmode(FROZEN);
    EXPECT_EQ(texture.dxTexture, 0u);
    qel->changeQELmode(MODE_OK);
    texture.bind();
    EXPECT_EQ(imageOf(texture).at(7, 5), 0x11223344u);
}

TEST_F(TextureTest, TileBindReloadsTheWholePictureAfterFreezing) {
    fe.files->bUseWad = false;
    std::vector<uint32_t> pixels = writePicture("big.tga", 600, 200);
    Texture texture(0, u"big.tga");
    qel->changeQELmode(FROZEN);
    qel->changeQELmode(MODE_OK);
    Texture& last = *static_cast<Texture*>(texture.tileGroup->lastChild);
    // Binding one tile has to rebuild its siblings too, since the loop below finds a device
    // texture in each of them.
    last.bind();
    for (BasicLink* node = texture.tileGroup->firstChild; node; node = node->next)
        EXPECT_NE(static_cast<Texture*>(node)->dxTexture, 0u);
    Texture& first = *static_cast<Texture*>(texture.tileGroup->firstChild);
    // Texel 10 shows pixel 9 because of the one-texel border in x; the rows have none, so 7 stays
    // 7.
    EXPECT_EQ(imageOf(first).at(10, 7), pixels[7 * 600 + 9]);
    EXPECT_EQ(texture.dxTexture, 0u);
}

// --- Binding and dithering ---

TEST_F(TextureTest, BindCountsEachTextureOncePerFrame) {
    Texture texture(64, 64, 0);
    qel->frameCounter = 1;
    qel->statTexturesBound = qel->statTexturePixels = 0;
    texture.bind();
    texture.bind();
    EXPECT_EQ(qel->statTexturesBound, 1);
    EXPECT_EQ(qel->statTexturePixels, 256 * 256);
    // The second bind still reaches the device; it is the statistics that count a texture once per
    // frame. The pixels counted are those of the real 256 x 256 size, not of the requested 64 x
    // 64.
    EXPECT_EQ(device->callsStartingWith("bindTexture").size(), 2u);
    qel->frameCounter = 2;
    texture.bind();
    EXPECT_EQ(qel->statTexturesBound, 2);
}

struct DitherCase {
    int32_t backBufferBits, ditherDepth, flags;
    uint32_t clearedBits;  // low bits of each colour byte that dithering clears; 0 = not dithered
};

TEST_F(TextureTest, SixteenBitDisplaysGetDitheredPictures) {
    fe.files->bUseWad = false;
    // Depth 15 leaves five bits per colour, so the low 8 - 5 = 3 bits are cleared (0x07); depth 12
    // leaves four and clears four (0x0F). The alpha byte is outside both masks and its value is
    // not checked for cleared bits.
    const DitherCase cases[] = {
        {16, 15, 0, 0x070707u},
        {16, 12, 0, 0x0F0F0Fu},
        {16, 0, 0, 0},
        {32, 15, 0, 0},
        {16, 15, Texture::kNeverDither, 0},
    };
    std::vector<uint32_t> pixels = writePicture("pic.tga", 16, 16);
    for (const DitherCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.backBufferBits << " bits, depth " << c.ditherDepth << " flags "
                                        << c.flags);
        graphics->backBufferBits = c.backBufferBits;
        qel->ditherDepth = c.ditherDepth;
        Texture texture(c.flags, u"pic.tga");
        const PixelDevice::Image& image = imageOf(texture);
        bool same = true, cleared = true;
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                same = same && image.at(x, y) == pixels[y * 16 + x];
                cleared = cleared && (image.at(x, y) & c.clearedBits) == 0;
            }
        }
        // With an empty mask the cleared test passes trivially, so this comparison carries those
        // rows: the picture must arrive unchanged. In the dithered rows at least one texel has to
        // differ.
        EXPECT_EQ(same, c.clearedBits == 0);
        EXPECT_TRUE(cleared);
    }
}

}  // namespace
