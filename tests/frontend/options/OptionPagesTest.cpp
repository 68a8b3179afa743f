// The options menu and its pages on the recording device: the buttons and what each pushes, the language
// change, the rows' bindings, the sound page's apply on closing, the graphics page's way to the advanced
// page, and the advanced page's mode list, letterbox rule and closing size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/core/ProgramEntry.h"
#include "engine/media/QelGraphics.h"
#include "frontend/MenuFixture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/menus/ContextHelp.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/ContextOptions.h"
#include "frontend/options/ContextOptionsAdvanced.h"
#include "frontend/options/ContextOptionsControls.h"
#include "frontend/options/ContextOptionsGameplay.h"
#include "frontend/options/ContextOptionsGraphics.h"
#include "frontend/options/ContextOptionsSound.h"
#include "frontend/options/OptionSlider.h"
#include "frontend/options/OptionValueItem.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::MenuTest;
using ModeSize = ContextOptionsAdvanced::ModeSize;

// The restart flag and the screen registry outlive a single test, so this fixture resets them
// itself. Everything else starts from the values written in SetUp.
class OptionPagesTest : public MenuTest {
protected:
    // The base fixture comes first because the lines below write into what it prepares. With
    // singleLanguage at -1 the options menu has its language button. The pointer is parked in the
    // top-left corner, away from the buttons the tests tap.
    void SetUp() override {
        MenuTest::SetUp();
        fe.qel().singleLanguage = -1;
        fe.qel().defaultLanguage = 0;
        bRestartRequested = false;
        fe.qel().onlineServerUrl = u"http://127.0.0.1:23080";
        configuration().bFullScreen = 0;
        pointAt(-399, 239);
    }
    // A network wizard left in the registry by one test would enable the button that the first
    // menu test expects to find disabled.
    void TearDown() override {
        bRestartRequested = false;
        ScreenRegistry::clear();
        MenuTest::TearDown();
    }
    GameConfiguration& configuration() { return fe.global->gameConfiguration; }
    // The page's rows of one class, in creation order.
    template <typename Row>
    static std::vector<Row*> rows(Context* page) {
        // Looks at direct children only. The match is by dynamic_cast, so classes derived from Row
        // count too, and a new subclass on a page can shift the sizes and indices the tests use.
        std::vector<Row*> found;
        for (BasicLink* node = page->firstChild; node; node = node->next)
            if (auto* row = dynamic_cast<Row*>(static_cast<QelBase*>(node))) found.push_back(row);
        return found;
    }
};

// Builds the menu twice, with singleLanguage at -1 and then at 2. The buttons stand 50 units apart
// from 100 down to -200, and the slot at -150 stays empty when the language button is left out.
TEST_F(OptionPagesTest, TheOptionsMenuHasItsButtonsInAColumnAndTheLanguageOnlyWithSeveralLanguages) {
    auto* menu = open<ContextOptions>();
    // The menu is deleted once it closes, so the pointer must not be used after the BACK tap; the
    // second half assigns it anew.
    EXPECT_TRUE(menu->deleteWhenClosed);
    ASSERT_EQ(rows<TextLabel>(menu).size(), 1u);
    EXPECT_EQ(rows<TextLabel>(menu)[0]->text, fe.language.getText(TextId::OPTIONS));
    EXPECT_FLOAT_EQ(rows<TextLabel>(menu)[0]->position.y, 200);
    struct Place {
        MenuButton* button;
        TextId caption;
        float y;
    };
    for (const Place& p : {Place{menu->pGameplayButton, TextId::GAMEPLAY, 100}, Place{menu->pControlsButton, TextId::CONTROLS, 50},
                           Place{menu->pGraphicsButton, TextId::GRAPHICS, 0}, Place{menu->pSoundButton, TextId::SOUND, -50},
                           Place{menu->pNetworkButton, TextId::NETWORKWIZARD, -100},
                           Place{menu->pLanguageButton, TextId::CHANGELANGUAGE, -150}, Place{menu->pHelpButton, TextId::HELP, -200}}) {
        ASSERT_NE(p.button, nullptr);
        EXPECT_EQ(p.button->caption, fe.language.getText(p.caption));
        EXPECT_FLOAT_EQ(p.button->position.x, 0);
        EXPECT_FLOAT_EQ(p.button->position.y, p.y);
    }
    EXPECT_EQ(menu->pHelpButton->pSkin->width, 160);
    EXPECT_TRUE(menu->pNetworkButton->bDisabled) << "no network wizard installed";
    // The BACK button in the bottom-left corner closes the menu.
    tapAt(-305, -200);
    frame();
    EXPECT_EQ(top(), nullptr);

    fe.qel().singleLanguage = 2;
    menu = open<ContextOptions>();
    EXPECT_EQ(menu->pLanguageButton, nullptr);
    EXPECT_FLOAT_EQ(menu->pHelpButton->position.y, -200) << "the others keep their places";
}

