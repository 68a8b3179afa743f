// The two GUI themes: their settings and fonts, the style tables with the textures they look up and the
// tab styles' lasting borders, restyling without leaks, and the fatal answer to an unknown style.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/media/FrameQuad.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/widgets/GUIelement.h"
#include "frontend/widgets/GUIthemeMinimal.h"
#include "frontend/widgets/GUIthemeStandard.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::FrontEnd;

// Holds the textures that the two style tables look up in these tests; one missing from here would
// turn a look-up into a fatal error.
const char16_t* const kTextures[] = {
    u"gui-invisible",          u"gui-standard-generic",      u"gui-standard-thickframe",
    u"gui-standard-thinframe", u"gui-standard-groove",       u"gui-standard-panel-bevelinner",
    u"gui-standard-editbox",   u"gui-standard-button",       u"gui-standard-button-nogroove",
    u"gui-standard-tab",       u"gui-standard-tab-selected", u"gui-minimal-generic",
};

// Supplies what a theme takes from the running front end: fonts from the global state and textures
// from the resource manager.
class GUIthemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        // The tiny font is made here and hung into the global state, where the minimal theme picks
        // it up when constructed.
        tiny = std::make_unique<frontendtest::FixtureFont>(4, 8);
        fe.global->pFontTiny = &tiny->font;
        for (const char16_t* name : kTextures) fe.addTexture(name, {0xFF101010u, 0xFF202020u, 0xFF303030u});
    }
    void TearDown() override {
        // The glyphs go while the graphics device is still there.
        fe.global->pFontTiny = nullptr;
        tiny.reset();
        fe.stop();
    }
    Texture* texture(const std::u16string& name) { return fe.resources.find<Texture>(true, name); }
    // Whether the element's skins are frames over sprite frames 0, 1 and 2 of the texture.
    ::testing::AssertionResult skinnedWith(const GUIelement& element, const std::u16string& name) {
        Texture* t = texture(name);
        for (size_t i = 0; i < 3; ++i) {
            // Compares addresses, so a frame over a different quad fails even if it would look the
            // same.
            if (!element.frameSkins[i] || element.frameSkins[i]->sourceQuad != t->skins[i])
                return ::testing::AssertionFailure() << "frame skin " << i;
        }
        return ::testing::AssertionSuccess();
    }

    // A frame's margins as "left top bottom right".
    static std::string margins(const FrameQuad* frame) {
        // This is the order in which setBorders() takes its values: setBorders(1, 2, 3, 4) reads
        // as "1 2 3 4".
        const IntRect& m = frame->margins;
        return std::to_string(m.left) + " " + std::to_string(m.top) + " " + std::to_string(m.bottom) + " " +
               std::to_string(m.right);
    }

    FrontEnd fe;
    // Held by pointer so that TearDown can destroy it before the front end stops, instead of
    // leaving it to the fixture's destructor.
    std::unique_ptr<frontendtest::FixtureFont> tiny;
};

TEST_F(GUIthemeTest, EachThemeKeepsItsSettingsAndFont) {
    GUIthemeStandard standard;
    GUIthemeMinimal minimal;
    // Entry 2 is the one that setStyle() changes in the standard theme: 1 here, 2 after style 3.
    EXPECT_EQ(standard.settings, (std::array<int32_t, 7>{20, 3, 1, 5, 5, 5, 5}));
    EXPECT_EQ(minimal.settings, (std::array<int32_t, 7>{10, 1, 0, 3, 3, 3, 3}));
    EXPECT_EQ(standard.pFont, fe.global->pFontSmall);
    EXPECT_EQ(minimal.pFont, fe.global->pFontTiny);
}

