// The tip arrow over a level in play on a real window: the balloon above a point low on the screen and
// below one near the top, its text printed in the box, and nothing while the text is empty. With
// RIMO_TEST_PICTURES set to a folder the frames are also written there for a person to look at.
#include "game/LevelFixture.h"
#include "game/level/LevelBase.h"
#include "game/level/SpeechArrow.h"

namespace {

// The balloon's white frames in its colour, and its text at half that colour.
constexpr uint32_t kBalloon = 0xFFECBFu;
constexpr uint32_t kText = 0x7F765Fu;

using TipArrowDisplayTest = leveltest::LevelWindowTest;

TEST_F(TipArrowDisplayTest, TheBalloonPointsAtItsTargetFromAboveOrBelow) {
    game().gameConfiguration.bTutorial = 0;  // the level's own tutorial leaves the arrow alone
    GameController* level = makeLevel(8, true);
    fe.stack().push(level);
    for (int i = 0; i < 3; ++i) frame();
    // The camera is raised by 16: a world point lies 16 units lower on the screen.
    const Vector3 pad = level->level->launchPoints.at(0);
    level->tipArrow->setText(u"");
    level->tipArrow->pointAt(pad.x, pad.y, 0);
    const std::vector<uint32_t> empty = picture("tip-arrow-empty");
    EXPECT_EQ(count(empty, kBalloon, -400, -240, 400, 240), 0) << "nothing without a text";

    level->tipArrow->setText(u"Throw it here!");
    level->tipArrow->pointAt(pad.x, pad.y, 0);
    const std::vector<uint32_t> below = picture("tip-arrow-low");
    const int screenY = int(pad.y) - 16, screenX = int(pad.x);
    const float box = level->tipArrow->pSkin->width;
    EXPECT_GT(box, 60) << "the box grows with the text";
    // The fixture's arrow frame is centred on the point; the box rests on the arrow, 28 units up.
    EXPECT_GT(count(below, kBalloon, screenX - 8, screenY - 8, screenX + 8, screenY + 8), 200) << "the arrow";
    const int left = screenX - int(box / 2), right = screenX + int(box / 2);
    EXPECT_GT(count(below, kBalloon, left, screenY + 30, right, screenY + 56), int(box) * 10) << "box above the arrow";
    EXPECT_GT(count(below, kText, left, screenY + 30, right, screenY + 56), 20) << "the text in the box";
    EXPECT_EQ(count(below, kBalloon, screenX - 60, screenY - 60, screenX + 60, screenY - 18), 0) << "nothing below";

    level->tipArrow->pointAt(0, 200, 0);
    const std::vector<uint32_t> above = picture("tip-arrow-high");
    // Flipped: the box hangs below the arrow, overlapping it by 4.
    const float boxHeight = level->tipArrow->pSkin->height;
    const int boxTop = 184 - 32 + 4;
    EXPECT_GT(count(above, kBalloon, -int(box / 2), boxTop - int(boxHeight) + 2, int(box / 2), boxTop - 2),
              int(box) * 10)
        << "box below the point";
    EXPECT_EQ(count(above, kBalloon, -60, 202, 60, 240), 0) << "nothing above it";
    fe.stack().removeChild(level);
    delete level;
}

}  // namespace
