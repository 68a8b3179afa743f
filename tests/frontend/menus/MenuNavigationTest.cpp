// The menu screen's navigation: scores and target choice as tables, then the keys and pads on a menu on
// the stack (direction order, the pause after a change of mode, the return to pointer mode, the select
// key's tap), activation and the reading direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/objects/EngineClasses.h"
#include "engine/media/Camera.h"
#include "frontend/MenuFixture.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuNavLink.h"

namespace {

using frontendtest::MenuTest;
using frontendtest::NavigationSpot;
using frontendtest::nearPoint;

// Key numbers handed to keyDown, keyUp and tap. They are input keys, unlike the NAV_ directions
// that the scoring functions take.
constexpr int kUp = 200;
constexpr int kDown = 208;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kReturn = 28;

// One row of the score table. The start is the same for every row, so `to` alone sets both the
// angle and the distance.
struct ScoreCase {
    const char* what;
    Vector3 to;
    int32_t direction;
    float score;
};

// The score is 256 times the cosine of the angle off the wanted direction, divided by the
// distance. For 45 degrees the offset is (4, 4): the cosine 0.707 over the distance 5.657, times
// 256, gives 32. Under 4 units a direction gives a flat -1, while exactly 4 units still counts:
// 256 / 4 = 64. NAV_NEAREST leaves the angle out and caps 256 / distance at 256, which also covers
// a distance of zero. The y axis points up, so a point above scores negative for down.
TEST(NavigationScore, CosineOverDistanceIgnoresNearPointsAndNearestCapsAt256) {
    const Vector3 from(400, 240, 0);
    const ScoreCase cases[] = {
        {"nearest, under one unit", {400.5f, 240, 0}, ContextMenu::NAV_NEAREST, 256},
        {"nearest, on top", {400, 240, 0}, ContextMenu::NAV_NEAREST, 256},
        {"nearest, 8 units", {392, 240, 0}, ContextMenu::NAV_NEAREST, 32},
        {"up, 3.9 units: ignored", {400, 243.9f, 0}, ContextMenu::NAV_UP, -1},
        {"up, exactly 4 units", {400, 244, 0}, ContextMenu::NAV_UP, 64},
        {"up, 45 degrees off", {404, 244, 0}, ContextMenu::NAV_UP, 32},
        {"down, straight below", {400, 230, 0}, ContextMenu::NAV_DOWN, 25.6f},
        {"down, but above", {400, 250, 0}, ContextMenu::NAV_DOWN, -25.6f},
        {"left", {390, 240, 0}, ContextMenu::NAV_LEFT, 25.6f},
        {"right, square to it", {400, 250, 0}, ContextMenu::NAV_RIGHT, 0},
    };
    for (const ScoreCase& c : cases)
        EXPECT_NEAR(ContextMenu::navigationScore(from, c.to, c.direction), c.score, 1e-3f) << c.what;
}

// Works on a menu that is not on the stack, so only the link list and the target search are
// exercised, without frames or key handling.
class NavigationTargetTest : public MenuTest {
protected:
    // Adds one item that offers all the given points, with their index in the vector as the point
    // index. Adding the item to the menu is what registers its link, so the order of calls is the
    // order in which ties are settled.
    NavigationSpot* spot(std::vector<Vector3> points) {
        auto* s = new NavigationSpot(std::move(points));
        menu.addItem(s);
        return s;
    }
    ContextMenu menu;
};

// The outer vector holds the items, the inner one the points of each item. An `expected` equal to
// the start means that no target was found.
struct TargetCase {
    const char* what;
    std::vector<std::vector<Vector3>> spots;  // in registration order
    int32_t direction;
    Vector3 expected;
};

// Points count as on screen for x from 0 up to but not including 800, and for y above 0 up to and
// including 480. Straighter beats nearer in the third row because (430, 300) scores 256 * 60 /
// 4500 = 3.41 and (400, 310) scores 256 / 70 = 3.66. In the tie rows both points lie 100 across
// and 100 up and score 1.28, so a later candidate has to be strictly better to replace an earlier
// one.
TEST_F(NavigationTargetTest, TheBestScoreWinsWithinTheScreenAndTiesKeepTheFirstRegistered) {
    const Vector3 from(400, 240, 0);
    const TargetCase cases[] = {
        {"nothing listed: the start", {}, ContextMenu::NAV_UP, from},
        {"the nearer of two above", {{{400, 400, 0}}, {{400, 300, 0}}}, ContextMenu::NAV_UP, {400, 300, 0}},
        {"straighter beats nearer at an angle", {{{430, 300, 0}}, {{400, 310, 0}}}, ContextMenu::NAV_UP, {400, 310, 0}},
        {"no wrap-around", {{{100, 240, 0}}}, ContextMenu::NAV_RIGHT, from},
        {"3.9 units away is where the pointer is", {{{400, 243.9f, 0}}}, ContextMenu::NAV_UP, from},
        {"the right edge is off screen", {{{800, 240, 0}}}, ContextMenu::NAV_RIGHT, from},
        {"the left edge is on screen", {{{0, 240, 0}}}, ContextMenu::NAV_LEFT, {0, 240, 0}},
        {"the bottom edge is off screen", {{{400, 0, 0}}}, ContextMenu::NAV_DOWN, from},
        {"the top edge is on screen", {{{400, 480, 0}}}, ContextMenu::NAV_UP, {400, 480, 0}},
        {"a tie goes to the item registered first",
         {{{300, 340, 0}}, {{500, 340, 0}}},
         ContextMenu::NAV_UP,
         {300, 340, 0}},
        {"whichever that is", {{{500, 340, 0}}, {{300, 340, 0}}}, ContextMenu::NAV_UP, {500, 340, 0}},
        {"and within an item to the lower index", {{{500, 340, 0}, {300, 340, 0}}}, ContextMenu::NAV_UP, {500, 340, 0}},
        {"nearest from anywhere", {{{100, 100, 0}}, {{390, 250, 0}}}, ContextMenu::NAV_NEAREST, {390, 250, 0}},
    };
    for (const TargetCase& c : cases) {
        menu.destroyChildren();
        // Destroying the items leaves their links in the list until the next walk, so the list is
        // emptied too and each case starts with no links.
        menu.navigationLinks.destroyChildren();
        for (const auto& points : c.spots) spot(points);
        EXPECT_EQ(menu.findNavigationTarget(from, c.direction), c.expected) << c.what;
    }
}

// Hiding and destroying are handled differently: a hidden item keeps its link and is only passed
// over, so it is a target again once it is shown, while a destroyed item loses its link for good.
TEST_F(NavigationTargetTest, HiddenItemsAreSkippedAndLinksOfDestroyedItemsAreDropped) {
    NavigationSpot* near = spot({{400, 300, 0}});
    NavigationSpot* far = spot({{400, 400, 0}});
    near->hidden = true;
    EXPECT_EQ(menu.findNavigationTarget({400, 240, 0}, ContextMenu::NAV_UP), Vector3(400, 400, 0));
    near->hidden = false;
    // Destroying the item clears the pointer in its link but leaves the link itself in place. The
    // search therefore has to check for a null target before it uses one.
    far->destroy();
    EXPECT_EQ(menu.navigationLinks.countChildren(), 2) << "the link waits for the next walk";
    EXPECT_EQ(static_cast<MenuNavLink*>(menu.navigationLinks.lastChild)->link.target, nullptr);
    // This search is the walk that removes the dead link, so the count below is only 1 after it
    // has run.
    EXPECT_EQ(menu.findNavigationTarget({400, 240, 0}, ContextMenu::NAV_UP), Vector3(400, 300, 0));
    EXPECT_EQ(menu.navigationLinks.countChildren(), 1);
}

TEST_F(NavigationTargetTest, AnItemOfAChildMenuJoinsItsNavigationOwner) {
    auto* child = new ContextMenu();
    menu.appendChild(child);
    // The owner is set before the item is added, because adding registers the link, and the link
    // goes into the owner's list instead of the child's.
    child->pNavigationOwner = &menu;
    child->addItem(new NavigationSpot({{400, 300, 0}}));
    EXPECT_EQ(child->navigationLinks.countChildren(), 0);
    EXPECT_EQ(menu.findNavigationTarget({400, 240, 0}, ContextMenu::NAV_UP), Vector3(400, 300, 0));
}

// With the default camera, world (0, 0) is the middle of the 800 by 480 pointer area, and one
// world unit at depth 0 is one pointer unit: world (-400, -240) becomes pointer (0, 0).
TEST_F(NavigationTargetTest, WorldAndPointerCoordinatesFollowTheCamera) {
    EXPECT_TRUE(nearPoint(ContextMenu::worldToPointer(&menu, {0, 240, 0}), Vector3(400, 480, 0)));
    EXPECT_TRUE(nearPoint(ContextMenu::worldToPointer(&menu, {-400, -240, 0}), Vector3(0, 0, 0)));
    EXPECT_TRUE(nearPoint(ContextMenu::pointerToWorld(&menu, {800, 480, 0}), Vector3(400, 240, 0)));
    // After the move, the point tested is straight ahead of the camera, so it lands in the middle
    // of the screen whatever the scale.
    menu.camera->position = Vector3(100, 50, -400);
    EXPECT_TRUE(nearPoint(ContextMenu::worldToPointer(&menu, {100, 50, 0}), Vector3(400, 240, 0)));
    EXPECT_TRUE(nearPoint(ContextMenu::pointerToWorld(&menu, {400, 240, 0}), Vector3(100, 50, 0)));
}

// A menu on the stack with three buttons in a column and one to the right of the middle one.
class MenuKeysTest : public MenuTest {
protected:
    // The column holds top, middle and bottom at indices 0, 1 and 2. The menu is marked to be
    // deleted when closed and goes to the stack, so the tests hold plain pointers and delete
    // nothing themselves.
    void SetUp() override {
        MenuTest::SetUp();
        menu = new ContextMenu();
        menu->deleteWhenClosed = true;
        for (float y : {100.0f, 0.0f, -100.0f}) column.push_back(addButton(-150, y));
        side = addButton(200, 0);
        fe.stack().push(menu);
        pointAt(0, 240);  // the pointer rests off every button
        frame();
    }
    MenuButton* addButton(float x, float y) {
        auto* button = new MenuButton(x, y, 0, u"B", u"");
        button->setWidth(200);
        menu->addItem(button);
        return button;
    }
    // The pointer world point of a button's navigation point.
    Vector3 pointOf(MenuButton* button) {
        Vector3 p;
        button->getNavigationPoint(p, 0);
        return p;
    }
    // Takes two frames, one that sees the key go down and one that sees it released. When the
    // press changes the mode, the release frame also uses up the pause that follows, so the next
    // tap is noticed.
    void tap(int key) {
        keyDown(key);
        frame();
        keyUp(key);
        frame();
    }
    // Counts the log lines that start with the mode message, whatever mode follows. This shows how
    // often the mode was really set, which the current value alone can't tell.
    int modeLines() {
        const auto lines = fe.drawing.e.logTexts();
        return int(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("ContextMenu::setMenuNavigationMode(): Setting menu navigation mode to") == 0;
        }));
    }

    ContextMenu* menu = nullptr;
    std::vector<MenuButton*> column;
    MenuButton* side = nullptr;
};

