// The journey's screens with the game's own pictures on a real window (skipped without one): the world
// map, a new-world message over it, the pause screen and the results over a level.
#include <set>

#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "frontend/loading/LoaderSteps.h"
#include "game/LevelFixture.h"
#include "game/screens/ContextBearMessage.h"
#include "game/screens/ContextLevelComplete.h"
#include "game/screens/ContextPause.h"
#include "game/worldmap/WorldManager.h"

namespace {

using leveltest::LevelWindowTest;

class JourneyDisplayTest : public LevelWindowTest {
protected:
    // Without a window the base fixture leaves started false, so no art is loaded here and
    // TearDown skips its frame as well.
    void SetUp() override {
        LevelWindowTest::SetUp();
        if (!started) return;
        fe.qel().bEnableDelayedLoad = false;
        const std::set<std::u16string> wanted = {u"worldMap", u"worldMapMarkers", u"HUDbar", u"HUDicons", u"ladder",
                                                 u"smoke", u"speechBubble", u"bear", u"awardRibbon", u"awardStar",
                                                 u"flare", u"gui-game-button-speech"};
        loadGameArt(wanted);
    }
    // Order matters: each context on the stack is asked to close, and one frame then runs to act
    // on that while the pictures are still loaded. Only afterwards is the art dropped, and the
    // base fixture goes last.
    void TearDown() override {
        if (started) {
            for (BasicLink* node = fe.stack().firstChild; node; node = node->next)
                static_cast<Context*>(node)->closeRequested = true;
            frame();
        }
        art.clear();
        LevelWindowTest::TearDown();
    }
    // A pixel counts as lit when any bit of its value is set, so this measures how much of the
    // picture is covered and not whether it looks right.
    static int lit(const std::vector<uint32_t>& pixels) {
        return int(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
    }
};

TEST_F(JourneyDisplayTest, TheMapAndTheScreensOverItAndOverTheLevelAreDrawn) {
    profile().level.set(3);
    profile().highestLevel.set(12);
    auto* map = new WorldManager();
    fe.stack().push(map);
    for (int i = 0; i < 45; ++i) frame();
    // More than half of the 384000 pixels, that is over 192000, must be covered.
    EXPECT_GT(lit(picture("world-map")), 800 * 480 / 2);
    auto* message = new ContextBearMessage();
    message->title = u"New world";
    message->text = u"Welcome to the next world!|Off we go.";
    message->build();
    fe.stack().push(message);
    EXPECT_GT(lit(picture("new-world-message")), 800 * 480 / 2);
    // The flag only asks for closing; the frame after it carries that out before the level goes on
    // the stack.
    message->closeRequested = true;
    frame();
    GameController* level = makeLevel(3, true);
    fe.stack().push(level);
    for (int i = 0; i < 3; ++i) frame();
    fe.stack().push(new ContextPause());
    EXPECT_GT(lit(picture("pause")), 400 * 400);
    fe.stack().getTop()->closeRequested = true;
    frame();
    // The statistics are filled in before the results screen is created. Nine of ten placements
    // give an accuracy just below 0.9.
    level->slotBudget = 40;
    level->correctPlacements = 9;
    level->incorrectPlacements = 1;
    level->shotsFired = 12;
    fe.stack().push(new ContextLevelComplete());
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_GT(lit(picture("results")), 600 * 350);
    map->closeRequested = true;
}

}  // namespace
