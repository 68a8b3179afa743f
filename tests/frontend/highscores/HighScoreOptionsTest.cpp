// The high-score options: their layout and link, the reset after a question, and where Upload leads.
#include <gtest/gtest.h>

#include <string>

#include "frontend/MenuFixture.h"
#include "frontend/app/ScreenRegistry.h"
#include "frontend/highscores/ContextHighScoreOptions.h"
#include "frontend/intro/IntroBackdrop.h"
#include "frontend/menus/ContextMessageBox.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/menus/MenuButtonUrl.h"
#include "frontend/widgets/TextLabel.h"

namespace {

using frontendtest::MenuTest;

// The screen factories below capture nothing, so a new screen reports its name through this
// pointer. It must point at a live string before a NamedScreen is made, since the constructor
// writes through it unchecked.
std::string* lastMade = nullptr;

// An empty screen that leaves its name behind when it is constructed, so a test can tell which
// registered factory the Upload button used. It is marked for deletion on closing, as no test
// keeps a pointer to it.
class NamedScreen : public Context {
public:
    explicit NamedScreen(const char* name) {
        deleteWhenClosed = true;
        *lastMade = name;
    }
};

// Opens the options screen over a menu front end and plays the user by taps, clicked flags and
// answers to the question box. Screens that Upload may lead to are registered by the test that
// needs them, so a test begins without them.
class HighScoreOptionsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fe.addStartPictures();
        // Must exist before a screen is made, because the screen takes this backdrop as its
        // preHook.
        fe.global->pIntroBackdrop = std::make_unique<IntroBackdrop>();
        // The final slash belongs to the address: the link is expected to be this text with the
        // page's relative path joined straight on.
        fe.qel().onlineServerUrl = u"http://127.0.0.1:23080/";
        lastMade = &made;
    }
    void TearDown() override {
        // The registry is reached through static calls and outlives the fixture, so factories left
        // in it would change which buttons the next test finds enabled.
        ScreenRegistry::clear();
        // The string it points at is a fixture member and dies with the fixture.
        lastMade = nullptr;
        MenuTest::TearDown();
    }
    ContextHighScoreOptions* show() {
        auto* screen = new ContextHighScoreOptions();
        fe.stack().push(screen);
        // The pointer is parked in the top left corner, away from the buttons in the middle
        // column, before the first frame runs.
        pointAt(-399, 239);
        frame();
        return screen;
    }
    // Calls the button's handler directly, without a tap. The assertion inside ends just this
    // helper, so after a missing box the calling test still runs on to its own checks.
    void answer(bool yes) {
        auto* box = dynamic_cast<ContextMessageBox*>(fe.stack().getTop());
        ASSERT_NE(box, nullptr);
        (yes ? box->button1 : box->button2)->onClick();
        // Gives the stack time to act on the answer before the caller looks at the top screen
        // again.
        frames(2);
    }
    std::u16string text(TextId id) { return fe.language.getText(id); }
    std::string made;
};

TEST_F(HighScoreOptionsTest, TitleOkLinkUploadAndResetStandAsLaidOut) {
    ContextHighScoreOptions* screen = show();
    EXPECT_TRUE(screen->deleteWhenClosed);
    EXPECT_EQ(screen->preHook, fe.global->pIntroBackdrop.get());
    // The title is the first child and the buttons follow it as siblings, so walking the next
    // pointers checks the order as well as the places.
    auto* title = static_cast<TextLabel*>(screen->firstChild);
    EXPECT_EQ(title->text, text(TextId::HIGHSCOREOPTIONS));
    EXPECT_FLOAT_EQ(title->position.y, 200);
    // This asks for one flag bit and leaves the others open.
    EXPECT_EQ(title->textFlags & 16, 16);
    struct Item {
        float y;
        TextId caption;
    };
    const Item items[] = {{-200, TextId::OK}, {100, TextId::WORLDWIDESCORES}, {50, TextId::UPLOADSCORES},
                          {-50, TextId::RESETSCORES}};
    BasicLink* node = title->next;
    for (const Item& item : items) {
        auto* button = dynamic_cast<MenuButton*>(node);
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->position.x, 0);
        EXPECT_FLOAT_EQ(button->position.y, item.y);
        EXPECT_EQ(button->caption, text(item.caption));
        node = node->next;
    }
    EXPECT_NE(dynamic_cast<MenuButtonClose*>(title->next), nullptr);
    auto* link = dynamic_cast<MenuButtonUrl*>(title->next->next);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->url, u"http://127.0.0.1:23080/rimo/highscoretable.php");
    EXPECT_EQ(link->hint, text(TextId::WORLDWIDESCORESHINT));
    // Four links for the four buttons; the title is not among them.
    EXPECT_EQ(screen->navigationLinks.countChildren(), 4);
}

