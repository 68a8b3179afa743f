// The level scene base and the level designs, headless: the conversion of design points to track control
// points, every level built from its design, mirroring, launch points with their markers, decorations, and
// the rules the table of levels keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/media/QelGraphics.h"
#include "engine/media/Skin.h"
#include "engine/media/Texture.h"
#include "game/PlayFieldFixture.h"
#include "game/level/DepthManager.h"
#include "game/level/DepthSortedRenderable.h"
#include "game/level/LevelDesign.h"
#include "game/level/LevelScene.h"
#include "game/track/HiddenSection.h"
#include "game/track/Track.h"

namespace {

constexpr float kPi = 3.14159265f;
// Levels per world, in order. They add up to 12 + 15 + 18 + 21 + 16 + 1 = 83, so a longer level
// table needs a change here too.
constexpr int32_t kWorldLevels[] = {4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 1};
constexpr int32_t kFirstTwinLevel = 21;

// The bound is inclusive, so a tolerance of 0 asks for equal values. A failed axis does not stop
// the test, and the other two are still reported.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

std::vector<Vector3> designPoints(const DesignTrack& track) {
    std::vector<Vector3> out;
    for (const DesignPoint& p : track.points) out.push_back({p.x, p.y, p.depth});
    return out;
}

// Handles are points on the same grid, not offsets: a handle equal to its point gives a zero
// tangent. They have no depth of their own, hence z 0.
std::vector<Vector3> designHandles(const DesignTrack& track) {
    std::vector<Vector3> out;
    for (const DesignPoint& p : track.points) out.push_back({p.hx, p.hy, 0});
    return out;
}

// The track's path from the design alone, as the scene painters compute it.
void convert(const DesignTrack& track, int32_t mirror, std::vector<Vector3>& points, std::vector<Vector3>& tangents) {
    const std::vector<Vector3> p = designPoints(track), h = designHandles(track);
    LevelBase::convertTrackPoints(mirror, 1, int32_t(p.size()), p.data(), h.data(), points, tangents);
}

class LevelDesignTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        sheets->add("launcher", 32, 32, {0xFF808080u});
        sheets->add("ladder", 64, 16, {0xFF20C040u});
        level = std::make_unique<fieldtest::StandInLevel>();
    }
    void TearDown() override {
        built.reset();
        level.reset();
        PlayFieldTest::TearDown();
    }

    // Makes the new scene before the old one is destroyed. The reference holds until the next
    // build() or TearDown. The number must belong to a design, since buildLevelDesign gives null
    // otherwise and the result is dereferenced here.
    LevelBase& build(int32_t levelNumber) {
        built.reset(buildLevelDesign(levelNumber));
        return *built;
    }

    std::unique_ptr<fieldtest::StandInLevel> level;  // the current level screen while the tracks are built
    std::unique_ptr<LevelBase> built;
};

// The design's points gain a lead-in and a lead-out, which makes six. The lead-in lies 250 units
// before the first real point: (-368.899, 565.741) to (-334.085, 318.176) is (34.814, -247.565),
// of length 250. Divided by that length it is the end tangent (0.13925, -0.99026). The lead-out
// lies 350 units past the last point in the same way.
TEST(LevelBaseConversion, LevelZeroGetsItsControlPointsAndTangents) {
    std::vector<Vector3> points, tangents;
    convert(LevelDesign::get(0).tracks.at(0), 1, points, tangents);
    const Vector3 expectedPoints[] = {{-368.899f, 565.741f, -5}, {-334.085f, 318.176f, -5}, {190.906f, -238.632f, -5},
                                      {206.815f, 95.453f, -5},   {-89.089f, 101.816f, -5},  {-408.468f, 244.986f, -5}};
    const Vector3 expectedTangents[] = {{0.13925f, -0.99026f, 0}, {57.272f, -407.266f, 0}, {194.088f, 69.999f, 0},
                                        {-120.907f, 28.636f, 0},  {-92.271f, 41.363f, 0},  {-0.91251f, 0.40906f, 0}};
    ASSERT_EQ(points.size(), 6u);
    ASSERT_EQ(tangents.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        expectNear(points[i], expectedPoints[i], 0.002f, "point " + std::to_string(i));
        expectNear(tangents[i], expectedTangents[i], 0.002f, "tangent " + std::to_string(i));
    }
}

