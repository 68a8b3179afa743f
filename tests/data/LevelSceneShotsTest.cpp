// Every level scene of the built archive on a real window, as the level screen shows it: the level built from
// its design, drawn with and without the debug track overlay. The painted rails must lie under the path the
// game computes, and the overlay's sleeper strip on them. RIMO_TEST_SHOTS names a folder to keep the frames
// in as PNG pictures, for a person to look at.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Qel.h"
#include "engine/foundation/TextUtils.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "game/DepthManager.h"
#include "game/LevelDesign.h"
#include "game/LevelScene.h"
#include "game/PlayFieldFixture.h"
#include "game/Track.h"
#include "support/TestSupport.h"

namespace {

constexpr uint32_t kClear = 0xFF102030u;
// What the painted track shows along its middle: the ballast bed and its crown, raised and on the ground,
// and the sleepers.
constexpr uint32_t kTrackColours[] = {0x7a6e5e, 0x8a7e6a, 0x8a7e6c, 0x9a8e7a, 0x8a6040, 0x3e2a18};

// Draws the level's depth-ordered objects where the level screen's world layer would.
class DepthLayer : public QelBase {
public:
    explicit DepthLayer(DepthManager& depthManager) : manager(depthManager) {}
    void render() override { manager.render(); }
    DepthManager& manager;
};

bool near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int32_t shift : {0, 8, 16})
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class LevelSceneShots : public drawingtest::PixelDrawingTest {
protected:
    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        disk = std::make_unique<fieldtest::DiskSheets>();
        // The overlay's sleeper strip in a colour no scene has.
        disk->sheets.add("ladder", 32, 16, 1, [](int32_t, int32_t x, int32_t) -> uint32_t {
            return x % 16 < 4 ? 0xFFFFFFFFu : 0x80FF40C0u;
        });
        const std::string archive = testsupport::buildPath("Vivadevi.dat");
        ASSERT_TRUE(testsupport::pathExists(archive)) << archive << " is not built";
        disk->files.bUseWad = true;
        disk->files.useWad(utf8ToWString(archive));
        // The real launch pad, registered as the loader registers it.
        auto launcher = std::make_unique<Texture>(0, u"gfx/launcher.tga");
        disk->resources.addResource(launcher.get(), u"launcher");
        for (size_t i = 0; i < launcher->skins.size(); ++i)
            disk->resources.addResource(launcher->skins[i], format(u"launcher:%d", int32_t(i)));
        disk->sheets.textures.push_back(std::move(launcher));
        level = std::make_unique<fieldtest::StandInLevel>();
        savedDebugLevel = qel->debugLevel;
    }
    void TearDown() override {
        if (disk) {
            qel->debugLevel = savedDebugLevel;
            level.reset();
            disk.reset();
        }
        PixelDrawingTest::TearDown();
    }

    // The level screen's view: the camera W/2 in front of the scene, raised by 16.
    std::vector<uint32_t> drawLevel(LevelBase& scene) {
        Context screen;
        screen.clearColor = kClear;
        screen.camera->position = {0, 16, -400 * scene.scale};
        screen.camera->target = {0, 16, screen.camera->target.z};
        screen.camera->tick(0, 0);
        auto* levelGroup = new QelBase();
        screen.appendChild(levelGroup);
        levelGroup->appendChild(&scene);
        screen.appendChild(new DepthLayer(*level->manager));
        graphics().clearLetterbox();
        screen.render();
        levelGroup->removeChild(&scene);
        return readBack();
    }
    // The screen pixel of a point of the world plane z = 0 (camera at y 16).
    static uint32_t at(const std::vector<uint32_t>& frame, float x, float y) {
        return rgb(frame, int32_t(std::lround(400 + x)), int32_t(std::lround(240 - (y - 16))));
    }
    static void keep(std::vector<uint32_t> frame, const std::string& name) {
        const char* folder = std::getenv("RIMO_TEST_SHOTS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        const std::string path = std::string(folder) + "/" + name + ".png";
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                                                       CAIRO_FORMAT_RGB24, 800, 480, 800 * 4);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_destroy(surface);
    }

    std::unique_ptr<fieldtest::DiskSheets> disk;
    std::unique_ptr<fieldtest::StandInLevel> level;
    int32_t savedDebugLevel = 0;
};

// Levels 0 to 11 (a scene each), level 12 (a scene mirrored) and the first level of each twin-track scene.
constexpr int32_t kLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 24, 27, 30};

TEST_F(LevelSceneShots, TheTrackOverlayLiesOnThePaintedRails) {
    graphics().bHighDetail = true;
    for (int32_t levelNumber : kLevels) {
        const std::string name = "level-" + std::to_string(levelNumber);
        std::unique_ptr<LevelBase> scene(buildLevelDesign(levelNumber));
        ASSERT_NE(scene->sceneTexture, nullptr) << name;
        ASSERT_NE(scene->decorationTexture, nullptr) << name;
        scene->init();
        level->decorationDepths = LevelDesign::get(levelDesignEntry(levelNumber).design).decorationDepths;
        qel->debugLevel = 0;
        const std::vector<uint32_t> plain = drawLevel(*scene);
        keep(plain, name);
        qel->debugLevel = 0x100;
        const std::vector<uint32_t> overlay = drawLevel(*scene);
        keep(overlay, name + "-overlay");
        qel->debugLevel = 0;

        int32_t onRails = 0, checked = 0;
        std::vector<Vector3> along;
        for (Track* track : scene->getTracks()) {
            for (float d = 0; d < track->path.length; d += 4) {
                Vector3 p;
                track->path.pointAtDistance(d, p, nullptr, nullptr);
                along.push_back(p);
                // The stretches in sight: before the tunnel, on the screen and below the HUD bar.
                if (d > track->tunnelLambda - 20 || track->isHidden(d) || std::fabs(p.x) > 390 || p.y > 200 ||
                    p.y < -215 || std::fmod(d, 24.0f) != 0)
                    continue;
                ++checked;
                onRails += std::any_of(std::begin(kTrackColours), std::end(kTrackColours),
                                       [&](uint32_t c) { return near(at(plain, p.x, p.y), c, 40); });
            }
        }
        ASSERT_GT(checked, 10) << name;
        EXPECT_GE(onRails, checked * 9 / 10) << name << ": the path runs along the painted track";
        // The overlay's sleeper strip (pink over the scene) lies on the track wherever it shows.
        int32_t strip = 0, offRails = 0;
        for (int32_t y = 20; y < 480; ++y) {
            for (int32_t x = 0; x < 800; ++x) {
                const uint32_t c = rgb(overlay, x, y);
                if (c == rgb(plain, x, y) || (c >> 16 & 0xFF) < 0xB0 || (c >> 8 & 0xFF) > 0x80 || (c & 0xFF) < 0x80)
                    continue;
                ++strip;
                const Vector3 world{float(x) - 400, 256 - float(y), 0};
                offRails += std::none_of(along.begin(), along.end(), [&](const Vector3& p) {
                    return std::hypot(p.x - world.x, p.y - world.y) < 16;
                });
            }
        }
        EXPECT_GT(strip, 200) << name << ": the overlay is drawn";
        EXPECT_EQ(offRails, 0) << name << ": and it lies on the track";
        // The scene covers the screen.
        for (const auto& [x, y] : {std::pair{-395.0f, 236.0f}, {395.0f, 236.0f}, {-395.0f, -205.0f}, {395.0f, -205.0f}})
            EXPECT_FALSE(near(at(plain, x, y), kClear, 8)) << name << " at " << x << "," << y;
        scene.reset();
    }
}

}  // namespace
