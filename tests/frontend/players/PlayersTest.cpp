// The player screens: the greeting on the main menu and the first start's name question, the players
// screen with its rows and buttons, and the enter-name screen with its keyboard and on-screen keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Sound.h"
#include "frontend/MenuFixture.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMain.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/players/ContextEnterName.h"
#include "frontend/players/ContextPlayers.h"
#include "frontend/players/PlayerWidget.h"
#include "frontend/players/ProfileList.h"
#include "frontend/widgets/KeyButton.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::MenuTest;

// Rows are 30 units high and count down from y 150, so row 0 covers 150 down to just above 120,
// and 120 itself is row 1. In x the list runs from -150 up to but not including 150. A band at or
// past the count gives -1: y 90 is row 2, which does not exist with two profiles.
TEST(ProfileRows, APointBelongsToExactlyOneRowBandBottomExclusiveTopInclusive) {
    struct Case {
        float x, y;
        int32_t count, row;
    };
    const Case cases[] = {
        {0, 150, 8, 0},     {0, 135, 8, 0},      {0, 120.01f, 8, 0}, {0, 120, 8, 1},    {0, 90, 8, 2},
        {0, 150.01f, 8, -1}, {-150, 135, 8, 0},  {149.9f, 135, 8, 0}, {150, 135, 8, -1}, {-150.1f, 135, 8, -1},
        {0, -60, 8, 7},     {0, -89.9f, 8, 7},  {0, -90, 8, -1}, {0, 90, 2, -1},      {0, 100, 2, 1},    {0, 135, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileList::rowAt(Vector3(c.x, c.y, 0), c.count), c.row) << c.x << ", " << c.y << " of " << c.count;
}

TEST(EnterName, NamesAreTrimmedOfBlanksAndOnlyPrintableCharactersOtherThanTheBarAreTyped) {
    const std::pair<std::u16string, std::u16string> trims[] = {
        {u"  Ann ", u"Ann"}, {u"\t\r\nBo b\n", u"Bo b"}, {u"   ", u""}, {u"", u""}, {u"Zoë", u"Zoë"}};
    for (const auto& [typed, kept] : trims) EXPECT_EQ(ContextEnterName::trimName(typed), kept);

    // The check sees one char16_t at a time. 0xD83D is the first half of a surrogate pair and must
    // pass by itself, or characters outside the 16-bit range could not be typed. Such a character
    // uses up two of the sixteen places.
    const std::u16string some = u"Ann";
    for (char16_t accepted : {u' ', u'a', u'~', u'é', u'\u4E2D', char16_t(0xD83D), u'_'})
        EXPECT_TRUE(ContextEnterName::acceptsCharacter(some, accepted)) << int(accepted);
    for (char16_t rejected : {u'\0', u'\b', u'\t', u'\r', u'\x1B', u'\x1F', u'|'})
        EXPECT_FALSE(ContextEnterName::acceptsCharacter(some, rejected)) << int(rejected);
    EXPECT_TRUE(ContextEnterName::acceptsCharacter(std::u16string(15, u'x'), u'y'));
    EXPECT_FALSE(ContextEnterName::acceptsCharacter(std::u16string(16, u'x'), u'y')) << "a 17th character";
}

// The columns are 74 units apart around the fourth, the rows 50 apart from 50 downwards. For z,
// letter 25: 25 / 7 is row 3, so y is 50 - 150 = -100; the remainder 4 is one column right of the
// middle, so x is 74.
TEST(EnterName, TheLetterKeysStandSevenARowFromAToZ) {
    struct Case {
        int32_t letter;
        float x, y;
    };
    const Case cases[] = {{0, -222, 50},  {3, 0, 50},    {6, 222, 50},   {7, -222, 0},
                          {13, 222, 0},   {14, -222, -50}, {20, 222, -50}, {21, -222, -100}, {25, 74, -100}};
    for (const Case& c : cases) {
        const Vector3 at = ContextEnterName::letterKeyPosition(c.letter);
        EXPECT_FLOAT_EQ(at.x, c.x) << char('a' + c.letter);
        EXPECT_FLOAT_EQ(at.y, c.y) << char('a' + c.letter);
    }
}

class PlayersTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
        fe.global->pIntroBackdrop = std::make_unique<IntroBackdrop>();
        fe.global->pLogoLayer = std::make_unique<Context>();
        typewriter = new Sound(0, 4, u"sfx/typewriter.ogg");
        fe.global->pRoot->appendChild(typewriter);
        fe.resources.addResource(typewriter, u"typewriter");
        // A lastPlayTime of -1 stands for not played, and any value from 0 up is taken as a play;
        // typewriterPlayed relies on this.
        typewriter->lastPlayTime = -1;
        // The factory is a static member and outlives the test, so TearDown has to take it out
        // again. The cast gives the lambda the base pointer as its return type.
        ContextMain::playerWidgetFactory = [] { return static_cast<Renderable*>(new PlayerWidget()); };
    }
    void TearDown() override {
        ContextMain::playerWidgetFactory = nullptr;
        MenuTest::TearDown();
    }
    ProfileManager& profiles() { return fe.global->profileManager; }
    std::u16string text(TextId id) { return fe.language.getText(id); }
    std::vector<std::u16string> names() {
        std::vector<std::u16string> result;
        for (int32_t i = 0; i < profiles().getProfileCount(); ++i) result.push_back(profiles().getProfileName(i));
        return result;
    }
    // One typed character in the next frame.
    void type(char16_t character) {
        fe.input.typedChar = character;
        frame();
        // Cleared after the frame, or the same character would still be waiting in the next one.
        fe.input.typedChar = 0;
    }
    void type(const std::u16string& characters) {
        for (char16_t c : characters) type(c);
    }
    // Reading also resets, so two calls in a row give true at most once. A call whose result is
    // dropped serves to forget earlier plays.
    bool typewriterPlayed() {
        const bool played = typewriter->lastPlayTime >= 0;
        typewriter->lastPlayTime = -1;
        return played;
    }
    // The main menu on the stack with the pointer away from everything.
    ContextMain* showMenu() {
        auto* menu = new ContextMain();
        fe.stack().push(menu);
        pointAt(-399, 239);
        frame();
        return menu;
    }
    // Answers the YES/NO box on top.
    void answer(bool yes) {
        // The button is clicked directly, so the box's layout does not matter here. A failed
        // assertion leaves just this helper, and the calling test goes on.
        auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
        ASSERT_NE(box, nullptr);
        (yes ? box->button1 : box->button2)->onClick();
        frames(2);
    }
    Sound* typewriter = nullptr;
};

