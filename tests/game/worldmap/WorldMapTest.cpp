// The world map, headless: the world table and the marker's targets, the outcomes of a level (loss, game
// over, win, new world, the last level), the markers and the play button, and pausing back to the map with
// the level kept.
#include <cmath>

#include "engine/media/Renderable.h"
#include "engine/media/TouchPoint.h"
#include "frontend/app/ScreenFader.h"
#include "frontend/highscores/ContextHighScores.h"
#include "frontend/menus/MenuButtonClose.h"
#include "frontend/widgets/TextLabel.h"
#include "game/LevelFixture.h"
#include "game/screens/ContextBearMessage.h"
#include "game/screens/ContextPause.h"
#include "game/worldmap/ContextRestartConfirm.h"
#include "game/worldmap/WorldManager.h"
#include "game/worldmap/WorldMapPlayButton.h"
#include "game/worldmap/WorldMarker.h"
#include "language/Language.h"

namespace {

using leveltest::heardSounds;
using leveltest::LevelTest;
using leveltest::pointerInVirtualUnits;
using leveltest::playedSounds;

// openMap has to run first in a test: playAndClose and playButton both go through the map it
// stores. The profile's level, score and lives are set before that, since the frame run inside
// openMap already reads them.
class WorldMapTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Listening starts before a screen is opened, so that heardCount can later tell which
        // sounds the map played.
        listenToScreenSounds();
    }
    WorldManager* openMap() {
        map = new WorldManager();
        fe.stack().push(map);
        frame();
        return map;
    }
    // A level screen pushed over the map as the play button does, then closed with the outcome.
    void playAndClose(int32_t mode) {
        // The level screen takes the level the profile holds at this moment, so a test sets the
        // profile before calling.
        auto* level = makeLevel(profile().level.rekey(), false);
        fe.stack().push(level);
        frame();
        // The outcome goes to the map, not to the level: 1 is a loss and 2 a win. It has to be set
        // before the frame that closes the level, because that frame acts on it and leaves
        // map->outcome at 0 again.
        map->setMode(mode);
        level->closeRequested = true;
        frame();
    }
    WorldMapPlayButton* playButton() {
        // Walks the menu's linked children and takes the first play button; with none it yields
        // null, which the callers assert against before using it.
        for (BasicLink* node = map->uiMenu->firstChild; node; node = node->next)
            if (auto* button = dynamic_cast<WorldMapPlayButton*>(node)) return button;
        return nullptr;
    }
    std::u16string text(TextId id) { return qel->pLanguage->getText(id); }

    WorldManager* map = nullptr;
};

TEST_F(WorldMapTest, LevelsMapToWorldsStagesAndRouteDistances) {
    // Stages divide the stretch between two world markers evenly. World 0 covers 220 units with 4
    // levels, 55 each, so level 3 stands at 165; world 3 covers 660 to 880 with 5 levels, 44 each,
    // so level 16 stands at 660 + 4 * 44 = 836. Level 83 lies past the last level and still
    // targets 3105, the last marker, so the train has nowhere further to go.
    struct Case {
        int32_t level, world, stage;
        float target;
    } cases[] = {{0, 0, 0, 0},      {3, 0, 3, 165},       {4, 1, 0, 220},   {12, 3, 0, 660},
                 {16, 3, 4, 836},   {17, 4, 0, 880},      {81, 13, 7, 3061.875f}, {82, 14, 0, 3105},
                 {83, 14, 1, 3105}};
    for (const Case& c : cases) {
        // The starting -1 is no valid result, so an output that level2WorldStage leaves unwritten
        // fails the comparison.
        int32_t world = -1, stage = -1;
        WorldManager::level2WorldStage(c.level, world, stage);
        EXPECT_EQ(world, c.world) << c.level;
        EXPECT_EQ(stage, c.stage) << c.level;
        EXPECT_FLOAT_EQ(WorldManager::targetDistance(c.level), c.target) << c.level;
    }
    EXPECT_EQ(WorldManager::getLastLevel(), 82);
    // A loaded profile's level is kept within the designs and the ending's level past them.
    EXPECT_EQ(ProfileData::kLevelCount, WorldManager::getLastLevel() + 1);
    // Agrees with the table above: level 81 is stage 7 of world 13, and 81 - 7 = 74.
    EXPECT_EQ(WorldManager::firstLevelOf(13), 74);
    EXPECT_FLOAT_EQ(WorldManager::distanceOf(14), 3105);
}

