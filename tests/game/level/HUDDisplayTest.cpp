// The HUD of a level on a real window: the bar, the score, lives and stars with their icons, the level's
// name, MENU on its button plate and the progress bar with its percentage, once the score has counted up;
// the map's plain bar. With RIMO_TEST_PICTURES set to a folder the frames are also written there as PPM
// pictures for a person to look at.
#include "game/LevelFixture.h"
#include "game/level/HUD.h"

namespace {

using HUDDisplayTest = leveltest::LevelWindowTest;

TEST_F(HUDDisplayTest, TheLevelHUDShowsScoreLivesStarsNameMenuAndProgress) {
    profile().score.set(12345);
    profile().stars.set(42);
    GameController* level = makeLevel(5, true);
    level->progress = 0.5f;
    fe.stack().push(level);
    for (int i = 0; i < 12; ++i) frame();  // the score has counted up
    const std::vector<uint32_t> pixels = picture("hud");
    const uint32_t white = 0xFFFFFFu;
    EXPECT_GT(count(pixels, white, -398, 200, -330, 240), 40) << "score";
    EXPECT_GT(count(pixels, white, 290, 200, 370, 240), 40) << "MENU";
    EXPECT_GT(count(pixels, kPlateColour, 250, 200, 400, 240), 500) << "the button plate under MENU";
    EXPECT_GT(count(pixels, kLivesColour, -226, 212, -194, 240), 100) << "lives icon";
    EXPECT_GT(count(pixels, white, -200, 200, -170, 240), 20) << "lives";
    EXPECT_GT(count(pixels, kStarsColour, -176, 212, -144, 240), 100) << "stars icon";
    EXPECT_GT(count(pixels, white, -150, 200, -120, 240), 20) << "stars";
    EXPECT_GT(count(pixels, white, 100, 200, 220, 240), 40) << "level name";
    const int fill = count(pixels, kFillColour, -16, 200, 16, 240);
    EXPECT_GT(fill, 100) << "progress fill";
    EXPECT_EQ(count(pixels, kFillColour, 1, 200, 16, 240), 0) << "half the bar is empty";
    EXPECT_GT(count(pixels, 0x404040u, -20, 200, 20, 240), 10) << "percentage";
    fe.stack().removeChild(level);
    delete level;
}

// The map's bar, which has no MENU, shows no button plate over the pause corner (the level's does, above).
TEST_F(HUDDisplayTest, TheMapsBarCarriesNoMenuPlate) {
    auto* map = new Context();
    map->appendChild(new HUD(false));
    fe.stack().push(map);
    for (int i = 0; i < 3; ++i) frame();
    const std::vector<uint32_t> pixels = picture("hud-map");
    EXPECT_GT(count(pixels, kBarColour, -400, 200, 400, 240), 100) << "the bar";
    EXPECT_EQ(count(pixels, kPlateColour, -400, 150, 400, 240), 0) << "no plate";
    fe.stack().removeChild(map);
    delete map;
}

}  // namespace