// With no profile yet, showing the menu is enough to bring up the name question and set
// bNeedPlayerName. Confirming a name adds the trimmed profile, switches the tutorial on, clears
// the flag and uncovers the menu with its greeting.
TEST_F(PlayersTest, AtTheFirstStartTheMenuAsksForANameThatEscapeCannotSkip) {
    showMenu();
    auto* ask = dynamic_cast<ContextEnterName*>(fe.stack().getTop());
    ASSERT_NE(ask, nullptr) << "the name question is pushed by the greeting";
    EXPECT_FALSE(ask->escapeCloses);
    EXPECT_FALSE(ask->bKeyboardNavigation);
    EXPECT_EQ(fe.global->gameConfiguration.bNeedPlayerName, 1);
    // The key is held for one frame and two more follow, so a close that takes effect late would
    // still be noticed.
    keyDown(ContextManager::kEscapeKey);
    frame();
    keyUp(ContextManager::kEscapeKey);
    frames(2);
    EXPECT_EQ(fe.stack().getTop(), ask);

    // Cleared so that the 1 expected further down can only come from confirming the name.
    fe.global->gameConfiguration.bTutorial = 0;
    type(u"  Ann ");
    EXPECT_FALSE(ask->okButton->bDisabled);
    type(ContextEnterName::kEnter);
    frames(2);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ann"}));
    EXPECT_EQ(fe.global->gameConfiguration.bTutorial, 1);
    auto* menu = dynamic_cast<ContextMain*>(fe.stack().getTop());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(fe.global->gameConfiguration.bNeedPlayerName, 0);
    auto* widget = dynamic_cast<PlayerWidget*>(menu->firstChild);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->greeting->text, u"Hello, Ann!");
    EXPECT_EQ(widget->hint->text, text(TextId::CLICKTOCHANGEPLAYERS));
    EXPECT_EQ(widget->greeting->textFlags & 0x200, 0x200);

    // The greeting follows the current profile at once.
    profiles().addProfile(u"Bo");
    // Adding a profile also makes it current; the widget picks up the new name in the next frame
    // without being told.
    frame();
    EXPECT_EQ(widget->greeting->text, u"Hello, Bo!");
}