TEST_F(OptionPagesTest, EachButtonPushesItsPageAndThePageClosesBackToTheMenu) {
    // Static so that the lambdas can use it without a capture: those in the table are stored as
    // plain function pointers, and a capturing lambda does not convert to one.
    static int wizards = 0;
    ScreenRegistry::add(kScreenNetworkWizard, [] {
        ++wizards;
        auto* screen = new Context();
        screen->deleteWhenClosed = true;
        return screen;
    });
    auto* menu = open<ContextOptions>();
    EXPECT_FALSE(menu->pNetworkButton->bDisabled);
    struct Case {
        float y;
        bool (*is)(Context*);
    };
    // Pages are told apart by class. The wizard is a bare Context, so its row asks instead that
    // the factory has run exactly once. The language button at -150 is missing because it pushes
    // no page.
    const Case cases[] = {
        {100, [](Context* c) { return dynamic_cast<ContextOptionsGameplay*>(c) != nullptr; }},
        {50, [](Context* c) { return dynamic_cast<ContextOptionsControls*>(c) != nullptr; }},
        {0, [](Context* c) { return dynamic_cast<ContextOptionsGraphics*>(c) != nullptr; }},
        {-50, [](Context* c) { return dynamic_cast<ContextOptionsSound*>(c) != nullptr; }},
        {-100, [](Context* c) { return c != nullptr && wizards == 1; }},
        {-200, [](Context* c) { return dynamic_cast<ContextHelp*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        tapAt(0, c.y);
        EXPECT_TRUE(c.is(top())) << c.y;
        EXPECT_NE(top(), menu) << c.y;
        escape();
        EXPECT_EQ(top(), menu) << c.y;
    }
    EXPECT_EQ(fe.stack().countChildren(), 1);
}

// The tap takes defaultLanguage from 0 to -1 and raises bRestartRequested while the menu stays
// open. A second tap must leave -1 alone and not count down to -2.
TEST_F(OptionPagesTest, ChangingTheLanguageAsksAtTheNextStartAndRestartsWithoutPushing) {
    auto* menu = open<ContextOptions>();
    tapAt(0, -150);
    EXPECT_EQ(fe.qel().defaultLanguage, -1);
    EXPECT_TRUE(bRestartRequested);
    EXPECT_EQ(top(), menu) << "nothing pushed; the menu stays";
    tapAt(0, -150);
    EXPECT_EQ(fe.qel().defaultLanguage, -1) << "twice is once";
}

// The flags start as 1, 0, 1, 0 so that switching is seen in both directions. The fields and
// captions must be listed in the order in which the page creates its rows.
TEST_F(OptionPagesTest, TheSwitchPagesEditTheirConfigurationFlags) {
    GameConfiguration& c = configuration();
    c.bTutorial = 1;
    c.bColorBlind = 0;
    c.bColorizeMouse = 1;
    c.bAllowCheats = 0;
    auto* gameplay = open<ContextOptionsGameplay>();
    const std::vector<MenuItemBool*> switches = rows<MenuItemBool>(gameplay);
    ASSERT_EQ(switches.size(), 4u);
    const uint8_t* fields[] = {&c.bTutorial, &c.bColorBlind, &c.bColorizeMouse, &c.bAllowCheats};
    const TextId captions[] = {TextId::TUTORIAL, TextId::COLORBLIND, TextId::COLORIZEMOUSE, TextId::ALLOWCHEATS};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(switches[i]->caption, fe.language.getText(captions[i]));
        EXPECT_FLOAT_EQ(switches[i]->position.y, 50.0f - 50.0f * float(i));
        const uint8_t before = *fields[i];
        tapAt(0, switches[i]->position.y);
        EXPECT_EQ(*fields[i], before ^ 1) << i;
    }
    escape();
    c.bSwapMouse = 0;
    auto* controls = open<ContextOptionsControls>();
    ASSERT_EQ(rows<MenuItemBool>(controls).size(), 1u);
    tapAt(0, 0);
    EXPECT_EQ(c.bSwapMouse, 1);
}

// bHighDetail is the sign that the settings were applied: detail is 1, so applying turns the flag
// on, and the test turns it off before each way of covering or leaving the page.
TEST_F(OptionPagesTest, TheSoundPageAppliesWhenItClosesByBackOrEscapeAndNotWhenCovered) {
    GameConfiguration& c = configuration();
    c.soundVolume = 10;
    c.detail = 1;
    auto* page = open<ContextOptionsSound>();
    const std::vector<OptionSlider*> sliders = rows<OptionSlider>(page);
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->value, &c.soundVolume);
    EXPECT_EQ(sliders[1]->value, &c.musicVolume);
    EXPECT_FLOAT_EQ(sliders[0]->position.x, 64);
    EXPECT_EQ(sliders[0]->maximum, 24);
    ASSERT_EQ(rows<MenuItemBool>(page).size(), 2u);
    EXPECT_FLOAT_EQ(rows<MenuItemBool>(page)[0]->position.x, -39);
    // This context does not ask to be deleted on closing, so the test deletes it, after the frame
    // in which it leaves the stack.
    auto* cover = new Context();
    fe.stack().push(cover);
    fe.drawing.graphics->bHighDetail = false;
    frame();
    cover->closeRequested = true;
    frame();
    EXPECT_FALSE(fe.drawing.graphics->bHighDetail) << "covered: nothing applied";
    delete cover;
    // The first round closes the page that is still open; the second finds the stack empty and
    // opens a fresh one to leave through BACK.
    for (bool byEscape : {true, false}) {
        if (!top()) page = open<ContextOptionsSound>();
        fe.drawing.graphics->bHighDetail = false;
        if (byEscape)
            escape();
        else
            tapAt(-305, -200);
        frame();
        EXPECT_EQ(top(), nullptr);
        EXPECT_TRUE(fe.drawing.graphics->bHighDetail) << "applied on closing, escape " << byEscape;
    }
}

