// The level screen's flow on the screen stack: when each state is entered and what it plays, the tip and
// results screens stopping the level clock, the outcome reported to the world map exactly once, and won
// and lost excluding each other.
#include <map>

#include "frontend/app/ScreenFader.h"
#include "game/LevelFixture.h"
#include "game/level/LevelBase.h"
#include "game/screens/ContextBearMessage.h"
#include "game/screens/ContextLevelComplete.h"
#include "game/track/Track.h"
#include "game/track/TrainSet.h"
#include "game/worldmap/WorldManager.h"

namespace {

using leveltest::LevelTest;
using leveltest::playedSounds;

class LevelFlowTest : public LevelTest {
protected:
    // Starts a level on the stack over a world map.
    GameController* startLevel(int32_t levelNumber) {
        // A level an earlier step left in play was saved; this map is not to resume it.
        profile().bHasSavedGame = 0;
        map = new WorldManager();
        fe.stack().push(map);
        controller = makeLevel(levelNumber, false);
        fe.stack().push(controller);
        controller->startGame();
        return controller;
    }
    // Frames until the level screen's state is the wanted one (at most a minute of level clock), recording
    // the level clock at each state entry.
    void runUntil(int32_t wanted) {
        for (int i = 0; i < 1200 && controller->state != wanted; ++i) {
            const int32_t before = controller->state;
            frame();
            if (controller->state != before) entered[controller->state] = controller->time;
        }
        ASSERT_EQ(controller->state, wanted);
    }
    // Closes the top screen and lets the stack pop it.
    void closeTop() {
        fe.stack().getTop()->closeRequested = true;
        frame();
    }
    double since(int32_t from, int32_t to) { return entered.at(to) - entered.at(from); }
    // Closes whatever is open; the world map goes with it and deletes a level screen it still keeps.
    void finish() {
        for (BasicLink* node = fe.stack().firstChild; node; node = node->next)
            static_cast<Context*>(node)->closeRequested = true;
        frame();
        map = nullptr;  // the world map deletes itself when it closes
        EXPECT_EQ(game().gameController, nullptr);
        entered.clear();
    }

    WorldManager* map = nullptr;
    GameController* controller = nullptr;
    std::map<int32_t, double> entered;
};

TEST_F(LevelFlowTest, StartGoesBlackAtOnceAndRunsSetUpTipWhistleAndPlayWithTheirDelays) {
    game().gameConfiguration.bTutorial = 1;
    startLevel(3);
    EXPECT_EQ(fe.stack().pFader->amount, 1.0f);
    EXPECT_EQ(fe.stack().pFader->target, 1.0f);
    runUntil(GameController::STATE_TIP);
    EXPECT_NEAR(since(GameController::STATE_SETUP, GameController::STATE_TIP), 1.0, LevelTest::kStep + 1e-9);
    // The tip covers the level: its clock stands while the tip is open.
    frame();
    auto* tip = dynamic_cast<ContextBearMessage*>(fe.stack().getTop());
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->showHelpToggle);
    const double clock = controller->time;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(controller->time, clock);
    EXPECT_EQ(controller->state, GameController::STATE_TIP);
    closeTop();
    runUntil(GameController::STATE_PLAYING);
    EXPECT_NEAR(since(GameController::STATE_TIP, GameController::STATE_WHISTLE), 0.25, LevelTest::kStep + 1e-9);
    EXPECT_NEAR(since(GameController::STATE_WHISTLE, GameController::STATE_PLAYING), 1.5, LevelTest::kStep + 1e-9);
    EXPECT_EQ(playedSounds(), std::vector<std::u16string>{u"whistle"});
    EXPECT_EQ(controller->pendingTipScreen, nullptr);
    finish();
}

TEST_F(LevelFlowTest, WithTheTutorialOffNoTipIsPushedAndLevelZeroBuildsNone) {
    game().gameConfiguration.bTutorial = 0;
    for (int32_t levelNumber : {0, 3, 11}) {
        startLevel(levelNumber);
        runUntil(GameController::STATE_PLAYING);
        EXPECT_EQ(fe.stack().getTop(), controller) << levelNumber;
        EXPECT_NEAR(since(GameController::STATE_SETUP, GameController::STATE_WHISTLE), 1.25, LevelTest::kStep + 1e-9)
            << levelNumber;
        finish();
    }
}

