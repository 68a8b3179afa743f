// The journey as a player starts it: from the main menu to the world map, into the first level, out to the
// map through the pause screen and with Escape, and back into the same level each time.
#include "frontend/players/ProfileManager.h"
#include "program/ProgramHarness.h"

namespace programtest {

namespace {

const std::string kSaving = "Global::saveUserData(): Saving.";

}  // namespace

TEST_F(Program, TheWorldMapPlaysLevelZeroAndThePauseAndEscapeReturnToTheMapWithTheLevelKept) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    // The window shows the 800 x 480 screen at its own size.
    StartedProgram run("rimo-map",
                       "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=800\r\n"
                       "videoModeHeight=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));
    OptionsAtTheWindow at(display, found, run);

    // Past the splash and the intro to the main menu, which saves the user data when it shows.
    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();

    // Start: the world map comes to the top and saves. Its marker runs to the current level in two
    // seconds; after that the map holds still but for the smoke.
    size_t saves = countOf(run, kSaving);
    ASSERT_TRUE(at.click(0, -50));
    ASSERT_TRUE(run.onTop("WorldManager")) << run.lastSeen();
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the world map saves when it shows" << run.lastSeen();
    Shot map, before;
    ASSERT_TRUE(player.takeUntil(
        map,
        [&](const Shot& s) {
            const bool still = s.changedShare(before) < 0.005;
            before = s;
            return still && s.litShare() > 0.8 && s.changedShare(menu) > 0.3;
        },
        60))
        << player.lastSeen();

    // Play: level 0 opens and shows how to play on the mascot's bubble; a click takes the bubble away.
    ASSERT_TRUE(at.click(-230, -140));
    ASSERT_TRUE(logShows(run, "GameController::startGame(): Starting level 0.")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextBearMessage")) << run.lastSeen();
    Shot tip;
    ASSERT_TRUE(player.takeUntil(tip, bubbleShows, 20)) << "the first level's tip" << player.lastSeen();
    EXPECT_GT(tip.changedShare(map), 0.3);
    const size_t levelShown = run.timesOnTop("GameController");
    ASSERT_TRUE(at.click(0, 0));
    ASSERT_TRUE(run.onTop("GameController", levelShown + 1)) << run.lastSeen();
    Shot level;
    ASSERT_TRUE(player.takeUntil(
        level, [](const Shot& s) { return !bubbleShows(s) && s.litShare() > 0.8; }, 20))
        << player.lastSeen();
    EXPECT_GT(level.changedShare(map), 0.3) << "the level, not the map";

    // The MENU corner pauses; Escape resumes.
    ASSERT_TRUE(at.click(330, 225));
    ASSERT_TRUE(run.onTop("ContextPause")) << run.lastSeen();
    Shot pause;
    ASSERT_TRUE(player.takeUntil(pause, bubbleShows, 10)) << "the pause screen" << player.lastSeen();
    ASSERT_TRUE(player.key("Escape"));
    ASSERT_TRUE(run.onTop("GameController", levelShown + 2)) << run.lastSeen();
    Shot resumed;
    ASSERT_TRUE(player.takeUntil(
        resumed, [](const Shot& s) { return !bubbleShows(s); }, 10))
        << player.lastSeen();
    EXPECT_GT(resumed.changedShare(map), 0.3) << "Escape on the pause screen goes back to the level";
    EXPECT_EQ(countOf(run, kSaving), saves) << "nothing closed below the pause screen";

    // Paused again, the return button brings back the map, which saves; the level is kept and continues.
    ASSERT_TRUE(at.click(330, 225));
    ASSERT_TRUE(run.onTop("ContextPause", 2)) << run.lastSeen();
    ASSERT_TRUE(at.click(0, 0));
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the map saves as it comes back" << run.lastSeen();
    ASSERT_TRUE(run.onTop("WorldManager", 2)) << run.lastSeen();
    Shot mapAgain;
    ASSERT_TRUE(player.takeUntil(
        mapAgain, [&](const Shot& s) { return s.changedShare(map) < 0.05; }, 20))
        << "the map as it was, but for the play button's caption" << player.lastSeen();
    ASSERT_TRUE(at.click(-230, -140));
    ASSERT_TRUE(logShows(run, "GameController::continueGame(): Continuing level 0.")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("GameController", levelShown + 3)) << run.lastSeen();
    Shot continued;
    ASSERT_TRUE(player.takeUntil(
        continued, [&](const Shot& s) { return s.changedShare(map) > 0.3; }, 20))
        << player.lastSeen();
    EXPECT_FALSE(bubbleShows(continued)) << "a continued level shows no tip again";

    // Escape leaves the level for the map the same way; the level is still kept.
    ASSERT_TRUE(player.key("Escape"));
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << run.lastSeen();
    ASSERT_TRUE(run.onTop("WorldManager", 3)) << run.lastSeen();
    ASSERT_TRUE(player.takeUntil(
        mapAgain, [&](const Shot& s) { return s.changedShare(map) < 0.05; }, 20))
        << player.lastSeen();
    ASSERT_TRUE(at.click(-230, -140));
    ASSERT_TRUE(logCounts(run, "GameController::continueGame(): Continuing level 0.", 2)) << run.lastSeen();
    EXPECT_EQ(countOf(run, "GameController::startGame(): Starting level 0."), 1u) << "never a new level";

    closeProgram(display, run);
    const auto lines = logTexts(run.logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");

    // What the game's own loader reads back: still at the first level, nothing won or lost.
    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    ProfileManager profiles;
    ProfileData& profile = profiles.profiles[profiles.currentProfile];
    EXPECT_EQ(profile.level.rekey(), 0);
    EXPECT_EQ(profile.highestLevel.rekey(), 0);
    EXPECT_EQ(profile.score.rekey(), 0);
}

}  // namespace programtest
