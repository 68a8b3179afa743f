// The end of a level as a player meets it: a level continued from its saved game is already won, the
// results screen comes up over it, and a button held down while the level was ending does not take it away;
// a click once it shows does. A press that first reads as pressed in the results' first frame on top (a
// click made as the level ends) is ContextManagerTest's to catch
// (APressSeenInTheFirstFrameOnTopDoesNotSkipTheScreen): here the press comes seconds before the results, and
// a press reads as pressed for one frame only.
#include "engine/foundation/text/TextUtils.h"
#include "frontend/players/ProfileManager.h"
#include "game/LevelFixture.h"
#include "game/level/LevelBase.h"
#include "game/level/LiveChildren.h"
#include "game/track/Car.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

// Last: the harness brings in Xlib, whose macros would clash with the headers above.
#include "program/ProgramHarness.h"

namespace programtest {

namespace {

const std::string kSaving = "Global::saveUserData(): Saving.";

// The first level played in this process, as the level screen's tests play it, with every slot served as
// soon as it comes (as a chain reaction serves them); its saved game is taken by the game's own writer when
// the last train has left and the level has not yet seen it, so every value in it is one play gives.
class FirstLevelPlayedOut : public leveltest::LevelTest {
public:
    FirstLevelPlayedOut() { SetUp(); }
    ~FirstLevelPlayedOut() override { TearDown(); }
    void TestBody() override {}

    // The saved game of the level with every train sent and none left; empty when it never got there.
    std::vector<uint8_t> savedOnceEmpty() {
        game().gameConfiguration.bTutorial = 0;
        GameController* screen = makeLevel(0, true);
        screen->gotoState(GameController::STATE_PLAYING, 0);
        std::vector<uint8_t> bytes;
        for (int frame = 0; frame < 20000 && screen->state == GameController::STATE_PLAYING; ++frame) {
            for (Track* track : screen->level->getTracks())
                for (TrainSet* set = track->firstTrainSet(); set; set = LiveChildren<TrainSet>::after(*set))
                    for (Train* train = set->firstTrain(); train; train = LiveChildren<Train>::after(*train))
                        for (Car* car = train->firstCar(); car; car = car->carBehind()) car->fillOpenSlots();
            screen->update(0, 0);
            if (screen->trainsSent == screen->trainsTotal && screen->level->countTrainSets() == 0) {
                bytes = screen->saveToBytes();
                break;
            }
        }
        screen->state = GameController::STATE_CREATED;  // goes unsaved
        delete screen;
        return bytes;
    }
};

// One player whose first level was saved in play with every train sent and none left on the track: the
// level continued from it is won in its first frame.
void seedWonLevel() {
    const std::vector<uint8_t> saved = FirstLevelPlayedOut().savedOnceEmpty();
    ASSERT_FALSE(saved.empty()) << "the first level played out";
    ProfileManager profiles;
    profiles.addProfile(u"Tester");
    ProfileData& profile = profiles.profiles[profiles.currentProfile];
    testsupport::writeFileBytes(wstringToSystemUtf8(profile.getSavedGamePath()), saved);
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
    ASSERT_NE(found, 0u) << run.lastSeen();
    const std::string window = std::to_string(found);
    PlayerAtTheWindow player(run, window);
    OptionsAtTheWindow at(display, found, run);

    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();
    size_t saves = countOf(run, kSaving);
    ASSERT_TRUE(at.click(0, -50));
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the world map saves when it shows" << run.lastSeen();
    ASSERT_TRUE(logShows(run, "WorldManager::WorldManager(): ...success.")) << "the saved level is resumed";
    ASSERT_TRUE(run.onTop("WorldManager")) << run.lastSeen();

    // Continue: the level is won at once and shows its results three seconds later. The player presses
    // the button while the level ends and holds it until the results are on screen.
    ASSERT_TRUE(at.click(-230, -140));
    ASSERT_TRUE(logShows(run, "GameController::continueGame(): Continuing level 0.")) << run.lastSeen();
    xdotool("mousemove --window " + window + " 400 340");
    bool pressedBeforeTheResults = false;
    Shot results;
    const bool shown = pressAndRelease(
        run, &Held::buttons, "mousedown --window " + window + " 1", "mouseup --window " + window + " 1", [&] {
            pressedBeforeTheResults = run.timesOnTop("ContextLevelComplete") == 0;
            return run.onTop("ContextLevelComplete") && player.takeUntil(results, bubbleShows, 40);
        });
    ASSERT_TRUE(shown) << "the results screen" << player.lastSeen();
    ASSERT_TRUE(pressedBeforeTheResults) << "the level read the press before its results came up" << run.lastSeen();

    // Still there once its numbers have counted and the medals show.
    Shot later;
    ASSERT_TRUE(player.takeUntil(
        later, [&](const Shot& s) { return !bubbleShows(s) || s.changedShare(results) > 0.01; }, 40))
        << player.lastSeen();
    EXPECT_TRUE(bubbleShows(later)) << "the press made before the results showed closed them";
    EXPECT_EQ(run.top(), "ContextLevelComplete") << run.lastSeen();

    // A click now closes them; the level fades out and the map comes back, saving the won level.
    ASSERT_TRUE(at.click(0, -100));
    ASSERT_TRUE(logCounts(run, kSaving, ++saves)) << "the map saves as it comes back" << run.lastSeen();
    closeProgram(display, run);

    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    ProfileManager profiles;
    EXPECT_EQ(profiles.profiles[profiles.currentProfile].level.rekey(), 1) << "the level was won";
}

}  // namespace programtest
