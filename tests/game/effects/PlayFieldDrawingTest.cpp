#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "game/PlayFieldFixture.h"
#include "game/effects/FlareEmitter.h"
#include "game/effects/SmokeEmitter.h"
#include "game/track/Ladder.h"
#include "game/track/SplinePath.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kLadderColour = 0xFF20C040u;
constexpr uint32_t kSmokeColour = 0xFF8090A0u;
constexpr uint32_t kFlareColour = 0xFFFFC020u;

// The play field on a real window: fixture sheets read from a temporary folder, one unit one pixel, y up.
class PlayFieldDrawingTest : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped()) return;
        disk = std::make_unique<fieldtest::DiskSheets>();
        disk->sheets.add("ladder", 256, 16, {kLadderColour});  // as wide as its texture: repeats seamlessly
        disk->sheets.add("smoke", 8, 8, {kSmokeColour, 0xFF000080u});
        disk->sheets.add("flare", 4, 4, {kFlareColour});
        screen.clearColor = 0xFF000000u;
    }
    void TearDown() override {
        screen.destroyChildren();
        disk.reset();
        PixelDrawingTest::TearDown();
    }
    // The frame's colour at a level point (one unit one pixel, origin at the centre, y up).
    static uint32_t at(const std::vector<uint32_t>& frame, float x, float y) {
        return rgb(frame, static_cast<int32_t>(std::lround(400 + x)), static_cast<int32_t>(std::lround(240 - y)));
    }
    // How many pixels of the square of the given half size around a level point show the colour.
    static int32_t countAround(const std::vector<uint32_t>& frame, float x, float y, int32_t half, uint32_t colour) {
        int32_t n = 0;
        for (int32_t dy = -half; dy <= half; ++dy)
            for (int32_t dx = -half; dx <= half; ++dx) n += at(frame, x + dx, y + dy) == (colour & 0xFFFFFFu);
        return n;
    }

    std::unique_ptr<fieldtest::DiskSheets> disk;
    Context screen;
};

TEST_F(PlayFieldDrawingTest, APathWithItsSleeperStripASmokePuffAndASparkBurst) {
    SplinePath path;
    path.points = {{-300, -220, 0}, {0, -120, 0}, {300, -220, 0}};
    path.tangents = {{60, 60, 0}, {100, 0, 0}, {60, -60, 0}};
    path.build();
    auto* ladder = new Ladder();
    ladder->build(path, path.length);
    screen.appendChild(ladder);
    sharedRandom.setSeed(1);
    auto* smoke = new SmokeEmitter(-200, 100, 0, 3, 1, 1, kPi / 2, kPi / 8, 4, 0xFFFFFFFFu);
    auto* sparks = new FlareEmitter(200, 100, 0, 12, 50, 60, 0, 2 * kPi, 3, 0xFFFFFFFFu);
    screen.appendChild(smoke);
    screen.appendChild(sparks);
    smoke->tick(0, 0.05);
    sparks->tick(0, 0.2);

    graphics().clearLetterbox();
    screen.render();
    const std::vector<uint32_t> frame = readBack();

    // The strip follows the path (squashed) and is the frame's height wide across it.
    int32_t onStrip = 0, samples = 0;
    for (float s = 20; s < path.length - 20; s += 25, ++samples) {
        Vector3 p;
        path.pointAtDistance(s, p, nullptr, nullptr);
        onStrip += at(frame, p.x, p.y) == (kLadderColour & 0xFFFFFFu);
    }
    EXPECT_EQ(onStrip, samples);
    Vector3 top;
    path.pointAtDistance(path.length / 2, top, nullptr, nullptr);
    EXPECT_EQ(at(frame, top.x, top.y + 6), kLadderColour & 0xFFFFFFu);
    EXPECT_EQ(at(frame, top.x, top.y + 10), 0u) << "half the frame's height across the path";
    EXPECT_EQ(at(frame, 0, 0), 0u);

    // Three slow puffs over one another at the smoke's point, in the first frame of the sheet.
    EXPECT_GT(countAround(frame, -200, 100, 4, kSmokeColour), 60);
    // The sparks flew 10 to 12 units outwards in a ring and each covers about 11 pixels square.
    EXPECT_GT(countAround(frame, 200, 100, 10, kFlareColour), 100);
    EXPECT_EQ(countAround(frame, 200, 100, 30, kSmokeColour), 0);
}

}  // namespace
