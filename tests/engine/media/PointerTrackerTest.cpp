#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/InputFixture.h"
#include "engine/media/PointerTracker.h"
#include "engine/media/WindowInput.h"

namespace {

using Log = std::vector<std::string>;

// An object of the test tree: under the pointer inside its rectangle (virtual units, y up; an empty one never),
// writes every event it receives as "name:type" ("name:type>related" when the event names a related object),
// and, when asked, its capture and bubble phases as "name^type" and "name.type".
class Node : public QelBase {
public:
    Node(Log& log, std::string name, float l = 0, float b = 0, float r = 0, float t = 0)
        : log(log), name(std::move(name)), left(l), bottom(b), right(r), top(t) {}

    bool isUnderPointer() override {
        const Vector3& p = qel->pQelInput->pointerPos;
        return right > left && p.x >= left && p.x < right && p.y >= bottom && p.y < top;
    }
    bool onEvent(ObjectEvent& event) override {
        if (event.type == ObjectEvent::LINK_CLEARED) return false;
        std::string line = name + ":" + std::to_string(event.type);
        if (event.related) line += ">" + static_cast<Node*>(event.related)->name;
        log.push_back(line);
        return consume;
    }
    bool onCaptureEvent(ObjectEvent& event) override {
        if (recordPhases) log.push_back(name + "^" + std::to_string(event.type));
        return captures;
    }
    bool onBubbleEvent(ObjectEvent& event) override {
        if (recordPhases) log.push_back(name + "." + std::to_string(event.type));
        return false;
    }

    Log& log;
    std::string name;
    float left, bottom, right, top;
    bool consume = true;
    bool recordPhases = false;
    bool captures = false;
};

// root
//  +- a     (0,0)-(400,480)
//  +- panel
//  |   +- c (600,0)-(800,240)
//  +- b     (200,240)-(600,480), drawn over a where they meet
class PointerTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = &e.start();
        e.engine.pPointerTracker = &tracker;
        tracker.pListener = &routerListener;
        root.appendChild(a);
        root.appendChild(panel);
        panel->appendChild(c);
        root.appendChild(b);
        e.frame();
    }
    void TearDown() override { e.engine.pPointerTracker = nullptr; }

    // One frame: input update, then the router with the tree.
    void frame() {
        e.frame();
        tracker.update(&root);
    }
    // Mouse events at a virtual position (the picture fills the window's top-left 800 x 480 pixels).
    void moveTo(int x, int y) { WMhooks::mouseMoved(x, 480 - y); }
    void press(int x, int y) {
        moveTo(x, y);
        WMhooks::mouseButtonDown(x, 480 - y, 0);
    }
    void release(int x, int y) {
        moveTo(x, y);
        WMhooks::mouseButtonUp(x, 480 - y, 0);
    }
    // Press and release on the same spot, one frame each.
    void clickAt(int x, int y) {
        press(x, y);
        frame();
        release(x, y);
        frame();
    }
    Log take() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    InputEngine e;
    QelInput* input = nullptr;
    Log log;
    Node root{log, "root"};
    Node* a = new Node(log, "a", 0, 0, 400, 480);
    Node* panel = new Node(log, "panel");
    Node* c = new Node(log, "c", 600, 0, 800, 240);
    Node* b = new Node(log, "b", 200, 240, 600, 480);
    Node routerListener{log, "router"};
    PointerTracker tracker;
};

TEST_F(PointerTrackerTest, APressPicksTheReceiverAndAReleaseOnTheSpotClicksIt) {
    clickAt(100, 100);
    // The press picks a before the frame's move, which comes with a drag: the contact is held from its press.
    EXPECT_EQ(take(), (Log{"a:3", "a:7", "a:5", "a:4"}));
    EXPECT_EQ(tracker.hovered.target, a);

    // Onto b while a is hovered: leave a (naming b) and enter b in the press frame, click b on release.
    press(500, 400);
    frame();
    EXPECT_EQ(take(), (Log{"a:2>b", "b:3", "b:7", "b:5"}));
    release(500, 400);
    frame();
    EXPECT_EQ(take(), (Log{"b:4"}));
    EXPECT_EQ(tracker.underPointer.target, b);
}

TEST_F(PointerTrackerTest, OnlyAReleaseCloserThanTwoUnitsIsAClick) {
    struct Case {
        int dx, dy;
        bool click;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {2, 0, false}, {0, -2, false}, {3, 4, false}};
    for (const Case& k : cases) {
        press(100, 100);
        frame();
        take();
        release(100 + k.dx, 100 + k.dy);
        frame();
        Log got = take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "a:4"), k.click ? 1 : 0) << k.dx << "," << k.dy;
        moveTo(100, 100);
        frame();
        take();
    }
}

