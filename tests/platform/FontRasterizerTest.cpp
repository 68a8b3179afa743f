#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/FontRasterizer.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

using platform::FontRasterizer;

namespace {

// The box of the pixels that carry coverage; empty (right <= left) when none does.
struct InkBox {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

struct Picture {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Picture(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0x12345678u) {}
    platform::PixelPicture view() { return {pixels.data(), width, height}; }
    InkBox ink() const {
        InkBox box;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y) * width + x] & 0xFF) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x + 1);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

std::unique_ptr<FontRasterizer> openOrSkip(const char* family, int32_t height) {
    auto font = FontRasterizer::open(family, height);
    EXPECT_NE(font, nullptr) << "no font for " << family;
    return font;
}

}  // namespace

TEST(FontRasterizer, CombinesSurrogatePairsAndReplacesLoneHalves) {
    struct Case {
        std::u16string text;
        std::u32string expected;
    } cases[] = {
        {u"", U""},
        {u"Ab", U"Ab"},
        {u"x\xD83D\xDE00y", U"x\U0001F600y"},
        {u"\xD83D", U"\uFFFD"},              // high half at the end
        {u"\xDE00\xD83D", U"\uFFFD\uFFFD"},  // low before high: no pair
        {u"\xD83Dz", U"\uFFFDz"},
        {u"\xD83D\xD83D\xDE00", U"\uFFFD\U0001F600"},
    };
    for (const Case& c : cases) EXPECT_EQ(FontRasterizer::codePoints(c.text), c.expected);
}

// Faces the game asks for by name are substituted by what the machine has, and sized by their cell.
TEST(FontRasterizer, OpensSubstitutedFacesSizedByTheirCell) {
    struct Case {
        const char* family;
        int32_t requested;
        int32_t cell;
    } cases[] = {{"Arial", 12, 12}, {"Tahoma", 20, 20}, {"Tahoma", 40, 40}, {"No Such Face 123", 15, 15},
                 {"Arial", 0, 1},   {"Arial", -5, 1}};
    for (const Case& c : cases) {
        auto font = openOrSkip(c.family, c.requested);
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->fileName().empty());
        EXPECT_EQ(font->cellHeight(), c.cell) << c.family << " " << c.requested;
        EXPECT_EQ(font->ascent() + font->descent(), c.cell);
        if (c.cell >= 12) {
            EXPECT_GT(font->ascent(), font->descent());
            EXPECT_GT(font->descent(), 0);
        }
    }
    // A bigger cell gives a bigger face.
    auto small = openOrSkip("Tahoma", 20);
    auto big = openOrSkip("Tahoma", 40);
    ASSERT_TRUE(small && big);
    EXPECT_GT(big->measure(u"Wide text").width, small->measure(u"Wide text").width * 3 / 2);
}

TEST(FontRasterizer, ExtentIsTheSumOfAdvances) {
    auto font = openOrSkip("Arial", 16);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measure(u"").width, 0);
    EXPECT_EQ(font->measure(u"").height, 16);
    const std::u16string text = u"Hello, jolly World! \x00E9\xD83D\xDE00";
    int32_t sum = 0;
    for (char32_t cp : FontRasterizer::codePoints(text)) {
        platform::CharWidths w = font->charWidths(cp);
        EXPECT_GE(w.b, 0);
        sum += w.a + w.b + w.c;
    }
    platform::TextExtent extent = font->measure(text);
    EXPECT_EQ(extent.width, sum);
    EXPECT_EQ(extent.height, 16);
    EXPECT_EQ(font->measure(u"Hello").width + font->measure(u" World").width, font->measure(u"Hello World").width);
    // A surrogate pair is one character, not two replacement characters.
    platform::CharWidths pair = font->charWidths(U'\U0001F600');
    EXPECT_EQ(font->measure(u"\xD83D\xDE00").width, pair.a + pair.b + pair.c);
    // A space has an advance and no ink.
    platform::CharWidths space = font->charWidths(U' ');
    EXPECT_EQ(space.b, 0);
    EXPECT_GT(space.a + space.c, 0);
}