TEST_F(HighScoreOptionsTest, ResetAsksAndOnlyYesRestoresTheDefaultTableAndClearsTheHighlight) {
    GameConfiguration& config = fe.global->gameConfiguration;
    // 500000 beats the default best of 100000, so the entry lands at index 0 and a reset is
    // visible there.
    config.addHighScore(500000, 3, false, u"Ann");
    // The rank is set by hand to match the new entry; -1 is the value for no highlighted row.
    fe.global->lastHighScoreRank = 0;
    ContextHighScoreOptions* screen = show();
    // The tap hits the Reset button at x 0, y -50.
    tapAt(0, -50);
    answer(false);
    // After No, the table and the highlight must both be as they were.
    EXPECT_EQ(config.highScores[0].score, 500000);
    EXPECT_EQ(fe.global->lastHighScoreRank, 0);
    tapAt(0, -50);
    answer(true);
    EXPECT_EQ(fe.stack().getTop(), screen);
    EXPECT_EQ(config.highScores[0].score, 100000);
    // The last of the ten rows is checked as well as the first, so a reset that restores just the
    // top would be noticed.
    EXPECT_EQ(config.highScores[9].score, 10000);
    EXPECT_EQ(fe.global->lastHighScoreRank, -1);
}

TEST_F(HighScoreOptionsTest, UploadOpensTheWizardUntilTheNetworkIsConfiguredAndIsOffOnlyWithoutThatScreen) {
    ContextHighScoreOptions* screen = show();
    EXPECT_TRUE(screen->uploadButton->bDisabled) << "no wizard in this build";
    ScreenRegistry::add(kScreenNetworkWizard, [] { return static_cast<Context*>(new NamedScreen("wizard")); });
    // The screen looks at the registry again while it is open: one frame after the registration
    // the button is enabled.
    frame();
    EXPECT_FALSE(screen->uploadButton->bDisabled);
    // Runs twice because closing the wizard leaves bNetworkConfigured unset, so Upload must lead
    // to the wizard again.
    for (int time = 0; time < 2; ++time) {
        // Cleared so that the second round cannot pass on the name left by the first.
        made.clear();
        screen->uploadButton->bClicked = true;
        frame();
        EXPECT_EQ(made, "wizard");
        fe.stack().getTop()->closeRequested = true;
        frames(2);
        EXPECT_EQ(fe.stack().getTop(), screen);
    }
    // From here Upload leads to the upload screen. That one is not registered yet, so the button
    // goes off although the wizard is still there.
    fe.global->gameConfiguration.bNetworkConfigured = 1;
    frame();
    EXPECT_TRUE(screen->uploadButton->bDisabled) << "no upload screen in this build";
    ScreenRegistry::add(kScreenUploadScores, [] { return static_cast<Context*>(new NamedScreen("upload")); });
    // No frame lies between the registration and this click, so the button still carries the
    // disabled state of the frame before; the next frame must open the screen all the same.
    screen->uploadButton->bClicked = true;
    frame();
    EXPECT_EQ(made, "upload");
}

}  // namespace