// bRTL is on only while the page is being opened, so this covers the placing done then. The
// expected 64 and -39 are the left-to-right numbers: the columns are not mirrored.
TEST_F(OptionPagesTest, TheSoundPageKeepsItsColumnsForRightToLeftReading) {
    fe.language.bRTL = 1;
    auto* page = open<ContextOptionsSound>();
    fe.language.bRTL = 0;
    EXPECT_FLOAT_EQ(rows<OptionSlider>(page)[0]->position.x, 64);
    EXPECT_FLOAT_EQ(rows<MenuItemBool>(page)[0]->position.x, -39);
}

// A tap left of the row's centre lowers the value, here from 1 to 0.
TEST_F(OptionPagesTest, TheGraphicsPageEditsTheDetailAndOpensTheAdvancedPage) {
    GameConfiguration& c = configuration();
    c.detail = 1;
    auto* page = open<ContextOptionsGraphics>();
    ASSERT_EQ(rows<OptionValueItem>(page).size(), 1u);
    EXPECT_EQ(rows<OptionValueItem>(page)[0]->getLabel(0), fe.language.getText(TextId::ENUMDETAIL0));
    tapAt(-104, 0);
    EXPECT_EQ(c.detail, 0);
    EXPECT_FLOAT_EQ(page->pAdvancedButton->position.x, 257);
    EXPECT_FLOAT_EQ(page->pAdvancedButton->position.y, -200);
    tapAt(257, -200);
    EXPECT_NE(dynamic_cast<ContextOptionsAdvanced*>(top()), nullptr);
    escape();
    EXPECT_EQ(top(), page);
}

// The tap itself opens nothing: it stores the link in pendingUrl and raises the stack's bQuit, so
// following a link also ends the menus.
TEST_F(OptionPagesTest, TheHelpPageLinksTheManualAndTheOnlineHelp) {
    auto* page = open<ContextHelp>();
    const std::vector<MenuButtonUrl*> links = rows<MenuButtonUrl>(page);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->url, u"readme.htm");
    EXPECT_EQ(links[1]->url, u"http://127.0.0.1:23080/rimo/onlinehelp.php");
    tapAt(0, 50);
    EXPECT_EQ(fe.global->pendingUrl, u"readme.htm");
    EXPECT_TRUE(fe.stack().bQuit);
}