// A profile is added before the menu is shown, so no name question covers the greeting and the
// pointer reaches it.
TEST_F(PlayersTest, TheGreetingLightsUnderThePointerAndAPressOpensThePlayers) {
    profiles().addProfile(u"Ann");
    ContextMain* menu = showMenu();
    auto* widget = static_cast<PlayerWidget*>(menu->firstChild);
    EXPECT_EQ(widget->greeting->color.value, 0xFFFFFFFFu);
    struct Case {
        float x, y;
        bool over;
    };
    // The greeting stands at y = 35 and reaches 36 units down, 100 units either side.
    const Case cases[] = {{0, 35, true},  {-100, 0, true},  {99.9f, 20, true}, {100, 20, false},
                          {0, 35.1f, false}, {0, -1, false}, {-100.1f, 20, false}};
    // The band runs from the given y, 35, down to but not including 35 - 36 = -1, and from x -100
    // up to but not including 100.
    for (const Case& c : cases) EXPECT_EQ(PlayerWidget::isOverGreeting(Vector3(c.x, c.y, 0), 35), c.over) << c.x << ", " << c.y;
    pointAt(0, 20);
    frame();
    EXPECT_EQ(widget->greeting->color.value, 0xFFFFC000u);
    Vector3 point;
    widget->getNavigationPoint(point, 0);
    EXPECT_TRUE(frontendtest::nearPoint(point, Vector3(400, 275 - 7, 0)));
    tapAt(0, 20);
    EXPECT_NE(dynamic_cast<ContextPlayers*>(fe.stack().getTop()), nullptr);

    // No frame runs before the check: the hint has to change with the input mode itself, even
    // while the players screen covers the menu.
    fe.input.setInputMode(QelInput::TOUCH);
    EXPECT_EQ(widget->hint->text, text(TextId::IOS_CLICKTOCHANGEPLAYERS));
}

