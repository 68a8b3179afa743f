/*
 * Checks how a screen turns the frame timer's last step into a clock of its own, and how it treats
 * its children, hooks, view and pointer while it updates and draws. The tests set a step with
 * frameStep and call update or render; recording objects below or beside the screen note what
 * reaches them. A step stays in the timer until it is set again, so repeated updates advance by
 * the same amount. The pointer source and the engine's current context outlive a single screen, so
 * a test that changes them must put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/media/Camera.h"
#include "engine/media/Context.h"
#include "engine/media/MediaHooks.h"

namespace {

using drawingtest::RecordingDrawingTest;

// Notes the engine's current context whenever it is ticked or rendered.
class Probe : public QelBase {
public:
    // The arguments are ignored; what matters is which screen is current at the moment of the
    // call, since it may be a different one once update has returned.
    void tick(double, double) override { seenTicking.push_back(qel->currentContext); }
    void render() override { seenDrawing.push_back(qel->currentContext); }
    std::vector<Context*> seenTicking, seenDrawing;
};

// A hook screen that notes the time and step it is ticked with.
class HookScreen : public Context {
public:
    void tick(double t, double d) override {
        ticks.push_back({t, d});
        Context::tick(t, d);
    }
    std::vector<std::pair<double, double>> ticks;
};

class ContextTest : public RecordingDrawingTest {
protected:
    // Virtual units are floats: the aspect 0.6 is not exact.
    static void expectNear(const Vector3& got, const Vector3& want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
        EXPECT_EQ(got.z, want.z) << what;
    }
    // The frame timer's last step.
    void frameStep(double seconds) {
        // Starting from zero makes the difference between the two stamps exactly the given number
        // of seconds.
        qelObject().frameTimer.previousTick = 0.0;
        qelObject().frameTimer.currentTick = seconds;
    }
};

TEST_F(ContextTest, StepIsClampedBeforeItIsScaled) {
    struct Case {
        double frame, scale, dt;
    };
    // The step is limited to 0.05 before scaling: 0.2 becomes 0.05, and times 2.0 that is 0.1.
    // Limiting after scaling would give 0.05 for that row. A step of 0.02 is under the limit and
    // simply doubles to 0.04.
    const Case cases[] = {{0.2, 2.0, 0.1}, {0.02, 2.0, 0.04}, {0.05, 1.0, 0.05}, {0.03, 0.5, 0.015}, {0.0, 3.0, 0.0}};
    for (const Case& c : cases) {
        Context screen;
        screen.timeScale = c.scale;
        frameStep(c.frame);
        screen.update(123.0, 456.0);  // the arguments are not the screen's clock
        EXPECT_DOUBLE_EQ(screen.dt, c.dt) << c.frame << " x " << c.scale;
        screen.update(0, 0);
        EXPECT_DOUBLE_EQ(screen.time, 2 * c.dt) << c.frame << " x " << c.scale;
    }
}

TEST_F(ContextTest, DurationClosesOnlyOnceTimeIsPastIt) {
    Context screen;
    // 0.03125 is 1/32, exact in binary and below the step limit, so times 32 it gives exactly 1.0
    // and the times can be compared without tolerance.
    screen.timeScale = 32;
    frameStep(0.03125);  // steps of exactly one second
    screen.duration = 3;
    for (double expected : {1.0, 2.0, 3.0}) {
        screen.update(0, 0);
        EXPECT_EQ(screen.time, expected);
        EXPECT_FALSE(screen.closeRequested) << expected;
    }
    // At time 3.0 the screen was still open, as reaching the duration is not enough; this update
    // takes it to 4.0.
    screen.update(0, 0);
    EXPECT_TRUE(screen.closeRequested);

    Context endless;
    // Each update adds 31.25 seconds here, and a screen whose duration was never set still does
    // not ask to close.
    endless.timeScale = 1000;
    for (int i = 0; i < 5; ++i) endless.update(0, 0);
    EXPECT_FALSE(endless.closeRequested);
}

TEST_F(ContextTest, ScreenIsCurrentWhileItTicksAndDrawsAndRestoresThePrevious) {
    Context outer, screen;
    auto* probe = new Probe;
    screen.appendChild(probe);
    // The outer screen plays the part of one that is already current, so that restoring it can be
    // told from merely clearing the pointer.
    qelObject().currentContext = &outer;
    frameStep(0.01);
    screen.update(0, 0);
    screen.draw();
    EXPECT_EQ(probe->seenTicking, std::vector<Context*>{&screen});
    EXPECT_EQ(probe->seenDrawing, std::vector<Context*>{&screen});
    EXPECT_EQ(qelObject().currentContext, &outer);
    // The outer screen is a local object, so the engine must not keep a pointer to it after the
    // test.
    qelObject().currentContext = nullptr;
}

TEST_F(ContextTest, HooksSeeThePreviousAndTheNewClock) {
    Context screen;
    HookScreen before, after;
    screen.preHook = &before;
    screen.postHook = &after;
    frameStep(0.04);
    screen.update(0, 0);
    screen.update(0, 0);
    ASSERT_EQ(before.ticks.size(), 2u);
    ASSERT_EQ(after.ticks.size(), 2u);
    // The first hook runs before the clock moves on, so it sees 0 and then 0.04; the second runs
    // after it and sees 0.04 and then 0.08.
    EXPECT_EQ(before.ticks[0], std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(before.ticks[1].first, 0.04);
    EXPECT_DOUBLE_EQ(after.ticks[0].first, 0.04);
    EXPECT_DOUBLE_EQ(after.ticks[0].second, 0.04);
    EXPECT_DOUBLE_EQ(after.ticks[1].first, 0.08);
    // The hooks keep clocks of their own.
    EXPECT_DOUBLE_EQ(before.time, 0.08);
}

TEST_F(ContextTest, RenderClearsWhenAskedAndPutsTheViewBack) {
    // A view that is easy to recognise, so that a render that left its own view behind would show.
    Matrix4 outerView = matrixTranslation(1, 2, 3);
    setDeviceTransform(platform::GpuTransform::View, outerView);
    device->calls.clear();
    Context screen;
    screen.render();  // clear colour 0 (transparent black) does not clear
    EXPECT_TRUE(device->callsStartingWith("clear").empty());
    EXPECT_EQ(getDeviceTransform(platform::GpuTransform::View), outerView);
    // The projection is 2.0 by 1.2 at distance 1, which at distance 400 covers 800 by 480 units,
    // the size of the picture.
    EXPECT_EQ(getDeviceTransform(platform::GpuTransform::Projection),
              matrixPerspectiveLH(2.0f, 1.2f, 1.0f, 1048576.0f));  // the projection stays the camera's

    screen.clearColor = 0xFF102030u;
    device->calls.clear();
    screen.render();
    ASSERT_FALSE(device->calls.empty());
    // Clearing has to be the first call, since it would wipe anything drawn before it; the
    // transform is put back last.
    EXPECT_EQ(device->calls.front().rfind("clear", 0), 0u);
    EXPECT_EQ(device->calls.back(), "setTransform 1");
}

TEST_F(ContextTest, PointerMapsIntoTheWorldThroughTheCamera) {
    // Being static, the variable can be read by the lambda without a capture.
    static Vector3 pointer;
    const Context::PointerSource saved = Context::pointerSource;
    Context::pointerSource = [] { return pointer; };
    struct Case {
        float cameraZ, px, py;
        Vector3 world;
    };
    // From 400 away the view spans 800 by 480 units around the origin, so the pixel (0, 0) maps to
    // (-400, -240) and y grows downwards. From 800 away both spans double.
    const Case cases[] = {
        {-400, 0, 0, {-400, -240, 0}},   {-400, 800, 480, {400, 240, 0}},
        {-400, 400, 240, {0, 0, 0}},     {-800, 0, 0, {-800, -480, 0}},  // twice as far: twice the area
        {-800, 800, 480, {800, 480, 0}},
    };
    for (const Case& c : cases) {
        Context screen;
        screen.camera->position.z = c.cameraZ;
        pointer = {c.px, c.py, 0};
        frameStep(0.01);
        screen.update(0, 0);
        expectNear(screen.pointerPosition, c.world, std::to_string(c.cameraZ) + " " + std::to_string(c.px));
    }
    Context screen;
    pointer = {100, 100, 0};
    screen.update(0, 0);
    pointer = {110, 95, 0};
    screen.update(0, 0);
    // Motion needs two updates: pixel (100, 100) is (100 - 400, 100 - 240) = (-300, -140), and
    // moving to (110, 95) gives (10, -5).
    expectNear(screen.previousPointerPosition, {-300, -140, 0}, "previous");
    expectNear(screen.pointerMotion, {10, -5, 0}, "motion");
    Context::pointerSource = saved;
}

}  // namespace

namespace {

// The engine frame reaches the root screen only through the media hooks.
TEST_F(ContextTest, TheFrameHooksTickAndDrawTheRootScreenAsItsOwnScreen) {
    Context root;
    auto* probe = new Probe;
    root.appendChild(probe);
    frameStep(0.02);
    MediaHooks hooks;
    hooks.updateRoot(&root);
    hooks.drawRoot(&root);
    EXPECT_EQ(probe->seenTicking, std::vector<Context*>{&root});
    EXPECT_EQ(probe->seenDrawing, std::vector<Context*>{&root});
    EXPECT_DOUBLE_EQ(root.time, 0.02) << "the screen measured its own step";

    // A root that is not a screen is ticked and drawn as a plain object.
    QelBase plain;
    auto* inner = new Probe;
    plain.appendChild(inner);
    hooks.updateRoot(&plain);
    hooks.drawRoot(&plain);
    // Only the number of calls is checked, because a plain object does not make itself the current
    // screen.
    EXPECT_EQ(inner->seenTicking.size(), 1u);
    EXPECT_EQ(inner->seenDrawing.size(), 1u);
}

}  // namespace
