// The main menu: its items and where they stand, the buttons whose screens this build lacks, the order in
// which clicks of one frame are handled, the saves at every activation, Escape's question, and the crash
// key's exact combination.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/MenuFixture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/ContextHighScores.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMain.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "support/TestSupport.h"

namespace {

using frontendtest::MenuTest;

// Screens pushed by the menu, noted by name in the order they were made.
std::vector<std::string>* made = nullptr;

// Stands in for a real screen and leaves its name behind when it is constructed, so the list shows
// which screens were made and in what order even after they are gone. The list pointer must be set
// before one is made; the fixture's set-up does that.
class NamedScreen : public Context {
public:
    explicit NamedScreen(std::string name) {
        deleteWhenClosed = true;
        made->push_back(std::move(name));
    }
};

// The menu with a start operation that pushes a screen of its own.
class StartingMenu : public ContextMain {
public:
    // Gives the start button a visible effect. With the plain menu a start click pushes nothing,
    // as the test of the disabled buttons shows.
    void onStart() override {
        if (Global* global = getGlobal()) global->pContextManager->push(new NamedScreen("start"));
    }
};

class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
        made = &names;
        // Must be set before a menu is constructed, because the website button's address is
        // checked on a menu that never runs a frame.
        fe.qel().websiteUrl = u"https://maker.example/";
        // The global object owns both layers; the menu only points to them through its hooks.
        fe.global->pIntroBackdrop = std::make_unique<IntroBackdrop>();
        fe.global->pLogoLayer = std::make_unique<Context>();
    }
    void TearDown() override {
        // The registry is static. Screens left in it would enable the options and credits buttons
        // in later tests that expect them disabled.
        ScreenRegistry::clear();
        // The list is a member of this fixture, so the pointer would dangle once the fixture is
        // gone.
        made = nullptr;
        MenuTest::TearDown();
    }
    void registerScreens() {
        // The screen is built when the registry calls the function, not here, so its name is noted
        // only when the menu opens it. The cast gives the lambda the base pointer as its return
        // type.
        ScreenRegistry::add(kScreenOptions, [] { return static_cast<Context*>(new NamedScreen("options")); });
        ScreenRegistry::add(kScreenCredits, [] { return static_cast<Context*>(new NamedScreen("credits")); });
    }
    std::u16string text(TextId id) { return fe.language.getText(id); }
    // Counts whole lines that match exactly, over the entire log so far. Tests therefore compare
    // running totals, not the saves since the last check.
    int savesLogged() {
        std::vector<std::string> lines = fe.drawing.e.logTexts();
        return int(std::count(lines.begin(), lines.end(), "Global::saveUserData(): Saving."));
    }
    // The screens on the stack from the bottom, as their kind.
    std::vector<std::string> stackNames() {
        std::vector<std::string> result;
        // Whatever is none of the three known kinds is called "named", so the start, options and
        // credits screens look alike here. The list of names tells them apart.
        for (BasicLink* node = fe.stack().firstChild; node; node = node->next) {
            if (dynamic_cast<ContextMain*>(node))
                result.push_back("menu");
            else if (dynamic_cast<ContextHighScores*>(node))
                result.push_back("highscores");
            else if (dynamic_cast<ContextMessageBox*>(node))
                result.push_back("box");
            else
                result.push_back("named");
        }
        return result;
    }
    std::vector<std::string> names;
};

TEST_F(MainMenuTest, TheItemsStandOnTheCentreLineAndInTheLowerCornersInNavigationOrder) {
    // Never pushed on the stack: the positions, captions and hooks are all checked as the
    // constructor leaves them.
    ContextMain menu;
    struct Item {
        float x, y;
        TextId caption;
        int32_t width;
    };
    const Item expected[] = {
        {0, -50, TextId::STARTGAME, 256},  {0, -100, TextId::HIGHSCORES, 256}, {0, -150, TextId::OPTIONSDOTS, 256},
        {0, -200, TextId::CREDITS, 256},   {305, -200, TextId::WEBSITE, 160},  {-305, -200, TextId::QUIT, 160},
    };
    // Stops the test on a wrong count, since the loop below follows the links and casts without
    // checking for the end.
    ASSERT_EQ(menu.countChildren(), int32_t(std::size(expected)));
    BasicLink* node = menu.firstChild;
    for (const Item& e : expected) {
        // The list order is checked along with the places: the centre column from top to bottom,
        // then the website at the right and quitting at the left.
        auto* item = static_cast<MenuItem*>(node);
        EXPECT_FLOAT_EQ(item->position.x, e.x) << item->position.y;
        EXPECT_FLOAT_EQ(item->position.y, e.y) << item->position.x;
        EXPECT_EQ(item->caption, text(e.caption));
        EXPECT_EQ(int32_t(item->pSkin->width), e.width);
        node = node->next;
    }
    EXPECT_EQ(menu.navigationLinks.countChildren(), 6);
    EXPECT_EQ(menu.startButton, menu.firstChild);
    // The website button is the last but one child; the cast relies on that order.
    auto* website = static_cast<MenuButtonUrl*>(menu.lastChild->prev);
    EXPECT_EQ(website->url, u"https://maker.example/?src=Rovadaruz1.47");
    EXPECT_EQ(website->hint, text(TextId::WEBSITEHINT));
    EXPECT_NE(dynamic_cast<MenuButtonClose*>(menu.lastChild), nullptr);
    EXPECT_TRUE(menu.confirmOnEscape);
    EXPECT_TRUE(menu.escapeCloses);
    EXPECT_EQ(menu.preHook, fe.global->pIntroBackdrop.get());
    EXPECT_EQ(menu.postHook, fe.global->pLogoLayer.get());
}

