// Levels and the bear on a real window. A level is built from its design over a fixture scene whose rails
// are painted along the game's own path and whose decoration atlas holds a tunnel portal, and drawn through
// the level screen's camera with the debug track overlay on; the bear blinks and waves beside a speech
// bubble. RIMO_TEST_SHOTS names a folder to keep the frames in, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/foundation/maths/Random.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/ArcQuad.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "engine/media/ImageCodecs.h"
#include "engine/media/TextureFixture.h"
#include "game/LevelViewFixture.h"
#include "game/PlayFieldFixture.h"
#include "game/level/DepthManager.h"
#include "game/level/LevelDesign.h"
#include "game/level/LevelScene.h"
#include "game/screens/Bear.h"
#include "game/screens/SpeechBubble.h"
#include "game/track/Track.h"

namespace {

constexpr uint32_t kGrass = 0xFF5E8C46u;
constexpr uint32_t kBallast = 0xFF8A7A66u;
constexpr uint32_t kRail = 0xFF3A3A3Au;
constexpr uint32_t kHill = 0xFF6B5A48u;
constexpr uint32_t kMouth = 0xFF1A1410u;

// An 800 x 600 picture in the scene's pixels (x right, y down).
struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(800 * 600, 0);
    void disc(float cx, float cy, float r, uint32_t colour) {
        for (int32_t y = int32_t(cy - r); y <= int32_t(cy + r); ++y)
            for (int32_t x = int32_t(cx - r); x <= int32_t(cx + r); ++x)
                if (x >= 0 && x < 800 && y >= 0 && y < 600 && std::hypot(x - cx, y - cy) <= r)
                    pixels[size_t(y) * 800 + size_t(x)] = colour;
    }
};

class LevelSceneDisplayTest : public levelview::LevelViewTest {
protected:
    void SetUp() override {
        LevelViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        disk->sheets.add("launcher", 40, 40, 1, [](int32_t, int32_t x, int32_t y) -> uint32_t {
            const float d = std::hypot(x - 19.5f, y - 19.5f);
            return d < 18 ? (d < 8 ? 0xFFE0C040u : 0xFF604830u) : 0;
        });
    }

    // The scene with ballast and rails painted along every track up to its tunnel, and an atlas whose first
    // frames are full-size layers with a portal over each tunnel mouth (the rest stay empty).
    void paintScene(const LevelDesign& design) {
        std::filesystem::create_directories("gfx");
        Canvas scene;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) scene.pixels[size_t(y) * 800 + size_t(x)] = kGrass + uint32_t(y / 40);
        const auto tracks = levelview::designPaths(design);
        for (const auto& path : tracks)
            for (const Vector3& s : path->samples) scene.disc(400 + s.x, 300 - s.y, 11, kBallast);
        for (const auto& path : tracks)
            for (const Vector3& s : path->samples) scene.disc(400 + s.x, 300 - s.y, 3, kRail);
        writeFile(std::u16string(design.scenePicture), encodeJPG(800, 600, scene.pixels.data(), 90));
        std::vector<uint32_t> atlas(size_t(800) * 600 * design.decorationDepths.size(), 0);
        std::string ini;
        for (size_t f = 0; f < design.decorationDepths.size(); ++f) {
            if (f < tracks.size()) {
                Canvas portal;
                Vector3 mouth;
                tracks[f]->pointAtDistance(design.tracks[f].tunnelLambda + 40, mouth, nullptr, nullptr);
                portal.disc(400 + mouth.x, 300 - mouth.y / 0.8f, 46, kHill);
                portal.disc(400 + mouth.x, 300 - mouth.y / 0.8f, 16, kMouth);
                for (size_t y = 0; y < 600; ++y)
                    for (size_t x = 0; x < 800; ++x)
                        atlas[y * 800 * design.decorationDepths.size() + f * 800 + x] = portal.pixels[y * 800 + x];
            }
            ini += "[Skin " + std::to_string(f) + "]\nleft=" + std::to_string(f * 800) +
                   "\ntop=0\nwidth=800\nheight=600\n";
        }
        const std::u16string atlasName = design.decorationAtlas;
        writeFile(atlasName, encodeTGA(int32_t(800 * design.decorationDepths.size()), 600, atlas.data()));
        texturetest::writeBytes(wstringToUtf8(atlasName) + ".ini", ini);
    }
    static void writeFile(const std::u16string& name, const std::vector<uint8_t>& bytes) {
        texturetest::writeBytes(wstringToUtf8(name), std::string(bytes.begin(), bytes.end()));
    }

    static void keep(const std::vector<uint32_t>& frame, const std::string& name) {
        const char* folder = std::getenv("RIMO_TEST_SHOTS");
        if (folder)
            texturetest::writeBytes(std::string(folder) + "/" + name + ".tga", texturetest::tgaBytes(800, 480, frame));
    }
};

