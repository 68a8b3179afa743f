// Menu items on a menu on the stack: the hover ramp at 60 Hz, touch hover, the press wobble, the caption's
// shrink rule, the drop shadow, the speech style; the buttons' press, drag and release, the confirmation
// box, the close, link and boolean items and the check box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "frontend/MenuFixture.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/MenuItemBoolSetting.h"
#include "frontend/widgets/CheckBoxItem.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::MenuTest;
using frontendtest::nearPoint;

using ItemTest = frontendtest::MenuScreenTest;

// Hovering moves the light by 1/15 a frame, which is 4 a second: 2/15 after two frames, and held
// at 1 after 22.
TEST_F(ItemTest, TheHoverLightRampsInAndOutInAQuarterSecondAt60Hz) {
    MenuItem* item = add(new MenuItem(0, 0, 0, u"Item", u""));
    EXPECT_EQ(item->captionLocation, 4);
    pointAt(0, 0);
    frames(2);
    EXPECT_TRUE(item->bHovered);
    EXPECT_NEAR(item->hover, 2.0 / 15, 1e-9);
    // The caption colour follows the same value, from white at 0 to orange at 1.
    EXPECT_EQ(item->captionColor.value, UColor().lerp(0xFFFFFFFFu, 0xFFFFC000u, float(2.0 / 15)).value);
    frames(20);
    EXPECT_EQ(item->hover, 1.0);
    EXPECT_EQ(item->captionColor.value, 0xFFFFC000u);
    pointAt(0, 100);
    // Fourteen frames take 14/15 off and leave 1/15; the fifteenth brings it to 0. The comparison
    // has a tolerance because the repeated subtraction need not end exactly on 0.
    frames(14);
    EXPECT_GT(item->hover, 0.0);
    frame();
    EXPECT_NEAR(item->hover, 0.0, 1e-9) << "gone after 15 frames, a quarter of a second";
    EXPECT_EQ(item->captionColor.value, 0xFFFFFFFFu);
    // The pointer is still 100 units away, so only the highlight can make the item hovered.
    item->bHighlighted = true;
    frame();
    EXPECT_TRUE(item->bHovered) << "a highlighted item counts as hovered";
}

TEST_F(ItemTest, WithTouchTheLightShowsOnlyWhileTheFingerIsDownOnTheItem) {
    MenuItem* item = add(new MenuItem(0, 0, 0, u"Item", u""));
    // In touch mode there is no ramp: the light goes from 0 to 1 and back within one frame.
    fe.input.inputMode = QelInput::TOUCH;
    pointAt(0, 0);
    frame();
    EXPECT_EQ(item->hover, 0.0) << "over it, but no finger";
    TouchPoint* finger = pressAt(0, 0);
    frame();
    EXPECT_EQ(item->hover, 1.0);
    frame();
    EXPECT_EQ(item->hover, 1.0) << "held";
    // The finger stays down and only the position leaves the item, which is enough to put the
    // light out.
    pointAt(0, 100);
    frame();
    EXPECT_EQ(item->hover, 0.0) << "slid off";
    // The position is on the item again but the finger is up, the counterpart of the case above.
    pointAt(0, 0);
    lift(finger);
    frame();
    EXPECT_EQ(item->hover, 0.0) << "lifted";
}

TEST_F(ItemTest, APressWobblesTheItemAroundItsBaseScaleUnlessItIsDisabled) {
    MenuItem* item = add(new MenuItem(0, 0, 0, u"Item", u""));
    // A base other than 1 shows that the wobble multiplies the scale instead of replacing it.
    item->baseScale = 2;
    pointAt(0, 0);
    pressAt(0, 0);
    frame();
    EXPECT_EQ(item->pulse, 1.0f);
    struct Step {
        int frame;
        float pulse;
    };
    // The pulse starts at 1 and loses 4/60 a frame, reaching 0 after 15. The frame numbers count
    // from the press, not from the previous step, and the loop below runs up to each one.
    for (const Step s : {Step{1, 1 - 4.0f / 60}, Step{5, 1 - 20.0f / 60}, Step{10, 1 - 40.0f / 60}, Step{15, 0}}) {
        while (fe.qel().frameCounter < 101 + 1 + s.frame) frame();
        EXPECT_NEAR(item->pulse, s.pulse, 1e-5f) << s.frame;
        // At frame 5 the pulse is 2/3, the sine is 0.866 and m is 1 + 0.1 * 0.866 = 1.0866. The
        // item is then 2.173 wide and 1.841 high: x is multiplied and y divided, so their product
        // stays 4.
        const float m = 1 + 0.15f * s.pulse * std::sin(-2 * 3.14159265f * s.pulse);
        EXPECT_NEAR(item->scale.x, 2 * m, 1e-5f) << s.frame;
        EXPECT_NEAR(item->scale.y, 2 / m, 1e-5f) << s.frame;
        EXPECT_EQ(item->scale.z, 1) << s.frame;
    }
    item->bDisabled = true;
    // Removes the earlier finger, so that the next press is a new one and the missing pulse is due
    // to the disabled state.
    fe.input.clearTouches();
    pressAt(0, 0);
    frame();
    EXPECT_EQ(item->pulse, 0.0f);
    EXPECT_EQ(item->captionColor.value, 0x80A0A0A0u);
}