TEST_F(MainMenuTest, ButtonsWhoseScreensThisBuildLacksAreDisabledAndAClickOnThemPushesNothing) {
    auto* menu = new ContextMain();
    // Nothing is registered at this point. The high scores button needs no entry and stays
    // enabled.
    EXPECT_TRUE(menu->optionsButton->bDisabled);
    EXPECT_TRUE(menu->creditsButton->bDisabled);
    EXPECT_FALSE(menu->highScoresButton->bDisabled);
    fe.stack().push(menu);
    frame();
    // Sets the flags directly, past the buttons' own check for being disabled, to show that the
    // menu itself copes with a click for a screen it cannot make.
    menu->optionsButton->bClicked = menu->creditsButton->bClicked = menu->startButton->bClicked = true;
    frame();
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"menu"}));
    EXPECT_FALSE(menu->optionsButton->bClicked) << "the clicks are taken";

    registerScreens();
    // A new menu is needed, as the buttons look up their screens during construction.
    ContextMain withScreens;
    EXPECT_FALSE(withScreens.optionsButton->bDisabled);
    EXPECT_FALSE(withScreens.creditsButton->bDisabled);
}

TEST_F(MainMenuTest, ClicksOfOneFrameAreHandledStartOptionsHighScoresCreditsAndTheLastPushedShows) {
    registerScreens();
    auto* menu = new StartingMenu();
    fe.stack().push(menu);
    frame();
    // The flags are set in the reverse of the expected order, so the result can come only from the
    // order in which the menu polls its buttons.
    for (MenuButton* button : {menu->creditsButton, menu->highScoresButton, menu->optionsButton, menu->startButton})
        button->bClicked = true;
    frame();
    // The high scores are missing here because that screen is the real one and notes no name; the
    // stack below shows it between options and credits.
    EXPECT_EQ(names, (std::vector<std::string>{"start", "options", "credits"}));
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"menu", "named", "named", "highscores", "named"}));
}

TEST_F(MainMenuTest, EveryActivationSavesTheUserDataAlsoWhenAScreenAboveCloses) {
    auto* menu = new ContextMain();
    fe.stack().push(menu);
    frame();
    EXPECT_EQ(savesLogged(), 1) << "the first showing saves";
    const std::string folder = fe.drawing.e.dir.path() + "/Vantorel studios/Vivadevi/1.47/";
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.pro"));
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.hst"));
    menu->highScoresButton->bClicked = true;
    // Being covered by another screen does not save: the total stays at 1 until the menu is on top
    // again.
    frames(2);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"menu", "highscores"}));
    EXPECT_EQ(savesLogged(), 1);
    // Closing the upper screen activates the menu again within a single frame, which brings the
    // second save.
    fe.stack().getTop()->closeRequested = true;
    frame();
    EXPECT_EQ(savesLogged(), 2) << "back from the high scores";
}

TEST_F(MainMenuTest, EscapeAsksNoKeepsTheMenuAndYesEndsTheProgram) {
    fe.stack().push(new ContextMain());
    frame();
    // The values are button indices: 1 is NO and 0 is YES. NO has to come first, because YES
    // empties the stack and ends the loop's subject.
    for (int answer : {1, 0}) {
        // The key is held for one frame and released for another, so that the second round is a
        // fresh press again.
        keyDown(ContextManager::kEscapeKey);
        frame();
        keyUp(ContextManager::kEscapeKey);
        frame();
        auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
        ASSERT_NE(box, nullptr) << answer;
        EXPECT_EQ(box->message, text(TextId::CONFIRM));
        EXPECT_EQ(box->button1Text, text(TextId::YES));
        EXPECT_EQ(box->button2Text, text(TextId::NO));
        (answer == 0 ? box->button1 : box->button2)->onClick();
        // Leaves frames for the box to close and for its answer to reach the menu beneath.
        frames(3);
        if (answer == 1) {
            EXPECT_EQ(stackNames(), (std::vector<std::string>{"menu"}));
        }
    }
    EXPECT_TRUE(stackNames().empty());
    EXPECT_TRUE(fe.stack().bQuit);
}

TEST_F(MainMenuTest, TheCrashKeyNeedsAFreshXWithExactlyControlAndAlt) {
    auto* menu = new ContextMain();
    fe.stack().push(menu);
    frame();
    // Alt alone, all three, Control with Shift: nothing.
    for (int32_t modifiers : {3, 7, 5}) {
        // The key is released at the end of each round, so every round has a fresh press and only
        // the modifiers can be what prevents the crash.
        fe.input.modifiers = modifiers;
        keyDown(ContextMain::kCrashKey);
        frame();
        keyUp(ContextMain::kCrashKey);
        frame();
    }
    // The combination while X is already down: nothing until X goes down again.
    keyDown(ContextMain::kCrashKey);
    // The key goes down with the loop's last modifiers, 5, still set. Only then does the right
    // combination arrive, on a key that is no longer fresh.
    frame();
    fe.input.modifiers = ContextMain::kCrashModifiers;
    frames(2);
    EXPECT_EQ(fe.stack().getTop(), menu);

    // Set before the child is started so that the child inherits it; it lasts until the end of the
    // test.
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // One frame must see the key up, or the next press would count as the old one still held.
    keyUp(ContextMain::kCrashKey);
    frame();
    keyDown(ContextMain::kCrashKey);
    // The frame with the fresh press runs in a child process, because it ends the process with
    // status 255 and would take the test program along.
    EXPECT_EQ(testsupport::runInChild([&] { frame(); }), 255);
    std::vector<std::string> lines = fe.drawing.e.logTexts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Crash requested.") != std::string::npos;
    }));
    keyUp(ContextMain::kCrashKey);
}

}  // namespace