TEST_F(MenuKeysTest, ArrowsMoveThePointerFromItemToItemAndTheLastDirectionOfAFrameWins) {
    fe.input.pointerPos = pointOf(column[1]);
    frame();
    keyDown(kDown);
    frame();
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[2]));
    EXPECT_EQ(modeLines(), 1);
    // Hovering follows the pointer one frame later: the key moved it in the frame before, and this
    // frame finds the button under it.
    frame();
    EXPECT_TRUE(column[2]->bHovered);

    // Up and left together: left decides, and finds nothing, so the pointer stays.
    keyUp(kDown);
    frames(2);
    // Up alone would reach the middle button from here. That the pointer stays shows that left
    // replaced up, and that there is no falling back to up when left finds nothing.
    keyDown(kUp);
    keyDown(kLeft);
    frame();
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[2]));
    keyUp(kUp);
    keyUp(kLeft);
    frame();
    keyDown(kUp);
    // From the bottom button the side one is 350 across and 100 up. The other column buttons are
    // square to the right and score 0, so the side button is the only one with a positive score.
    keyDown(kRight);
    frame();
    EXPECT_EQ(fe.input.pointerPos, pointOf(side)) << "right from the bottom button reaches the side one";
    keyUp(kUp);
    keyUp(kRight);
    frame();
    // Going left from the side button, the middle one is straight across and scores 256 / 350 =
    // 0.73. The top and bottom ones, 100 units off that line, score 0.68.
    tap(kLeft);
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[1]));
    tap(kUp);
    tap(kUp);
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[0])) << "no wrap-around at the top";
    EXPECT_EQ(modeLines(), 1) << "the mode changed once";
}

