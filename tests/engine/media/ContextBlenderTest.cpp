// The blending camera: moves waiting out their delay, progress as the elapsed fraction, the earlier move
// deleted when a later one finishes, jumps, and the unsnapped view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/media/BlendCamera.h"
#include "engine/media/CameraMove.h"
#include "engine/media/ContextBlender.h"

namespace {

// The move is allocated with new because the camera takes it over as a child and deletes it when a
// later move finishes or the camera jumps. The returned pointer must not be used after that.
CameraMove* addMove(BlendCamera& camera, Vector3 to, double duration, double delay = 0) {
    auto* move = new CameraMove();
    move->position = to;
    move->duration = duration;
    move->delay = delay;
    camera.appendChild(move);
    return move;
}

void expectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(BlendCamera, WithoutMovesItRestsAtHomeLookingAheadUnsnapped) {
    ContextBlender blender;
    BlendCamera& camera = *blender.blendCamera();
    EXPECT_FALSE(camera.pixelSnap);
    expectNear(camera.homePosition, Vector3(0, 0, -400));
    camera.setPosition(10.5f, -20.25f, -300);
    camera.target.z = 5;
    camera.lateTick(0, 0.1);
    expectNear(camera.position, Vector3(10.5f, -20.25f, -300));
    EXPECT_FLOAT_EQ(camera.target.x, 10.5f);
    // The target takes x and y from the camera's position on each tick, while the z of 5 set above
    // is kept.
    EXPECT_FLOAT_EQ(camera.target.y, -20.25f);
    EXPECT_FLOAT_EQ(camera.target.z, 5);
    // The half-texel offsets are the same on both points; the fractions are kept.
    EXPECT_FLOAT_EQ(camera.eye.x - camera.lookAt.x, 0);
    EXPECT_NEAR(camera.eye.x - 10.5f, camera.lookAt.x - 10.5f, 1e-6);
    // The eye must keep a fraction; a view snapped to whole units would fail here.
    EXPECT_NE(camera.eye.x, std::trunc(camera.eye.x));
}

TEST(BlendCamera, AWaitingMoveCountsItsDelayDownAndIsNotTicked) {
    BlendCamera camera;
    CameraMove* move = addMove(camera, {100, 0, -400}, 1.0, 0.5);
    // A delay of 0.5 less 0.2 per tick gives 0.3, 0.1 and -0.1. The tick that takes it below zero
    // still does not move the camera.
    const double delays[] = {0.3, 0.1, -0.1};
    for (double expected : delays) {
        camera.lateTick(0, 0.2);
        EXPECT_NEAR(move->delay, expected, 1e-9);
        EXPECT_EQ(move->progress, 0);
        EXPECT_EQ(move->elapsed, 0);
        expectNear(camera.position, camera.homePosition);
    }
    camera.lateTick(0, 0.2);
    // The 0.1 by which the delay was overrun is not credited: the first running tick gives 0.2 /
    // 1.0 = 0.2, not 0.3.
    EXPECT_FLOAT_EQ(move->progress, 0.2f);
}

TEST(BlendCamera, ProgressIsTheElapsedFractionClampedAtOne) {
    struct Case {
        double duration, step;
        std::vector<float> progress;
        double finalElapsed;
    };
    // Elapsed time is not cut to the duration, but it stops growing once the move has finished.
    // Steps of 0.3 reach 1.2 on the fourth tick and stay there for the fifth and sixth. A duration
    // of zero finishes on the first tick, with 0.3 elapsed.
    const Case cases[] = {
        {1.0, 0.3, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f, 1.0f}, 1.2},
        {0.0, 0.3, {1.0f, 1.0f}, 0.3},
        {2.0, 1.0, {0.5f, 1.0f, 1.0f}, 2.0},
    };
    for (const Case& c : cases) {
        BlendCamera camera;
        CameraMove* move = addMove(camera, {0, 50, -400}, c.duration);
        for (float expected : c.progress) {
            camera.lateTick(0, c.step);
            EXPECT_FLOAT_EQ(move->progress, expected) << c.duration << " by " << c.step;
        }
        EXPECT_NEAR(move->elapsed, c.finalElapsed, 1e-9) << c.duration;
        expectNear(camera.position, move->position);
    }
}

