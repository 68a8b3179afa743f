// The language choice: the automatic pick from the locale, the flag grid, the pick by pointer, and the
// progress bar of the loading screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LoaderFixture.h"
#include "engine/media/ImageTestHelpers.h"
#include "engine/media/TouchPoint.h"
#include "frontend/loading/ContextLanguageSelect.h"
#include "frontend/loading/LanguageFlag.h"
#include "frontend/widgets/ProgressBar.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::FrontEnd;

// Uses a front end on a capturing device, so no window or display is needed. Screens read
// languageMask when they are constructed, so a test sets the mask first and makes the screen after
// it.
class LanguageSelect : public ::testing::Test {
protected:
    void SetUp() override {
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        // The flags take their skins from this texture, so it is added before any screen or flag
        // is made.
        loadertest::addFlagTexture(fe);
    }
    // Reads the positions in child order. The casts are unchecked and hold as long as the children
    // of the screen are flags and nothing else.
    std::vector<Vector3> flagPositions(ContextLanguageSelect& screen) {
        std::vector<Vector3> positions;
        for (BasicLink* node = screen.firstChild; node; node = node->next)
            positions.push_back(static_cast<Renderable*>(static_cast<QelBase*>(node))->position);
        return positions;
    }
    FrontEnd fe;
};

TEST_F(LanguageSelect, AutodetectionTakesTheFirstEnabledExactMatchElseEnglish) {
    struct Case {
        const char* locale;
        const char* mask;
        int32_t language;
        const char* found;
    };
    // Each character of the mask switches one language by its position, and an empty mask leaves
    // them on, as es_ES with "" shows. In de_AT the third character is 0, so German is passed
    // over. In en_GB English itself is off: the answer is still 0, but it is logged as not found.
    const Case cases[] = {
        {"fr_FR.UTF-8", "11111", 1, "Found match."},  {"es_ES", "", 4, "Found match."},
        {"de_AT.UTF-8", "11011", 0, "Not found."},    {"it_IT", "01110", 3, "Found match."},
        {"en_GB.UTF-8", "01111", 0, "Not found."},    {"pt_BR.UTF-8", "11111", 0, "Not found."},
        {"C", "11111", 0, "Not found."},
    };
    for (const Case& c : cases) {
        // Sets the variable for one round of the loop; LC_ALL takes precedence over the other
        // locale variables, so the machine's own settings do not matter.
        testsupport::ScopedEnv locale("LC_ALL", c.locale);
        fe.qel().languageMask = utf8ToWString(c.mask);
        EXPECT_EQ(ContextLanguageSelect::autodetectLanguage(), c.language) << c.locale << " " << c.mask;
        // The log keeps growing over the cases, so just its last two lines belong to this one.
        std::vector<std::string> lines = fe.drawing.e.logTexts();
        ASSERT_GE(lines.size(), 2u);
        // The language code is the first two letters of the locale, and the plain C locale counts
        // as having none.
        const std::string code = std::string(c.locale) == "C" ? "" : std::string(c.locale).substr(0, 2);
        EXPECT_EQ(lines[lines.size() - 2], "ContextLanguageSelect::autodetectLanguage(): Trying to autodetect system "
                                           "language '" + code + "'...");
        EXPECT_EQ(lines.back(), std::string("ContextLanguageSelect::autodetectLanguage(): ") + c.found);
    }
}