TEST_F(PointerTrackerTest, MovingWhileHeldIsAMoveAndADrag) {
    press(100, 100);
    frame();
    take();
    moveTo(150, 100);
    frame();
    EXPECT_EQ(take(), (Log{"a:7", "a:5"}));
    frame();  // no motion, no events
    EXPECT_EQ(take(), Log{});
    release(150, 100);
    frame();
    moveTo(160, 100);  // not held any more: a move only
    frame();
    EXPECT_EQ(take(), (Log{"a:7"}));
    input->onMouseWheel(120);  // the wheel moves the pointer's z
    frame();
    EXPECT_EQ(take(), (Log{"a:7"}));
}

TEST_F(PointerTrackerTest, WithoutAReceiverEventsGoToTheRouterItself) {
    clickAt(700, 400);  // nothing there
    EXPECT_EQ(tracker.hovered.target, nullptr);
    EXPECT_EQ(take(), (Log{"router:7", "router:5", "router:4"}));
    e.keyboard().pushKey(0x1E, true);
    frame();
    EXPECT_EQ(take(), (Log{"router:6"}));
}

TEST_F(PointerTrackerTest, KeysAndTypedCharactersGoToTheReceiver) {
    clickAt(500, 400);
    take();
    e.keyboard().pushKey(0x1E, true);
    frame();
    EXPECT_EQ(take(), (Log{"b:6"}));
    frame();  // held, no repeat yet
    EXPECT_EQ(take(), Log{});
    e.keyboard().pushKey(0x1E, false);
    input->typedChar = 13;
    frame();
    EXPECT_EQ(take(), (Log{"b:6"}));
}

TEST_F(PointerTrackerTest, HoldingTabReachesTheObjectBehind) {
    e.keyboard().pushKey(0x0F, true);
    press(300, 400);  // a and b meet here; b is on top
    frame();
    EXPECT_EQ(tracker.hovered.target, a);
    e.keyboard().pushKey(0x0F, false);
    release(300, 400);
    frame();
    clickAt(300, 400);
    EXPECT_EQ(tracker.hovered.target, b);
}

TEST_F(PointerTrackerTest, BlockedBranchesAreNeitherPickedNorKept) {
    clickAt(700, 100);
    EXPECT_EQ(tracker.hovered.target, c);
    take();

    // Blocking c's parent drops c; the leave is swallowed by the blocked parent's capture.
    panel->bBlocked = true;
    frame();
    EXPECT_EQ(tracker.hovered.target, nullptr);
    EXPECT_EQ(take(), Log{});

    // Nothing in a blocked branch is under the pointer, so a press there finds nothing.
    clickAt(700, 100);
    EXPECT_EQ(tracker.underPointer.target, nullptr);
    EXPECT_EQ(tracker.hovered.target, nullptr);
    EXPECT_EQ(take(), (Log{"router:4"}));

    // A suspended receiver is dropped with a leave.
    panel->bBlocked = false;
    clickAt(500, 400);
    take();
    b->suspended = true;
    frame();
    EXPECT_EQ(tracker.hovered.target, nullptr);
    EXPECT_EQ(take(), (Log{"b:2"}));
}

TEST_F(PointerTrackerTest, EventsPassCaptureTargetAndBubble) {
    clickAt(700, 100);
    take();
    root.recordPhases = panel->recordPhases = true;
    c->consume = false;
    tracker.dispatch(PointerTracker::CLICK, &tracker, c);
    EXPECT_EQ(take(), (Log{"root^4", "panel^4", "c:4", "panel.4", "root.4"}));

    c->consume = true;  // consumed by the target: no bubble
    tracker.dispatch(PointerTracker::CLICK, &tracker, c);
    EXPECT_EQ(take(), (Log{"root^4", "panel^4", "c:4"}));

    root.captures = true;  // an ancestor that captures stops it before the target
    tracker.dispatch(PointerTracker::CLICK, &tracker, c);
    EXPECT_EQ(take(), (Log{"root^4"}));
}

TEST_F(PointerTrackerTest, ADestroyedReceiverLeavesSilentlyAndTheScreenCanClearIt) {
    clickAt(500, 400);
    take();
    b->destroy();
    b = nullptr;
    EXPECT_EQ(tracker.hovered.target, nullptr);
    EXPECT_EQ(take(), Log{});

    clickAt(100, 100);
    take();
    tracker.setHovered(nullptr);
    tracker.setHovered(nullptr);  // already clear: nothing
    EXPECT_EQ(take(), (Log{"a:2"}));
}

}  // namespace
