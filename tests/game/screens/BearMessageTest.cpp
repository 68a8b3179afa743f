// The bear's message screen and the pause screen, headless: the lines of a text, the layout's sizes and
// its place clear of the bear and on screen, the quarter-second guard against a stray press, the help
// check box keeping the message open, and what each screen draws behind itself.
#include "engine/media/Skin.h"
#include "engine/media/TouchPoint.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/options/MenuItemBoolSetting.h"
#include "frontend/widgets/CheckBoxItem.h"
#include "game/LevelFixture.h"
#include "game/screens/ContextBearMessage.h"
#include "game/screens/ContextPause.h"
#include "game/screens/SpeechBubble.h"

namespace {

using leveltest::LevelTest;
using leveltest::pointerInVirtualUnits;
using leveltest::playedSounds;

class BearMessageTest : public LevelTest {
protected:
    // The fields have to be set before build, which lays the screen out from them. The fixture
    // owns the result through built, so the returned pointer is valid until the test ends or the
    // entry is released.
    ContextBearMessage* message(const std::u16string& title, const std::u16string& text, bool helpToggle = false) {
        auto* screen = new ContextBearMessage();
        screen->title = title;
        screen->text = text;
        screen->showHelpToggle = helpToggle;
        screen->build();
        built.emplace_back(screen);
        return screen;
    }
    // The distance from one line to the next, cut down to a whole number: a font height of 15
    // would give 18.75 and so 18. The cut comes before any multiplying by the number of lines, so
    // rounding a total instead would not match.
    float mediumStep() { return float(int32_t(float(game().pFontMedium->fontHeight) * 1.25f)); }
    // Presses for exactly one frame. The touch is cleared afterwards, so that later frames do not
    // see the same press again.
    void pressAt(const Vector3& pointer) {
        pointerInVirtualUnits() = pointer;
        fe.input.addTouch(0, 0, {})->pressed = true;
        frame();
        fe.input.clearTouches();
    }

    std::vector<std::unique_ptr<ContextBearMessage>> built;
};

// A text with n bars gives n + 1 lines, and empty ones are kept: an empty text is still one line,
// and a bar at the end adds one.
TEST_F(BearMessageTest, TextsAreCutIntoLinesAtEveryBar) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {{u"", {u""}},
                 {u"One line", {u"One line"}},
                 {u"Ends in a bar|", {u"Ends in a bar", u""}},
                 {u"a||b", {u"a", u"", u"b"}}};
    for (const Case& c : cases) EXPECT_EQ(ContextBearMessage::splitLines(c.text), c.lines);
}

TEST_F(BearMessageTest, TheContentIsAtLeast192WideAndNeverTallerThanWide) {
    const float step = mediumStep();
    ContextBearMessage* small = message(u"", u"Hi");
    EXPECT_FLOAT_EQ(small->contentWidth, 192);
    EXPECT_FLOAT_EQ(small->contentHeight, 2 * step) << "the line and the spare line below it";
    ASSERT_NE(small->bubble, nullptr);
    // The bubble is 50 units larger than the content in both directions: 192 + 50 = 242.
    EXPECT_FLOAT_EQ(small->bubble->pSkin->width, 242);
    EXPECT_FLOAT_EQ(small->bubble->pSkin->height, 2 * step + 50);

    std::u16string many;
    for (int i = 0; i < 20; ++i) many += u"line|";
    ContextBearMessage* tall = message(u"Title", many);
    // Twenty bars make 21 lines, the last one empty, and the spare line brings it to 22; the title
    // adds one and a half times the large font's height.
    const float height = 1.5f * float(game().pFontLarge->fontHeight) + 22 * step;
    EXPECT_FLOAT_EQ(tall->contentHeight, height);
    EXPECT_FLOAT_EQ(tall->contentWidth, height) << "as wide as it is tall";

    ContextBearMessage* helped = message(u"", u"Hi", true);
    ASSERT_NE(helped->helpToggle, nullptr);
    EXPECT_FLOAT_EQ(helped->contentHeight, 2 * step + float(game().pFontMedium->fontHeight));
    // 16 units in from the content's lower left corner, whose x is -192 / 2 = -96.
    EXPECT_EQ(helped->helpToggle->position, Vector3(16 - 96, 16 - helped->contentHeight / 2, 0));
}

TEST_F(BearMessageTest, AWideMessageMovesLeftOfTheBearButStaysOnScreen) {
    const float bear = fe.resources.find<Skin>(true, u"bear:0")->width;
    for (int length : {10, 60, 75, 120}) {
        ContextBearMessage* wide = message(u"", std::u16string(size_t(length), u'W'));
        const float w = wide->contentWidth;
        // The inner part moves the centre left until the content's right edge meets the bear, and
        // leaves it at 0 when there is room. The outer part keeps the left edge of the bubble, 50
        // wider than the content, at -400 or further right. It is applied last, so for a very wide
        // text staying on screen wins over keeping clear of the bear.
        const float expected = std::max(std::min(0.0f, 400 - bear - w / 2), -400 + (w + 50) / 2);
        EXPECT_FLOAT_EQ(wide->anchor.x, expected) << length;
        EXPECT_EQ(wide->bubble->position, wide->anchor) << length;
        EXPECT_GE(wide->anchor.x - (w + 50) / 2, -400.001f) << length;
    }
}

TEST_F(BearMessageTest, APressClosesOnlyAfterAQuarterSecondAndNotOnTheCheckBox) {
    game().gameConfiguration.bTutorial = 1;
    ContextBearMessage* screen = message(u"Tip", u"Throw the cargo", true);
    // The fixture gives the screen up here; if built kept it as well, it would still be destroyed
    // with the fixture after being handed to the stack.
    fe.stack().push(built.back().release());
    frame();
    pressAt({400, 240, 0});
    EXPECT_FALSE(screen->closeRequested) << "too early";
    for (int i = 0; i < 5; ++i) frame();
    pressAt(ContextMenu::worldToPointer(screen, screen->helpToggle->position));
    EXPECT_FALSE(screen->closeRequested) << "the check box took the press";
    // The changed setting proves that the press reached the check box, and was not merely
    // swallowed by the guard against early presses.
    EXPECT_EQ(game().gameConfiguration.bTutorial, 0);
    frame();
    pressAt({400, 240, 0});
    EXPECT_TRUE(screen->closeRequested);
    frame();
}

TEST_F(BearMessageTest, ThePauseScreenOffersResumeReturnAndTheStoredMuteSwitch) {
    auto* level = makeLevel(0, false);
    fe.stack().push(level);
    auto* pause = new ContextPause();
    fe.stack().push(pause);
    frame();
    MenuItemBoolSetting* mute = nullptr;
    // The mute switch is found by its type among the children, as the test has no named member to
    // reach it by.
    for (BasicLink* node = pause->firstChild; node; node = node->next)
        if (auto* item = dynamic_cast<MenuItemBoolSetting*>(node)) mute = item;
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->captionLocation, 6);
    // Compares addresses, not values: the switch works directly on the stored setting, so there is
    // no copy to write back.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(mute->value), &game().gameConfiguration.bMuteAudio);
    EXPECT_EQ(pause->returnButton->position, Vector3(0, 0, 0));
    // Escape resumes: only the pause screen goes.
    pause->closeRequested = true;
    frame();
    EXPECT_EQ(fe.stack().getTop(), level);
    level->closeRequested = true;
    // The stack acts on the request during a frame, so the level has to get one before the test
    // deletes it.
    frame();
    delete level;
}

}  // namespace
