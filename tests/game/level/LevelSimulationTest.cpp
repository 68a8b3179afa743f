// Whole levels played headless from the world map to the level screen's close: a level nobody plays is
// lost by the rules, a scripted player wins every level, two runs with the same seed and script are the
// same run, and the level's invariants hold in every frame of every run.
#include <algorithm>
#include <string>
#include <vector>

#include "game/level/LevelBase.h"
#include "game/level/LevelSimulation.h"
#include "game/track/TrainSet.h"
#include "game/worldmap/WorldManager.h"

namespace {

using simtest::LevelSimulation;

// Long enough for any level to end: ten minutes of level clock.
constexpr int32_t kMaxFrames = 36000;
constexpr uint32_t kSeed = 0x5EED42u;

int32_t countEvents(const std::vector<std::string>& log, const std::string& text) {
    return int32_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    }));
}

class LevelSimulationTest : public LevelSimulation {};

TEST_F(LevelSimulationTest, NobodyPlaysTheLevelIsLostByTheRulesTheTrainsLeaveAndTheScreenCloses) {
    begin(0, kSeed, false);
    ASSERT_TRUE(runToEnd(kMaxFrames)) << "frames " << frameNumber;
    using G = GameController;
    EXPECT_EQ(result.states, (std::vector<int32_t>{G::STATE_SETUP, G::STATE_TIP, G::STATE_WHISTLE, G::STATE_PLAYING,
                                                   G::STATE_LOST, G::STATE_LOST_CLEARED, G::STATE_FADE_OUT,
                                                   G::STATE_CLOSE}));
    EXPECT_EQ(leveltest::playedSounds(), (std::vector<std::u16string>{u"whistle", u"toot2", u"loseRound"}));
    // The world map heard of the loss once: one life gone, the level kept.
    EXPECT_EQ(result.outcome, 1);
    EXPECT_EQ(countEvents(log(), " outcome 1"), 1);
    EXPECT_EQ(result.livesLost, 1);
    EXPECT_EQ(result.levelsAdvanced, 0);
    // Every set on the tracks was sent into the tunnel, and the flow went on only once they had gone.
    EXPECT_GT(result.setsLeftAtLoss, 0);
    EXPECT_EQ(result.setsStoppedAtLoss, result.setsLeftAtLoss);
    EXPECT_EQ(fe.stack().getTop(), map);
    EXPECT_EQ(firstViolation, "");
}