TEST_F(WorldMapTest, TheRouteCarriesEveryMarkerAndTheTrainTravelsToTheLevelInTwoSeconds) {
    profile().level.set(3);
    openMap();
    // The route has to run on past 3105, the distance of the last marker, or that marker would
    // have no point of its own on it.
    EXPECT_NEAR(map->route.length, 3156, 10);
    Vector3 last;
    map->route.pointAtDistance(3105, last, nullptr, nullptr);
    EXPECT_EQ(map->markers[14]->position, last);
    EXPECT_FLOAT_EQ(map->travelTo, 165);
    // The frame in openMap starts the trip without moving the train. Two seconds over 40 moving
    // frames are 0.05 s a frame, so 39 of them bring the progress to about 0.975, still short of
    // the end.
    for (int i = 0; i < 39; ++i) frame();
    EXPECT_LT(map->travelProgress, 1.0f);
    EXPECT_GT(map->travelPosition, 0.0f);
    frame();
    frame();  // single-precision steps may leave the trip a hair short of the 40th frame
    EXPECT_FLOAT_EQ(map->travelProgress, 1.0f);
    EXPECT_FLOAT_EQ(map->travelPosition, 165);
    EXPECT_NEAR(map->positionMarker->rotation.z, 0, 1e-5) << "level again at the end of the trip";
    // A new level in the middle of a trip: the next trip starts where the marker stands.
    profile().level.set(4);
    // This frame notices level 4 and starts the trip from 165 to 220; the five after it carry the
    // train part of the way.
    frame();
    for (int i = 0; i < 5; ++i) frame();
    profile().level.set(8);
    frame();
    // Both values agree because the frame that notices a new level restarts the trip at the
    // train's current position and does not advance it yet. Starting from 220 instead would make
    // the marker jump.
    EXPECT_FLOAT_EQ(map->travelFrom, map->travelPosition);
    EXPECT_GT(map->travelFrom, 165);
    EXPECT_LT(map->travelFrom, 220);
    EXPECT_FLOAT_EQ(map->travelTo, 440);
}

TEST_F(WorldMapTest, ALossTakesALifeAndKeepsTheLevel) {
    profile().level.set(5);
    openMap();
    playAndClose(1);
    // The test sets no lives, so the 2 is the starting 3 less the one lost.
    EXPECT_EQ(profile().lives.rekey(), 2);
    EXPECT_EQ(profile().level.rekey(), 5);
    EXPECT_EQ(game().gameController, nullptr) << "the closed level screen is deleted";
    EXPECT_EQ(fe.stack().getTop(), map);
    EXPECT_EQ(map->outcome, 0);
}

// The closing frame both records the score and resets the profile, and the order matters: the
// reset puts the score to 0 and the level to 8, so a record written after it would hold those
// values instead of 1234567 and 10.
TEST_F(WorldMapTest, TheLastLifeLostEndsTheGameIntoTheHighScoresAndRestartsTheWorld) {
    profile().level.set(10);
    profile().score.set(1234567);
    profile().lives.set(1);
    openMap();
    playAndClose(1);
    EXPECT_EQ(game().gameConfiguration.highScores[0].score, 1234567);
    EXPECT_EQ(game().gameConfiguration.highScores[0].level, 10) << "the level before the restart";
    EXPECT_EQ(game().lastHighScoreRank, 0);
    EXPECT_EQ(profile().level.rekey(), 8) << "the first level of world 2";
    EXPECT_EQ(profile().lives.rekey(), 3);
    EXPECT_EQ(profile().score.rekey(), 0);
    Context* message = fe.stack().getTop();
    ASSERT_NE(message, map);
    EXPECT_DOUBLE_EQ(message->duration, 5.0);
    auto* label = dynamic_cast<TextLabel*>(message->firstChild);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text(TextId::GAMEOVER));
    // prev leads to the screen below, so the player sees the message first and finds the table
    // once it is gone.
    EXPECT_NE(dynamic_cast<ContextHighScores*>(message->prev), nullptr) << "the table lies under the message";
    EXPECT_GT(heardCount(u"toot2"), 0);
}

