// The player screens, the high-score options and the credits as a player uses them in the built program:
// the first start's name question, adding, picking and removing players, clearing the high scores and
// watching the credits to their end.
#include "frontend/app/GameConfiguration.h"
#include "frontend/players/ProfileManager.h"
#include "program/ProgramHarness.h"

namespace programtest {

namespace {

const char* const kSettings =
    "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=800\r\nvideoModeHeight=480\r\nbFullScreen=No\r\n";

// The edition's high-score signing value, so that the seeded entry counts as the game's own.
constexpr uint32_t kSigningKey = 729683222;

size_t countLines(StartedProgram& run, const std::string& text) {
    const auto lines = logTexts(run.logPath);
    return size_t(std::count(lines.begin(), lines.end(), text));
}

// The program past loading, its splash and its intro (player null when it never gets there).
struct AtTheWindow {
    AtTheWindow(Display* display, StartedProgram& run) : run(run) {
        found = loadedWindow(display, run);
        window = std::to_string(found);
        if (!found) return;
        player = std::make_unique<PlayerAtTheWindow>(run, window);
        pointer = std::make_unique<OptionsAtTheWindow>(display, found, run);
        if (!player->pastSplashAndIntro()) player.reset();
    }
    // A screenshot that differs from before; false when none does within a few tries.
    bool changedFrom(const Shot& before, Shot& after) {
        return player->takeUntil(
            after, [&](const Shot& s) { return s.changedShare(before) > 0.02; }, 10);
    }
    // The first screen after the intro, once the main menu beneath it has saved the user data, with its iris open.
    bool firstScreen(Shot& shot) {
        return logShows(run, "Global::saveUserData(): Saving.") &&
               player->takeUntil(
                   shot, [](const Shot& s) { return s.litShare() > 0.8; }, 20);
    }
    // YES (the left-hand answer) in the message box on top, then the screen below it back on top for the
    // `times`-th time.
    bool yesBackTo(const std::string& screen, size_t times) {
        return run.onTop("ContextMessageBox") && player->key("Left") && player->key("Return") &&
               run.onTop(screen, times);
    }
    // Types the letters one key at a time.
    bool type(const std::string& letters) {
        for (char c : letters)
            if (!player->key(std::string(1, c))) return false;
        return true;
    }
    StartedProgram& run;
    Window found = 0;
    std::string window;
    std::unique_ptr<PlayerAtTheWindow> player;
    std::unique_ptr<OptionsAtTheWindow> pointer;
};

// The middle row, in screen units from the centre (y up), of the pixels that show the hint's grey 0xFFA0A0A0
// (mostly covered, over whatever lies below it) in the greeting's columns below the logo; the white greeting
// and the fields and plates around are brighter or more coloured. False when the picture shows too few.
bool hintLineY(const Shot& shot, float& y) {
    std::vector<int32_t> rows;
    const int32_t cx = shot.width / 2, cy = shot.height / 2;
    for (int32_t row = cy - 60; row < cy + 60; ++row)
        for (int32_t col = cx - 100; col < cx + 100; ++col) {
            const uint32_t p = shot.pixels[size_t(row) * size_t(shot.width) + size_t(col)];
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            const bool grey = std::abs(r - g) <= 10 && std::abs(b - r) <= 25;
            if (grey && std::min({r, g, b}) >= 130 && std::max({r, g, b}) <= 185) rows.push_back(row);
        }
    if (rows.size() < 20) return false;
    std::nth_element(rows.begin(), rows.begin() + long(rows.size() / 2), rows.end());
    y = float(cy - rows[rows.size() / 2]);
    return true;
}

void seedPlayerAndScore() {
    seedOnePlayer();
    GameConfiguration configuration(kSigningKey);
    configuration.addHighScore(987654, 20, true, u"Tester");
}

// No player yet, and the slowest frame rate the options allow.
void seedSlowFrames() {
    GameConfiguration configuration(kSigningKey);
    configuration.maximumFps = 25;
}

}  // namespace

TEST_F(Program, AtALowFrameRateFastTypingAndAShortScreenshotTapAreNotLost) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-fasttyping", kSettings, seedSlowFrames);
    ASSERT_TRUE(run.enteredLoop());
    AtTheWindow at(display, run);
    ASSERT_TRUE(at.player) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextEnterName")) << run.lastSeen();