TEST(BlendCamera, EachMoveBlendsFromWhereTheEarlierOnesAre) {
    BlendCamera camera;
    CameraMove* first = addMove(camera, {100, 0, -400}, 1.0);
    CameraMove* second = addMove(camera, {0, 100, -200}, 2.0);
    second->curveType = 0;
    camera.lateTick(0, 0.5);
    // After 0.5 seconds the first move is at 0.5 / 1.0 = 0.5 and the second at 0.5 / 2.0 = 0.25.
    // The second starts from the first one's result, not from home, and each uses its own curve: 6
    // is the one a new move has, 0 the one set above.
    const Vector3 afterFirst = vec3Interpolate(camera.homePosition, first->position, 0.5f, 6);
    expectNear(camera.position, vec3Interpolate(afterFirst, second->position, 0.25f, 0));
    EXPECT_FLOAT_EQ(camera.target.x, camera.position.x);
    EXPECT_FLOAT_EQ(camera.target.y, camera.position.y);
}

TEST(BlendCamera, ALaterMoveThatFinishesDeletesTheOneBeforeIt) {
    BlendCamera camera;
    // This pointer dangles once the second tick has deleted the move, so afterwards only the child
    // count and the surviving move are checked.
    CameraMove* slow = addMove(camera, {100, 0, -400}, 10.0);
    CameraMove* fast = addMove(camera, {0, 100, -400}, 0.5);
    camera.lateTick(0, 0.3);
    EXPECT_EQ(camera.countChildren(), 2);
    // The fast move has now run 0.6 of its 0.5 seconds. At full progress the result is its own
    // position wherever it started from, so the earlier move no longer has any influence.
    camera.lateTick(0, 0.3);  // the fast move finishes; the slow one goes although unfinished
    ASSERT_EQ(camera.countChildren(), 1);
    EXPECT_EQ(camera.firstChild, fast);
    expectNear(camera.position, fast->position);
    (void)slow;

    // Two finished moves: the first goes, the last stays and holds the camera at its end.
    BlendCamera other;
    addMove(other, {10, 0, -400}, 0);
    CameraMove* last = addMove(other, {20, 0, -400}, 0);
    other.lateTick(0, 0.1);
    ASSERT_EQ(other.countChildren(), 1);
    EXPECT_EQ(other.firstChild, last);
    // A second tick shows that a finished move is not removed by its own end, only by a later move
    // finishing.
    other.lateTick(0, 0.1);
    EXPECT_EQ(other.countChildren(), 1);
    expectNear(other.position, last->position);
}

TEST(BlendCamera, SetPositionJumpsAndCancelsEveryMove) {
    BlendCamera camera;
    addMove(camera, {100, 0, -400}, 1.0);
    // With a delay of 2.0 this move is still waiting when the jump comes, so the test covers both
    // a running and a waiting move.
    addMove(camera, {0, 100, -400}, 1.0, 2.0);
    camera.lateTick(0, 0.4);
    camera.setPosition(-30, 40, -350);
    EXPECT_EQ(camera.countChildren(), 0);
    camera.lateTick(0, 0.4);
    expectNear(camera.position, Vector3(-30, 40, -350));
    // The jump moves the home position too. Otherwise the next tick, with no moves left, would
    // take the camera back to the old home.
    expectNear(camera.homePosition, Vector3(-30, 40, -350));
}

TEST(ContextBlender, IsRegisteredUnderItsNameAndTicksItsCamera) {
    ContextBlender blender;
    EXPECT_EQ(blender.getClass(), &ContextBlender::classInfo);
    // With a duration of zero the move finishes on its first tick whatever the step is, so one
    // update is enough to show that the camera was ticked.
    CameraMove* move = addMove(*blender.blendCamera(), {40, 0, -400}, 0);
    blender.update(0, 0);
    EXPECT_EQ(move->progress, 1.0f);
    expectNear(blender.camera->position, move->position);
}

}  // namespace