TEST_F(MenuKeysTest, AfterAChangeOfModeTheKeysRestForTheRestOfThatFrameAndTheNext) {
    fe.input.pointerPos = pointOf(column[0]);
    tap(kDown);
    ASSERT_EQ(fe.input.pointerPos, pointOf(column[1]));
    // The mouse moves 3 units in frame F: pointer mode at once.
    fe.input.pointerPos.x += 3;
    // Position and motion are separate input fields, and the motion is what switches the mode. The
    // position is moved along with it, as a real mouse would do.
    fe.input.pointerMotion = Vector3(3, 0, 0);
    frame();
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_POINTER);
    const Vector3 rested = fe.input.pointerPos;
    // An arrow down in F + 1 is not seen, not even while it stays held.
    keyDown(kDown);
    frame();
    EXPECT_EQ(fe.input.pointerPos, rested);
    // The press was seen and dropped during the pause. A held key gives no second press, so it
    // stays without effect until it is released and pressed again.
    frame();
    EXPECT_EQ(fe.input.pointerPos, rested);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_POINTER);
    // One that goes down later is.
    keyUp(kDown);
    frame();
    keyDown(kDown);
    frame();
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
    // The pointer rests 3 units beside the middle button's point. That point is under the 4 unit
    // limit and is ignored, so down goes on to the bottom button.
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[2]));
    // Motion of exactly 2 units keeps key mode.
    keyUp(kDown);
    frames(2);
    // The limit has to be exceeded, so a motion of 2 units is still taken as a resting mouse.
    fe.input.pointerMotion = Vector3(2, 0, 0);
    frame();
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
}

