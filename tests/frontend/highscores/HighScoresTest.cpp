// The high-score screen: the level table behind its level column, its layout, and the high-score options
// it opens once this build has them.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/text/TextUtils.h"
#include "frontend/MenuFixture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/ContextHighScores.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::MenuTest;

TEST(HighScoreLevels, TheNinetyLevelsCountTheStagesOfFifteenGrowingWorlds) {
    struct Case {
        int32_t level, world, stage;
    };
    // The entries sit at the edges of worlds. Worlds 1 to 3 have four stages (levels 0 to 11), 4
    // to 6 have five (12 to 26), 7 to 9 six (27 to 44), 10 to 12 seven (45 to 65) and 13 to 15
    // eight (66 to 89), ninety in all. So level 16 is 16 - 12 = 4 into world 4, which is stage 5.
    const Case cases[] = {{0, 1, 1},   {3, 1, 4},   {4, 2, 1},   {12, 4, 1},  {16, 4, 5},  {17, 5, 1},
                          {27, 7, 1},  {45, 10, 1}, {66, 13, 1}, {74, 14, 1}, {82, 15, 1}, {89, 15, 8}};
    for (const Case& c : cases) {
        int32_t world = 0, stage = 0;
        ASSERT_TRUE(ContextHighScores::levelWorldStage(c.level, world, stage)) << c.level;
        EXPECT_EQ(world, c.world) << c.level;
        EXPECT_EQ(stage, c.stage) << c.level;
    }
    // Both sides next to the valid range 0 to 89 and two far values: the lookup returns false and
    // the text is empty, so a bad level in a table leaves a blank cell.
    for (int32_t outside : {-1, 90, 1000, INT32_MIN}) {
        int32_t world = 0, stage = 0;
        EXPECT_FALSE(ContextHighScores::levelWorldStage(outside, world, stage)) << outside;
        EXPECT_EQ(ContextHighScores::levelText(outside), u"") << outside;
    }
}

TEST(HighScoreRows, OnlyTheEntryAddedLastPulsesBetweenOrangeAndGold) {
    constexpr double kQuarter = 3.14159265358979 / 32;  // 16 t = pi / 2: the pulse at its top
    struct Case {
        int32_t index, lastRank;
        double clock;
        uint32_t colour;
    };
    // White rows are those whose index differs from the last rank, tried with no rank (-1) and
    // with ranks one below and one above the index. For the matching row the clock drives sin(16
    // t): 1 gives the gold end, -1 at three quarters the dark orange, and 0 at clock 0 the colour
    // halfway between.
    const Case cases[] = {
        {0, -1, kQuarter, 0xFFFFFFFFu},      {3, 2, kQuarter, 0xFFFFFFFFu},  {9, 10, kQuarter, 0xFFFFFFFFu},
        {2, 2, kQuarter, 0xFFFFC000u},       {2, 2, 3 * kQuarter, 0xFF806000u},
        {2, 2, 0, UColor().lerp(0xFF806000u, 0xFFFFC000u, 0.5f).value},
    };
    // The sine's float rounding may leave a channel one step short of its end.
    for (const Case& c : cases) {
        const uint32_t colour = ContextHighScores::rowColour(c.index, c.lastRank, c.clock).value;
        // Alpha is compared along with the three colour channels, one at a time, so a difference
        // of one in a channel cannot carry into its neighbour.
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int(colour >> shift & 0xFF), int(c.colour >> shift & 0xFF), 1)
                << c.index << " " << c.lastRank << " " << c.clock << " " << std::hex << colour;
    }
}

TEST(HighScoreRows, AnEmptyNameShowsThreeDotsAndAStoredNameIsReadAsUtf8) {
    // The braces zero the entry, so its name is empty.
    HIGHSCOREENTRY entry{};
    EXPECT_EQ(ContextHighScores::nameText(entry), u"...");
    // The text holds a letter outside ASCII and a sign that takes two char16_t units, four bytes
    // in UTF-8, so a name cut or converted unit by unit would come back changed.
    entry.name.assign(u"Zoë 🚂");
    EXPECT_EQ(ContextHighScores::nameText(entry), u"Zoë 🚂");
}