// The middle part is the width less the height, in whole units: 256 - 32 = 224, and a caption of
// 300 gets the factor 224 / 300 = 0.747. The factor never exceeds 1, so short captions are not
// stretched.
TEST(MenuItemShrink, ACentredCaptionShrinksIntoTheFramesStraightMiddlePart) {
    struct Case {
        float width, height, caption, factor;
    };
    const Case cases[] = {
        {256, 32, 300, 224.0f / 300},  // wider than the middle part: shrunk to it
        {256, 32, 224, 1},             // exactly as wide: kept
        {256, 32, 100, 1},
        {256.9f, 32, 300, 224.0f / 300},  // the middle part is truncated to whole units
        {43, 32, 100, 11.0f / 100},       // a middle part of 11 still shrinks
        {42, 32, 100, 1},                 // one of 10 never does
        {20, 32, 100, 1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MenuItem::shrinkToFit(c.width, c.height, c.caption), c.factor) << c.width << " " << c.caption;
}

TEST_F(ItemTest, TheNavigationPointLiesAQuarterFrameBelowTheCentreAndIsTheOnlyOne) {
    MenuItem* item = add(new MenuItem(100, 50, 0, u"Item", u""));
    Vector3 point;
    item->getNavigationPoint(point, 0);
    // The point has its origin at the lower left corner of the 800 by 480 view: x is 100 + 400,
    // and y is 50 + 240 less a quarter of the frame's height.
    EXPECT_TRUE(nearPoint(point, Vector3(500, 290 - item->pSkin->height / 4, 0)));
    item->getNavigationPoint(point, 1);
    // The point of all -1 tells the caller that there is no point with this index.
    EXPECT_EQ(point, Vector3(-1, -1, -1));
}

TEST_F(ItemTest, TheDropShadowIsDrawnOnlyInHighDetailAndTheSpeechStyleHasNone) {
    // The caption is empty, so the counts compare the item's frame with and without its shadow.
    MenuItem* item = add(new MenuItem(0, 0, 0, u"", u""));
    auto drawsOfOneFrame = [&](bool highDetail) {
        fe.drawing.graphics->bHighDetail = highDetail;
        // Clears the record first, so the count covers this one rendering.
        recorder->draws.clear();
        item->render();
        return recorder->draws.size();
    };
    const size_t plain = drawsOfOneFrame(false);
    EXPECT_EQ(drawsOfOneFrame(true), plain + 1);
    item->setSpeechStyle();
    EXPECT_FALSE(item->bShadow);
    // High detail is still on, so equal counts show that the style itself has dropped the shadow.
    EXPECT_EQ(drawsOfOneFrame(true), plain);
    EXPECT_EQ(item->colorNormal.value, 0xFF606D80u);
    EXPECT_EQ(item->colorHighlight.value, 0xFFFFFFFFu);
    EXPECT_EQ(item->colorDisabled.value, 0xFFBFBFBFu);
}

TEST(MenuItemCaption, AnUnknownCaptionLocationIsFatalWhenTheItemIsDrawn) {
    // A fatal error ends the process, so the drawing happens in a child, which starts a front end
    // of its own; the parent only looks at the exit status.
    const int status = testsupport::runInChild([] {
        frontendtest::FrontEnd fe;
        fe.start(std::make_unique<drawingtest::CapturingGpuDevice>());
        MenuItem item(0, 0, 0, u"x", u"");
        item.captionLocation = 7;
        item.render();
    });
    EXPECT_EQ(status, 255);
}

// How a press goes: where it starts, whether it is dragged away and where it ends.
struct PressCase {
    const char* what;
    float pressX;
    bool dragOff;
    bool backOn;
    float releaseX;
    bool disabled;
    bool clicks;
};

// Two things move separately here: the pointer, which decides the hover, and the finger's window
// position, which decides whether the press was dragged.
TEST_F(ItemTest, AButtonClicksOnTheReleaseOfAPressItClaimedUnlessItWasDraggedOff) {
    const PressCase cases[] = {
        {"press and release on it", 0, false, false, 0, false, true},
        {"dragged off and released off", 0, true, false, 200, false, false},
        {"dragged off and back on", 0, true, true, 0, false, true},
        {"pressed elsewhere, released on it", 200, false, false, 0, false, false},
        {"released just off it without a drag", 0, false, false, 130, false, true},
        {"disabled", 0, false, false, 0, true, false},
    };
    for (const PressCase& c : cases) {
        auto* button = add(new MenuButton(0, 0, 0, u"Go", u""));
        // Set before the first frame, so the disabled button never gets to claim the press.
        button->bDisabled = c.disabled;
        pointAt(c.pressX, 0);
        TouchPoint* finger = pressAt(c.pressX, 0);
        frame();
        EXPECT_FALSE(button->bClicked) << c.what << ": nothing on the press";
        if (c.dragOff) {
            finger->windowPos = Vector3(600, 240, 0);  // far enough to count as dragged
            pointAt(200, 0);
            frames(2);
        }
        if (c.backOn) {
            // Back at the point of the press, 400 being the middle of the window. The earlier drag
            // is forgiven once the finger is on the button again.
            finger->windowPos = Vector3(400, 240, 0);
            pointAt(0, 0);
            frame();
        }
        // In the case released at 130 only the pointer moves. The finger's position stays where it
        // was pressed, so this is no drag and the claimed press still clicks.
        pointAt(c.releaseX, 0);
        lift(finger);
        frame();
        EXPECT_EQ(button->bClicked, c.clicks) << c.what;
        // The sound must go with the click in both directions: played with it, and silent without
        // it.
        EXPECT_EQ(clickPlayed(), c.clicks) << c.what;
        frame();
        // Each case has its own button at the same place; one left behind could claim the next
        // press.
        button->destroy();
    }
}

TEST_F(ItemTest, AConfirmingButtonAsksAndClicksOnceOnYesOnly) {
    auto* button = add(new MenuButton(0, 0, 0, u"Reset", u""));
    button->confirmMessage = u"Sure?";
    // Taps the button, checks that the tap alone does not click it, and returns the box. The
    // result is null if something other than a message box is on top, which the callers check.
    auto openBox = [&]() -> ContextMessageBox* {
        pointAt(0, 0);
        lift(pressAt(0, 0));
        frames(2);
        EXPECT_FALSE(button->bClicked);
        frame();
        return dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    };
    ContextMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message, u"Sure?");
    EXPECT_EQ(box->button1->caption, fe.language.getText(TextId::YES));
    EXPECT_EQ(box->button2->caption, fe.language.getText(TextId::NO));
    box->button2->bClicked = true;  // NO
    frames(2);
    EXPECT_EQ(fe.stack().getTop(), menu);
    // The answer stays behind as the button's index, 1 for NO, and the box can still be opened
    // again below.
    EXPECT_EQ(button->confirmResult, 1);
    EXPECT_FALSE(button->bClicked);

    box = openBox();
    ASSERT_NE(box, nullptr);
    box->button1->bClicked = true;  // YES
    // The first frame closes the box and writes the answer. The button ticks only when its screen
    // is on top again, so the click comes a frame later.
    frame();
    EXPECT_FALSE(button->bClicked) << "the button's screen is still covered";
    frame();
    EXPECT_TRUE(button->bClicked);
    // Reading a YES sets the result back to -1; otherwise the button would click again on every
    // following frame.
    EXPECT_EQ(button->confirmResult, -1);
    // The button does not clear its own flag; that is left to whoever polls it.
    button->bClicked = false;
    frames(3);
    EXPECT_FALSE(button->bClicked) << "once";

    // A YES written before the button was disabled still clicks; a disabled button asks nothing.
    button->bDisabled = true;
    // Puts a YES in place without opening a box, as if the button had been disabled while the
    // question was open.
    button->confirmResult = 0;
    frame();
    EXPECT_TRUE(button->bClicked);
    lift(pressAt(0, 0));
    frames(3);
    EXPECT_EQ(fe.stack().getTop(), menu);
}

