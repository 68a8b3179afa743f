/*
 * Checks how two kinds of physics body turn force, braking and speed limits into motion.
 * PhysicsBody splits a long step into shorter ones and limits the length of its velocity, while
 * SavedPhysicsBody limits x alone, between a minimum and a maximum, and also goes through a Packet
 * and back. The cases set the fields directly, tick once or in a loop and compare what is left in
 * the fields. The expected numbers follow from force over mass, the step's length and the braking
 * rates, so changing the order of those operations inside a tick shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/serialise/Packet.h"
#include "game/physics/PhysicsBody.h"
#include "game/physics/SavedPhysicsBody.h"

namespace {

TEST(PhysicsBodyTest, LongStepsAreHalvedUntilAtMostFourHundredthsOfASecond) {
    struct Case {
        double dt;
        float lastStep;  // the step the last move made, seen as position - previousPosition at speed 1
    };
    // 0.04 sits on the limit and stays whole; 0.1 is halved twice, to 0.05 and then 0.025, which
    // makes four moves; 0.0801 becomes 0.04005, still too long, and then 0.020025.
    const Case cases[] = {{0.04, 0.04f}, {0.05, 0.025f}, {0.1, 0.025f}, {0.02, 0.02f}, {0.0801, 0.020025f}};
    for (const Case& c : cases) {
        PhysicsBody body;
        body.velocity = {1, 0, 0};
        body.tick(0, c.dt);
        EXPECT_NEAR(body.position.x, float(c.dt), 1e-6f) << c.dt;
        // previousPosition is renewed by each sub-step, so this difference covers the last one and
        // not the whole tick.
        EXPECT_NEAR(body.position.x - body.previousPosition.x, c.lastStep, 1e-6f) << c.dt;
    }
}

TEST(PhysicsBodyTest, AForceActsPerSubStepAndIsClearedUnlessTheOwnerKeepsIt) {
    // Two sub-steps of 0.025 s: the first accelerates by 100 units/s^2 to 2.5 and clears the force, so the
    // second only moves on.
    PhysicsBody item;
    item.force = {100, 0, 0};
    item.tick(0, 0.05);
    EXPECT_FLOAT_EQ(item.velocity.x, 2.5f);
    // The new velocity is used in the same sub-step that gained it: 2.5 * 0.025 = 0.0625, made
    // twice. Moving before accelerating would give half of that.
    EXPECT_FLOAT_EQ(item.position.x, 0.125f);
    EXPECT_EQ(item.force, Vector3());

    PhysicsBody claw;
    claw.clearForce = false;
    claw.mass = 2;
    claw.force = {0, -100, 0};
    // The force over the mass is -50, and three steps of 0.02 s add up to -50 * 0.06 = -3. These
    // steps are too short to be split.
    for (int i = 0; i < 3; ++i) claw.tick(0, 0.02);
    EXPECT_FLOAT_EQ(claw.velocity.y, -3.0f) << "the force keeps acting without being applied again";
    EXPECT_EQ(claw.acceleration, Vector3(0, -50, 0));
    EXPECT_EQ(claw.force, Vector3(0, -100, 0));
}

TEST(PhysicsBodyTest, BrakingStopsTheBodyInsteadOfReversingIt) {
    struct Case {
        const char* what;
        float damping, friction;
        Vector3 velocity;
        Vector3 expected;
    };
    // With a step of 0.02 s, damping 60 would remove 1.2 times the velocity and turn it round, so
    // it is held at zero; damping 5 removes a tenth. Friction works on the length: 500 would take
    // 10 from a speed of 5, and 50 takes 1 from a speed of 50, leaving 49 in the same direction,
    // (29.4, 39.2).
    const Case cases[] = {
        {"damping over 1 per step stops", 60, 0, {10, -5, 0}, {0, 0, 0}},
        {"mild damping brakes in proportion", 5, 0, {10, 0, 0}, {9.0f, 0, 0}},
        {"friction larger than the speed stops", 0, 500, {3, 4, 0}, {0, 0, 0}},
        {"friction takes a fixed amount off the speed", 0, 50, {30, 40, 0}, {29.4f, 39.2f, 0}},
    };
    for (const Case& c : cases) {
        PhysicsBody body;
        body.damping = c.damping;
        body.friction = c.friction;
        body.velocity = c.velocity;
        body.position = {1, 2, 3};
        body.tick(0, 0.02);
        EXPECT_NEAR(body.velocity.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(body.velocity.y, c.expected.y, 1e-4f) << c.what;
        // A stopped body stays where it was: braked before the move, or moving with a zero velocity.
        if (c.expected == Vector3()) {
            EXPECT_NEAR(body.position.x, 1.0f, 1e-6f) << c.what;
        }
    }
}

TEST(PhysicsBodyTest, TheSpeedLimitKeepsTheDirection) {
    PhysicsBody body;
    body.maxSpeed = 100;
    // The length is 200, so both components are scaled by a half; cutting each one at 100
    // separately would turn the body.
    body.velocity = {120, 160, 0};  // twice the limit
    body.tick(0, 0.01);
    EXPECT_FLOAT_EQ(std::sqrt(body.velocity.x * body.velocity.x + body.velocity.y * body.velocity.y), 100.0f);
    EXPECT_FLOAT_EQ(body.velocity.x, 60.0f);
    EXPECT_FLOAT_EQ(body.velocity.y, 80.0f);
}

TEST(PhysicsBodyTest, ABodyAtRestKeepsItsPreviousPosition) {
    PhysicsBody body;
    body.position = {5, 5, 5};
    // Set apart from position on purpose: a tick that copied position even without motion would
    // leave 5 here.
    body.previousPosition = {1, 1, 1};
    body.tick(0, 0.02);
    EXPECT_EQ(body.previousPosition, Vector3(1, 1, 1));
    SavedPhysicsBody train;
    train.minSpeed = 10;  // the limits do not start a body at rest
    train.previousPosition = {2, 2, 2};
    train.tick(0, 0.02);
    EXPECT_EQ(train.previousPosition, Vector3(2, 2, 2));
    EXPECT_EQ(train.velocity, Vector3());
}

TEST(SavedPhysicsBodyTest, OnlyTheSpeedAlongTheTrackIsLimitedWithoutSubSteps) {
    struct Case {
        Vector3 velocity;
        Vector3 expected;
    };
    // The third case exceeds both limits on y and z and must come through unchanged. The position
    // check below shows that the limit comes before the move: 1500 is cut to 1000 first, so the
    // train moves 100 and not 150.
    const Case cases[] = {
        {{1500, 0, 0}, {1000, 0, 0}},
        {{-2500, 0, 0}, {-2000, 0, 0}},
        {{500, 3000, -4000}, {500, 3000, -4000}},
    };
    for (const Case& c : cases) {
        SavedPhysicsBody train;
        train.maxSpeed = 1000;
        train.minSpeed = -2000;
        train.velocity = c.velocity;
        train.tick(0, 0.1);
        EXPECT_EQ(train.velocity, c.expected);
        EXPECT_FLOAT_EQ(train.position.x, c.expected.x * 0.1f) << "one step of 0.1 s";
    }
}

TEST(SavedPhysicsBodyTest, ATrainPushedAgainstDampingSettlesWherePushAndBrakingBalance) {
    // Each step adds push * dt and then brakes by damping * dt: v = (v + 50) * 0.9 settles at 450, near
    // push / damping = 500.
    SavedPhysicsBody train;
    train.damping = 5;
    train.maxSpeed = 1000;
    for (int i = 0; i < 200; ++i) {
        // Applied anew in each round, because the tick clears it.
        train.force = {2500, 0, 0};
        train.tick(0, 0.02);
        EXPECT_EQ(train.force, Vector3()) << "always cleared";
    }
    // The tolerance also fixes the order of the two steps: braking before the push would settle at
    // 500. After 200 rounds the remaining distance, 450 * 0.9^200, is far below it.
    EXPECT_NEAR(train.velocity.x, 450.0f, 0.5f);
}

TEST(SavedPhysicsBodyTest, TheSavedFormIsRawWordsInFieldOrderAndReadsBack) {
    // Each field gets its own number, 1 to 20 in the order of the saved form, so a swapped,
    // skipped or repeated field shows up as a wrong word.
    SavedPhysicsBody train;
    train.position = {1, 2, 3};
    train.previousPosition = {4, 5, 6};
    train.velocity = {7, 8, 9};
    train.acceleration = {10, 11, 12};
    train.force = {13, 14, 15};
    train.mass = 16;
    train.friction = 17;
    train.maxSpeed = 18;
    train.minSpeed = 19;
    train.damping = 20;
    Packet packet(5);
    train.serialize(packet);
    // Five vectors of three floats and five single floats make 20 words of 4 bytes, with no header
    // or padding.
    ASSERT_EQ(packet.getPosition(), 80);
    for (int i = 0; i < 20; ++i) {
        float word = 0;
        std::memcpy(&word, packet.getData() + 4 * i, 4);  // little-endian raw words
        EXPECT_EQ(word, float(i + 1)) << i;
    }
    // serialize works in both directions; the rewind turns the packet from writing to reading, so
    // the same call now fills the new body.
    packet.rewindToRead();
    SavedPhysicsBody loaded;
    loaded.serialize(packet);
    EXPECT_EQ(loaded.position, train.position);
    EXPECT_EQ(loaded.previousPosition, train.previousPosition);
    EXPECT_EQ(loaded.velocity, train.velocity);
    EXPECT_EQ(loaded.acceleration, train.acceleration);
    EXPECT_EQ(loaded.force, train.force);
    EXPECT_EQ(loaded.mass, 16.0f);
    EXPECT_EQ(loaded.friction, 17.0f);
    EXPECT_EQ(loaded.maxSpeed, 18.0f);
    EXPECT_EQ(loaded.minSpeed, 19.0f);
    EXPECT_EQ(loaded.damping, 20.0f);
}

}  // namespace