TEST_F(LanguageSelect, FlagsOfTheEnabledLanguagesLieInAGridAroundTheCentre) {
    struct Case {
        const char* mask;
        std::vector<int32_t> languages;
        std::vector<std::pair<float, float>> positions;
    };
    // Cells are 100 apart and the grid as a whole is centred. Four and five flags stand in two
    // columns, one and three in a single column. With five, the last row holds one flag, which
    // stays in the left column at x -50 and is not moved to the middle.
    const Case cases[] = {
        {"11111", {0, 1, 2, 3, 4}, {{-50, 100}, {50, 100}, {-50, 0}, {50, 0}, {-50, -100}}},
        {"11011", {0, 1, 3, 4}, {{-50, 50}, {50, 50}, {-50, -50}, {50, -50}}},
        {"10101", {0, 2, 4}, {{0, 100}, {0, 0}, {0, -100}}},
        {"00100", {2}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        fe.qel().languageMask = utf8ToWString(c.mask);
        ContextLanguageSelect screen;
        std::vector<Vector3> at = flagPositions(screen);
        ASSERT_EQ(at.size(), c.positions.size()) << c.mask;
        int32_t i = 0;
        for (BasicLink* node = screen.firstChild; node; node = node->next, ++i) {
            auto* flag = static_cast<LanguageFlag*>(static_cast<QelBase*>(node));
            // The index is the language's own number and not its place in the grid: with mask
            // 11011 the third flag is language 3.
            EXPECT_EQ(flag->languageIndex, c.languages[size_t(i)]) << c.mask;
            EXPECT_EQ(at[size_t(i)].x, c.positions[size_t(i)].first) << c.mask << " flag " << i;
            EXPECT_EQ(at[size_t(i)].y, c.positions[size_t(i)].second) << c.mask << " flag " << i;
            Vector3 point;
            flag->getNavigationPoint(point, 0);
            // Pointer coordinates have their origin in a corner: the flag at (-50, 100) gives
            // (350, 340).
            EXPECT_FLOAT_EQ(point.x, at[size_t(i)].x + 400) << "pointer coordinates";
            EXPECT_FLOAT_EQ(point.y, at[size_t(i)].y + 240) << "pointer coordinates";
            flag->getNavigationPoint(point, 1);
            // A flag has a single navigation point; asking for a second gives x -1.
            EXPECT_EQ(point.x, -1.0f);
        }
        EXPECT_EQ(size_t(screen.navigationLinks.countChildren()), c.positions.size());
        EXPECT_TRUE(screen.deleteWhenClosed);
        // The screen has to end with a choice, so Escape does not close it.
        EXPECT_FALSE(screen.escapeCloses);
        EXPECT_EQ(screen.clearColor.value, 0xFF001030u);
        // The pointer starts at the lower right, clear of the flags.
        EXPECT_FLOAT_EQ(fe.input.pointerPos.x, 720);
        EXPECT_FLOAT_EQ(fe.input.pointerPos.y, 48);
    }
}

TEST_F(LanguageSelect, APressOnAFlagStoresItsLanguageAndClosesTheChoice) {
    auto* screen = new ContextLanguageSelect();
    fe.stack().push(screen);
    // Set by hand because tickContents() is called directly below and not through the stack.
    qel->currentContext = screen;
    TouchPoint* touch = fe.input.addTouch(0, 0, Vector3());
    // Puts the pointer at a point of the screen's world, sets the touch up or down and runs one
    // tick with no time passing.
    auto tickAt = [&](float x, float y, bool pressed) {
        screen->pointerPosition = Vector3(x, y, 0);
        touch->pressed = pressed;
        screen->tickContents(0, 0);
    };
    // A value that no flag has, so any store is visible.
    fe.qel().defaultLanguage = -1;
    tickAt(50, 0, false);
    EXPECT_FALSE(screen->closeRequested) << "hovering is no pick";
    // (0, 50) is the middle of the four upper flags, 50 away from their centres in both
    // directions.
    tickAt(0, 50, true);
    EXPECT_FALSE(screen->closeRequested) << "a press between the flags picks nothing";
    EXPECT_EQ(fe.qel().defaultLanguage, -1);
    // Slightly off the flag's centre at (50, 0), so the hit is judged by its area and not by an
    // exact point.
    tickAt(55, 5, true);
    EXPECT_TRUE(screen->closeRequested);
    EXPECT_EQ(fe.qel().defaultLanguage, 3) << "the flag right of the middle row is Italian";
    qel->currentContext = nullptr;
    fe.input.clearTouches();
    // The stack was not updated after the close request, so the screen is still in it. It is taken
    // out first and then deleted, otherwise the stack would keep a dangling pointer.
    fe.stack().removeChild(screen);
    delete screen;
}

TEST_F(LanguageSelect, FlagCodesMapToFramesAndAnUnknownCodeOrAMissingFrameIsFatal) {
    // There are more flag frames than selectable languages, and the codes are matched in lower
    // case: "EN" is unknown below.
    const std::pair<const char16_t*, int32_t> codes[] = {{u"en", 0}, {u"es", 4}, {u"ru", 5}, {u"nl", 14}};
    for (auto [code, frame] : codes) EXPECT_EQ(ContextLanguageSelect::isoCode2skinIndex(code), frame);

    struct Fatal {
        std::function<void()> run;
        const char* text;
    };
    const Fatal fatals[] = {
        {[] { ContextLanguageSelect::isoCode2skinIndex(u"EN"); }, "Could not find flag for ISO code 'EN'"},
        {[] { LanguageFlag flag(0, 15); }, "skinIndex >= 0 && skinIndex < tex->skins.size()"},
    };
    for (const Fatal& f : fatals) {
        // A fatal error would end the test program, so the call goes through a helper that reports
        // the exit status, 255 for a fatal one.
        imagetest::ChildOutcome outcome = imagetest::runCatchingFatal(f.run);
        EXPECT_EQ(outcome.status, 255) << f.text;
        bool logged = false;
        for (const std::string& line : fe.drawing.e.logTexts()) logged |= line.find(f.text) != std::string::npos;
        EXPECT_TRUE(logged) << f.text;
    }
}

TEST_F(LanguageSelect, TheProgressBarCutsItsFillAndTheFillFollowsTheBar) {
    // Frame 0 is 32 wide, the fill frame 1 too; the texture is 64 x 32.
    Texture* texture = fe.addTexture(u"bar", {0xFF808080u, 0xFF40C040u});
    ProgressBar bar(texture, 0, 1);
    EXPECT_EQ(bar.pSkin, texture->skins[0]);
    EXPECT_FLOAT_EQ(bar.fill.position.x, -16) << "the fill starts at the left edge of a centred frame";
    // A reference to the texture's own frame, so the expected values below stand only while the
    // bar cuts its fill without changing that frame.
    const auto& full = static_cast<Quad*>(texture->skins[1])->uvRect;
    // Values outside 0 to 1 are clamped: -0.5 shows 0 and 3 shows 1. For 0.25 the fill is 32 *
    // 0.25 = 8 wide and takes the first quarter of the frame's texture range.
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    for (auto [given, shown] : cases) {
        bar.setProgress(given);
        EXPECT_EQ(bar.progress, shown) << given;
        auto* fill = static_cast<Quad*>(bar.fill.pSkin);
        EXPECT_FLOAT_EQ(fill->width, 32 * shown) << given;
        EXPECT_FLOAT_EQ(fill->height, 32);
        EXPECT_FLOAT_EQ(fill->uvRect.uL, full.uL);
        EXPECT_FLOAT_EQ(fill->uvRect.uR, full.uL + (full.uR - full.uL) * shown) << "cut, not squeezed";
        // The origin moves with the width so that the left edge stays put: at a width of 8 it lies
        // 4 left of the fill's centre.
        EXPECT_FLOAT_EQ(fill->origin.x, fill->centre.x - fill->width / 2) << "anchored at its left edge";
    }
    bar.position = Vector3(100, -20, 0);
    bar.scale = Vector3(2, 2, 1);
    // Brings the fill in line with the bar's new place and size before its position is read.
    bar.updateVisuals();
    // The fill is whole after the last case: its left edge, in its skin's space, is at -16.
    const Vector3 left = bar.fill.local2world(Vector3(-16, 0, 0));
    // The left edge at -16 is doubled by the scale to -32 and then moved by 100, which gives 68.
    EXPECT_FLOAT_EQ(left.x, 100 - 32) << "the fill moves and scales with the bar";
    EXPECT_FLOAT_EQ(left.y, -20);

    // A frame index of -1 means a bar without a frame: there is no skin to draw, and the index
    // must not be used to look one up.
    ProgressBar frameless(texture, -1, 1);
    EXPECT_EQ(frameless.pSkin, nullptr);
}

}  // namespace
