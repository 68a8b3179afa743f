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

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/text/TextUtils.h"
#include "game/LevelViewFixture.h"
#include "game/level/LevelDesign.h"
#include "game/level/LevelScene.h"
#include "game/track/Track.h"
#include "support/TestSupport.h"

namespace {

// What the painted track shows along its middle: the ballast bed and its crown, raised and on the ground,
// and the sleepers.
constexpr uint32_t kTrackColours[] = {0x7a6e5e, 0x8a7e6a, 0x8a7e6c, 0x9a8e7a, 0x8a6040, 0x3e2a18};

class LevelSceneShots : public levelview::LevelViewTest {
protected:
    void SetUp() override {
        LevelViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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
        std::vector<uint32_t> plain, overlay;
        drawPlainAndOverlay(*scene, plain, overlay);
        keep(plain, name);
        keep(overlay, name + "-overlay");

        std::vector<Vector3> along, inSight;
        pointsAlong(*scene, 24, 20, along, inSight);
        const int32_t checked = int32_t(inSight.size());
        const int32_t onRails = int32_t(std::count_if(inSight.begin(), inSight.end(), [&](const Vector3& p) {
            return std::any_of(std::begin(kTrackColours), std::end(kTrackColours),
                               [&](uint32_t c) { return near(at(plain, p.x, p.y), c, 40); });
        }));
        ASSERT_GT(checked, 10) << name;
        EXPECT_GE(onRails, checked * 9 / 10) << name << ": the path runs along the painted track";
        // The overlay's sleeper strip lies on the track wherever it shows.
        int32_t strip = 0, offTrack = 0;
        overlayStrip(plain, overlay, along, strip, offTrack);
        EXPECT_GT(strip, 200) << name << ": the overlay is drawn";
        EXPECT_EQ(offTrack, 0) << name << ": and it lies on the track";
        EXPECT_TRUE(coversScreen(plain)) << name;
        scene.reset();
    }
}

}  // namespace