TEST_F(LevelFlowTest, AWinReportsOnceShowsTheResultsThenFadesAndCloses) {
    game().gameConfiguration.bTutorial = 0;
    startLevel(0);
    runUntil(GameController::STATE_PLAYING);
    playedSounds().clear();
    // Every train sent and none left on the tracks.
    controller->trainsSent = controller->trainsTotal;
    for (Track* track : controller->level->getTracks()) track->trainSets->destroyChildren();
    runUntil(GameController::STATE_WON);
    EXPECT_EQ(profile().level.rekey(), 1);
    EXPECT_EQ(map->outcome, 2);
    EXPECT_EQ(playedSounds(), std::vector<std::u16string>{u"winRound"});
    runUntil(GameController::STATE_RESULTS);
    EXPECT_NEAR(since(GameController::STATE_WON, GameController::STATE_RESULTS), 3.0, LevelTest::kStep + 1e-9);
    frame();
    ASSERT_NE(dynamic_cast<ContextLevelComplete*>(fe.stack().getTop()), nullptr);
    // A slot reaching the tunnel now changes nothing.
    controller->onTrainMissed();
    EXPECT_EQ(controller->state, GameController::STATE_RESULTS);
    closeTop();
    runUntil(GameController::STATE_FADE_OUT);
    EXPECT_NEAR(since(GameController::STATE_RESULTS, GameController::STATE_FADE_OUT), 0.5, LevelTest::kStep + 1e-9);
    EXPECT_EQ(fe.stack().pFader->target, 1.0f);
    runUntil(GameController::STATE_CLOSE);
    EXPECT_NEAR(since(GameController::STATE_FADE_OUT, GameController::STATE_CLOSE), 1.5, LevelTest::kStep + 1e-9);
    frame();
    EXPECT_EQ(fe.stack().getTop(), map);
    EXPECT_EQ(profile().level.rekey(), 1);
    EXPECT_EQ(profile().lives.rekey(), 3);
    finish();
}

TEST_F(LevelFlowTest, ALossStopsTheTrainsWaitsForThemToLeaveAndNeverTurnsIntoAWin) {
    game().gameConfiguration.bTutorial = 0;
    startLevel(0);
    runUntil(GameController::STATE_PLAYING);
    playedSounds().clear();
    Track* track = controller->level->getTracks().at(0);
    controller->spawnTrain(track);
    auto* trainSet = static_cast<TrainSet*>(track->trainSets->firstChild);
    ASSERT_NE(trainSet, nullptr);
    controller->onTrainMissed();
    EXPECT_EQ(controller->state, GameController::STATE_LOST);
    EXPECT_EQ(trainSet->state, TrainSet::kLost);
    EXPECT_EQ(profile().lives.rekey(), 2);
    EXPECT_EQ(playedSounds(), (std::vector<std::u16string>{u"toot2", u"loseRound"}));
    controller->onTrainMissed();
    controller->trainsSent = controller->trainsTotal;
    // The lost train drives on into the tunnel; only once it has gone is the loss cleared.
    runUntil(GameController::STATE_LOST_CLEARED);
    EXPECT_EQ(track->trainSets->firstChild, nullptr);
    runUntil(GameController::STATE_FADE_OUT);
    EXPECT_NEAR(since(GameController::STATE_LOST_CLEARED, GameController::STATE_FADE_OUT), 2.0,
                LevelTest::kStep + 1e-9);
    runUntil(GameController::STATE_CLOSE);
    EXPECT_FALSE(entered.count(GameController::STATE_WON));
    EXPECT_EQ(profile().lives.rekey(), 2);
    EXPECT_EQ(profile().level.rekey(), 0);
    EXPECT_EQ(map->outcome, 1);
    finish();
}

TEST_F(LevelFlowTest, ATipScreenNeverPushedGoesWithItsLevelAndASecondLevelBuildReplacesIt) {
    game().gameConfiguration.bTutorial = 1;
    GameController* level = makeLevel(5, true);
    ASSERT_NE(level->pendingTipScreen, nullptr);
    level->createLevel();
    ASSERT_NE(level->pendingTipScreen, nullptr);
    delete level;  // the sanitiser reports a tip screen left behind
    EXPECT_EQ(game().gameController, nullptr);
}

}  // namespace
