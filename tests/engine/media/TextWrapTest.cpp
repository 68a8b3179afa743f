/*
 * Tests colour markup and the line layout built on it. The markup tests work on plain strings:
 * reading one code, splitting text into runs, and removing markers that cannot be read. The layout
 * tests build a TextWrap, whose children are TextLines, whose children in turn are TextSegments of
 * one colour each, and walk that tree to compare text, widths and colours. A line's endColor is
 * the colour in force at its end, which the following text takes over. The fixture's font has
 * fixed glyph sizes, so the expected widths can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../foundation/FileTestFixtures.h"
#include "FontFixture.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/TextLine.h"
#include "engine/media/TextMarkup.h"
#include "engine/media/TextSegment.h"
#include "engine/media/TextWrap.h"

namespace {

using fonttest::Glyphs;
using fonttest::StandInLanguage;

std::string narrow(const std::u16string& text) {
    return wstringToUtf8(text);
}

// The cast is unchecked, so T must be the real type of every direct child of parent.
template <class T>
std::vector<T*> children(QelBase& parent) {
    std::vector<T*> out;
    for (BasicLink* link = parent.firstChild; link; link = link->next) out.push_back(static_cast<T*>(link));
    return out;
}

struct MarkupCase {
    const char16_t* code;
    bool read;
    uint32_t colour;
};

// A code is a window of eight characters that starts with a brace, and anything shorter fails.
// Hexadecimal reading begins after the brace, accepts a leading blank, sign or 0x, and stops at
// the first other character. In {80FF8000 the window ends before the last 0, so the value is
// 0x80FF800, and setting the alpha byte to FF gives 0xFF0FF800. The value 1 alone is passed
// through without alpha.
constexpr MarkupCase kMarkupCodes[] = {
    {u"{FF8000}", true, 0xFFFF8000},
    {u"{ff8000}", true, 0xFFFF8000},
    {u"{000001}", true, 1},
    {u"{0000001", true, 1},
    {u"{000000}", true, 0xFF000000},
    {u"{80FF8000", true, 0xFF0FF800},
    {u"{ 00ff}x", true, 0xFF0000FF},
    {u"{0x1234}", true, 0xFF001234},
    {u"{-1}....", true, 0xFFFFFFFF},
    {u"{12}3456", true, 0xFF000012},
    {u"{zzzzzz}", false, 0},
    {u"FF0000}{", false, 0},
    {u"{}......", false, 0},
    {u"{0x}....", true, 0xFF000000},
    {u"{FF", false, 0},
    {u"", false, 0},
};

TEST(TextMarkupTest, CodesReadAsHexadecimalWithOpaqueAlphaExceptOne) {
    for (const MarkupCase& c : kMarkupCodes) {
        uint32_t colour = 77;
        EXPECT_EQ(readMarkupColor(c.code, colour), c.read) << narrow(c.code);
        if (c.read) {
            EXPECT_EQ(colour, c.colour) << narrow(c.code);
        }
    }
}

TEST(TextMarkupTest, RunsLeaveOutMarkersAndNeverReadPastTheEnd) {
    using Runs = std::vector<std::u16string>;
    EXPECT_EQ(splitMarkupRuns(u""), Runs{});
    EXPECT_EQ(splitMarkupRuns(u"abc"), Runs{u"abc"});
    EXPECT_EQ(splitMarkupRuns(u"a\x1E{FF0000}b"), (Runs{u"a", u"b"}));
    // Two codes without text give two empty runs, not three: nothing is added after the last code.
    EXPECT_EQ(splitMarkupRuns(u"\x1E{FF0000}\x1E{00FF00}"), (Runs{u"", u""}));
    EXPECT_EQ(splitMarkupRuns(u"ab\x1E{FF00"), Runs{u"ab"});
    EXPECT_EQ(splitMarkupRuns(u"ab\x1E"), Runs{u"ab"});
}

// A server's text may hold any marker: the unreadable ones go (the marker alone), the readable ones stay,
// so laying the text out never meets unreadable markup.
TEST(TextMarkupTest, OutsideTextLosesOnlyItsUnreadableMarkers) {
    // A hexadecimal escape in a literal takes in every hexadecimal digit that follows it, so a
    // marker here must be followed by something else, such as a brace or a z. When a marker is
    // dropped, the characters after it stay as text and are examined in turn: of two markers in a
    // row the first goes and the second, which has a readable code, stays. A code with a space in
    // it is dropped although readMarkupColor accepts it, since a line could break at that space.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"plain", u"plain"},
        {u"a\x1E{FF0000}b", u"a\x1E{FF0000}b"},
        {u"ab\x1E{FF00", u"ab{FF00"},
        {u"ab\x1E", u"ab"},
        {u"\x1Ezzzzzzzzok\x1E{00FF00}", u"zzzzzzzzok\x1E{00FF00}"},
        {u"\x1E\x1E{123456}", u"\x1E{123456}"},
        {u"a\x1E{0000|001}b", u"a{0000|001}b"},  // readable, but the layout would break the line inside it
        {u"a\x1E{ 00000}b", u"a{ 00000}b"},
        {u"\x1E{F\uFFFD\uFFFD\x1E\uFFFD{\uFFFD", u"\x1E{F\uFFFD\uFFFD\x1E\uFFFD{\uFFFD"},  // a marker inside a kept code
    };
    for (const auto& [text, kept] : cases) {
        EXPECT_EQ(dropUnreadableMarkup(text), kept) << narrow(text);
        EXPECT_EQ(splitMarkupRuns(dropUnreadableMarkup(text)).size(), splitMarkupRuns(kept).size());
    }
}

// Every printable glyph 5 wide and 14 high with spacing 1; the space advances 4.
class TextWrapTest : public testing::Test {
protected:
    TextWrapTest() {
        font.addSourceSkins(glyphs.skins, 0);
        font.onPresentationChange();
    }
    // Members are destroyed in reverse order, so the font goes before the glyphs whose skins it
    // was given.
    StandInLanguage language;
    Glyphs glyphs{128, [](int) { return std::pair{5.0f, 14.0f}; }};
    FontQuad font;
};

struct WrapCase {
    const char16_t* text;
    float maxWidth;
    bool rightToLeft;
    std::vector<std::u16string> lines;
};

// A glyph takes 6 with its spacing and a space takes 4, so "Hello world" needs 10 * 6 + 4 = 64: it
// fits in 64 and breaks in 63. A word wider than the limit stays whole on its own line. With
// right-to-left text the order of the lines is reversed, while the words inside a line keep
// theirs.
const WrapCase kWraps[] = {
    {u"Hello world", 100, false, {u"Hello world"}},
    {u"Hello world", 64, false, {u"Hello world"}},
    {u"Hello world", 63, false, {u"Hello", u"world"}},
    {u"Hello world", 40, false, {u"Hello", u"world"}},
    {u"A|B", 100, false, {u"A", u"B"}},
    {u"A||B", 100, false, {u"A", u"", u"B"}},
    {u"A B|C D", 100, false, {u"A B", u"C D"}},
    {u"verylongword", 20, false, {u"verylongword"}},
    {u"a verylongword", 30, false, {u"a", u"verylongword"}},
    {u"a  b", 100, false, {u"a  b"}},
    {u"one two three", 50, false, {u"one two", u"three"}},
    {u"one two", 20, true, {u"two", u"one"}},
    {u"one two", 100, true, {u"one two"}},
    {u"A|B", 100, true, {u"B", u"A"}},
    {u"a verylongword", 30, true, {u"verylongword", u"a"}},
};

TEST_F(TextWrapTest, LinesBreakAtBarsAndAtTheLastSpaceThatFits) {
    for (const WrapCase& c : kWraps) {
        // Set before the TextWrap is built, because the constructor does the whole layout.
        language.rightToLeft = c.rightToLeft;
        TextWrap wrap(&font, c.maxWidth, -1, c.text);
        std::vector<std::u16string> lines;
        for (TextLine* line : children<TextLine>(wrap)) {
            std::u16string text;
            for (TextSegment* segment : children<TextSegment>(*line)) text += segment->text;
            lines.push_back(text);
        }
        EXPECT_EQ(lines, c.lines) << narrow(c.text) << " in " << c.maxWidth << (c.rightToLeft ? " rtl" : "");
    }
}

TEST_F(TextWrapTest, WidthIsTheWidestLineAndHeightCountsLineSteps) {
    TextWrap three(&font, 100, 20, u"ab|abcd|a");
    EXPECT_FLOAT_EQ(three.width, 24);  // four glyphs with their trailing spacing
    // Two steps of 20 plus the 14 of the last line's glyphs: the step counts only between lines.
    EXPECT_FLOAT_EQ(three.height, 54);
    EXPECT_FLOAT_EQ(three.lineStep, 20);
    // A step of -1 selects the font's own height of 14.
    TextWrap fontStep(&font, 100, -1, u"a|b");
    EXPECT_FLOAT_EQ(fontStep.lineStep, 14);
    EXPECT_FLOAT_EQ(fontStep.height, 28);

    TextWrap empty(&font, 100, 20, u"");
    EXPECT_FLOAT_EQ(empty.width, 0);
    EXPECT_FLOAT_EQ(empty.height, 0);
    std::vector<TextLine*> lines = children<TextLine>(empty);
    // Empty text still gives one line with one empty segment in the starting colour 1, although
    // the height is 0.
    ASSERT_EQ(lines.size(), 1u);
    std::vector<TextSegment*> segments = children<TextSegment>(*lines[0]);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->text, u"");
    EXPECT_EQ(segments[0]->color, 1u);
}

TEST_F(TextWrapTest, ColourRunsCarryOverLinesAndMarkupHasNoWidth) {
    // 'red' alone is 18 wide; the markup in front of it does not count, so it still fits 18.
    TextWrap wrap(&font, 18, -1, u"x\x1E{00FF00}|y z\x1E{000001}w \x1E{FF0000}red");
    std::vector<TextLine*> lines = children<TextLine>(wrap);
    ASSERT_EQ(lines.size(), 4u);
    struct Seg {
        std::u16string text;
        uint32_t color;
    };
    std::vector<std::vector<Seg>> expected = {
        {{u"x", 1}}, {{u"y", 0xFF00FF00}}, {{u"z", 0xFF00FF00}, {u"w", 1}}, {{u"red", 0xFFFF0000}}};
    for (size_t i = 0; i < lines.size(); i++) {
        std::vector<TextSegment*> segments = children<TextSegment>(*lines[i]);
        ASSERT_EQ(segments.size(), expected[i].size()) << "line " << i;
        float width = 0;
        for (size_t s = 0; s < segments.size(); s++) {
            EXPECT_EQ(segments[s]->text, expected[i][s].text) << "line " << i;
            EXPECT_EQ(segments[s]->color, expected[i][s].color) << "line " << i;
            width += segments[s]->width;
        }
        EXPECT_FLOAT_EQ(lines[i]->width, width);
    }
    EXPECT_EQ(lines[0]->endColor, 0xFF00FF00u);
    EXPECT_EQ(lines[3]->endColor, 0xFFFF0000u);
}

TEST_F(TextWrapTest, ALineOfOnlyMarkupHasNoSegment) {
    // The second argument is the colour the line starts with. No text ever takes the red, but the
    // last code still decides endColor, so following text would be blue.
    TextLine line(&font, 1, u"\x1E{FF0000}\x1E{0000FF}");
    EXPECT_EQ(line.firstChild, nullptr);
    EXPECT_FLOAT_EQ(line.width, 0);
    EXPECT_EQ(line.endColor, 0xFF0000FFu);
}

TEST_F(TextWrapTest, UnreadableOrCutOffMarkupIsFatal) {
    struct Case {
        const char16_t* line;
        // The message quotes at most the eight characters of the code window, which is why the b
        // after the z's is not in it.
        const char* message;
    } cases[] = {
        {u"a\x1Ezzzzzzzzb", "Couldn't extract markup from line 'zzzzzzzz'"},
        {u"ab\x1E{FF00", "Couldn't extract markup from line '{FF00'"},
        {u"ab\x1E", "Couldn't extract markup from line ''"},
    };
    for (const Case& c : cases) {
        std::string output;
        // A fatal error ends the process, so the line is built through runFatal, which hands back
        // the exit status and the output.
        int status = filetest::runFatal([&] { TextLine line(&font, 1, c.line); }, output);
        EXPECT_EQ(status, 255) << narrow(c.line);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

}  // namespace
