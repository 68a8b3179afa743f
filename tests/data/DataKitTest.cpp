// The data kit the picture tools share: strict atlas masters, frame gutters, edge bleed, and records read
// back from the written picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datakit/AtlasIni.h"
#include "datakit/Picture.h"
#include "datakit/PictureFiles.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "support/TestSupport.h"

namespace {

// The UTF-8 byte-order mark, which the parser insists on; a std::string, so that the literals
// below can be joined to it with +.
const std::string kBom = "\xEF\xBB\xBF";

// The good text lists section 1 before section 0, so the checks also show that frames are ordered
// by their section number and not by their place in the file.
TEST(AtlasIni, ReadsFramesAndRefusesWhatTheLoaderCannotRead) {
    const std::string good = kBom +
                             "[Skin 1]\r\nleft=34\r\ntop=0\r\nwidth=24\r\nheight=20\r\n\r\n"
                             "[Skin 0]\r\nleft=0\r\ntop=0\r\nwidth=32\r\nheight=32\r\norigin_adjust_x=16\r\n"
                             "origin_adjust_y=-16\r\n\r\n";
    std::vector<SkinTableEntry> frames;
    std::string error;
    ASSERT_TRUE(datakit::parseAtlasIni(good, frames, error)) << error;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].width, 32);
    EXPECT_EQ(frames[0].originAdjustX, 16);
    EXPECT_EQ(frames[0].originAdjustY, -16);
    EXPECT_EQ(frames[1].left, 34);
    // Section 1 names no origin adjustment, and a key left out reads as 0.
    EXPECT_EQ(frames[1].originAdjustX, 0);
    // The writer's text reads back to the same frames.
    std::vector<SkinTableEntry> again;
    ASSERT_TRUE(datakit::parseAtlasIni(datakit::atlasIniText(frames), again, error)) << error;
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].originAdjustY, -16);
    EXPECT_EQ(again[1].height, 20);

    struct Case {
        const char* why;
        std::string text;
    };
    // Each text breaks one rule and is otherwise acceptable, so a refusal points at that rule. The
    // gap case holds a lone section 1: numbering has to start at 0. In the last case the digits of
    // 2px are followed by letters, which must not be read as 2.
    const Case bad[] = {
        {"no byte-order mark", "[Skin 0]\r\nleft=0\r\ntop=0\r\nwidth=2\r\nheight=2\r\n"},
        {"bare line feeds", kBom + "[Skin 0]\nleft=0\ntop=0\nwidth=2\nheight=2\n"},
        {"a gap in the numbers", kBom + "[Skin 1]\r\nleft=0\r\ntop=0\r\nwidth=2\r\nheight=2\r\n"},
        {"another section", kBom + "[Frame 0]\r\nleft=0\r\ntop=0\r\nwidth=2\r\nheight=2\r\n"},
        {"a leading zero in the number", kBom + "[Skin 00]\r\nleft=0\r\ntop=0\r\nwidth=2\r\nheight=2\r\n"},
        {"a missing height", kBom + "[Skin 0]\r\nleft=0\r\ntop=0\r\nwidth=2\r\n"},
        {"a value that is not a number", kBom + "[Skin 0]\r\nleft=0\r\ntop=0\r\nwidth=2px\r\nheight=2\r\n"},
    };
    for (const Case& c : bad) EXPECT_FALSE(datakit::parseAtlasIni(c.text, frames, error)) << c.why;
}

// The picture is 66 x 66 and the gutter 2, so two 32-pixel frames fit exactly: 32 + 2 + 32 = 66. A
// second frame at 34 leaves columns 32 and 33 free and passes, while one at 33 leaves a single
// column and fails. The lone frame at 40 ends at 72, beyond the edge, so it fails without any
// neighbour.
TEST(Picture, GuttersKeepFramesApartAndInside) {
    struct Case {
        std::vector<SkinTableEntry> frames;
        bool ok;
    };
    const Case cases[] = {
        {{{0, 0, 32, 32}, {34, 0, 32, 32}}, true},
        {{{0, 0, 32, 32}, {33, 0, 32, 32}}, false},  // one pixel apart
        {{{0, 0, 32, 32}, {0, 34, 32, 32}}, true},
        {{{0, 0, 32, 32}, {20, 20, 32, 32}}, false},  // overlapping
        {{{40, 0, 32, 32}}, false},                   // leaves the 66-wide picture
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(datakit::checkGutters(c.frames, 66, 66, 2, error), c.ok) << error;
    }
}