// Every level of the game, from the first to the last world: each design plain and mirrored, one and two
// tracks, at every difficulty the level number sets.
class ScriptedWinTest : public LevelSimulation, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ScriptedWinTest, AScriptedPlayerWinsTheLevelWithEveryTrainSent) {
    begin(GetParam(), kSeed + uint32_t(GetParam()), true);
    ASSERT_TRUE(runToEnd(kMaxFrames)) << "frames " << frameNumber;
    const std::vector<int32_t>& states = result.states;
    EXPECT_NE(std::find(states.begin(), states.end(), GameController::STATE_WON), states.end())
        << "lost after " << result.throws << " throws and " << result.claws << " claws";
    EXPECT_EQ(result.outcome, 2);
    EXPECT_EQ(result.levelsAdvanced, 1);
    EXPECT_EQ(result.livesLost, 0);
    EXPECT_EQ(result.progressAtEnd, 1.0f);
    EXPECT_EQ(result.trainsSentAtEnd, result.trainsTotal);
    EXPECT_EQ(firstViolation, "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ScriptedWinTest, ::testing::Range(0, 83));

TEST_F(LevelSimulationTest, TwoRunsWithTheSameSeedAndScriptWriteTheSameLogAndSaveTheSameBytes) {
    constexpr int32_t kSaveFrame = 900;
    std::vector<std::vector<std::string>> logs;
    std::vector<std::vector<uint8_t>> saved;
    for (int run = 0; run < 2; ++run) {
        begin(4, kSeed, true);
        runToEnd(kSaveFrame);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->state, GameController::STATE_PLAYING);
        saved.push_back(controller->saveToBytes());
        EXPECT_TRUE(runToEnd(kMaxFrames)) << "run " << run;
        EXPECT_EQ(firstViolation, "") << "run " << run;
        logs.push_back(log());
        finish();
    }
    EXPECT_GT(saved[0].size(), 100u);
    EXPECT_EQ(saved[0], saved[1]);
    ASSERT_GT(logs[0].size(), 100u);
    EXPECT_GT(countEvents(logs[0], " sfx bowSound 0"), 5) << "the player threw";
    ASSERT_EQ(logs[0].size(), logs[1].size());
    for (size_t i = 0; i < logs[0].size(); ++i) ASSERT_EQ(logs[0][i], logs[1][i]) << "line " << i;
}

// A level saved in the middle of play (trains of several pieces, items in flight and in slots) and read into
// a fresh level screen writes the same bytes again and plays on to an outcome.
class SavedMidwayTest : public LevelSimulation, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SavedMidwayTest, ALoadedLevelSavesTheSameBytesAndPlaysOnToAnEnd) {
    constexpr int32_t kSaveFrame = 1000;
    const int32_t levelNumber = GetParam();
    begin(levelNumber, kSeed, true);
    runToEnd(kSaveFrame);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->state, GameController::STATE_PLAYING);
    ASSERT_GT(controller->level->countTrainSets(), 0);
    const std::vector<uint8_t> bytes = controller->saveToBytes();
    finish();

    ASSERT_TRUE(resume(levelNumber, kSeed, bytes, true));
    EXPECT_EQ(controller->state, GameController::STATE_PLAYING);
    EXPECT_EQ(controller->saveToBytes(), bytes);
    EXPECT_GT(controller->level->countTrainSets(), 0);
    ASSERT_TRUE(runToEnd(kMaxFrames)) << "frames " << frameNumber;
    using G = GameController;
    const std::vector<int32_t> won{G::STATE_PLAYING, G::STATE_WON, G::STATE_RESULTS, G::STATE_FADE_OUT, G::STATE_CLOSE};
    const std::vector<int32_t> lost{G::STATE_PLAYING, G::STATE_LOST, G::STATE_LOST_CLEARED, G::STATE_FADE_OUT,
                                    G::STATE_CLOSE};
    EXPECT_TRUE(result.states == won || result.states == lost);
    EXPECT_EQ(result.outcome, result.states == won ? 2 : 1);
    EXPECT_EQ(firstViolation, "");
}

INSTANTIATE_TEST_SUITE_P(Levels, SavedMidwayTest, ::testing::Values(3, 21));

// The saved game refuses every value play cannot give; what a player leaves a level in is always taken:
// a scripted player's level, saved every five seconds of play on the first level of each world and on the
// last, reads back every time.
class PlayedSavesTest : public LevelSimulation, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PlayedSavesTest, EverySaveOfALevelInPlayReadsBack) {
    constexpr int32_t kFrames = 2400, kEvery = 300;
    const int32_t levelNumber = GetParam();
    begin(levelNumber, kSeed, true);
    std::vector<std::vector<uint8_t>> saves;
    for (int32_t frame = 1; frame <= kFrames && controller; ++frame) {
        step();
        if (frame % kEvery == 0 && controller && controller->state == GameController::STATE_PLAYING)
            saves.push_back(controller->saveToBytes());
    }
    finish();
    ASSERT_GE(saves.size(), 3u);
    for (size_t i = 0; i < saves.size(); ++i) {
        EXPECT_TRUE(resume(levelNumber, kSeed, saves[i], false)) << "the save after " << (i + 1) * kEvery << " frames";
        finish();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayedSavesTest,
                         ::testing::Values(0, 4, 8, 12, 17, 22, 27, 33, 39, 45, 52, 59, 66, 74, 82));

}  // namespace