TEST_F(MenuKeysTest, ReturnOnAHoveredButtonClicksItOnlyWhenItWentDownOnThisMenu) {
    // The mouse rests on the top button in pointer mode.
    pointAt(-150, 100);
    frames(2);
    tap(kReturn);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
    EXPECT_TRUE(nearPoint(fe.input.pointerPos, Vector3(250, 340, 0))) << "the pointer stays";
    EXPECT_FALSE(column[0]->bClicked);
    frames(2);
    EXPECT_TRUE(column[0]->bClicked) << "the tap is pressed and released in the next frames";
    EXPECT_TRUE(clickPlayed());
    // A click stays set on the button until it is cleared, so it is reset here before the next
    // part.
    column[0]->bClicked = false;

    // Pressed on this menu, released on another one: no tap there.
    keyDown(kReturn);
    frame();
    auto* second = new ContextMenu();
    second->deleteWhenClosed = true;
    // The button lies where the top button of the first menu is, right under the pointer, so a
    // stray tap on release would hit it.
    auto* other = new MenuButton(-150, 100, 0, u"O", u"");
    second->addItem(other);
    fe.stack().push(second);
    frame();
    keyUp(kReturn);
    frame();
    frames(2);
    EXPECT_FALSE(other->bClicked);
    // No touch may be waiting either, or the click could still come in a later frame.
    EXPECT_EQ(fe.input.touchList.countChildren(), 0);
    // The full tap shows that the new menu does react to the key, so the missing click above comes
    // from the press having been made on the other menu.
    tap(kReturn);
    frames(2);
    EXPECT_TRUE(other->bClicked) << "a fresh press on the new menu taps";
}

TEST_F(MenuKeysTest, ThePadsBackButtonClosesUnlessTheScreenConfirmsOnEscape) {
    struct Case {
        bool escapeCloses;
        bool confirmOnEscape;
        bool closes;
    };
    // The button closes the menu only when escapeCloses is set and confirmOnEscape is not.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        menu->escapeCloses = c.escapeCloses;
        menu->confirmOnEscape = c.confirmOnEscape;
        menu->closeRequested = false;
        fe.press(273);
        // The menu is ticked directly, so closeRequested can be read before the stack acts on it.
        // A menu closed by the stack would be deleted while the test still uses it.
        menu->tickContents(0, 0);
        EXPECT_EQ(menu->closeRequested, c.closes) << c.escapeCloses << c.confirmOnEscape;
        fe.release(273);
        fe.settle();
    }
    menu->closeRequested = false;
}