    // A full-length name at 10 ms a key: four keys fall into every 40 ms frame.
    ASSERT_EQ(xdotool("type --window " + at.window + " --delay 10 abcdefghijklmnop"), 0);
    ASSERT_TRUE(at.player->key("Return")) << run.lastSeen();
    EXPECT_TRUE(logShows(run, "ProfileManager::onCurrentProfileChanged(): Changing profile to 'abcdefghijklmnop'..."))
        << run.lastSeen();

    // F9 down for 10 ms, well inside one frame, still writes a picture.
    const size_t before = screenshotFiles(run.folder).size();
    ASSERT_EQ(xdotool("keydown --window " + at.window + " F9 sleep 0.01 keyup --window " + at.window + " F9"), 0);
    EXPECT_TRUE(waitFor([&] { return screenshotFiles(run.folder).size() > before; }, kHang)) << run.lastSeen();
    closeProgram(display, run);
}

TEST_F(Program, AFirstStartAsksForANameThenPlayersAreAddedPickedAndRemoved) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-players", kSettings, seedNothing);
    ASSERT_TRUE(run.enteredLoop());
    AtTheWindow at(display, run);
    ASSERT_TRUE(at.player) << run.lastSeen();

    // The name question stands over the main menu; Escape does not leave it.
    ASSERT_TRUE(run.onTop("ContextEnterName")) << run.lastSeen();
    ASSERT_TRUE(at.player->key("Escape") && at.type("tess")) << run.lastSeen();
    EXPECT_EQ(run.top(), "ContextEnterName") << run.lastSeen();
    ASSERT_TRUE(at.player->key("Return"));
    ASSERT_TRUE(logShows(run, "ProfileManager::onCurrentProfileChanged(): Changing profile to 'tess'..."))
        << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextMainGame", 2)) << run.lastSeen();

    // The greeting opens the players; New player asks for the second name, which becomes current.
    ASSERT_TRUE(at.pointer->click(0, 20));
    ASSERT_TRUE(run.onTop("ContextPlayers")) << run.lastSeen();
    ASSERT_TRUE(at.pointer->click(-170, -128));
    ASSERT_TRUE(run.onTop("ContextEnterName", 2)) << run.lastSeen();
    ASSERT_TRUE(at.type("max") && at.player->key("Return")) << run.lastSeen();
    ASSERT_TRUE(logShows(run, "ProfileManager::onCurrentProfileChanged(): Changing profile to 'max'..."))
        << run.lastSeen();

    // The first row picks tess again; Remove player asks, and YES removes her.
    ASSERT_TRUE(run.onTop("ContextPlayers", 2)) << run.lastSeen();
    ASSERT_TRUE(at.pointer->click(0, 135));
    ASSERT_TRUE(waitFor(
        [&] {
            return countLines(run, "ProfileManager::onCurrentProfileChanged(): Changing profile to 'tess'...") == 2;
        },
        kHang))
        << run.lastSeen();
    ASSERT_TRUE(at.pointer->click(0, -128));
    ASSERT_TRUE(at.yesBackTo("ContextPlayers", 3)) << run.lastSeen();
    ASSERT_TRUE(at.player->key("Escape"));
    ASSERT_TRUE(run.onTop("ContextMainGame", 3)) << run.lastSeen();
    closeProgram(display, run);

    // The profile file holds what the screen showed.
    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    ProfileManager saved;
    EXPECT_EQ(saved.getProfileCount(), 1);
    EXPECT_EQ(saved.getProfileName(0), u"max");
    EXPECT_EQ(saved.currentProfile, 0u);
}

// The greeting's second line ("Click here to switch to another player") is found in the picture and clicked:
// it lies where a click opens the players.
TEST_F(Program, AClickOnTheGreetingsSecondLineOpensThePlayers) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-greeting", kSettings);
    ASSERT_TRUE(run.enteredLoop());
    AtTheWindow at(display, run);
    ASSERT_TRUE(at.player) << run.lastSeen();
    Shot menu;
    ASSERT_TRUE(at.firstScreen(menu));
    ASSERT_EQ(menu.width, 800) << "the window shows the screen at its own size";
    float y = 0;
    ASSERT_TRUE(hintLineY(menu, y)) << "the second line shows";
    EXPECT_LT(y, 20) << "below the greeting";

    // The menu with the pointer resting on the line, as it will be once the players close again.
    at.pointer->moveTo(0, y);
    Shot hovered;
    ASSERT_TRUE(at.player->takeUntilStill(hovered)) << at.player->lastSeen();
    ASSERT_TRUE(at.pointer->click(0, y));
    ASSERT_TRUE(run.onTop("ContextPlayers")) << run.lastSeen();
    Shot players;
    ASSERT_TRUE(at.player->takeUntil(
        players, [&](const Shot& s) { return s.changedShare(hovered) > 0.3; }, 20))
        << "the players' panel, not only the greeting's hover colour" << at.player->lastSeen();
    ASSERT_TRUE(at.player->key("Escape"));
    ASSERT_TRUE(run.onTop("ContextMainGame", 2)) << run.lastSeen();
    Shot back;
    ASSERT_TRUE(at.player->takeUntilStill(back)) << at.player->lastSeen();
    EXPECT_LT(back.changedShare(hovered), 0.05) << "the main menu again";
    closeProgram(display, run);
}

