/*
 * Checks the smoke and spark bursts, which create their particles in the constructor and then age,
 * move and resize them on each tick. All randomness comes from the shared generator, so the tests
 * seed it and replay the same draws on a second generator with the same seed. The order and number
 * of draws are therefore part of what is checked: one draw more or less shifts every later value.
 * Speed also sets a particle's life, which drives its size and the burst's end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/foundation/maths/Random.h"
#include "engine/foundation/objects/GroupNode.h"
#include "frontend/app/Global.h"
#include "game/PlayFieldFixture.h"
#include "game/effects/FlareEmitter.h"
#include "game/effects/SmokeEmitter.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Has to scale a draw just as the emitters do, or the replayed values drift apart. A draw of 32768
// gives 0.5.
float fraction(Random& random) {
    return static_cast<float>(random.next()) / 65536.0f;
}

// The sheets "smoke" (four frames) and "flare" (two frames); the shared generator is restored afterwards.
class ParticlesTest : public fieldtest::PlayFieldTest {
protected:
    void SetUp() override {
        PlayFieldTest::SetUp();
        savedState = sharedRandom.getState();
        smoke = sheets->add("smoke", 8, 8, {0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u});
        flare = sheets->add("flare", 4, 4, {0xFFFFFFFFu, 0xFF808080u});
    }
    void TearDown() override {
        // Seeding with a saved state resumes the sequence from that point, so later tests see the
        // generator as if this one had not run.
        sharedRandom.setSeed(savedState);
        PlayFieldTest::TearDown();
    }

    uint32_t savedState = 0;
    Texture* smoke = nullptr;
    Texture* flare = nullptr;
};

TEST_F(ParticlesTest, EachParticleDrawsAngleRollAndSpeedInThatOrder) {
    sharedRandom.setSeed(4242);
    SmokeEmitter burst(10, 20, -5, 3, 2, 12, kPi / 2, kPi / 4, 0.6f, 0xFFFFFFFFu);
    Random expected(4242);
    for (int32_t i = 0; i < 3; ++i) {
        const Particle& p = burst.particles[i];
        // The declarators are evaluated from left to right, so u1, u2 and u3 are the first, second
        // and third draw.
        const float u1 = fraction(expected), u2 = fraction(expected), u3 = fraction(expected);
        // Speeds lie between the burst's 2 and 12: a draw of 0.5 gives 7.
        const float speed = 2 + u3 * 10;
        // The cone's width is centred on its direction, so the angle strays at most π/8 to either
        // side.
        EXPECT_NEAR(std::atan2(p.velocityY, p.velocityX), kPi / 2 + (u1 - 0.5f) * kPi / 4, 1e-5f) << i;
        EXPECT_NEAR(std::hypot(p.velocityX, p.velocityY), speed, 1e-4f) << i;
        EXPECT_NEAR(p.rotation.z, u2 * 2 * kPi, 1e-5f) << i;
        EXPECT_EQ(p.position, Vector3(10, 20, -5));
        EXPECT_EQ(p.scale, Vector3(0.6f, 0.6f, 1)) << "a puff starts at the burst's scale";
        EXPECT_TRUE(p.bSkipVisibility);
        EXPECT_EQ(p.color, 0xFFFFFFFFu);
    }
    EXPECT_EQ(sharedRandom.getState(), expected.getState()) << "three draws per puff, nothing else";
}

TEST_F(ParticlesTest, ARandomColourIsDrawnAfterTheSpeedOnlyForSparksOfColourZero) {
    sharedRandom.setSeed(99);
    FlareEmitter tinted(0, 0, 0, 2, 40, 100, 0, 2 * kPi, 3, 0xFFFFECBFu);
    Random plain(99);
    // Two sparks with three draws each; a given colour costs no draw.
    for (int i = 0; i < 6; ++i) plain.next();
    EXPECT_EQ(sharedRandom.getState(), plain.getState());
    EXPECT_EQ(tinted.particles[1].color, 0xFFFFECBFu);

    sharedRandom.setSeed(99);
    FlareEmitter coloured(0, 0, 0, 2, 40, 100, 0, 2 * kPi, 3, 0);
    Random expected(99);
    for (int32_t i = 0; i < 2; ++i) {
        for (int d = 0; d < 3; ++d) expected.next();
        // The colour takes whatever the colour routine draws from the state after the speed.
        const uint32_t after = sharedRandom.getState();
        sharedRandom.setSeed(expected.getState());
        const uint32_t colour = Global::randomColor();
        expected.setSeed(sharedRandom.getState());
        sharedRandom.setSeed(after);
        EXPECT_EQ(coloured.particles[i].color, colour) << i;
        EXPECT_EQ(colour >> 24, 0xFFu) << "opaque";
    }
    EXPECT_EQ(sharedRandom.getState(), expected.getState());
}

TEST_F(ParticlesTest, ConesShortenTheLivesAtTheirRimAndFullCirclesDoNot) {
    sharedRandom.setSeed(7);
    // Equal lowest and highest speeds leave the angle as the only thing that can change the life.
    SmokeEmitter cone(0, 0, 0, 40, 5, 5, 0, kPi / 2, 1, 0xFFFFFFFFu);
    for (int32_t i = 0; i < 40; ++i) {
        const Particle& p = cone.particles[i];
        EXPECT_NEAR(std::hypot(p.velocityX, p.velocityY), 5.0f, 1e-4f);
        // The life depends only on how far off the cone's axis the particle flies.
        const float offAxis = std::fabs(std::atan2(p.velocityY, p.velocityX)) / (kPi / 4);
        // On the axis the life equals the speed, 5. Halfway to the rim it is 5 · 0.55 = 2.75 and
        // at the rim 0.5, so it never starts at zero.
        EXPECT_NEAR(p.life, 5 * (1 - 0.9f * offAxis), 1e-3f) << i;
        EXPECT_GE(p.life, 0.5f);
        EXPECT_LE(p.life, 5.0f);
        EXPECT_EQ(p.initialLife, p.life);
    }
    FlareEmitter circle(0, 0, 0, 20, 50, 70, 0, 2 * kPi, 3, 0xFFFFFFFFu);
    for (int32_t i = 0; i < 20; ++i) {
        const Particle& p = circle.particles[i];
        EXPECT_NEAR(p.life, std::hypot(p.velocityX, p.velocityY), 1e-3f) << i;
    }
}

TEST_F(ParticlesTest, PuffsGrowAndRunThroughTheSheetWhileSparksShrink) {
    SmokeEmitter puff(0, 0, 0, 1, 20, 20, 0, 0, 2, 0xFFFFFFFFu);  // straight along +x
    Particle& p = puff.particles[0];
    ASSERT_EQ(p.life, 20.0f);
    puff.tick(0, 0.5);
    // growth = 1 - 20 / 21; frame = trunc((20 - 20) * 3 / 20).
    const float growth = 1 - 20.0f / 21;
    EXPECT_NEAR(p.scale.x, (0.25f + 0.75f * growth) * 2, 1e-5f);
    EXPECT_EQ(p.scale.z, 1.0f);
    EXPECT_EQ(p.pSkin, smoke->skins[0]);
    // Smoke loses 3 units of life a second. Scale and frame were taken from the life before this
    // step's loss, which is why the first tick still works with 20.
    EXPECT_NEAR(p.life, 18.5f, 1e-5f);
    EXPECT_NEAR(p.position.x, 10.0f, 1e-4f);
    // Lives 18.5, 17, 15.5 and 14 still show frame 0; at 12.5 the frame is trunc(7.5 * 3 / 20) = 1.
    for (int i = 0; i < 4; ++i) puff.tick(0, 0.5);
    EXPECT_EQ(p.pSkin, smoke->skins[0]);
    puff.tick(0, 0.5);
    EXPECT_EQ(p.pSkin, smoke->skins[1]);

    FlareEmitter spark(0, 0, 0, 1, 64, 64, 0, 2 * kPi, 3, 0xFFFFFFFFu);
    Particle& s = spark.particles[0];
    spark.tick(0, 0.25);
    EXPECT_NEAR(s.scale.x, 3.0f, 1e-5f) << "starts at its scale";
    EXPECT_EQ(s.scale.z, 2.0f);
    EXPECT_EQ(s.pSkin, flare->skins[0]);
    // Sparks lose 128 units a second, so a quarter of a second halves this life of 64. The next
    // tick then shows 0.1 + 0.5 · 2.9 = 1.55.
    EXPECT_NEAR(s.life, 32.0f, 1e-4f);
    spark.tick(0, 0.125);
    EXPECT_NEAR(s.scale.x, 0.1f + 0.5f * 2.9f, 1e-5f);
}

TEST_F(ParticlesTest, DeadParticlesStayPutAndUndrawnAndTheEmptyEmitterIsDeleted) {
    GroupNode layer;
    auto* burst = new FlareEmitter(0, 0, 0, 2, 10, 10, 0, 2 * kPi, 1, 0xFFFFFFFFu);
    layer.appendChild(burst);
    // The second spark goes 100, 87.2, 74.4 over the two short ticks, and the long one of a second
    // takes it below zero.
    burst->particles[1].life = 100;  // one spark outlives the other
    layer.tick(0, 0.1);              // spark 0: life 10 -> -2.8
    const Vector3 resting = burst->particles[0].position;
    // Reset so that the count covers only the render that follows.
    qel->statRenderablesVisited = 0;
    layer.render();
    EXPECT_EQ(qel->statRenderablesVisited, 1) << "only the living spark is drawn";
    layer.tick(0, 0.1);
    EXPECT_EQ(burst->particles[0].position, resting);
    EXPECT_FALSE(burst->dead);
    layer.tick(0, 1.0);  // the last spark dies in this step
    EXPECT_FALSE(burst->dead) << "it was alive at the start of its step";
    layer.tick(0, 0.1);
    // The layer has deleted the burst by now, so the pointer must not be used again and only the
    // layer's children are counted.
    EXPECT_EQ(layer.countChildren(), 0) << "dead once no spark was alive, and deleted by the layer's walk";

    SmokeEmitter empty(0, 0, 0, 0, 1, 1, 0, 1, 1, 0xFFFFFFFFu);
    empty.tick(0, 0.02);
    EXPECT_TRUE(empty.dead) << "no particle: dead at the first tick";
}

}  // namespace
