/*
 * Checks a heart that rises, sways and shrinks over two seconds with a glow behind it. Each tick
 * sets position, scale, animation frame and glow from the time elapsed, so the tests step by
 * chosen amounts and compare with the formulas. The effect sits in a group whose tick also deletes
 * it once its time is over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/objects/GroupNode.h"
#include "game/PlayFieldFixture.h"
#include "game/effects/HeartFlare.h"

namespace {

// The sheets "heart" (four frames) and "flare".
class HeartFlareTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        // The sheets must exist before a HeartFlare is made, because its glow takes its sprite on
        // construction.
        heart = sheets->add("heart", 8, 8, {0xFFFF0000u, 0xFFE00000u, 0xFFC00000u, 0xFFA00000u});
        flare = sheets->add("flare", 4, 4, {0xFFFFFFFFu});
    }
    Texture* heart = nullptr;
    Texture* flare = nullptr;
};

TEST_F(HeartFlareTest, RisesSwaysAndShrinksWithItsGlowAndIsGoneAfterTwoSeconds) {
    GroupNode effects;
    auto* flareEffect = new HeartFlare(100, -50, -1);
    effects.appendChild(flareEffect);
    EXPECT_EQ(flareEffect->pSkin, nullptr) << "no sprite before the first tick";
    EXPECT_EQ(flareEffect->glow.pSkin, flare->skins[0]);

    effects.tick(0, 0.5);  // p = 0.25
    EXPECT_NEAR(flareEffect->position.x, 100 + 18 * std::cos(4.0f), 1e-4f);
    // The height is -50 + 200p: 0 at p = 0.25 and 150 at p = 1.
    EXPECT_NEAR(flareEffect->position.y, 0.0f, 1e-4f);
    EXPECT_EQ(flareEffect->position.z, -1.0f);
    // The scale is 1.5(1 - p²), so it shrinks slowly at first and reaches zero just at the end.
    EXPECT_NEAR(flareEffect->scale.x, 1.5f * (1 - 0.0625f), 1e-6f);
    EXPECT_EQ(flareEffect->glow.position, flareEffect->position);
    EXPECT_NEAR(flareEffect->glow.scale.y, 3 * flareEffect->scale.y, 1e-6f);
    EXPECT_NEAR(flareEffect->glow.rotation.z, 1.0f, 1e-6f);

    for (int i = 0; i < 3; ++i) effects.tick(0, 0.5);  // p = 1 exactly
    ASSERT_EQ(effects.countChildren(), 1) << "still shown at the end of its two seconds";
    EXPECT_EQ(flareEffect->scale.x, 0.0f);
    EXPECT_NEAR(flareEffect->position.y, 150.0f, 1e-3f);
    effects.tick(0, 0.01);
    EXPECT_EQ(effects.countChildren(), 0) << "the next tick removes it";
}

TEST_F(HeartFlareTest, TheAnimationCyclesOncePerSecondWithoutTheLastFrame) {
    HeartFlare flareEffect(0, 0, 0);
    std::vector<int32_t> shown;
    for (int i = 0; i < 6; ++i) {
        flareEffect.tick(0, 0.3);
        // Stays -1 if the sprite shown is none of the sheet's frames, which fails the comparison
        // below.
        int32_t index = -1;
        for (size_t k = 0; k < heart->skins.size(); ++k)
            if (heart->skins[k] == flareEffect.pSkin) index = static_cast<int32_t>(k);
        shown.push_back(index);
    }
    // Phases 0.3, 0.6, 0.9, 0.2, 0.5, 0.8 times three frames.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_GE(flareEffect.animationPhase, 0.0f);
    EXPECT_LT(flareEffect.animationPhase, 1.0f);

    HeartFlare backwards(0, 0, 0);
    backwards.tick(0, -0.25);
    EXPECT_NEAR(backwards.animationPhase, 0.75f, 1e-6f) << "kept in [0, 1) for negative steps too";
}

TEST_F(HeartFlareTest, TheGlowIsDrawnBehindTheHeart) {
    HeartFlare flareEffect(0, 0, 0);
    flareEffect.tick(0, 0.1);
    // Drops the calls made so far, so only the binds of this one render are compared.
    device->calls.clear();
    flareEffect.render();
    std::vector<std::string> binds;
    for (const std::string& call : device->calls)
        if (call.rfind("bindTexture ", 0) == 0) binds.push_back(call);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0], "bindTexture " + std::to_string(flare->dxTexture));
    EXPECT_EQ(binds[1], "bindTexture " + std::to_string(heart->dxTexture));
}

}  // namespace
