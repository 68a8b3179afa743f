#pragma once
// Menus on the recording device: the front end's fixture with the speech-bubble frames and a silent
// "mouseClick", frames stepped by hand at 60 Hz (touch points, the stack, then the keys settle), and the
// program-wide navigation values put back to their start for every test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FrontEndFixture.h"
#include "engine/media/Renderable.h"
#include "engine/media/Sound.h"
#include "engine/media/TouchPoint.h"
#include "frontend/menus/ContextMenu.h"
#include "frontend/menus/Navigable.h"

namespace frontendtest {

// Points that agree to a thousandth of a unit (the camera's view carries float rounding).
inline ::testing::AssertionResult nearPoint(const Vector3& a, const Vector3& b) {
    if (std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// A navigable drawable at given pointer-coordinate points.
class NavigationSpot : public Renderable, public Navigable {
public:
    explicit NavigationSpot(std::vector<Vector3> points) : points(std::move(points)) {}
    void getNavigationPoint(Vector3& point, int32_t index) override {
        point = index < int32_t(points.size()) ? points[size_t(index)] : Vector3(-1, -1, -1);
    }
    std::vector<Vector3> points;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<drawingtest::CapturingGpuDevice>();
        recorder = device.get();
        fe.start(std::move(device));
        fe.addTexture(u"gui-game-button-speech", {0xFFE0E0E0u, 0xFFFFFFFFu});
        // No audio service: the sound never loads, but each play stamps its start time.
        click = new Sound(0, 4, u"sfx/mouseclick.ogg");
        fe.global->pRoot->appendChild(click);
        fe.resources.addResource(click, u"mouseClick");
        click->lastPlayTime = -1;
        fe.qel().frameTimer.previousTick = 0;
        fe.qel().frameTimer.currentTick = 1.0 / 60;
        fe.qel().frameCounter = 100;
        fe.input.inputMode = QelInput::MOUSE;
        ContextMenu::navigationMode = ContextMenu::NAVIGATION_POINTER;
        ContextMenu::navigationModeFrame = -1;
        ContextMenu::captionLocationBefore = 4;
        ContextMenu::xDirection = 1.0f;
    }
    void TearDown() override { fe.stop(); }

    // One frame: the touch points step as in the input update, then the stack ticks; the keys held now
    // count as held in the next frame and the pointer rests.
    void frame() {
        ++fe.qel().frameCounter;
        fe.input.touchList.tick(0, 0);
        fe.stack().update(0, 0);
        fe.settle();
        fe.input.pointerMotion = Vector3();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // A key goes down or up in the next frame (several may change in one frame).
    void keyDown(int key) { fe.input.keyState[size_t(key)] = 0x80; }
    void keyUp(int key) { fe.input.keyState[size_t(key)] = 0; }
    // Puts the pointer at a world point of an unmoved screen (pointer coordinates from the bottom-left).
    void pointAt(float x, float y) { fe.input.pointerPos = Vector3(x + 400, y + 240, 0); }
    // A finger (or the mouse button) down in the next frame at a window point of an unmoved screen.
    TouchPoint* pressAt(float x, float y) {
        return fe.input.addTouch(0, fe.qel().frameCounter + 1, Vector3(x + 400, 240 - y, 0));
    }
    // Lifts the contact in the next frame.
    void lift(TouchPoint* touch) { touch->upFrame = fe.qel().frameCounter + 1; }
    // A press at a world point of an unmoved screen, with the pointer there, released in the frame after.
    void tapAt(float x, float y) {
        pointAt(x, y);
        lift(pressAt(x, y));
        frames(2);
    }
    // A new screen pushed and shown for one frame.
    template <typename Screen>
    Screen* open() {
        auto* screen = new Screen();
        fe.stack().push(screen);
        frame();
        return screen;
    }
    Context* top() { return fe.stack().getTop(); }
    // Escape pressed for a frame, then released for one.
    void escape() {
        keyDown(ContextManager::kEscapeKey);
        frame();
        keyUp(ContextManager::kEscapeKey);
        frame();
    }
    // Whether "mouseClick" played since the last call.
    bool clickPlayed() {
        const bool played = click->lastPlayTime >= 0;
        click->lastPlayTime = -1;
        return played;
    }

    FrontEnd fe;
    drawingtest::CapturingGpuDevice* recorder = nullptr;
    Sound* click = nullptr;
};

// A plain menu on the stack that the test fills; the pointer starts in the top-left corner, away from
// everything.
class MenuScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        menu = new ContextMenu();
        menu->deleteWhenClosed = true;
        fe.stack().push(menu);
        pointAt(-399, 239);
        frame();
    }
    template <typename T>
    T* add(T* item) {
        menu->addItem(item);
        return item;
    }
    ContextMenu* menu = nullptr;
};

}  // namespace frontendtest
