#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/TextureFixture.h"
#include "game/PlayFieldFixture.h"
#include "game/level/GameSound.h"
#include "game/track/CarCompanion.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace {

constexpr uint32_t kGround = 0xFF608040u;
constexpr uint32_t kEngine = 0xFFC03030u;
constexpr uint32_t kWagon = 0xFF3050D0u;
constexpr uint32_t kCoupling = 0xFF202020u;

void silent(std::u16string_view, int32_t) {}

// Draws the level's depth-ordered objects where the level screen's world layer would.
class DepthLayer : public QelBase {
public:
    explicit DepthLayer(DepthManager& depthManager) : manager(depthManager) {}
    void render() override { manager.render(); }
    DepthManager& manager;
};

// A train on a curved track on a real window, drawn by the level's depth manager: one unit one pixel, y up.
class TrackDrawingTest : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped()) return;
        disk = std::make_unique<fieldtest::DiskSheets>();
        // The cars' ends, where the couplings overlap them, are clear; the coupling is a short bar.
        const uint32_t colours[] = {kEngine, kWagon, kWagon, kWagon};
        disk->sheets.add("car", 120, 20, 5, [&](int32_t frame, int32_t x, int32_t y) -> uint32_t {
            if (frame == 4) return x >= 40 && x < 80 && y >= 7 && y < 13 ? kCoupling : 0;
            return x >= 12 && x < 108 ? colours[frame] : 0;
        });
        disk->sheets.add("dock", 16, 16, std::vector<uint32_t>(9, 0xFFFFFFFFu));
        disk->sheets.add("ladder", 64, 16, {0xFF20C040u});
        GameSound::listener = silent;
        level = std::make_unique<fieldtest::StandInLevel>();
        level->cargoStats.init();
        level->cargoStats.enabledColours[0] = true;
    }
    void TearDown() override {
        track.reset();
        level.reset();
        GameSound::listener = nullptr;
        disk.reset();
        PixelDrawingTest::TearDown();
    }
    uint32_t at(const std::vector<uint32_t>& frame, float x, float y) {
        return rgb(frame, static_cast<int32_t>(std::lround(400 + x)), static_cast<int32_t>(std::lround(240 - y)));
    }
    // The point the given distance ahead of the car's middle along its heading, and to its left.
    static Vector3 onCar(const Car& car, float ahead, float left) {
        const float c = std::cos(car.rotation.z), s = std::sin(car.rotation.z);
        return {car.position.x + ahead * c - left * s, car.position.y + ahead * s + left * c, 0};
    }
    // Keeps the frame as a picture when RIMO_TEST_SHOTS names a folder, for a person to look at.
    static void keep(const std::vector<uint32_t>& frame, const std::string& name) {
        const char* folder = std::getenv("RIMO_TEST_SHOTS");
        if (folder)
            texturetest::writeBytes(std::string(folder) + "/" + name + ".tga", texturetest::tgaBytes(800, 480, frame));
    }

    std::unique_ptr<fieldtest::DiskSheets> disk;
    std::unique_ptr<fieldtest::StandInLevel> level;
    std::unique_ptr<Track> track;
};

TEST_F(TrackDrawingTest, CarsFollowTheCurveWithShadowsAndCouplings) {
    graphics().bHighDetail = true;
    track = std::make_unique<Track>();
    track->path.points = {{-700, -150, 0}, {-100, -120, 0}, {250, 150, 0}, {700, 200, 0}};
    track->path.tangents = {{200, 0, 0}, {200, 60, 0}, {120, 120, 0}, {150, 0, 0}};
    track->createLambda = 300;
    track->tunnelLambda = 1400;
    track->helpLambda = 1400;
    track->init();
    auto* set = new TrainSet(nullptr);
    track->addTrainSet(set);
    Train& train = *set->firstTrain();
    for (int i = 0; i < 3; ++i) train.addCar(Car::createByType(1 + i), true);
    train.firstCar()->trackFront = 1020;
    train.layout();
    for (Car* car = train.firstCar(); car; car = car->carBehind()) car->tick(0, 0);
    level->manager->tick(0, 0);

    Context screen;
    screen.clearColor = kGround;
    screen.appendChild(new DepthLayer(*level->manager));
    graphics().clearLetterbox();
    screen.render();
    const std::vector<uint32_t> frame = readBack();
    keep(frame, "track-cars");

    std::vector<Car*> cars;
    for (Car* car = train.firstCar(); car; car = car->carBehind()) cars.push_back(car);
    ASSERT_EQ(cars.size(), 4u);
    // Each car sits on the path, turned along it: its own colour ahead of its slots, at both sides.
    for (size_t i = 0; i < cars.size(); ++i) {
        const uint32_t colour = (i == 0 ? kEngine : kWagon) & 0xFFFFFFu;
        for (float left : {-6.0f, 6.0f}) {
            const Vector3 p = onCar(*cars[i], 44, left);
            EXPECT_EQ(at(frame, p.x, p.y), colour) << "car " << i << " side " << left;
        }
        const Vector3 off = onCar(*cars[i], 0, 30);
        EXPECT_EQ(at(frame, off.x, off.y), kGround & 0xFFFFFFu) << "car " << i << " is 20 wide";
    }
    EXPECT_GT(std::fabs(cars[0]->rotation.z - cars[3]->rotation.z), 0.3f) << "the train bends with the curve";
    // The coupling shows in the gap behind each car but the last.
    for (size_t i = 0; i + 1 < cars.size(); ++i) {
        const float gap = (cars[i]->trackBack + cars[i]->trackRear) / 2;
        Vector3 p;
        track->path.pointAtDistance(gap, p, nullptr, nullptr);
        EXPECT_EQ(at(frame, p.x, p.y), kCoupling & 0xFFFFFFu) << "gap " << i;
    }
    EXPECT_TRUE(cars[3]->companion->coupling.hidden);
    // The shadow falls below and to the right: the ground there is darker, and nothing lies above-left.
    const Vector3 shade = onCar(*cars[0], 30, -14);
    const uint32_t shaded = at(frame, shade.x, shade.y);
    EXPECT_LT(shaded & 0xFF00u, kGround & 0xFF00u) << std::hex << shaded;
    const Vector3 lit = onCar(*cars[0], 30, 14);
    EXPECT_EQ(at(frame, lit.x, lit.y), kGround & 0xFFFFFFu);
}

}  // namespace