// Goes through one, seven and eight profiles. The profiles are added behind the screen's back, so
// a frame has to pass before its buttons show the new state.
TEST_F(PlayersTest, AddIsDisabledAtEightProfilesAndDeleteAtOne) {
    profiles().addProfile(u"Ann");
    auto* players = new ContextPlayers();
    fe.stack().push(players);
    frame();
    EXPECT_FALSE(players->addButton->bDisabled);
    EXPECT_TRUE(players->deleteButton->bDisabled);
    for (const char16_t* name : {u"B", u"C", u"D", u"E", u"F", u"G"}) profiles().addProfile(name);
    frame();
    EXPECT_FALSE(players->addButton->bDisabled);
    EXPECT_FALSE(players->deleteButton->bDisabled);
    profiles().addProfile(u"H");
    frame();
    EXPECT_TRUE(players->addButton->bDisabled) << "eight of the ten slots";

    // The buttons and the rows' navigation points, which lie inside their rows.
    EXPECT_FLOAT_EQ(players->addButton->position.x, -170);
    EXPECT_FLOAT_EQ(players->deleteButton->position.x, 0);
    EXPECT_FLOAT_EQ(players->addButton->position.y, -128);
    EXPECT_EQ(players->deleteButton->confirmMessage, text(TextId::CONFIRM));
    auto* list = dynamic_cast<ProfileList*>(players->lastChild);
    ASSERT_NE(list, nullptr);
    // Runs one past the last row on purpose: index 8 has no row, and an x of -1 says so.
    for (int32_t i = 0; i <= 8; ++i) {
        Vector3 point;
        list->getNavigationPoint(point, i);
        if (i == 8) {
            EXPECT_FLOAT_EQ(point.x, -1);
            continue;
        }
        // Navigation points are in pointer coordinates, while rowAt wants menu coordinates, so the
        // point is converted first.
        EXPECT_EQ(ProfileList::rowAt(ContextMenu::pointerToWorld(players, point), 8), i);
    }
    EXPECT_EQ(players->navigationLinks.countChildren(), 4);
}

// A press at y 105 lies in row 1, since (150 - 105) / 30 is 1.5. A press at y 60 would be row 3,
// which three profiles do not have, so the choice stays. Delete acts on the current profile, and
// only after YES.
TEST_F(PlayersTest, APressOnARowPicksItAndDeleteAfterYesRemovesTheCurrentOne) {
    for (const char16_t* name : {u"Ann", u"Bo", u"Cy"}) profiles().addProfile(name);
    auto* players = new ContextPlayers();
    fe.stack().push(players);
    frame();
    tapAt(0, 105);  // row 1
    EXPECT_EQ(profiles().currentProfile, 1u);
    tapAt(0, 60);  // below the three rows
    EXPECT_EQ(profiles().currentProfile, 1u);

    tapAt(0, -128);  // Delete, then NO
    answer(false);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ann", u"Bo", u"Cy"}));
    tapAt(0, -128);  // Delete, then YES
    answer(true);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ann", u"Cy"}));
    EXPECT_EQ(fe.stack().getTop(), players);

    // With Bo gone, Cy has moved up to row 1, so the same spot now picks Cy, the last in the list.
    tapAt(0, 105);
    tapAt(0, -128);
    answer(true);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ann"}));
    EXPECT_EQ(profiles().currentProfile, 0u) << "the emptied current slot falls back to the first";

    tapAt(-170, -128);  // Add: the name question, which Escape may close
    auto* ask = dynamic_cast<ContextEnterName*>(fe.stack().getTop());
    ASSERT_NE(ask, nullptr);
    // Unlike at the first start, a profile already exists here, so the question may be left
    // unanswered.
    EXPECT_TRUE(ask->escapeCloses);
    type(u"Dee");
    ask->okButton->onClick();
    frames(2);
    EXPECT_EQ(fe.stack().getTop(), players);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Ann", u"Dee"}));
    EXPECT_EQ(profiles().currentProfile, 1u) << "the new profile is current";
}