TEST_F(ItemTest, CloseAndLinkButtonsActByThemselves) {
    auto* close = add(new MenuButtonClose(0, 100, 0, u"Back", u""));
    // Called directly, without a press, so what follows is the work of the click alone.
    close->onClick();
    EXPECT_TRUE(close->bClicked);
    EXPECT_TRUE(clickPlayed());
    EXPECT_TRUE(menu->closeRequested);
    // Taken back, or the menu would close during the frames run below.
    menu->closeRequested = false;

    auto* link = add(new MenuButtonUrl(0, 0, 0, u"Web", u""));
    link->url = u"https://example.org/";
    link->confirmMessage = u"Leave?";
    // A known value, so that an address written too early would show.
    fe.global->pendingUrl = u"before";
    pointAt(0, 0);
    lift(pressAt(0, 0));
    frames(3);
    auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
    ASSERT_NE(box, nullptr);
    box->button2->bClicked = true;  // NO: the game goes on
    frames(2);
    EXPECT_EQ(fe.global->pendingUrl, u"before");
    EXPECT_FALSE(fe.stack().bQuit);
    // Without a message the click acts at once: it stores the address and asks the stack to quit.
    link->confirmMessage.clear();
    lift(pressAt(0, 0));
    frames(2);
    EXPECT_EQ(fe.global->pendingUrl, u"https://example.org/");
    EXPECT_TRUE(fe.stack().bQuit);
    EXPECT_TRUE(link->bClicked);
}