TEST_F(LevelSceneDisplayTest, TheTrackOverlayLiesOnThePaintedRails) {
    graphics().bHighDetail = true;
    for (int32_t levelNumber : {0, 12, 21}) {
        const LevelDesignEntry& entry = levelDesignEntry(levelNumber);
        const LevelDesign& design = LevelDesign::get(entry.design);
        paintScene(design);
        std::unique_ptr<LevelBase> scene(buildLevelDesign(levelNumber));
        ASSERT_NE(scene->sceneTexture, nullptr);
        scene->init();
        const std::string name = "level-" + std::to_string(levelNumber);
        std::vector<uint32_t> plain, overlay;
        drawPlainAndOverlay(*scene, plain, overlay);
        keep(plain, name);
        keep(overlay, name + "-overlay");

        std::vector<Vector3> along, inSight;
        pointsAlong(*scene, 36, 60, along, inSight);
        const int32_t checked = int32_t(inSight.size());
        // Without the overlay the scene shows its rails there (mirrored with the level).
        const int32_t onRails = int32_t(std::count_if(inSight.begin(), inSight.end(), [&](const Vector3& p) {
            return near(at(plain, p.x, p.y), kRail, 40) || near(at(plain, p.x, p.y), kBallast, 40);
        }));
        ASSERT_GT(checked, 10) << name;
        EXPECT_GE(onRails, checked * 9 / 10) << name << ": the path runs along the painted rails";
        // The overlay's sleeper strip (pink over the scene) lies on the rails wherever it shows.
        int32_t strip = 0, offRails = 0;
        overlayStrip(plain, overlay, along, strip, offRails);
        EXPECT_GT(strip, 200) << name << ": the overlay is drawn";
        EXPECT_EQ(offRails, 0) << name << ": and it lies on the rails";
        // The scene covers the screen, and each launch pad is drawn on its launch point.
        EXPECT_TRUE(coversScreen(plain)) << name;
        for (const Vector3& pad : scene->launchPoints)
            EXPECT_TRUE(near(at(plain, pad.x, pad.y), 0xE0C040u, 40)) << name << " pad " << pad.x << "," << pad.y;
    }
}

class BearDisplayTest : public LevelSceneDisplayTest {
protected:
    void SetUp() override {
        LevelSceneDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Body, face with the eyes open, face with the eyes shut.
        disk->sheets.add("bear", 120, 140, 3, [](int32_t frame, int32_t x, int32_t y) -> uint32_t {
            const float head = std::hypot(x - 60.0f, y - 50.0f);
            if (frame == 0) return head < 44 || std::hypot((x - 60.0f) / 1.2f, y - 110.0f) < 30 ? 0xFF8A5A32u : 0;
            const bool eye = std::hypot(std::fabs(x - 60.0f) - 16, y - 44.0f) < 7;
            if (eye) return frame == 1 ? 0xFF101010u : (std::fabs(y - 44.0f) < 2 ? 0xFF101010u : 0xFF8A5A32u);
            return std::hypot(x - 60.0f, y - 64.0f) < 6 ? 0xFF201010u : 0;
        });
        Texture* hand = disk->sheets.add("bearHand", 24, 80, 1, [](int32_t, int32_t x, int32_t y) -> uint32_t {
            return std::hypot(x - 12.0f, (y - 40.0f) / 3.5f) < 11 ? 0xFF7A4A28u : 0;
        });
        auto* bend = new ArcQuad();
        bend->vertical = true;
        bend->setFromQuad(static_cast<Quad*>(hand->skins[0]));
        bend->segments = 8;
        bend->setupSegments();
        bend->setAnchor(4);
        hand->skins.push_back(bend);
        disk->resources.addResource(bend, u"bearHand:bend");
        // A white panel with a dark rim, its right and bottom rims inside the wide margins there, and a tail in
        // the lower right corner pointing at the bear.
        disk->sheets.add("speechBubble", 160, 128, 1, [](int32_t, int32_t x, int32_t y) -> uint32_t {
            const bool panel = x < 114 && y < 92;
            const bool rim = panel && (x < 4 || y < 4 || x >= 110 || y >= 88);
            const bool tail =
                x >= 100 && y >= 80 && std::fabs(float(x - 100) - float(y - 80) * 1.4f) < 10 - 0.12f * float(x - 100);
            return rim || (tail && !panel) ? 0xFF405070u : panel ? 0xFFFFFFFFu : 0;
        });
    }
};

TEST_F(BearDisplayTest, TheBearBlinksAndWavesOverASpeechBubble) {
    sharedRandom.setSeed(7);
    Context screen;
    screen.clearColor = 0xFF6D7F99u;
    auto* bubble = new SpeechBubble(520, 260);
    bubble->position = {-60, 20, 0};
    bubble->updateVisuals();
    screen.appendChild(bubble);
    auto* bear = new Bear();
    screen.appendChild(bear);
    auto draw = [&](const std::string& name) {
        graphics().clearLetterbox();
        screen.render();
        std::vector<uint32_t> frame = readBack();
        keep(frame, name);
        return frame;
    };
    bear->tick(0, 0);
    const std::vector<uint32_t> open = draw("bear-open");
    const double blink = bear->stateLeft;
    bear->tick(blink + 0.01, blink + 0.01);
    ASSERT_EQ(bear->state, Bear::kEyesShut);
    const std::vector<uint32_t> shut = draw("bear-shut");
    bear->tick(0.3927, 0.12);
    ASSERT_EQ(bear->state, Bear::kEyesOpen);
    const std::vector<uint32_t> waving = draw("bear-waving");

    // The bubble's middle is white, stretched over its size.
    EXPECT_EQ(rgb(open, 400 - 60, 240 - 20), 0xFFFFFFu);
    EXPECT_EQ(rgb(open, 400 - 60 - 200, 240 - 20 + 80), 0xFFFFFFu);
    // The eyes: dark while open, fur while shut.
    int32_t eyeChanges = 0;
    for (int32_t y = 60; y < 260; ++y)
        for (int32_t x = 330; x < 470; ++x) eyeChanges += rgb(open, x, y) != rgb(shut, x, y);
    EXPECT_GT(eyeChanges, 40) << "the face blinks";
    // The hand bends away from where it was straight.
    int32_t handChanges = 0;
    for (int32_t y = 300; y < 480; ++y)
        for (int32_t x = 620; x < 800; ++x) handChanges += rgb(open, x, y) != rgb(waving, x, y);
    EXPECT_GT(handChanges, 40) << "the hand waves";
}

}  // namespace