// Pixels are alpha, red, green, blue from the top byte down, so 0x00FF0000 is red that stays fully
// transparent. The colour matters although it cannot be seen, because filtered sampling at a
// frame's edge mixes in the neighbouring pixels.
TEST(Picture, BleedGivesClearPixelsTheNearestFrameColourAndKeepsThemClear) {
    // Two 3 x 3 frames side by side with a gutter: a red dot in the left one, nothing in the right one.
    datakit::Picture picture(8, 3);
    picture.at(1, 1) = 0xFFFF0000u;
    // The frames cover columns 0 to 2 and 5 to 7, which leaves columns 3 and 4 as the gutter.
    const std::vector<SkinTableEntry> frames{{0, 0, 3, 3, 0, 0}, {5, 0, 3, 3, 0, 0}};
    picture.bleedFrames(frames, 0xFFFFFF);
    EXPECT_EQ(picture.at(1, 1), 0xFFFF0000u);
    for (int32_t y = 0; y < 3; ++y) {
        // The only opaque pixel is at (1, 1), so the corners show that the colour spreads to the
        // whole frame and not just to direct neighbours in its row.
        EXPECT_EQ(picture.at(0, y), 0x00FF0000u);
        EXPECT_EQ(picture.at(3, y), 0x00FF0000u) << "the gutter takes the nearest frame's edge";
        EXPECT_EQ(picture.at(6, y), 0x00FFFFFFu) << "an empty frame takes the fallback colour";
    }
}

// writePreload() is handed a path and frames but no size or alpha flag, so the picture file has to
// exist before its record is written.
TEST(PictureFiles, RecordComesFromTheWrittenPicture) {
    testsupport::TempDir dir;
    datakit::Picture picture(6, 4);
    std::string error;
    const std::string tga = dir.file("gfx/p.tga");
    ASSERT_TRUE(datakit::writeTGA(tga, picture, error)) << error;
    ASSERT_TRUE(datakit::writePreload(tga, {{0, 0, 2, 4, 1, -1}, {4, 0, 2, 4, 0, 0}}, error)) << error;
    const std::vector<uint8_t> tgaBytes = testsupport::readFileBytes(tga);
    // An 18-byte header and 6 x 4 pixels of 4 bytes: 18 + 96 = 114 bytes, with nothing after the
    // pixels.
    ASSERT_EQ(tgaBytes.size(), 18u + 6 * 4 * 4);
    EXPECT_EQ(tgaBytes[0], 0);
    EXPECT_EQ(tgaBytes[2], 2);
    EXPECT_EQ(tgaBytes[16], 32);
    // Eight alpha bits with the origin bits clear, which means that the rows are stored from the
    // bottom up.
    EXPECT_EQ(tgaBytes[17], 0x08);

    const std::string jpg = dir.file("gfx/p.jpg");
    ASSERT_TRUE(datakit::writeJPG(jpg, datakit::Picture(10, 8), 90, error)) << error;
    // With no frames given, the record still gets one, as wide as the picture.
    ASSERT_TRUE(datakit::writePreload(jpg, {}, error)) << error;
    struct Case {
        std::string path;
        int32_t width, height;
        bool alpha;
        size_t frames;
    };
    for (const Case& c : {Case{tga, 6, 4, true, 2}, Case{jpg, 10, 8, false, 1}}) {
        const std::vector<uint8_t> bytes = testsupport::readFileBytes(c.path + ".preload");
        ByteBuffer buffer;
        buffer.append(bytes.data(), uint32_t(bytes.size()));
        SkinTable table;
        ASSERT_TRUE(table.parse(buffer)) << c.path;
        EXPECT_EQ(table.width, c.width);
        EXPECT_EQ(table.height, c.height);
        EXPECT_EQ(table.hasAlpha, c.alpha);
        ASSERT_EQ(table.skins.size(), c.frames);
        // Both TGA frames are 2 wide, while the single JPG frame must span all 10 columns.
        EXPECT_EQ(table.skins.back().width, c.frames == 1 ? c.width : 2);
    }
    // The frame starts at column 4 and is 4 wide, so it would end at 8 in a picture 6 wide.
    EXPECT_FALSE(datakit::writePreload(tga, {{4, 0, 4, 4, 0, 0}}, error)) << "a frame leaving the picture";
}

}  // namespace