// Level 1 leads to level 2 inside world 0, so nothing is announced. Levels 3 and 73 lead to 4 and
// 74, the first levels of worlds 1 and 13. Level 81 leads into world 14, which sets
// enteredNewWorld but shows no message and plays no sound.
TEST_F(WorldMapTest, WinsMoveOnAndANewWorldIsAnnouncedExceptTheLastOne) {
    struct Case {
        int32_t level;
        bool message;
        int32_t world;
    } cases[] = {{1, false, 0}, {3, true, 1}, {73, true, 13}, {81, false, 14}};
    for (const Case& c : cases) {
        profile().level.set(c.level);
        openMap();
        // The sounds of earlier rounds would otherwise add up and spoil the exact count of one
        // below.
        heardSounds().clear();
        playAndClose(2);
        EXPECT_EQ(profile().level.rekey(), c.level + 1);
        EXPECT_EQ(map->enteredNewWorld, c.message || c.level == 81) << c.level;
        auto* message = dynamic_cast<ContextBearMessage*>(fe.stack().getTop());
        EXPECT_EQ(message != nullptr, c.message) << c.level;
        EXPECT_EQ(heardCount(u"extraLife"), c.message ? 1 : 0) << c.level;
        if (message) {
            // World names follow one another from WORLD0, so the world's number is the offset to
            // its name.
            const std::u16string name = text(textIdAt(TextId::WORLD0, c.world));
            bool named = false;
            for (BasicLink* node = message->firstChild; node; node = node->next)
                if (auto* line = dynamic_cast<TextLabel*>(node)) named |= line->text.find(name) != std::u16string::npos;
            EXPECT_TRUE(named) << c.level;
        }
        // Each round opens a map of its own, so this one and its message are closed before the
        // next round starts.
        map->closeRequested = true;
        if (message) message->closeRequested = true;
        frame();
    }
}

TEST_F(WorldMapTest, WinningTheLastLevelShowsTheEndingEntersTheScoreAndStartsAgainWithEveryWorldOpen) {
    profile().level.set(82);
    profile().highestLevel.set(82);
    profile().score.set(2345678);
    openMap();
    playAndClose(2);
    EXPECT_EQ(game().gameConfiguration.highScores[0].score, 2345678);
    // The record holds 83, the level after the last one, which marks a finished game; the profile
    // itself goes back to level 0. highestLevel stays at 83 and so keeps the worlds open.
    EXPECT_EQ(game().gameConfiguration.highScores[0].level, 83);
    EXPECT_EQ(profile().level.rekey(), 0);
    EXPECT_EQ(profile().highestLevel.rekey(), 83);
    EXPECT_EQ(profile().score.rekey(), 0);
    // The ending's pages one after the other, each over the map.
    int pages = 0;
    // Closing a page brings up the next one within the same frame, so the loop ends when the top
    // screen is no longer a page. The limit of 10 turns an endless chain into a failure instead of
    // a hang.
    while (auto* page = dynamic_cast<ContextBearMessage*>(fe.stack().getTop())) {
        EXPECT_EQ(page->prev, map);
        ++pages;
        page->closeRequested = true;
        frame();
        ASSERT_LT(pages, 10);
    }
    EXPECT_EQ(pages, 3);
    ASSERT_NE(dynamic_cast<ContextHighScores*>(fe.stack().getTop()), nullptr) << "then the score in the table";
    fe.stack().getTop()->closeRequested = true;
    frame();
    EXPECT_EQ(fe.stack().getTop(), map);
    frame();
    for (WorldMarker* marker : map->markers) EXPECT_TRUE(marker->unlocked);
}