TEST_F(MenuKeysTest, ActivationPlacesThePointerForTouchAndForKeys) {
    // Pointer mode with touch: the middle of the top edge.
    fe.input.inputMode = QelInput::TOUCH;
    fe.input.pointerPos = Vector3(10, 10, 0);
    menu->onActivate(false);
    EXPECT_TRUE(nearPoint(fe.input.pointerPos, Vector3(400, 480, 0)));
    // With the mouse nothing moves.
    fe.input.inputMode = QelInput::MOUSE;
    fe.input.pointerPos = Vector3(10, 10, 0);
    menu->onActivate(false);
    EXPECT_EQ(fe.input.pointerPos, Vector3(10, 10, 0));

    // Key mode: a new menu starts on the item nearest the middle of its top edge...
    ContextMenu::navigationMode = ContextMenu::NAVIGATION_KEYS;
    // Written straight to the field, because setInputMode(TOUCH) would switch back to pointer mode
    // and the key mode case would not be reached.
    fe.input.inputMode = QelInput::TOUCH;
    menu->onActivate(false);
    // The middle of the top edge is (400, 480). The top button at about (250, 340) is some 205
    // units away, the side one at (600, 240) some 312.
    EXPECT_EQ(fe.input.pointerPos, pointOf(column[0]));
    EXPECT_EQ(fe.input.inputMode, QelInput::MOUSE);
    // ... and a menu returned to on the item nearest to where its pointer was when it was covered.
    fe.input.pointerPos = pointOf(side);
    // The pointer was written straight to the input, so the menu has to take it over before
    // onDeactivate saves it.
    menu->updatePointer();
    menu->onDeactivate(false);
    EXPECT_TRUE(nearPoint(menu->savedPointerPosition, pointOf(side)));
    // From this corner the bottom button would be the nearest. Ending on the side button shows
    // that the saved position was used and not the current one.
    fe.input.pointerPos = Vector3(10, 10, 0);
    menu->onActivate(false);
    EXPECT_EQ(fe.input.pointerPos, pointOf(side));
    EXPECT_FALSE(menu->bSelectPressed);
}

TEST_F(MenuKeysTest, TouchInputReturnsToPointerModeAndAMenuWithoutItemsOnlySwitchesMode) {
    ContextMenu::navigationMode = ContextMenu::NAVIGATION_KEYS;
    fe.input.setInputMode(QelInput::TOUCH);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_POINTER);

    auto* empty = new ContextMenu();
    empty->deleteWhenClosed = true;
    fe.stack().push(empty);
    // These frames let the pause after the mode change run out, as the tap below would otherwise
    // go unseen.
    frames(3);
    const Vector3 before = fe.input.pointerPos;
    // The log already holds earlier mode lines, so the checks compare with this count and not with
    // a fixed number.
    const int lines = modeLines();
    tap(kDown);
    EXPECT_EQ(fe.input.pointerPos, before);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_KEYS);
    EXPECT_EQ(modeLines(), lines + 1);
    ContextMenu::setMenuNavigationMode(ContextMenu::NAVIGATION_KEYS);
    EXPECT_EQ(modeLines(), lines + 1) << "an unchanged mode logs nothing";
}

TEST_F(MenuTest, TheMenuIsTheHashNamedEngineClassWithTheLayoutDefaults) {
    EXPECT_EQ(ContextMenu::classInfo.getName(), u"_4229753a");
    EXPECT_EQ(&ContextMenu::classInfo, &engineClass(EngineClass::ContextMenu));
    EXPECT_EQ(ContextMenu::classInfo.getParent(), &Context::classInfo);
    // The factory is installed before it is fetched from the class info. The object it makes
    // belongs to the unique_ptr, and the ContextMenu pointer below is only a view of it.
    ContextMenu::installFactory();
    std::unique_ptr<QelBase> made(static_cast<QelBase*>(ContextMenu::classInfo.getFactory()()));
    auto* menu = dynamic_cast<ContextMenu*>(made.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getClass(), &ContextMenu::classInfo);
    EXPECT_EQ(menu->layoutHalfWidth, 385);
    EXPECT_EQ(menu->layoutHalfHeight, 200);
    EXPECT_EQ(menu->itemSpacing, 50);
    // This default is the middle of the top edge, the same point from which a new menu looks for
    // its first item in key mode.
    EXPECT_TRUE(nearPoint(menu->savedPointerPosition, Vector3(400, 480, 0)));
    EXPECT_TRUE(menu->bKeyboardNavigation);
}

// The reading direction is kept in static members that each menu's constructor sets from the
// language. They are shared, so the menu built last decides for all, and items have to be created
// while the matching menu is the latest.
TEST_F(MenuTest, EachMenuTakesTheReadingDirectionAndItsItemsMirrorThemselves) {
    fe.language.bRTL = 1;
    ContextMenu rightToLeft;
    EXPECT_EQ(ContextMenu::captionLocationBefore, 6);
    EXPECT_EQ(ContextMenu::xDirection, -1.0f);
    auto* item = new MenuItem(120, 10, 0, u"x", u"");
    rightToLeft.addItem(item);
    EXPECT_EQ(item->position.x, -120);
    EXPECT_EQ(item->captionLocation, 6);
    // Building a second menu with the flag cleared also puts the shared values back to
    // left-to-right for the tests that follow.
    fe.language.bRTL = 0;
    ContextMenu leftToRight;
    EXPECT_EQ(ContextMenu::captionLocationBefore, 4);
    EXPECT_EQ(ContextMenu::xDirection, 1.0f);
}

}  // namespace