// Converts a single point with x mirrored. The factor grows with depth: 10 becomes 31.71875 at
// depth 0 and 32.46789 at depth 35. The mirror negates x, y keeps its sign, and the depth comes
// out as a negative z.
TEST(LevelBaseConversion, DepthSpreadsTheGridAndAZeroTangentLeavesTheEndsInPlace) {
    struct Case {
        float depth;
        float factor;
    } cases[] = {{0, 3.171875f}, {5, 3.181764f}, {25, 3.223958f}, {35, 3.246789f}};
    for (const Case& c : cases) {
        const Vector3 point{10, -10, c.depth}, handle{10, -10, 0};
        std::vector<Vector3> points, tangents;
        LevelBase::convertTrackPoints(-1, 1, 1, &point, &handle, points, tangents);
        ASSERT_EQ(points.size(), 3u);
        expectNear(points[1], {-10 * c.factor, -10 * c.factor, -c.depth}, 0.0001f, "depth " + std::to_string(c.depth));
        // Scaling a zero vector to unit length would divide by zero, and a NaN from that fails
        // these comparisons.
        expectNear(tangents[1], {0, 0, 0}, 0, "zero tangent");
        // Without a direction the lead-in and lead-out fall on the point itself.
        expectNear(points[0], points[1], 0, "lead-in");
        expectNear(points[2], points[1], 0, "lead-out");
    }
}

// Builds the whole table one level after another. The expected path comes from the same conversion
// with the entry's own mirror, so the points must match exactly and not just within a tolerance.
TEST_F(LevelDesignTest, EveryLevelBuildsFromItsDesignWithItsMirror) {
    ASSERT_EQ(levelDesignCount(), 83);
    for (int32_t n = 0; n < levelDesignCount(); ++n) {
        const LevelDesignEntry& entry = levelDesignEntry(n);
        const LevelDesign& design = LevelDesign::get(entry.design);
        LevelBase& scene = build(n);
        const std::string what = "level " + std::to_string(n);
        EXPECT_NE(dynamic_cast<LevelScene*>(&scene), nullptr) << what;
        EXPECT_EQ(scene.mirrorX, entry.mirrorX) << what;
        EXPECT_EQ(scene.mirrorY, 1) << what;
        EXPECT_EQ(scene.launchPoints.size(), design.launchPoints.size()) << what;
        EXPECT_EQ(scene.decorationLayer->countChildren(), int32_t(design.decorationDepths.size())) << what;
        const std::vector<Track*> tracks = scene.getTracks();
        ASSERT_EQ(tracks.size(), design.tracks.size()) << what;
        for (size_t t = 0; t < tracks.size(); ++t) {
            const Track& track = *tracks[t];
            const DesignTrack& given = design.tracks[t];
            EXPECT_EQ(track.createLambda, given.createLambda) << what;
            EXPECT_EQ(track.tunnelLambda, given.tunnelLambda) << what;
            EXPECT_EQ(track.helpLambda, given.helpLambda) << what;
            EXPECT_EQ(track.hiddenSections.countChildren(), int32_t(given.hiddenSections.size())) << what;
            // The markers lie in order along the path, and the cars can run on past the tunnel.
            EXPECT_LT(track.createLambda, track.helpLambda) << what;
            EXPECT_LE(track.helpLambda, track.tunnelLambda) << what;
            EXPECT_LT(track.destroyLambda, track.path.length) << what;
            // A hidden section has a length above zero and lies wholly between the creation point
            // and the tunnel.
            for (const auto& [start, end] : given.hiddenSections) {
                EXPECT_LT(track.createLambda, start) << what;
                EXPECT_LT(start, end) << what;
                EXPECT_LT(end, track.tunnelLambda) << what;
            }
            std::vector<Vector3> points, tangents;
            convert(given, entry.mirrorX, points, tangents);
            ASSERT_EQ(track.path.points.size(), points.size()) << what;
            for (size_t i = 0; i < points.size(); ++i) {
                expectNear(track.path.points[i], points[i], 0, what);
                expectNear(track.path.tangents[i], tangents[i], 0, what);
            }
        }
    }
}

TEST_F(LevelDesignTest, LevelTwelveIsLevelTwoMirrored) {
    // A copy, because the second build() destroys level 2 together with its path.
    std::vector<Vector3> plain = build(2).getTracks().at(0)->path.points;
    LevelBase& mirrored = build(12);
    const std::vector<Vector3>& points = mirrored.getTracks().at(0)->path.points;
    ASSERT_EQ(points.size(), plain.size());
    for (size_t i = 0; i < points.size(); ++i) expectNear(points[i], {-plain[i].x, plain[i].y, plain[i].z}, 0, "point");
    expectNear(mirrored.flipRotation, {0, kPi, 0}, 0, "pictures turned by a yaw of pi");
    expectNear(mirrored.shadowDirection, {-0.7071f, -0.7071f, 0}, 0.0001f, "shadows to the lower left");
    mirrored.init();
    ASSERT_EQ(mirrored.launchPoints.size(), 1u);
    // In grid steps of 3.125 this is -45 and -60; mirroring concerns x alone, as mirrorY stays 1.
    expectNear(mirrored.launchPoints[0], {-140.625f, -187.5f, 0}, 0.0001f, "launch point");
    for (BasicLink* node = mirrored.decorationLayer->firstChild; node; node = node->next)
        expectNear(static_cast<Renderable*>(node)->rotation, {0, kPi, 0}, 0, "decoration turned too");
}