// The result is an index into modes. Without a match on both width and height it is 0 with found
// false, so 0 alone does not prove that the first mode matched. 800 by 600 stands at 1 and 2 and
// gives 2; 800 by 480 shares just a width and is not found.
TEST(ContextOptionsAdvanced, TheCurrentModeIsPreselectedTheLastMatchWinning) {
    const std::vector<ModeSize> modes = {{640, 480}, {800, 600}, {800, 600}, {1024, 768}};
    struct Case {
        std::vector<ModeSize> modes;
        int32_t width, height;
        int32_t selected;
        bool found;
    };
    const Case cases[] = {
        {modes, 640, 480, 0, true},   {modes, 800, 600, 2, true}, {modes, 1024, 768, 3, true},
        {modes, 1280, 720, 0, false}, {modes, 800, 480, 0, false}, {{}, 800, 600, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if preselectMode
        // leaves it unwritten.
        bool found = !c.found;
        EXPECT_EQ(ContextOptionsAdvanced::preselectMode(c.modes, c.width, c.height, found), c.selected) << c.width;
        EXPECT_EQ(found, c.found) << c.width;
    }
}

// The chosen size comes back when the index lies inside the list and either the current mode was
// found or the player used the row. Otherwise both sides are -1, meaning no change. Index 0 with
// neither flag set gives -1, because that 0 is just the fallback of preselectMode.
TEST(ContextOptionsAdvanced, ClosingAppliesTheChosenSizeOrKeepsTheCurrentMode) {
    const std::vector<ModeSize> modes = {{640, 480}, {800, 600}};
    struct Case {
        std::vector<ModeSize> modes;
        int32_t selected;
        bool currentFound, rowUsed;
        int32_t width, height;
    };
    // In the last two rows both flags are set, yet index 2 of two modes and index -1 must still be
    // refused.
    const Case cases[] = {
        {modes, 1, true, false, 800, 600},   {modes, 0, true, true, 640, 480},
        {modes, 0, false, false, -1, -1},    // not listed and untouched: the mode stays
        {modes, 0, false, true, 640, 480},   // not listed, but the player chose
        {{}, 0, false, true, -1, -1},        // no modes at all
        {modes, 2, true, true, -1, -1},      // never read past the list
        {modes, -1, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        const ModeSize size = ContextOptionsAdvanced::closingSize(c.modes, c.selected, c.currentFound, c.rowUsed);
        EXPECT_EQ(size.width, c.width) << c.selected << c.currentFound << c.rowUsed;
        EXPECT_EQ(size.height, c.height) << c.selected << c.currentFound << c.rowUsed;
    }
}

// Takes the two rules above through a real page in three rounds: current mode listed, not listed,
// and no modes. The 700 by 500 of the second round is still current in the third.
TEST_F(OptionPagesTest, TheAdvancedPageListsTheModesAndAppliesTheChosenOneOnClosing) {
    QelGraphics& graphics = *fe.drawing.graphics;
    graphics.videoModes.deleteChildren();
    graphics.addVideoMode(640, 480);
    graphics.addVideoMode(800, 480);
    graphics.addVideoMode(1024, 768);
    graphics.videoModeWidth = 800;
    graphics.videoModeHeight = 480;
    auto* page = open<ContextOptionsAdvanced>();
    ASSERT_EQ(page->modeNames.size(), 3u);
    EXPECT_EQ(page->selectedMode, 1);
    EXPECT_TRUE(page->bCurrentModeListed);
    EXPECT_EQ(page->pModeRow->getLabel(1), page->modeNames[1]);
    EXPECT_FLOAT_EQ(page->pModeRow->position.y, 125);
    EXPECT_FLOAT_EQ(page->pFullScreenRow->position.x, -103);
    EXPECT_FLOAT_EQ(page->pLetterboxRow->position.x, 103);
    tapAt(104, 125);
    EXPECT_EQ(page->selectedMode, 2);
    escape();
    EXPECT_EQ(graphics.videoModeWidth, 1024);
    EXPECT_EQ(graphics.videoModeHeight, 768);

    // Opening and closing with a current mode that is not listed changes nothing.
    graphics.videoModeWidth = 700;
    graphics.videoModeHeight = 500;
    page = open<ContextOptionsAdvanced>();
    // This flag is what keeps the mode: the preselected index falls back to 0, and without the
    // flag closing would switch to 640 by 480.
    EXPECT_FALSE(page->bCurrentModeListed);
    escape();
    EXPECT_EQ(graphics.videoModeWidth, 700);
    EXPECT_EQ(graphics.videoModeHeight, 500);

    graphics.videoModes.deleteChildren();
    page = open<ContextOptionsAdvanced>();
    EXPECT_TRUE(page->modeNames.empty());
    // With an empty list the tap must not move the index, as there is no entry it could point to.
    tapAt(104, 125);
    EXPECT_EQ(page->selectedMode, 0);
    escape();
    EXPECT_EQ(graphics.videoModeWidth, 700) << "no modes: the mode stays";
}

// The letterbox row is disabled while bFullScreen is 0, and the tap that sets it enables the row
// without reopening the page. Both rows lie at y 25 and differ in x.
TEST_F(OptionPagesTest, TheLetterboxSwitchWorksOnlyWhileFullScreenIsOn) {
    GameConfiguration& c = configuration();
    c.bFullScreen = 0;
    c.bLetterbox = 0;
    auto* page = open<ContextOptionsAdvanced>();
    EXPECT_TRUE(page->pLetterboxRow->bDisabled);
    tapAt(103, 25);
    EXPECT_EQ(c.bLetterbox, 0) << "disabled";
    tapAt(-103, 25);
    EXPECT_EQ(c.bFullScreen, 1);
    EXPECT_FALSE(page->pLetterboxRow->bDisabled) << "in the same frame";
    tapAt(103, 25);
    EXPECT_EQ(c.bLetterbox, 1);
    c.maximumFps = 30;
    tapAt(-104, 75);
    EXPECT_EQ(c.maximumFps, 25);
}

}  // namespace
