#pragma once
// A level screen's surroundings for the saved-game harness and its seeds: the game's application object on a
// recording graphics device with plain pictures, sounds recorded instead of played, user data in a folder of
// its own. The same surroundings as the level screen's tests, built once per program.
#include <cstdint>
#include <vector>

#include "game/LevelFixture.h"

namespace fuzz {

class SavedGameLevels : public leveltest::LevelTest {
public:
    SavedGameLevels() {
        LevelTest::SetUp();
        game().gameConfiguration.bTutorial = 0;
    }
    ~SavedGameLevels() override { LevelTest::TearDown(); }
    void TestBody() override {}

    // A level screen for the level, set up and in play (not on the stack); the caller deletes it with discard.
    GameController* play(int32_t levelNumber) {
        GameController* level = makeLevel(levelNumber, true);
        level->gotoState(GameController::STATE_PLAYING, 0);
        return level;
    }
    // A fresh level screen for the level, as the world map builds it to resume a saved game.
    GameController* fresh(int32_t levelNumber) { return makeLevel(levelNumber, false); }
    // Frames of the level screen at the fixture's step.
    static void run(GameController& level, int frames) {
        for (int i = 0; i < frames; ++i) level.update(0, 0);
    }
    // Deletes the level screen without its saving on the way.
    void discard(GameController* level) {
        level->state = GameController::STATE_CREATED;
        delete level;
        leveltest::playedSounds().clear();
    }
};

}  // namespace fuzz
