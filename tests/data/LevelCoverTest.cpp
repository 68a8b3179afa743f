// Every level design against its built decoration atlas, with the game's own path code: a decoration hides a
// car where it is drawn over it, so the frames must hide the track just behind each tunnel mouth and every
// hidden section, must never hide a stretch the player has to reach, and no track may come near a launch pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/files/MemoryFile.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/MemoryImageFile.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureFixture.h"
#include "game/LevelViewFixture.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/track/SplinePath.h"
#include "support/TestSupport.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr float kCoverBeyondTunnel = 150;  // a car entering the tunnel sticks out up to this far behind it
constexpr float kPadClearance = 40;
constexpr float kStep = 2;
// A point this close to the end of a hidden section or to the tunnel marker lies on the very edge of the
// cover, where the pixel it rounds to may go either way.
constexpr float kEdge = 2;

// For every scene pixel the largest depth key (as a design depth) of the decoration frames drawn opaque
// there (alpha of at least half), 0 where none is.
std::vector<float> coverMap(const LevelDesign& design, const MemoryImageFile& atlas, const SkinTable& record) {
    std::vector<float> cover(size_t(kWidth) * kHeight, 0);
    for (size_t f = 0; f < design.decorationDepths.size() && f < record.skins.size(); ++f) {
        const SkinTableEntry& frame = record.skins[f];
        // The frame lands with its centre on the scene pixel (400 + adjust x, 300 + adjust y).
        const int32_t x0 = 400 + frame.originAdjustX - frame.width / 2;
        const int32_t y0 = 300 + frame.originAdjustY - frame.height / 2;
        const float depth = std::fabs(design.decorationDepths[f]);
        for (int32_t y = 0; y < frame.height; ++y) {
            for (int32_t x = 0; x < frame.width; ++x) {
                const uint32_t pixel = atlas.pixels[size_t(frame.top + y) * atlas.width + size_t(frame.left + x)];
                const int32_t sx = x0 + x, sy = y0 + y;
                if ((pixel >> 24) < 128 || sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
                float& at = cover[size_t(sy) * kWidth + size_t(sx)];
                at = std::max(at, depth);
            }
        }
    }
    return cover;
}

// How far a distance lies inside the track's hidden sections (negative outside them).
float insideHidden(const DesignTrack& track, float distance) {
    float best = -1e9f;
    for (const auto& [start, end] : track.hiddenSections)
        best = std::max(best, std::min(distance - start, end - distance));
    return best;
}

class LevelCover : public texturetest::TextureEngine, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        TextureEngine::SetUp();
        fe.files->bUseWad = true;
        const std::string path = testsupport::buildPath("Vivadevi.dat");
        ASSERT_TRUE(testsupport::pathExists(path)) << path << " is not built";
        fe.files->useWad(utf8ToWString(path));
    }
};

TEST_P(LevelCover, DecorationsHideTheTunnelAndHiddenSectionsAndNothingElse) {
    const LevelDesign& design = LevelDesign::get(GetParam());
    const std::u16string atlasName = design.decorationAtlas;
    MemoryFile recordFile(0, atlasName + u".preload");
    SkinTable record;
    ASSERT_TRUE(record.parse(recordFile.buffer));
    ASSERT_EQ(record.skins.size(), design.decorationDepths.size());
    MemoryImageFile atlas(0, atlasName);
    ASSERT_TRUE(atlas.pixels);
    const std::vector<float> cover = coverMap(design, atlas, record);

    const auto paths = levelview::designPaths(design);
    for (size_t t = 0; t < design.tracks.size(); ++t) {
        const DesignTrack& track = design.tracks[t];
        const SplinePath* path = paths[t].get();
        int32_t mustCover = 0, wronglyHidden = 0, uncovered = 0, nearPad = 0;
        for (float d = 0; d <= path->length; d += kStep) {
            Vector3 p;
            float depth = 0;
            path->pointAtDistance(d, p, nullptr, &depth);
            depth = -depth;
            const float px = 400 + p.x, py = 300 - p.y / 0.8f;
            for (const auto& [gx, gy] : design.launchPoints)
                nearPad += std::hypot(px - (400 + gx * LevelBase::kGridToUnits), py - (300 - gy * LevelBase::kGridToUnits)) < kPadClearance;
            const int32_t ix = int32_t(std::lround(px)), iy = int32_t(std::lround(py));
            if (ix < 0 || iy < 0 || ix >= kWidth || iy >= kHeight) continue;
            const bool covered = cover[size_t(iy) * kWidth + size_t(ix)] > depth;
            const float hidden = insideHidden(track, d);
            if (d < track.tunnelLambda - kEdge && hidden < -kEdge && covered) {
                ++wronglyHidden;
                ADD_FAILURE() << "track " << t << " d" << d << " at (" << ix << "," << iy << ") depth " << depth
                              << " is hidden by a decoration";
            }
            const bool inTunnelMouth = d >= track.tunnelLambda + kEdge && d <= track.tunnelLambda + kCoverBeyondTunnel;
            if (inTunnelMouth || hidden >= kEdge) {
                ++mustCover;
                if (!covered) {
                    ++uncovered;
                    ADD_FAILURE() << "track " << t << " d" << d << " at (" << ix << "," << iy << ") depth " << depth
                                  << " is not hidden";
                }
            }
            if (wronglyHidden + uncovered > 10) FAIL() << "and more";
        }
        EXPECT_GT(mustCover, 0) << "track " << t << " has cover to check";
        EXPECT_EQ(nearPad, 0) << "track " << t << " passes within " << kPadClearance << " px of a launch pad";
    }
}

std::string sceneName(const ::testing::TestParamInfo<int32_t>& info) {
    const std::string file = wstringToUtf8(LevelDesign::get(info.param).scenePicture);
    return file.substr(file.find('-') + 1, file.find('.') - file.find('-') - 1);
}

INSTANTIATE_TEST_SUITE_P(Designs, LevelCover, ::testing::Range(0, LevelDesign::count()), sceneName);

}  // namespace
