/*
 * Checks FontQuad, a font assembled from glyph pictures: how pictures are assigned to code points,
 * how accented letters are composed, and how texts are measured and placed. Pictures are loaded in
 * index order through the code-page table of the registered language, so a StandInLanguage has to
 * exist before addSourceSkins is called. Loading comes first, then composites or the cache, which
 * build on the loaded symbols. Failures that end the program are run through filetest::runFatal
 * and recognised by exit status 255 and their message. The last tests add an engine with user
 * settings for the text cache and the system fallback font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../foundation/FileTestFixtures.h"
#include "FontFixture.h"
#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/ResourceManager.h"
#include "engine/media/FontCache.h"
#include "engine/media/FontGDI.h"

namespace {

using fonttest::Glyphs;
using fonttest::StandInLanguage;

// One expected table entry. Code-page slots without a character keep their own number, such as
// 0x81 in 1250, and a few map into the private use area, such as 0xAA in 1253 to U+F8F9.
struct MappingCase {
    const char16_t* codePage;
    int index;
    char16_t codePoint;
};

// Picture i of the main textures becomes code point table[i] of the language's code page.
constexpr MappingCase kMappings[] = {
    {u"1250", 0x41, u'A'},   {u"1250", 0xA5, 0x0104}, {u"1250", 0x8A, 0x0160}, {u"1250", 0x81, 0x0081},
    {u"1251", 0xC0, 0x0410}, {u"1251", 0x80, 0x0402}, {u"1251", 0x98, 0x0098}, {u"1252", 0x01, 0x0001},
    {u"1252", 0x21, u'!'},   {u"1252", 0x80, 0x20AC}, {u"1252", 0xFF, 0x00FF}, {u"1252", 0x9D, 0x009D},
    {u"1253", 0xC1, 0x0391}, {u"1253", 0xAA, 0xF8F9}, {u"1255", 0xE0, 0x05D0}, {u"1255", 0xFC, 0xF895},
};

TEST(FontQuadTest, PicturesMapThroughTheLanguagesCodePage) {
    for (const MappingCase& c : kMappings) {
        // Registers itself as the language service while it lives, so each case loads its font
        // under its own code page.
        StandInLanguage language;
        language.codePage = c.codePage;
        Glyphs glyphs(256, fonttest::latinGlyphSize);
        FontQuad font;
        font.spacing = 2;
        font.addSourceSkins(glyphs.skins, 0);
        const FontSymbol* sym = font.getSymbol(c.codePoint);
        EXPECT_EQ(sym->pBaseQuad, glyphs.skins[c.index]) << "index " << c.index;
        EXPECT_EQ(sym->spacing, 2);
    }
}

TEST(FontQuadTest, TheSpacePictureIsSkippedButCountedAndTheLineIsTheTallestMainGlyph) {
    StandInLanguage language;
    // Index 32 is the space and 35 the tallest picture, 17 against 12.
    Glyphs first(40, [](int i) { return std::pair{fonttest::glyphWidth(i), i == 35 ? 17.0f : 12.0f}; });
    Glyphs second(30, [](int i) { return std::pair{fonttest::glyphWidth(i), 9.0f}; });
    FontQuad font;
    font.addSourceSkins(first.skins, 0);
    EXPECT_EQ(font.getSymbol(u' ')->pBaseQuad, nullptr);
    EXPECT_EQ(font.getSymbol(u' ')->spacing, 0);
    EXPECT_EQ(font.getSymbol(u'!')->pBaseQuad, first.skins[33]);
    // The space loads no glyph but still uses up its index, so 40 pictures leave the counter at
    // 40.
    EXPECT_EQ(font.nextSymbolToLoad, 40);
    // A second main texture continues where the first ended.
    font.addSourceSkins(second.skins, 0xFFFF);
    // '(' is code 40, the first index after the first texture. The start index 0xFFFF thus
    // continues the count instead of being used as an index.
    EXPECT_EQ(font.getSymbol(u'(')->pBaseQuad, second.skins[0]);
    // The second texture's glyphs are 9 high and do not lower the line.
    EXPECT_EQ(font.fontHeightRaw, 17);
    // Glyph pictures hang from their top-left corner.
    EXPECT_FLOAT_EQ(first.skins[33]->origin.x, -first.skins[33]->width / 2);
    // Picture 33 is 10 x 12, which puts its origin at (-5, 6).
    EXPECT_FLOAT_EQ(first.skins[33]->origin.y, first.skins[33]->height / 2);
}

// An engine with a file manager reading the disk and a resource manager holding one ".codepointLUT" file.
class LookUpTableTest : public testing::Test {
protected:
    // Writes the table file and registers it. count goes into the header and entries is the number
    // actually written, so a test can make the two disagree.
    void install(uint32_t count, uint32_t entries) {
        std::string bytes = "RSVD";
        // Numbers are stored as four bytes, lowest first.
        auto put = [&](uint32_t v) {
            for (int b = 0; b < 4; b++) bytes.push_back(char(v >> (8 * b)));
        };
        // Entry 256 is written as 0xFFFFAC00 yet must load as U+AC00, so just the low 16 bits of
        // an entry make the code point.
        put(count);
        // Entries 0 to 255 are the code page's bytes; from 256 on the syllables from U+AC00.
        for (uint32_t i = 0; i < entries; i++) put(i < 256 ? i : 0xFFFF0000u | (0xAC00 + i - 256));
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before it is opened below.
        std::ofstream(files.dir.file("Korean.codepointLUT.bin"), std::ios::binary) << bytes;
        files.files->bForceDisk = true;
        lut = std::make_unique<MemoryFile>(0, u"Korean.codepointLUT.bin");
        qel->pResourceManager = &resources;
        // The name is the code page plus ".codepointLUT", without the ".bin" of the file on disk;
        // the font finds the table under this name.
        resources.addResource(lut.get(), u"Korean.codepointLUT");
    }
    // The manager is a member of this fixture, so the engine's pointer to it is cleared before the
    // members go.
    ~LookUpTableTest() override { qel->pResourceManager = nullptr; }

    filetest::FileEngine files;
    ResourceManager resources;
    std::unique_ptr<MemoryFile> lut;
    StandInLanguage language;
};

TEST_F(LookUpTableTest, ExtraTexturesStartAtIndex256WhateverTheMainTexturesReached) {
    language.codePage = u"Korean";
    // The 44 extra pictures starting at 256 end exactly at entry 300, the largest load this table
    // allows.
    install(300, 300);
    // The main pictures stop at 99, so indices 100 to 255 stay without a glyph and the extras must
    // not slide down to fill them.
    Glyphs main(100, [](int i) { return std::pair{fonttest::glyphWidth(i), 14.0f}; });
    Glyphs extra(44, [](int) { return std::pair{14.0f, 14.0f}; });
    FontQuad font;
    font.addSourceSkins(main.skins, 0);
    font.addSourceSkins(extra.skins, 256);
    EXPECT_EQ(font.getSymbol(u'A')->pBaseQuad, main.skins[0x41]);
    EXPECT_EQ(font.getSymbol(0xAC00)->pBaseQuad, extra.skins[0]);
    EXPECT_EQ(font.getSymbol(0xAC2B)->pBaseQuad, extra.skins[43]);
    EXPECT_EQ(font.nextSymbolToLoad, 300);
}

// One failing load. A lutCount of 0 means that no table file is installed, and message is a part
// of the expected output.
struct FatalCase {
    const char* what;
    const char16_t* codePage;
    uint32_t lutCount, lutEntries;
    int extraCount;
    float extraHeight;
    const char* message;
};

// Each case goes just past one limit: a header claiming 1000 entries where 300 follow, 256 + 45 =
// 301 pictures for 300 entries, and an extra glyph 15 high on a line of 14.
const FatalCase kFatalCases[] = {
    {"unknown code page", u"1254", 0, 0, 0, 0, "No LUT for codepage '1254'."},
    {"count beyond the file", u"Korean", 1000, 300, 0, 0, "Code-point table 'Korean.codepointLUT' is damaged"},
    {"more pictures than entries", u"Korean", 300, 300, 45, 14,
     "nextSymbolToLoad + _pTexture->skins.size() <= codepage2unicodeEntries"},
    {"extra glyph taller than the line", u"Korean", 300, 300, 1, 15, "sym->pBaseQuad->height <= fontHeightRaw"},
};

TEST_F(LookUpTableTest, LoadingFailuresEndTheProgramWithTheirMessage) {
    for (const FatalCase& c : kFatalCases) {
        std::string output;
        int status = filetest::runFatal(
            [&] {
                language.codePage = c.codePage;
                if (c.lutCount) install(c.lutCount, c.lutEntries);
                Glyphs main(40, [](int) { return std::pair{6.0f, 14.0f}; });
                Glyphs extra(c.extraCount, [&](int) { return std::pair{6.0f, c.extraHeight}; });
                FontQuad font;
                font.addSourceSkins(main.skins, 0);
                // Extra glyphs must fit the line height set by the main ones, so the main pictures
                // are loaded first.
                font.addSourceSkins(extra.skins, 256);
            },
            output);
        EXPECT_EQ(status, 255) << c.what;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
    }
}

TEST(FontQuadTest, TheSameCodePointLoadedTwiceIsFatal) {
    std::string output;
    int status = filetest::runFatal(
        [] {
            StandInLanguage language;
            Glyphs glyphs(40, [](int) { return std::pair{6.0f, 14.0f}; });
            FontQuad font;
            font.addSourceSkins(glyphs.skins, 0);
            // Starting at 0 again maps the pictures to code points that already have one.
            font.addSourceSkins(glyphs.skins, 0);
        },
        output);
    EXPECT_EQ(status, 255);
    EXPECT_NE(output.find("sym->pBaseQuad == NULL"), std::string::npos) << output;
}

class CompositeTest : public testing::Test {
protected:
    // The order matters: the line values feed the accent offsets, and composites are put together
    // from pictures that must already be loaded.
    void load() {
        font.fontUppercaseLineRaw = 2;
        font.fontLowercaseLineRaw = 6;
        font.addSourceSkins(glyphs.skins, 0);
        font.setCompositeChars();
    }
    StandInLanguage language;
    Glyphs glyphs{256, fonttest::latinGlyphSize};
    FontQuad font;
};

// base and accent are picture indices, not code points; offsetY is the expected vertical shift of
// the accent.
struct CompositeCase {
    const char16_t* codePage;
    char16_t composite;
    int base, accent;
    int32_t offsetY;
};

// Accent pictures are 4 x 3: automatic offsets are 3 - 2 + 1 = 2 over capitals and 3 - 6 + 1 = -2 over small
// letters (the dotless i at U+007F counts as small); ogonek and cedilla sit level with the letter.
constexpr CompositeCase kComposites[] = {
    {u"1252", 0x00C9, 'E', 0xB4, 2},  {u"1252", 0x00E9, 'e', 0xB4, -2}, {u"1252", 0x00ED, 0x7F, 0xB4, -2},
    {u"1252", 0x00C7, 'C', 0xB8, 0},  {u"1252", 0x00E7, 'c', 0xB8, 0},  {u"1252", 0x00E5, 'a', 0xB0, -2},
    {u"1252", 0x0178, 'Y', 0xA8, 2},  {u"1252", 0x00F1, 'n', 0x98, -2}, {u"1252", 0x00D4, 'O', 0x88, 2},
    {u"1252", 0x00FF, 'y', 0xA8, -2}, {u"1250", 0x0179, 'Z', 0xB4, 2},  {u"1250", 0x0144, 'n', 0xB4, -2},
};

TEST_F(CompositeTest, AccentsAreCentredOverTheBaseAndSitAboveTheLetters) {
    for (const CompositeCase& c : kComposites) {
        // Takes the place of the fixture's language while it lives. Its destructor leaves no
        // language registered, so each case builds its own pictures and font under its own
        // language.
        StandInLanguage pageLanguage;
        pageLanguage.codePage = c.codePage;
        Glyphs pictures(256, fonttest::latinGlyphSize);
        FontQuad pageFont;
        pageFont.fontUppercaseLineRaw = 2;
        pageFont.fontLowercaseLineRaw = 6;
        pageFont.spacing = 3;
        pageFont.addSourceSkins(pictures.skins, 0);
        pageFont.setCompositeChars();
        // The dotless i at 0x7F shows the horizontal rule with rounding: it is 5 + 127 % 7 = 6
        // wide, so (6 + 1 - 4) x 0.5 = 1.5 becomes 1.
        const FontSymbol* sym = pageFont.getSymbol(c.composite);
        EXPECT_EQ(sym->pBaseQuad, pictures.skins[c.base]) << std::hex << int(c.composite);
        EXPECT_EQ(sym->pAccentQuad, pictures.skins[c.accent]) << std::hex << int(c.composite);
        // trunc((base + 1 - accent) x 0.5) with the accent 4 wide.
        EXPECT_EQ(sym->accentOffsetX, int32_t((fonttest::glyphWidth(c.base) + 1 - 4) * 0.5f));
        EXPECT_EQ(sym->accentOffsetY, c.offsetY) << std::hex << int(c.composite);
        // The composite gets the font's spacing like an ordinary glyph.
        EXPECT_EQ(sym->spacing, 3);
    }
}

TEST_F(CompositeTest, AnOddWidthDifferenceIsTruncated) {
    load();
    // 'A' is 5 + 65 % 7 = 7 wide: (7 + 1 - 4) x 0.5 = 2; 'B' is 8 wide: (8 + 1 - 4) x 0.5 = 2.5 -> 2.
    font.setCompositeChar(0x0100, 'B', 0xB4, -999);
    EXPECT_EQ(font.getSymbol(0x0100)->accentOffsetX, 2);
    // A vertical offset passed as 7 is stored as given, with no line heights worked in.
    font.setCompositeChar(0x0101, 'B', 0xB4, 7);
    EXPECT_EQ(font.getSymbol(0x0101)->accentOffsetY, 7);
}

TEST_F(CompositeTest, ACompositeReplacesTheGlyphLoadedForItsCodePoint) {
    load();
    // 0xC9 has a picture of its own in the 1252 table, yet the composite wins.
    EXPECT_EQ(font.getSymbol(0x00C9)->pBaseQuad, glyphs.skins['E']);
}

TEST_F(CompositeTest, WithoutAnExactYesNoCompositeIsBuilt) {
    // The setting is compared exactly: other case, a trailing blank or an empty text all count as
    // no. U+00C9 then keeps its own picture and has no accent.
    for (const char16_t* text : {u"No", u"yes", u"Yes ", u""}) {
        StandInLanguage noComposites;
        noComposites.composite = text;
        Glyphs pictures(256, fonttest::latinGlyphSize);
        FontQuad plain;
        plain.addSourceSkins(pictures.skins, 0);
        plain.setCompositeChars();
        EXPECT_EQ(plain.getSymbol(0x00C9)->pAccentQuad, nullptr);
        EXPECT_EQ(plain.getSymbol(0x00C9)->pBaseQuad, pictures.skins[0xC9]);
    }
}

TEST_F(CompositeTest, AnAccentWithoutGlyphIsFatal) {
    std::string output;
    int status = filetest::runFatal(
        [&] {
            // Loading has to succeed here, so that the message comes from the accent 0x2222, which
            // has no picture in this font.
            load();
            font.setCompositeChar(0x0100, 'A', 0x2222, -999);
        },
        output);
    EXPECT_EQ(status, 255);
    EXPECT_NE(output.find("sym->pAccentQuad != NULL"), std::string::npos) << output;
}

// A font of three letters: 'A' 7 wide, 'B' 8 wide, 'C' 9 wide, spacing 1, blank 4, line 30.
class MeasureTest : public testing::Test {
protected:
    // Loading takes the line height from the pictures, 12 here. The 30 set afterwards lets the
    // tests tell the line from the glyphs.
    MeasureTest() {
        font.addSourceSkins(glyphs.skins, 0);
        font.fontHeightRaw = 30;
    }
    // maxWidth goes in as the limit in font pixels and comes back as the number of characters that
    // fit. The outputs start at -1, so one that is never written shows up.
    int32_t measure(const std::u16string& text, bool trailing, int32_t* maxWidth = nullptr) {
        int32_t w = -1, h = -1;
        font.getTextSizeRaw(w, h, trailing, maxWidth, 0, text);
        EXPECT_EQ(h, 30);
        return w;
    }
    StandInLanguage language;
    // Pictures below 'A' have no size. The letters carry an extra 0.75 pixel, so 'A' is really
    // 7.75 wide and must count as 7.
    Glyphs glyphs{0x44, [](int i) { return std::pair{i >= 0x41 ? float(i - 0x41 + 7) + 0.75f : 0.0f, 12.0f}; }};
    FontQuad font;
};

TEST_F(MeasureTest, WidthsAddTruncatedGlyphWidthsSpacingAndBlanks) {
    // Spacing follows a glyph but not a blank: "A A" is 7 + 1 for the first letter, 4 for the
    // blank and 7 for the last. A character without a picture, like U+00C9 here, counts as a blank
    // of 4 and gets no spacing even when trailing spacing is asked for.
    struct Case {
        const char16_t* text;
        bool trailing;
        int32_t width;
    } cases[] = {
        {u"", false, 0},
        {u"", true, 0},
        {u"AB", false, 7 + 1 + 8},
        {u"AB", true, 7 + 1 + 8 + 1},
        {u"   ", false, 12},
        {u"   ", true, 12},
        {u"A A", false, 7 + 1 + 4 + 7},
        {u"\u00C9", true, 4},
        {u"ABC", false, 7 + 1 + 8 + 1 + 9},
    };
    for (const Case& c : cases) EXPECT_EQ(measure(c.text, c.trailing), c.width) << std::string(c.text, c.text + 3);
}

TEST_F(MeasureTest, ALimitGivesTheWidthThatFitsAndTheCountOfCharacters) {
    // A cut text keeps the spacing after its last fitting letter, a complete one does not. 'A'
    // needs 7 + 1 = 8, so a limit of 7 fits nothing. 'B' brings the width to 17, and 'C' needs 9
    // more without spacing, so 26 fits the whole text and 25 stops at 17.
    struct Case {
        int32_t limit;
        int32_t width, count;
    } cases[] = {
        {10, 8, 1}, {7, 0, 0}, {8, 8, 1}, {17, 17, 2}, {100, 26, 3}, {26, 26, 3}, {25, 17, 2},
    };
    for (const Case& c : cases) {
        // A copy, because the call overwrites the limit with the count.
        int32_t limit = c.limit;
        EXPECT_EQ(measure(u"ABC", false, &limit), c.width) << c.limit;
        EXPECT_EQ(limit, c.count) << c.limit;
    }
}

TEST_F(MeasureTest, ScaledSizesAndMarkupSizes) {
    font.scale = Vector3(2, 0.5f, 1);
    float w = 0, h = 0;
    int32_t limit = 20;  // 10 font pixels
    // The limit is in scaled pixels: 20 / 2 = 10 fits 'A' with its spacing, 8, which scales back
    // to 16. The height is 30 x 0.5 = 15, and the limit returns the count, 1.
    font.getTextSize(w, h, true, &limit, 0, u"ABC");
    EXPECT_FLOAT_EQ(w, 16);
    EXPECT_FLOAT_EQ(h, 15);
    EXPECT_EQ(limit, 1);
    // Markup counts for nothing and the markup size is not scaled.
    font.getMarkupTextSize(w, h, u"A\x1E{FF0000}B\x1E{000001}");
    // Each letter counts with its spacing, 7 + 1 and 8 + 1, although the font is still scaled by
    // 2.
    EXPECT_FLOAT_EQ(w, 8 + 9);
    EXPECT_FLOAT_EQ(h, 30);
    // A marker cut off by the end of the text ends it.
    font.getMarkupTextSize(w, h, u"AB\x1E{FF00");
    EXPECT_FLOAT_EQ(w, 8 + 9);
}

TEST_F(MeasureTest, PlacementFlagsMoveByWholePixels) {
    font.fontUppercaseLineRaw = 5;
    font.fontBaselineRaw = 24;
    // Flag 0x04 halves in whole pixels, 7 / 2 = 3, and 0x0C adds the full width to make 10. Flag
    // 0x40 takes the middle between capitals line and baseline, (5 + 24) / 2 = 14. Flags 0x03 and
    // 0x100 move nothing.
    struct Case {
        uint32_t flags;
        int32_t width;
        float x, y;
    } cases[] = {
        {0x00, 7, 0, 0},  {0x04, 7, -3, 0}, {0x08, 7, -7, 0}, {0x0C, 7, -10, 0},   {0x10, 7, 0, 15}, {0x20, 7, 0, 30},
        {0x30, 7, 0, 45}, {0x40, 7, 0, 14}, {0x80, 7, 0, 24}, {0x24, 30, -15, 30}, {0x03, 7, 0, 0},  {0x100, 7, 0, 0},
    };
    for (const Case& c : cases) {
        Vector3 offset = font.getTextOffset(c.flags, c.width);
        EXPECT_FLOAT_EQ(offset.x, c.x) << std::hex << c.flags;
        EXPECT_FLOAT_EQ(offset.y, c.y) << std::hex << c.flags;
    }
    font.scale = Vector3(2, 3, 1);
    Vector3 offset = font.getTextOffset(0x24, 7);
    // Halving comes before scaling: 7 / 2 = 3, times 2 is 6, where the reverse order would give 7.
    EXPECT_FLOAT_EQ(offset.x, -6);
    EXPECT_FLOAT_EQ(offset.y, 90);
}

// An engine with user settings, for the text cache and the system font.
class FontServicesTest : public testing::Test {
protected:
    FontServicesTest() {
        settings = std::make_unique<MemoryIniFile>(ByteBuffer());
        log.engine.pUserSettings = settings.get();
        // Art scale 2 makes the cache rows twice as high as the font's line, while the font's own
        // sizes stay in layout pixels.
        log.engine.hq2x = 2;
    }
    // The settings are destroyed before the engine in log, so its pointer to them is cleared here.
    ~FontServicesTest() override { log.engine.pUserSettings = nullptr; }
    LoggedEngine log;
    std::unique_ptr<MemoryIniFile> settings;
    StandInLanguage language;
};

TEST_F(FontServicesTest, TheCacheTakesTheBaselineFromTheFirstOfAAndZero) {
    // The baseline becomes the height of the first glyph present in the order 'A', 'a', '0'. With
    // none of them, the 5 set by hand stays.
    struct Case {
        std::vector<char16_t> withGlyph;
        int32_t baseline;
    } cases[] = {{{u'A', u'a', u'0'}, 13}, {{u'a', u'0'}, 11}, {{u'0'}, 9}, {{}, 5}};
    for (const Case& c : cases) {
        // 'A' is 13 high, 'a' 11, '0' 9, the rest 16; codes not listed get no picture.
        Glyphs glyphs(0x62, [](int i) {
            return std::pair{6.0f, i == 'A' ? 13.0f : i == 'a' ? 11.0f : i == '0' ? 9.0f : 16.0f};
        });
        std::vector<Skin*> skins = glyphs.skins;
        for (char16_t code : {u'A', u'a', u'0'})
            if (std::find(c.withGlyph.begin(), c.withGlyph.end(), code) == c.withGlyph.end()) skins[code] = nullptr;
        // Removing the gaps shifts the later pictures, so positions in this list no longer match
        // character codes.
        std::erase(skins, nullptr);
        FontQuad font;
        font.fontBaselineRaw = 5;
        // Load in the table's order by giving each picture its own start index.
        for (Skin* skin : skins) {
            // The index is looked up in the full list, where it still equals the code, so 'a'
            // loads at 97 even when 'A' is absent.
            auto index = uint16_t(std::find(glyphs.skins.begin(), glyphs.skins.end(), skin) - glyphs.skins.begin());
            font.addSourceSkins({skin}, index);
        }
        font.name = u"Menu";
        // Needs the glyphs and the name in place: the cache name joins the name with the line
        // height of 16, and the baseline is read from the loaded glyphs.
        font.createFontCache();
        EXPECT_EQ(font.fontBaselineRaw, c.baseline);
        ASSERT_NE(font.pFontCache, nullptr);
        EXPECT_EQ(font.pFontCache->name, u"Menu16px");
        // Two device pixels for each of the 16 line pixels plus one extra, 33.
        EXPECT_EQ(font.pFontCache->rowHeight, 2 * 16 + 1);
        EXPECT_EQ(font.fontHeight, 16);
        EXPECT_EQ(font.fontBaseline, c.baseline);
    }
}

TEST_F(FontServicesTest, TheFallbackFlagMeasuresWithTheSystemFont) {
    Glyphs glyphs(0x44, [](int) { return std::pair{6.0f, 20.0f}; });
    FontQuad font;
    font.addSourceSkins(glyphs.skins, 0);
    font.onPresentationChange();
    FontGDI* fallback = font.getFallbackFont();
    ASSERT_NE(fallback, nullptr);
    // The system font is made once and then reused.
    EXPECT_EQ(font.getFallbackFont(), fallback);
    int32_t expectedW = 0, expectedH = 0;
    fallback->getTextSizeRaw(expectedW, expectedH, nullptr, nullptr, u"ABC AB");
    // count goes in as a limit of 3 pixels. With flag 0x200 it does not cut the text: the full
    // system-font width is expected and all 6 characters are counted.
    int32_t w = 0, h = 0, count = 3;
    font.getTextSizeRaw(w, h, false, &count, 0x200, u"ABC AB");
    EXPECT_EQ(w, expectedW);
    EXPECT_EQ(h, expectedH);
    EXPECT_EQ(count, 6);
    // Without the flag the glyphs measure: 5 x 6 + 4 spacing + the blank.
    font.getTextSizeRaw(w, h, false, nullptr, 0, u"ABC AB");
    // That is 30 for the letters, 4 for the spacings after A, B, C and the second A, and 4 for the
    // blank, 38 in total.
    EXPECT_EQ(w, 5 * 6 + 4 + 4);
}

}  // namespace