TEST_F(WorldMapTest, MarkersOpenWithTheHighestLevelAndAPressRestartsOrAsksFirst) {
    profile().highestLevel.set(12);
    profile().level.set(12);
    openMap();
    frame();
    // Level 12 is the first level of world 3, so worlds 0 to 3 are open and 4 onwards stay locked.
    for (int32_t w = 0; w < WorldManager::kWorldCount; ++w) EXPECT_EQ(map->markers[size_t(w)]->unlocked, w <= 3) << w;
    // A press takes two frames: one with the pointer on the marker and a pressed touch, one with
    // the touch gone. The marker's position is converted through the map layer, since it is given
    // in that layer's units.
    auto pressOn = [&](WorldMarker* marker) {
        pointerInVirtualUnits() = ContextMenu::worldToPointer(map->mapLayer, marker->position);
        fe.input.addTouch(0, 0, {})->pressed = true;
        frame();
        fe.input.clearTouches();
        frame();
    };
    pressOn(map->markers[5]);
    EXPECT_EQ(profile().level.rekey(), 12) << "a locked world does nothing";
    pressOn(map->markers[1]);
    EXPECT_EQ(profile().level.rekey(), 4) << "score 0: a new game at once";
    // With points at stake the same press only opens the question; the level stays at 4 until it
    // is answered.
    profile().score.set(500);
    pressOn(map->markers[2]);
    auto* question = dynamic_cast<ContextRestartConfirm*>(fe.stack().getTop());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->level, 8);
    EXPECT_EQ(profile().level.rekey(), 4);
    // YES restarts in the frame of the press, which also closes the question.
    pointerInVirtualUnits() = ContextMenu::worldToPointer(question, question->yesButton->position);
    frame();
    fe.input.addTouch(0, 0, {})->pressed = true;
    frame();
    fe.input.clearTouches();
    EXPECT_EQ(profile().level.rekey(), 8);
    EXPECT_EQ(profile().score.rekey(), 0);
    // The question has already been answered by the press, so this call must leave nothing new on
    // top of the map.
    question->yesButton->onClick();  // the release that follows the press
    frame();
    EXPECT_EQ(fe.stack().getTop(), map);
}

TEST_F(WorldMapTest, ReturnToMapKeepsTheLevelAndThePlayButtonContinuesIt) {
    openMap();
    WorldMapPlayButton* button = playButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->caption, text(TextId::PLAY));
    // The click creates the level and puts it on the stack at once, so it can be checked without a
    // frame in between.
    button->onClick();
    GameController* level = game().gameController;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(fe.stack().getTop(), level);
    for (int i = 0; i < 5; ++i) frame();
    auto* pause = new ContextPause();
    fe.stack().push(pause);
    frame();
    const double clock = level->time;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(level->time, clock) << "the level stands while paused";
    pause->returnButton->bClicked = true;
    frame();
    EXPECT_TRUE(level->closeRequested) << "asked in the frame of the click";
    frame();
    EXPECT_EQ(fe.stack().getTop(), map) << "the pause screen and the level closed in the same frame";
    EXPECT_EQ(game().gameController, level) << "the level is kept";
    // The caption changes in the button's own tick, so it needs a frame with the map on top again.
    frame();
    EXPECT_EQ(button->caption, text(TextId::CONTINUELEVEL));
    button->onClick();
    EXPECT_EQ(game().gameController, level);
    EXPECT_EQ(fe.stack().getTop(), level);
    // No outcome is set here, unlike in playAndClose, so closing keeps the level instead of
    // deleting it. Closing the map afterwards is what deletes it.
    level->closeRequested = true;
    frame();
    map->closeRequested = true;
    frame();
    EXPECT_EQ(game().gameController, nullptr) << "the map took the kept level with it";
}

// The button's flag is from its last tick; a level screen that went since (the map deletes it when a level
// ended) is not continued: a press in that frame starts the level afresh.
TEST_F(WorldMapTest, APressAfterTheKeptLevelWentStartsANewOne) {
    openMap();
    WorldMapPlayButton* button = playButton();
    ASSERT_NE(button, nullptr);
    button->onClick();
    GameController* level = game().gameController;
    ASSERT_NE(level, nullptr);
    frame();
    level->closeRequested = true;  // back to the map, the level kept
    frame();
    ASSERT_EQ(fe.stack().getTop(), map);
    EXPECT_FALSE(button->newGame);
    // As the map does when a level ended, before the button's next tick.
    delete game().gameController;
    // The pointer is cleared along with the deletion, since the button looks at it to decide
    // whether there is a level to continue; newGame still says false at this point.
    game().gameController = nullptr;
    button->onClick();
    ASSERT_NE(game().gameController, nullptr);
    EXPECT_EQ(fe.stack().getTop(), game().gameController);
    frame();
    // The deleted level had its close request set. The new one has to start without it, or it
    // would vanish in its first frame.
    EXPECT_FALSE(game().gameController->closeRequested);
}

}  // namespace