// For the tests that need a language and a running stack. The level and row rules above are static
// functions and are tested without it.
class HighScoresTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
        // The screen stores this backdrop as its preHook when it is constructed, so it has to be
        // there first.
        fe.global->pIntroBackdrop = std::make_unique<IntroBackdrop>();
    }
    void TearDown() override {
        // Removes the options screen that a test registered, so that the next test starts with the
        // button disabled again.
        ScreenRegistry::clear();
        MenuTest::TearDown();
    }
};

TEST_F(HighScoresTest, TheLevelColumnFillsTheLanguagesPatternWithWorldAndStage) {
    EXPECT_EQ(ContextHighScores::levelText(0), format(fe.language.getText(TextId::LEVELX), 1, 1));
    EXPECT_EQ(ContextHighScores::levelText(82), format(fe.language.getText(TextId::LEVELX), 15, 1));
    // The comparisons with format() hold for whatever the pattern says; this literal also pins the
    // pattern and shows that the numbers were filled in.
    EXPECT_EQ(ContextHighScores::levelText(0), u"Level 1-1");
}

TEST_F(HighScoresTest, TitleOkAndOptionsStandAsLaidOutAndTheOptionsOpenOnceTheyExist) {
    // The layout is read before the screen is pushed, so the constructor alone must have built it.
    auto* screen = new ContextHighScores();
    EXPECT_TRUE(screen->deleteWhenClosed);
    EXPECT_TRUE(screen->escapeCloses);
    EXPECT_EQ(screen->preHook, fe.global->pIntroBackdrop.get());
    auto* title = static_cast<TextLabel*>(screen->firstChild);
    EXPECT_EQ(title->text, fe.language.getText(TextId::HIGHSCORES));
    EXPECT_FLOAT_EQ(title->position.y, 200);
    EXPECT_EQ(title->textFlags, 21);
    auto* ok = dynamic_cast<MenuButtonClose*>(title->next);
    ASSERT_NE(ok, nullptr) << "the OK button is the first item";
    EXPECT_FLOAT_EQ(ok->position.x, -305);
    EXPECT_FLOAT_EQ(ok->position.y, -200);
    EXPECT_EQ(ok->pSkin->width, 160);
    MenuButton* options = screen->highScoreOptionsButton;
    // The children run title, OK, options.
    EXPECT_EQ(ok->next, options);
    EXPECT_FLOAT_EQ(options->position.x, 257);
    EXPECT_FLOAT_EQ(options->position.y, -200);
    EXPECT_EQ(options->caption, fe.language.getText(TextId::HIGHSCOREOPTIONSDOTS));
    EXPECT_TRUE(options->bDisabled) << "no high-score options in this build";
    fe.stack().push(screen);
    frame();
    // A click on the disabled button must be used up and do nothing. If the flag stayed set, the
    // screen could open later without a new press.
    options->bClicked = true;
    frame();
    EXPECT_EQ(fe.stack().getTop(), screen);
    EXPECT_FALSE(options->bClicked);

    // Static, so that the lambda can set it without a capture.
    static bool pushed = false;
    ScreenRegistry::add(kScreenHighScoreOptions, [] {
        pushed = true;
        auto* next = new Context();
        next->deleteWhenClosed = true;
        return next;
    });
    // A new screen is made after the registration and is enabled before any frame has run, so its
    // constructor looks at the registry too.
    auto* again = new ContextHighScores();
    EXPECT_FALSE(again->highScoreOptionsButton->bDisabled);
    fe.stack().push(again);
    frame();
    again->highScoreOptionsButton->bClicked = true;
    frame();
    EXPECT_TRUE(pushed);
    // The new screen lies on top of the high scores.
    EXPECT_NE(fe.stack().getTop(), again);
}

}  // namespace