TEST_F(LevelDesignTest, LaunchPointsGetMarkersAndShadowsOnlyInHighDetail) {
    for (bool highDetail : {false, true}) {
        // Set before the scene is built and initialised, so that the markers are made under this
        // setting.
        qel->pQelGraphics->bHighDetail = highDetail;
        LevelBase& scene = build(8);
        scene.init();
        ASSERT_EQ(scene.launchPoints.size(), 2u);
        expectNear(scene.launchPoints[0], {-109.375f, 0, 0}, 0.0001f, "first launch point");
        expectNear(scene.launchPoints[1], {331.25f, 0, 0}, 0.0001f, "second launch point");
        // Two launch points give a marker each, plus a shadow each in high detail. The children
        // then alternate shadow, marker, shadow, marker. The walk below relies on that number, so
        // a wrong count ends the test.
        ASSERT_EQ(scene.markerLayer->countChildren(), highDetail ? 4 : 2);
        Skin* pad = qel->pResourceManager->find<Skin>(true, u"launcher:0");
        BasicLink* node = scene.markerLayer->firstChild;
        for (const Vector3& point : scene.launchPoints) {
            if (highDetail) {
                auto* shadow = static_cast<Renderable*>(node);
                // Eight units along the diagonal to the lower right: 8 * 0.7071 = 5.657.
                expectNear(shadow->position, point + Vector3(5.657f, -5.657f, 0), 0.001f, "shadow");
                EXPECT_EQ(shadow->color.value, 0x40000000u);
                EXPECT_EQ(shadow->pSkin, pad);
                node = node->next;
            }
            auto* marker = static_cast<Renderable*>(node);
            expectNear(marker->position, point, 0, "marker");
            EXPECT_NEAR(marker->rotation.z, 3 * kPi / 4, 0.0001f);
            EXPECT_EQ(marker->pSkin, pad);
            node = node->next;
        }
        // The background is there even without a picture, placed and squashed like the scene.
        auto* background = static_cast<Renderable*>(scene.backgroundLayer->firstChild);
        ASSERT_NE(background, nullptr);
        expectNear(background->scale, {1, 0.8f, 1}, 0, "background scale");
    }
}