TEST_F(ItemTest, ABooleanItemFlipsOnAFreshPressOnItNotOnTheRelease) {
    bool value = false;
    auto* item = add(new MenuItemBool(0, 0, 0, &value, u"Music", u""));
    EXPECT_EQ(item->pSkin->width, 50);
    pointAt(100, 0);
    // The press starts beside the item and ends on it, which would click an item that acted on the
    // release.
    TouchPoint* finger = pressAt(100, 0);
    frame();
    pointAt(0, 0);
    lift(finger);
    frames(2);
    EXPECT_FALSE(value) << "a press that began outside does not count";
    finger = pressAt(0, 0);
    // The finger is still down, so the change can only come from the press.
    frame();
    EXPECT_TRUE(value) << "toggled on the press";
    EXPECT_TRUE(item->bClicked);
    EXPECT_TRUE(clickPlayed());
    frames(3);
    EXPECT_TRUE(value) << "holding does not toggle again";
    lift(finger);
    frames(2);
    EXPECT_TRUE(value);
    item->bDisabled = true;
    lift(pressAt(0, 0));
    frames(2);
    EXPECT_TRUE(value) << "a disabled item never toggles";
}

TEST_F(ItemTest, ASettingsToggleAppliesTheSettingsWithoutClickOrSound) {
    bool muted = false;
    // The detail setting and the graphics flag disagree on purpose: the flag can turn true only if
    // the toggle applies the settings.
    fe.global->gameConfiguration.detail = 1;
    fe.drawing.graphics->bHighDetail = false;
    auto* item = add(new MenuItemBoolSetting(0, 0, 0, &muted, u"Mute", u""));
    pointAt(0, 0);
    lift(pressAt(0, 0));
    frames(2);
    EXPECT_TRUE(muted);
    EXPECT_TRUE(fe.drawing.graphics->bHighDetail) << "the settings were applied";
    EXPECT_FALSE(item->bClicked);
    EXPECT_FALSE(clickPlayed());
}

TEST_F(ItemTest, TheCheckBoxTogglesOnAPressWithin20UnitsAndShowsItsMark) {
    bool value = true;
    auto* box = add(new CheckBoxItem(0, 0, 0, u"Show help", &value));
    EXPECT_EQ(box->color.value, 0xFFFFFFFFu) << "white until its first tick";
    struct Case {
        float x;
        bool toggles;
    };
    // The limit is exclusive, so 20 does nothing and 19.9 toggles. The value goes true, true,
    // false, true, false, which is why it must be false after the loop.
    for (const Case c : {Case{20, false}, Case{19.9f, true}, Case{-19.9f, true}, Case{0, true}}) {
        const bool before = value;
        pointAt(c.x, 0);
        TouchPoint* finger = pressAt(c.x, 0);
        frame();
        EXPECT_EQ(value != before, c.toggles) << c.x;
        EXPECT_EQ(box->color.value, c.toggles ? 0xFFFFC000u : 0xFF606D80u) << c.x;
        // The box claims only the press it acts on; one outside its reach stays free for other
        // items.
        EXPECT_EQ(finger->handledBy, c.toggles ? box : nullptr) << c.x;
        lift(finger);
        frames(2);
    }
    EXPECT_FALSE(value);
    Vector3 point;
    box->getNavigationPoint(point, 0);
    // The point is the centre itself, 0 + 400 and 0 + 240, not a quarter lower as for a menu item.
    EXPECT_TRUE(nearPoint(point, Vector3(400, 240, 0)));
    box->getNavigationPoint(point, 1);
    EXPECT_EQ(point, Vector3(-1, -1, -1));

    // The label and the box, and the mark only while the flag is true.
    recorder->draws.clear();
    // The flag is false after the loop, so this rendering is the one without the mark.
    box->render();
    const size_t without = recorder->draws.size();
    value = true;
    recorder->draws.clear();
    box->render();
    EXPECT_GT(recorder->draws.size(), without);
}

}  // namespace