TEST_F(PlayersTest, TypingKeepsSixteenCharactersBackspacesQuietlyWhenEmptyAndBlanksCannotBeConfirmed) {
    auto* ask = new ContextEnterName(true);
    fe.stack().push(ask);
    frame();
    EXPECT_TRUE(ask->okButton->bDisabled);
    type(ContextEnterName::kBackspace);
    EXPECT_FALSE(typewriterPlayed()) << "nothing to remove";
    type(u"   ");
    EXPECT_TRUE(typewriterPlayed());
    EXPECT_TRUE(ask->okButton->bDisabled) << "only blanks";
    type(ContextEnterName::kEnter);
    EXPECT_EQ(fe.stack().getTop(), ask) << "Enter does nothing while OK is disabled";
    // The bar and \x01 are dropped. The three blanks already typed plus the 13 letters a to m fill
    // the sixteen places, and n to s are ignored. The literal is split after \x01 because a hex
    // escape would also swallow the c, d, e and f that follow.
    type(u"a|b\x01" u"cdefghijklmnopqrs");
    EXPECT_EQ(ask->name, u"   abcdefghijklm");
    // Forgets the clicks of the characters just typed, so the next check concerns the z alone.
    typewriterPlayed();
    type(u'z');
    EXPECT_FALSE(typewriterPlayed()) << "a 17th character is ignored";
    type(ContextEnterName::kBackspace);
    EXPECT_TRUE(typewriterPlayed());
    EXPECT_EQ(ask->name, u"   abcdefghijkl");
    EXPECT_FALSE(ask->okButton->bDisabled);

    // Name and cursor are centred together; the label shows the cursor every other eighth of a second.
    const float x = ask->nameLabel->position.x;
    EXPECT_LT(x, 0);
    EXPECT_EQ(ask->nameLabel->textFlags, 0x202);
    // Compares just the front part, because the cursor may or may not follow the name in this
    // frame.
    EXPECT_EQ(ask->nameLabel->text.substr(0, ask->name.size()), ask->name);

    keyDown(ContextManager::kEscapeKey);
    frame();
    keyUp(ContextManager::kEscapeKey);
    frames(2);
    EXPECT_EQ(profiles().getProfileCount(), 0) << "Escape adds nothing";
}

TEST_F(PlayersTest, TouchModeAddsTheOnScreenKeyboardAndTheNameSurvivesTheSwitch) {
    auto* ask = new ContextEnterName(true);
    fe.stack().push(ask);
    frame();
    type(u"Jo");
    EXPECT_EQ(ask->navigationLinks.countChildren(), 1) << "only OK without the keyboard";
    fe.input.setInputMode(QelInput::TOUCH);
    frame();
    std::vector<KeyButton*> keys;
    // The keys are collected in child order, and the indices below depend on it: 0 to 25 are the
    // letters, 26 is the space and 27 is backspace.
    for (BasicLink* node = ask->firstChild; node; node = node->next)
        if (auto* key = dynamic_cast<KeyButton*>(node)) keys.push_back(key);
    ASSERT_EQ(keys.size(), 28u);
    EXPECT_EQ(ContextMenu::navigationMode, ContextMenu::NAVIGATION_POINTER);
    EXPECT_FLOAT_EQ(ask->okButton->position.y, -150);
    EXPECT_FLOAT_EQ(ask->nameLabel->position.y, 150);
    for (size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(keys[i]->character, char16_t(u'a' + i));
        EXPECT_EQ(keys[i]->caption, std::u16string(1, char16_t(u'a' + i)));
        EXPECT_EQ(keys[i]->pSkin->width, 72);
    }
    EXPECT_EQ(keys[26]->character, u' ');
    // The last row holds v to z and ends at x 74; space and backspace take its two free places,
    // 148 and 222.
    EXPECT_FLOAT_EQ(keys[26]->position.x, 148);
    EXPECT_EQ(keys[27]->character, ContextEnterName::kBackspace);
    EXPECT_FLOAT_EQ(keys[27]->position.x, 222);
    EXPECT_FLOAT_EQ(keys[27]->position.y, -100);

    // A tap on "e" (key 4, second column right of the middle of the first row) types it.
    tapAt(74, 50);
    EXPECT_EQ(ask->name, u"Joe");
    tapAt(222, -100);
    EXPECT_EQ(ask->name, u"Jo");

    // Going back to the mouse takes the 28 keys off the screen, so the pointers in keys must not
    // be used from here on. The typed name has to stay.
    fe.input.setInputMode(QelInput::MOUSE);
    frame();
    EXPECT_EQ(ask->name, u"Jo");
    EXPECT_EQ(ask->countChildren(), 3) << "panel, name and OK";
    EXPECT_FLOAT_EQ(ask->okButton->position.y, -80);
}

}  // namespace