TEST_F(LevelDesignTest, DecorationsTakeTheirDepthsAndTheFramesTheAtlasHas) {
    // A stand-in atlas with two of the four frames level 4 places: the other two show nothing.
    std::filesystem::create_directories("gfx");
    Texture* atlas = sheets->add("gfx/decoration-B3", 16, 16, {0xFF00FF00u, 0xFF0000FFu});
    LevelBase& scene = build(4);
    std::vector<float> depths;
    std::vector<bool> shown;
    for (BasicLink* node = scene.decorationLayer->firstChild; node; node = node->next) {
        auto* sprite = static_cast<DepthSortedRenderable*>(node);
        depths.push_back(sprite->depth);
        shown.push_back(sprite->pSkin != nullptr);
        EXPECT_EQ(sprite->depthManager, level->getDepthManager()) << "drawn by the level screen's depth manager";
        expectNear(sprite->scale, {1, 0.8f, 1}, 0, "squashed like the scene");
    }
    // Both lists are in child order. A sprite whose frame is missing still exists and keeps its
    // depth; only its skin is null.
    EXPECT_EQ(depths, (std::vector<float>{-15, -15, -11, -15}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    ASSERT_NE(scene.decorationTexture, nullptr);
    EXPECT_EQ(scene.decorationTexture->skins.size(), atlas->skins.size());
    EXPECT_EQ(scene.sceneTexture, nullptr) << "no scene picture on the disk";
    // The bound itself is excluded: the three sprites at -15 do not count for -15 but do for -12,
    // where the one at -11 is still left out.
    EXPECT_EQ(scene.countDecorationsBelow(-15), 0);
    EXPECT_EQ(scene.countDecorationsBelow(-12), 3);
    EXPECT_EQ(scene.countDecorationsBelow(0), 4);
    EXPECT_EQ(scene.countTrainSets(), 0);
    EXPECT_EQ(scene.getDanger(), 0);
    // Destroyed here and not in TearDown, so that the manager can still be looked at afterwards.
    this->built.reset();
    EXPECT_TRUE(level->getDepthManager()->depthList.empty()) << "the sprites leave the manager with the level";
}

// The designs keep the rules the scenes are painted by: no track comes within 40 picture pixels of a launch
// pad on the picture, and the two tracks of a twin design keep well apart.
TEST(LevelDesignRules, TracksKeepClearOfTheLaunchPadsAndOfEachOther) {
    // Unmirrored designs are enough: flipping x for tracks and pads alike leaves the distances
    // between them unchanged.
    for (int32_t d = 0; d < LevelDesign::count(); ++d) {
        const LevelDesign& design = LevelDesign::get(d);
        std::vector<std::vector<Vector3>> samples;
        for (const DesignTrack& track : design.tracks) {
            std::vector<Vector3> points, tangents;
            convert(track, 1, points, tangents);
            SplinePath path;
            path.points = points;
            path.tangents = tangents;
            path.build();
            std::vector<Vector3> onPicture;
            // Samples outside the 800 by 600 picture are dropped, so the off-screen stretches of a
            // track are not held to the distances.
            for (const Vector3& s : path.samples)
                if (std::fabs(s.x) < 400 && std::fabs(s.y) < 300) onPicture.push_back(s);
            samples.push_back(onPicture);
        }
        // Pads are in grid units and samples in picture units, hence the 3.125: a grid x of 32
        // lies at 100. Depth plays no part.
        for (const auto& [gx, gy] : design.launchPoints)
            for (const auto& track : samples)
                for (const Vector3& s : track)
                    EXPECT_GT(std::hypot(s.x - gx * 3.125f, s.y - gy * 3.125f), 40.0f) << "design " << d;
        // There is one list per track, so two lists mean a twin design. Each sample of one is
        // compared with each of the other, and ASSERT ends the test at the first pair too close.
        if (samples.size() == 2) {
            for (const Vector3& a : samples[0])
                for (const Vector3& b : samples[1])
                    ASSERT_GT(std::hypot(a.x - b.x, a.y - b.y), 100.0f) << "design " << d;
        }
    }
}

TEST(LevelDesignRules, TheTableMixesScenesAndBringsInTwinTracksAtTheirTip) {
    int32_t first = 0;
    for (int32_t levels : kWorldLevels) {
        // A set drops duplicates, so its size equals the number of levels only if no design occurs
        // twice in the world. A design may return in a later world, as design 2 does at level 12.
        std::set<int32_t> designs;
        for (int32_t n = first; n < first + levels; ++n) designs.insert(levelDesignEntry(n).design);
        EXPECT_EQ(int32_t(designs.size()), levels) << "a world from level " << first << " repeats a scene";
        first += levels;
    }
    EXPECT_EQ(first, levelDesignCount());
    for (int32_t n = 0; n < levelDesignCount(); ++n) {
        const LevelDesignEntry& entry = levelDesignEntry(n);
        EXPECT_TRUE(entry.mirrorX == 1 || entry.mirrorX == -1) << n;
        if (n > 0) {
            EXPECT_NE(entry.design, levelDesignEntry(n - 1).design) << "level " << n;
        }
        const size_t tracks = LevelDesign::get(entry.design).tracks.size();
        // From level 21 on the count is compared with itself, so this binds only the earlier
        // levels to a single track.
        EXPECT_EQ(tracks, n < kFirstTwinLevel ? 1u : tracks) << "level " << n;
        if (n < 13) {
            EXPECT_EQ(entry.design, n == 12 ? 2 : n);
            EXPECT_EQ(entry.mirrorX, n == 12 ? -1 : 1);
        }
    }
    EXPECT_EQ(LevelDesign::get(levelDesignEntry(kFirstTwinLevel).design).tracks.size(), 2u);
    int32_t twinDesigns = 0;
    for (int32_t d = 0; d < LevelDesign::count(); ++d) twinDesigns += LevelDesign::get(d).tracks.size() == 2;
    EXPECT_GE(twinDesigns, 4);
}

// Covers a number below the table, the first one past its end (83, as counting starts at 0) and
// one far beyond. build() cannot be used here, because it would dereference the null.
TEST_F(LevelDesignTest, LevelsWithoutADesignGiveNothing) {
    for (int32_t n : {-1, 83, 1000}) EXPECT_EQ(buildLevelDesign(n), nullptr) << n;
}

}  // namespace