TEST_F(Program, AResetEmptiesTheHighScoresAfterYes) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-reset", kSettings, seedPlayerAndScore);
    ASSERT_TRUE(run.enteredLoop());
    AtTheWindow at(display, run);
    ASSERT_TRUE(at.player) << run.lastSeen();
    Shot menu;
    ASSERT_TRUE(at.firstScreen(menu));

    // High scores, their options, Clear scores, YES, then back to the high scores.
    ASSERT_TRUE(at.pointer->click(0, -100));
    ASSERT_TRUE(run.onTop("ContextHighScores")) << run.lastSeen();
    Shot table;
    ASSERT_TRUE(at.player->take(table));
    ASSERT_TRUE(at.pointer->click(257, -200));
    ASSERT_TRUE(run.onTop("ContextHighScoreOptions")) << run.lastSeen();
    ASSERT_TRUE(at.pointer->click(0, -50));
    ASSERT_TRUE(at.yesBackTo("ContextHighScoreOptions", 2)) << run.lastSeen();
    ASSERT_TRUE(at.player->key("Escape"));
    ASSERT_TRUE(run.onTop("ContextHighScores", 2)) << run.lastSeen();
    Shot tableAgain;
    ASSERT_TRUE(at.player->take(tableAgain));
    EXPECT_GT(tableAgain.changedShare(table), 0.001) << "the table shows the cleared scores";
    closeProgram(display, run);

    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    GameConfiguration saved(kSigningKey);
    for (int32_t i = 0; i < GameConfiguration::kHighScoreCount; ++i) {
        EXPECT_EQ(saved.highScores[i].score, 100000 - 10000 * i) << i;
        EXPECT_EQ(saved.highScores[i].name.getText(), u"") << i;
    }
}

TEST_F(Program, TheCreditsRunToTheirEndAndClose) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-credits", kSettings);
    ASSERT_TRUE(run.enteredLoop());
    AtTheWindow at(display, run);
    ASSERT_TRUE(at.player) << run.lastSeen();
    Shot menu;
    ASSERT_TRUE(at.firstScreen(menu));

    // The menu with the pointer resting on the credits button, as it will be once they close.
    at.pointer->moveTo(0, -200);
    ASSERT_TRUE(at.player->takeUntilStill(menu)) << at.player->lastSeen();

    // The credits scroll on their own and close after their time; the menu saves again when it shows.
    const size_t saves = countLines(run, "Global::saveUserData(): Saving.");
    ASSERT_TRUE(at.pointer->click(0, -200));
    ASSERT_TRUE(run.onTop("ContextCredits")) << run.lastSeen();
    Shot credits;
    ASSERT_TRUE(at.changedFrom(menu, credits)) << at.player->lastSeen();
    Shot scrolled;
    EXPECT_TRUE(at.player->takeUntil(
        scrolled, [&](const Shot& s) { return s.changedShare(credits) > 0.01; }, 20))
        << "the lines move" << at.player->lastSeen();
    EXPECT_EQ(countLines(run, "Global::saveUserData(): Saving."), saves) << "still on the credits";
    EXPECT_EQ(run.top(), "ContextCredits") << run.lastSeen();
    // They last 66 s of the game's time, which slow frames stretch: a frame counts for at most 0.05 s of it.
    EXPECT_TRUE(run.onTop("ContextMainGame", 2, std::chrono::seconds(900)))
        << "the credits close by themselves" << run.lastSeen();
    EXPECT_GT(countLines(run, "Global::saveUserData(): Saving."), saves);
    Shot back;
    ASSERT_TRUE(at.player->takeUntilStill(back)) << at.player->lastSeen();
    EXPECT_LT(back.changedShare(menu), 0.05) << "the main menu again";
    closeProgram(display, run);
}

}  // namespace programtest