TEST_F(GUIthemeTest, StylesPickTheirTexturesAndTabsSetTheBordersForGood) {
    struct Case {
        int32_t style;
        const char16_t* standard;
        const char16_t* minimal;
        // True where the standard theme replaces the element's borders with its own.
        bool tab;
    };
    const Case cases[] = {
        {1, u"gui-invisible", u"gui-invisible", false},
        {2, u"gui-standard-generic", u"gui-minimal-generic", false},
        {3, u"gui-standard-thickframe", u"gui-minimal-generic", false},
        {4, u"gui-standard-thinframe", u"gui-minimal-generic", false},
        {5, u"gui-standard-groove", u"gui-minimal-generic", false},
        {6, u"gui-standard-panel-bevelinner", u"gui-minimal-generic", false},
        {7, u"gui-standard-editbox", u"gui-minimal-generic", false},
        {8, u"gui-standard-button", u"gui-minimal-generic", false},
        {9, u"gui-standard-button-nogroove", u"gui-minimal-generic", false},
        {10, u"gui-standard-tab", u"gui-minimal-generic", true},
        {11, u"gui-standard-tab-selected", u"gui-minimal-generic", true},
    };
    // Themes and elements are new for each row, because a tab's borders stay on an element and
    // would leak into the rows after it.
    for (const Case& c : cases) {
        GUIthemeStandard standard;
        GUIthemeMinimal minimal;
        GUIelement a;
        GUIelement b;
        // Four different values, so that two swapped sides would be noticed.
        a.setBorders(1, 2, 3, 4);
        b.setBorders(1, 2, 3, 4);
        standard.setStyle(&a, c.style);
        minimal.setStyle(&b, c.style);
        EXPECT_TRUE(skinnedWith(a, c.standard)) << c.style;
        EXPECT_TRUE(skinnedWith(b, c.minimal)) << c.style;
        EXPECT_EQ(margins(a.frameSkins[0]), c.tab ? "10 5 5 10" : "1 2 3 4") << c.style;
        EXPECT_EQ(margins(b.frameSkins[2]), "1 2 3 4") << "the minimal theme keeps the borders";
        // Only the thick frame, style 3, raises this setting; the minimal theme leaves its own at
        // 0 for each style.
        EXPECT_EQ(standard.settings[2], c.style == 3 ? 2 : 1) << c.style;
        EXPECT_EQ(minimal.settings[2], 0);
    }

    // A tab's borders outlast it, and restyling replaces the skins (the old ones go, never shared).
    GUIthemeStandard standard;
    GUIelement element;
    standard.setStyle(&element, 10);
    FrameQuad* old = element.frameSkins[1];
    // Style 2 sets no borders itself, so the margins checked below can only come from the tab
    // style before it.
    standard.setStyle(&element, 2);
    EXPECT_NE(element.frameSkins[1], old);
    EXPECT_TRUE(skinnedWith(element, u"gui-standard-generic"));
    EXPECT_EQ(margins(element.frameSkins[1]), "10 5 5 10");
}

// The calls run in a child process, because a fatal error ends the process: the child's exit
// status tells the outcome, and 0 means that no look-up took place.
TEST_F(GUIthemeTest, StyleZeroChangesNothingAndLooksNothingUp) {
    // With no resources at all, a look-up would be the fatal error of a missing resource.
    EXPECT_EQ(testsupport::runInChild([&] {
                  ResourceManager empty;
                  fe.qel().pResourceManager = &empty;
                  GUIthemeStandard standard;
                  GUIthemeMinimal minimal;
                  GUIelement element;
                  element.setBorders(1, 2, 3, 4);
                  standard.setStyle(&element, 0);
                  minimal.setStyle(&element, 0);
                  // Leaves at once with status 1, without running destructors, so a changed
                  // element is reported as a failure of the child.
                  if (element.frameSkins[0] || element.borderLeft != 1) std::_Exit(1);
                  // Put back before the local manager goes out of scope, so the engine is not left
                  // pointing at a destroyed object.
                  fe.qel().pResourceManager = &fe.resources;
              }),
              0);
}

TEST_F(GUIthemeTest, AStyleOutsideTheTableIsFatal) {
    // The values directly below and above the valid styles 0 to 11.
    for (int32_t style : {-1, 12}) {
        EXPECT_EQ(testsupport::runInChild([&] {
                      GUIelement element;
                      GUIthemeStandard().setStyle(&element, style);
                  }),
                  255)
            << style;
        // The minimal theme needs a child of its own, since the first one has already ended with
        // status 255.
        EXPECT_EQ(testsupport::runInChild([&] {
                      GUIelement element;
                      GUIthemeMinimal().setStyle(&element, style);
                  }),
                  255)
            << style;
    }
}

}  // namespace
