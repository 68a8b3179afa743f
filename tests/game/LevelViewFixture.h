#pragma once
// Levels drawn on a real window through the level screen's camera, with and without the debug track
// overlay: a depth manager for the cars and decorations, the overlay's sleeper strip in a colour no scene
// has, and the checks the scene tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/core/Qel.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/DrawingFixture.h"
#include "game/PlayFieldFixture.h"
#include "game/level/DepthManager.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/track/SplinePath.h"
#include "game/track/Track.h"

namespace levelview {

// The tracks of a design as the game computes them, unmirrored.
inline std::vector<std::unique_ptr<SplinePath>> designPaths(const LevelDesign& design) {
    std::vector<std::unique_ptr<SplinePath>> out;
    for (const DesignTrack& track : design.tracks) {
        std::vector<Vector3> points, handles;
        for (const DesignPoint& p : track.points) {
            points.push_back({p.x, p.y, p.depth});
            handles.push_back({p.hx, p.hy, 0});
        }
        auto path = std::make_unique<SplinePath>();
        LevelBase::convertTrackPoints(1, 1, int32_t(points.size()), points.data(), handles.data(), path->points,
                                      path->tangents);
        path->build();
        out.push_back(std::move(path));
    }
    return out;
}

// Draws the level's depth-ordered objects where the level screen's world layer would.
class DepthLayer : public QelBase {
public:
    explicit DepthLayer(DepthManager& depthManager) : manager(depthManager) {}
    void render() override { manager.render(); }
    DepthManager& manager;
};

class LevelViewTest : public drawingtest::PixelDrawingTest {
protected:
    static constexpr uint32_t kClear = 0xFF102030u;

    void SetUp() override {
        PixelDrawingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        disk = std::make_unique<fieldtest::DiskSheets>();
        // The overlay's sleeper strip: pink, with white bars.
        disk->sheets.add("ladder", 32, 16, 1, [](int32_t, int32_t x, int32_t) -> uint32_t {
            return x % 16 < 4 ? 0xFFFFFFFFu : 0x80FF40C0u;
        });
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

    // The level drawn without the track overlay and with it.
    void drawPlainAndOverlay(LevelBase& scene, std::vector<uint32_t>& plain, std::vector<uint32_t>& overlay) {
        qel->debugLevel = 0;
        plain = drawLevel(scene);
        qel->debugLevel = 0x100;
        overlay = drawLevel(scene);
        qel->debugLevel = 0;
    }

    // Points every 4 units along every track of the level (along), and every `every` units those in sight
    // of a player: up to `margin` before the tunnel, outside the hidden sections, on the screen and below
    // the HUD bar (inSight).
    static void pointsAlong(LevelBase& scene, float every, float margin, std::vector<Vector3>& along,
                            std::vector<Vector3>& inSight) {
        for (Track* track : scene.getTracks()) {
            for (float d = 0; d < track->path.length; d += 4) {
                Vector3 p;
                track->path.pointAtDistance(d, p, nullptr, nullptr);
                along.push_back(p);
                if (d <= track->tunnelLambda - margin && !track->isHidden(d) && std::fabs(p.x) <= 390 &&
                    p.y <= 200 && p.y >= -215 && std::fmod(d, every) == 0)
                    inSight.push_back(p);
            }
        }
    }

    // The screen pixel of a point of the world plane z = 0 (camera at y 16).
    static uint32_t at(const std::vector<uint32_t>& frame, float x, float y) {
        return rgb(frame, int32_t(std::lround(400 + x)), int32_t(std::lround(240 - (y - 16))));
    }
    static bool near(uint32_t a, uint32_t b, int32_t tolerance) {
        for (int32_t shift : {0, 8, 16})
            if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance) return false;
        return true;
    }

    // Counts the pixels of the overlay's strip (pink where the frame with the overlay differs from the one
    // without) and those of them farther than 16 units from every point along the tracks.
    static void overlayStrip(const std::vector<uint32_t>& plain, const std::vector<uint32_t>& overlay,
                             const std::vector<Vector3>& along, int32_t& strip, int32_t& offTrack) {
        strip = offTrack = 0;
        for (int32_t y = 20; y < 480; ++y) {
            for (int32_t x = 0; x < 800; ++x) {
                const uint32_t c = rgb(overlay, x, y);
                if (c == rgb(plain, x, y) || (c >> 16 & 0xFF) < 0xB0 || (c >> 8 & 0xFF) > 0x80 || (c & 0xFF) < 0x80)
                    continue;
                ++strip;
                const Vector3 world{float(x) - 400, 256 - float(y), 0};
                offTrack += std::none_of(along.begin(), along.end(), [&](const Vector3& p) {
                    return std::hypot(p.x - world.x, p.y - world.y) < 16;
                });
            }
        }
    }
    // True when the scene covers the screen's corners (below the HUD bar).
    static bool coversScreen(const std::vector<uint32_t>& plain) {
        for (const auto& [x, y] : {std::pair{-395.0f, 236.0f}, {395.0f, 236.0f}, {-395.0f, -205.0f}, {395.0f, -205.0f}})
            if (near(at(plain, x, y), kClear, 8)) return false;
        return true;
    }

    std::unique_ptr<fieldtest::DiskSheets> disk;
    std::unique_ptr<fieldtest::StandInLevel> level;
    int32_t savedDebugLevel = 0;
};

}  // namespace levelview
