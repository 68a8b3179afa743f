// The end of a level as a player meets it: a level continued from its saved game is already won, the
// results screen comes up over it, and a click made while the level was ending does not take it away.
#include "engine/foundation/serialise/Packet.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ProfileManager.h"
#include "game/level/LevelDesign.h"
#include "program/ProgramHarness.h"

namespace programtest {

namespace {

const std::string kSaving = "Global::saveUserData(): Saving.";

// One player whose first level was saved in play with every train sent and none left on the track: the
// level continued from it is won in its first frame.
void seedWonLevel() {
    ProfileManager profiles;
    profiles.addProfile(u"Tester");
    ProfileData& profile = profiles.profiles[profiles.currentProfile];

    Packet out(Packet::PERSISTENT | Packet::TRANSFER, 256);
    int32_t level = 0, trainSets = 0;
    out.doInt(level);
    uint32_t layout = levelLayoutStamp(level);  // the game refuses a level saved on another layout
    out.doRaw32(layout);
    out.doInt(trainSets);  // the first level runs on one track
    auto raw = [&](float value) { out.doRaw32(value); };
    auto whole = [&](int32_t value) { out.doInt(value); };
    raw(20);  // the screen's clock
    raw(20);  // the play field's clock
    for (float f : {1.0f, 0.5f, 0.0f, 0.0f}) raw(f);  // speed limits, danger assist, mixed wagons
    for (float f : {0.0f, 0.0f, 0.0f}) raw(f);        // slow, stop and reverse until
    for (float f : {1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.9f}) raw(f);  // drives and markers
    for (int32_t i : {12, 12, 0, 12, 0, 0}) whole(i);  // shots, right, wrong, streak, bonuses made and taken
    raw(2);                                               // first train's arrival
    raw(0);                                               // won at
    raw(0);                                               // difficulty
    raw(0.95f);                                           // progress
    for (int32_t i : {1, 1, 12, 12, 12}) whole(i);        // trains planned and sent, slots planned, made, done
    raw(17);                                              // bonus interval
    raw(30);                                              // next bonus
    uint32_t marker = 0x12345678u;
    out.doRaw32(marker);
    testsupport::writeFileBytes(wstringToSystemUtf8(profile.getSavedGamePath()),
                                std::vector<uint8_t>(out.getData(), out.getData() + out.getSize()));
    profile.bHasSavedGame = 1;
    profiles.save();
}

}  // namespace

TEST_F(Program, AClickMadeAsTheLevelEndsDoesNotCloseTheResultsAndALaterClickDoes) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-results",
                       "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=800\r\n"
                       "videoModeHeight=480\r\nbFullScreen=No\r\n",
                       seedWonLevel);
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u);
    const std::string window = std::to_string(found);
    PlayerAtTheWindow player(run, window);
    OptionsAtTheWindow at(display, found);

    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.seen;
    size_t saves = countOf(run, kSaving);
    at.click(0, -50);
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the world map saves when it shows";
    ASSERT_TRUE(logShows(run, "WorldManager::WorldManager(): ...success.")) << "the saved level is resumed";

    // Continue: the level is won at once and shows its results three seconds later. The player presses
    // the button while the level ends and holds it until the results are on screen.
    at.click(-230, -140);
    ASSERT_TRUE(logShows(run, "GameController::continueGame(): Continuing level 0."));
    xdotool("mousemove --window " + window + " 400 340");
    xdotool("mousedown --window " + window + " 1");
    Shot results;
    const bool shown = player.takeUntil(results, bubbleShows, 40);
    xdotool("mouseup --window " + window + " 1");
    ASSERT_TRUE(shown) << "the results screen";

    // Still there once its numbers have counted and the medals show.
    Shot later;
    ASSERT_TRUE(player.takeUntil(
        later, [&](const Shot& s) { return !bubbleShows(s) || s.changedShare(results) > 0.01; }, 40))
        << player.seen;
    EXPECT_TRUE(bubbleShows(later)) << "the press made before the results showed closed them";

    // A click now closes them; the level fades out and the map comes back, saving the won level.
    at.click(0, -100);
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the map saves as it comes back";
    closeProgram(display, run);

    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    ProfileManager profiles;
    EXPECT_EQ(profiles.profiles[profiles.currentProfile].level.rekey(), 1) << "the level was won";
}

}  // namespace programtest
