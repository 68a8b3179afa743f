/*
 * Checks how Camera turns its position, target and roll into a visible rectangle, an adjusted eye
 * and look-at point, and the two matrices it gives the device. A new camera already has its eye
 * and lookAt; after a change to the fields, tick() must run before they are read again.
 * getViewRect() needs no tick, as it works from the position directly. render() builds the view
 * from the adjusted points, and the recording device keeps the calls and matrices for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingFixture.h"
#include "engine/foundation/maths/Matrix4.h"
#include "engine/media/Camera.h"

namespace {

using drawingtest::RecordingDrawingTest;

class CameraTest : public RecordingDrawingTest {};

void expectRect(const ViewRect& r, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(r.left, left);
    EXPECT_FLOAT_EQ(r.top, top);
    EXPECT_FLOAT_EQ(r.right, right);
    EXPECT_FLOAT_EQ(r.bottom, bottom);
}

TEST_F(CameraTest, DefaultCameraSeesTheVirtualScreen) {
    Camera camera;
    EXPECT_EQ(camera.position, Vector3(0, 0, -400));
    EXPECT_EQ(camera.target, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera.aspect, 0.6f);
    // The half width equals the distance to the plane, here 400, and the half height is 0.6 of it,
    // 240. Y points up, so top is the larger value.
    expectRect(camera.getViewRect(0), -400, 240, 400, -240);
    // Half a device pixel on a picture shown one to one.
    EXPECT_EQ(camera.eye, Vector3(0.5f, -0.5f, -400));
    EXPECT_EQ(camera.lookAt, Vector3(0.5f, -0.5f, 0));
}

TEST_F(CameraTest, ViewRectUsesPositionOnly) {
    Camera camera;
    camera.position = {10, 20, -800};
    camera.target = {500, 500, 0};
    camera.roll = 1;
    // At distance 800 the half sizes are 800 and 480, around (10, 20). The target and the roll are
    // set only to show that they have no effect.
    expectRect(camera.getViewRect(0), -790, 500, 810, -460);
    expectRect(camera.getViewRect(-400), -390, 260, 410, -220);
}

TEST_F(CameraTest, TexelOffsetScalesWithDistanceUpToOnePixel) {
    struct Case {
        float z;
        float offset;  // x offset; y is its negative
    };
    // The offset is half a pixel times distance / 400, capped at 0.5: a distance of 200 gives
    // 0.25, and 800 gives no more than 400 does.
    const Case cases[] = {{-800, 0.5f}, {-400, 0.5f}, {-200, 0.25f}};
    for (const Case& c : cases) {
        Camera camera;
        camera.position.z = c.z;
        camera.tick(0, 0);
        EXPECT_FLOAT_EQ(camera.eye.x, c.offset) << c.z;
        EXPECT_FLOAT_EQ(camera.eye.y, -c.offset) << c.z;
        EXPECT_FLOAT_EQ(camera.lookAt.x, c.offset) << c.z;
        EXPECT_EQ(camera.eye.z, c.z);  // z is never offset
    }
}

TEST_F(CameraTest, PixelSnapDropsTheFractionTowardZero) {
    Camera camera;
    camera.position = {-3.7f, 2.9f, -400.25f};
    camera.target = {5.5f, -1.5f, 0.75f};
    camera.tick(0, 0);
    // The target lies a little further than the default distance: the whole pixel offset.
    EXPECT_FLOAT_EQ(camera.eye.x, -3 + 0.5f);
    EXPECT_FLOAT_EQ(camera.eye.y, 2 - 0.5f);
    EXPECT_EQ(camera.eye.z, -400.25f);
    EXPECT_FLOAT_EQ(camera.lookAt.x, 5 + 0.5f);
    EXPECT_FLOAT_EQ(camera.lookAt.y, -1 - 0.5f);
    EXPECT_EQ(camera.lookAt.z, 0.75f);
    camera.pixelSnap = false;
    camera.tick(0, 0);
    EXPECT_FLOAT_EQ(camera.eye.x, -3.7f + 0.5f);
    EXPECT_FLOAT_EQ(camera.lookAt.y, -1.5f - 0.5f);
}

TEST_F(CameraTest, RenderSetsProjectionAndRolledView) {
    Camera camera;
    camera.roll = static_cast<float>(M_PI / 2);
    device->calls.clear();
    camera.render();
    EXPECT_EQ(device->calls, (std::vector<std::string>{"setTransform 2", "setTransform 1"}));
    // A near plane 2 wide and 1.2 high at distance 1 gives the same proportions as getViewRect().
    EXPECT_EQ(getDeviceTransform(platform::GpuTransform::Projection),
              matrixPerspectiveLH(2.0f, 1.2f, 1.0f, 1048576.0f));
    const Matrix4 view = getDeviceTransform(platform::GpuTransform::View);
    // The cosine of the float nearest to a quarter turn is not exactly 0, so the expected up
    // vector computes it instead of writing 0.
    EXPECT_EQ(view, matrixLookAtLH(camera.eye, camera.lookAt, {1, std::cos(static_cast<float>(M_PI / 2)), 0}));
    // The rolled up vector: world +x points up on the screen.
    const Vector3 up = vec3TransformCoord({camera.eye.x + 1, camera.eye.y, 0}, view);
    EXPECT_NEAR(up.y, 1, 1e-4);
    EXPECT_NEAR(up.x, 0, 1e-4);
}

}  // namespace