// Each character's ink lies in the columns its A and B widths give, and in the cell's rows.
TEST(FontRasterizer, RendersEachCharacterWithinItsWidths) {
    auto font = openOrSkip("Tahoma", 24);
    ASSERT_NE(font, nullptr);
    for (char16_t ch : std::u16string(u"HgjfyW/")) {
        platform::CharWidths w = font->charWidths(ch);
        const int32_t pen = 10;
        Picture picture(w.a + w.b + w.c + 20, font->cellHeight());
        font->render(std::u16string(1, ch), pen, picture.view());
        InkBox box = picture.ink();
        ASSERT_FALSE(box.empty()) << static_cast<char>(ch);
        EXPECT_GE(box.left, pen + w.a) << static_cast<char>(ch);
        EXPECT_LE(box.right, pen + w.a + w.b) << static_cast<char>(ch);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.bottom, font->cellHeight());
    }
    // Capitals sit on the baseline; descenders go below it.
    Picture capital(40, font->cellHeight());
    font->render(u"H", 2, capital.view());
    EXPECT_EQ(capital.ink().bottom, font->ascent());
    Picture descender(40, font->cellHeight());
    font->render(u"g", 2, descender.view());
    EXPECT_GT(descender.ink().bottom, font->ascent());
}

TEST(FontRasterizer, RendersGreyWhiteOnOpaqueBlack) {
    auto font = openOrSkip("Arial", 20);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"Grey text";
    platform::TextExtent extent = font->measure(text);
    Picture picture(extent.width + 2, extent.height);
    font->render(text, 1, picture.view());
    bool full = false, partial = false;
    for (uint32_t pixel : picture.pixels) {
        uint32_t blue = pixel & 0xFF;
        EXPECT_EQ(pixel, 0xFF000000u | blue * 0x010101u);
        full = full || blue == 0xFF;
        partial = partial || (blue > 0 && blue < 0xFF);
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);
    EXPECT_FALSE(picture.ink().empty());

    // Only spaces: all opaque black. Ink past the picture's edges is cut off, never written outside.
    Picture blank(30, 20);
    font->render(u"   ", 0, blank.view());
    for (uint32_t pixel : blank.pixels) EXPECT_EQ(pixel, 0xFF000000u);
    Picture clipped(6, 5);
    font->render(u"WWW", -4, clipped.view());
    font->render(u"WWW", 3, clipped.view());
    font->render(u"x", 0, {nullptr, 0, 0});
}

// The fallback face for player names ("Tahoma") is DejaVu Sans wherever it is installed, even on a machine
// whose font configuration prefers another face for that family. The font configuration reads its files
// once per process, so the machine is a child run of this program under a configuration of its own.
TEST(FontRasterizer, TheFallbackFaceStandsInWhateverTheMachinePrefers) {
    if (std::getenv("RIMO_FONT_CHILD")) {
        auto font = FontRasterizer::open("Tahoma", 20);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->familyName(), "DejaVu Sans");
        return;
    }
    if (!std::filesystem::exists("/etc/fonts/fonts.conf")) RIMO_STAND_IN_MISSING() << "no system font configuration";
    auto comfortaa = FontRasterizer::open("Comfortaa", 20);
    auto dejaVu = FontRasterizer::open("DejaVu Sans", 20);
    ASSERT_TRUE(comfortaa && dejaVu);
    if (comfortaa->familyName() != "Comfortaa" || dejaVu->familyName() != "DejaVu Sans")
        RIMO_STAND_IN_MISSING() << "Comfortaa and DejaVu Sans are not both installed";
    testsupport::TempDir dir;
    const std::string config =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
        "  <match target=\"pattern\"><test name=\"family\"><string>Tahoma</string></test>\n"
        "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>Comfortaa</string></edit></match>\n"
        "</fontconfig>\n";
    testsupport::writeFileBytes(dir.file("fonts.conf"), std::vector<uint8_t>(config.begin(), config.end()));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "RIMO_FONT_CHILD=1 FONTCONFIG_FILE='" + dir.file("fonts.conf") + "' '" + self +
                                "' --gtest_filter=FontRasterizer.TheFallbackFaceStandsInWhateverTheMachinePrefers"
                                " >'" +
                                dir.file("child.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::readFileText(dir.file("child.txt"));
}
