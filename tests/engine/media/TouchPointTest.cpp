/*
 * Feeds mouse, finger and window events to the input object and checks the contact list after each
 * engine frame. Events change the list at once, adding a contact in state 0 or marking one as
 * ended, while frames advance the state: 1 pressed, 2 held, 3 released, then gone. An event and
 * the state it leads to are therefore separated by a call to frame(), and several events before
 * one frame are seen together. Window y runs down and contact y runs up, and the two add up to 480
 * in these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/core/WMhooks.h"
#include "engine/media/InputFixture.h"
#include "engine/media/WindowInput.h"

namespace {

// One letter per touch point in list order: its state, with '*' when dragged.
std::string touchStates(const QelInput& input) {
    // The walk stops at the first null from getTouch, so an empty list gives an empty string. A
    // state takes one character because the values stay below ten.
    std::string s;
    for (int i = 0; TouchPoint* t = input.getTouch(i); ++i) {
        s += static_cast<char>('0' + t->state);
        if (t->dragged) s += '*';
    }
    return s;
}

class TouchPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The input pointer is null until the engine starts here; the extra frame means every test
        // begins after a completed one.
        input = &e.start();
        e.frame();
    }
    InputEngine e;
    QelInput* input = nullptr;
};

TEST_F(TouchPointTest, AClickBetweenTwoFramesIsPressedThenReleasedThenGone) {
    // Both events arrive before a frame. The release is held back so that the press is still seen
    // for one whole frame, and the tag of -1 already marks the contact as ended.
    WMhooks::mouseButtonDown(200, 120, 0);
    WMhooks::mouseButtonUp(200, 120, 0);
    EXPECT_EQ(input->inputMode, QelInput::MOUSE);
    ASSERT_EQ(touchStates(*input), "0");
    EXPECT_EQ(input->getTouch(0)->tag, -1);

    e.frame();
    TouchPoint* t = input->getTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->state, TouchPoint::PRESSED);
    EXPECT_TRUE(t->pressed && t->held && !t->released);
    // Window y 120 becomes 480 - 120 = 360.
    EXPECT_EQ(t->pos, Vector3(200, 360, 0));
    EXPECT_EQ(t->startPos, t->pos);
    EXPECT_EQ(t->motion, Vector3());
    EXPECT_TRUE(input->isTouchPressed(0));
    EXPECT_TRUE(input->isAnyTouchPressed());

    // The same pointer is read again because the contact survives this frame. The next one removes
    // it, so after that the test asks the list and no longer uses t.
    e.frame();
    EXPECT_EQ(touchStates(*input), "3");
    EXPECT_TRUE(t->released && !t->pressed && !t->held);
    EXPECT_FALSE(input->isAnyTouchPressed());

    e.frame();
    EXPECT_EQ(touchStates(*input), "");
    EXPECT_EQ(input->getTouch(0), nullptr);
    EXPECT_FALSE(input->isTouchPressed(0));
}

TEST_F(TouchPointTest, AFingerHeldAndMovedIsDraggedUntilItEnds) {
    WMhooks::touchDown(7, 100, 100);
    EXPECT_EQ(input->inputMode, QelInput::TOUCH);
    e.frame();
    TouchPoint* t = input->findTouchByTag(7);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->pressed);
    EXPECT_EQ(input->pointerPos, Vector3(100, 380, 0));  // the pointer follows the first contact

    WMhooks::touchMoved(7, 120, 100);  // exactly 20 pixels is not yet a drag
    e.frame();
    EXPECT_EQ(touchStates(*input), "2");
    EXPECT_TRUE(t->held && !t->pressed);
    EXPECT_NEAR(t->motion.x, 20.0f, 1e-4);
    EXPECT_EQ(t->motion.y, 0.0f);
    EXPECT_EQ(input->pointerMotion, t->motion);
    // A frame without a new move must not turn the 20-pixel distance into a drag.
    e.frame();
    EXPECT_EQ(touchStates(*input), "2");

    // At 21 pixels from the start the limit is passed. The distance counts from startPos, not from
    // the last frame, where the step was a single pixel.
    WMhooks::touchMoved(7, 121, 100);
    e.frame();
    EXPECT_EQ(touchStates(*input), "2*");
    WMhooks::touchMoved(7, 100, 100);  // back to the start: still dragged
    e.frame();
    EXPECT_EQ(touchStates(*input), "2*");
    EXPECT_EQ(t->startPos, Vector3(100, 380, 0));

    // The lift changes window y from 100 to 90, which is 390 in contact coordinates, and the drag
    // mark has to survive into the released state.
    WMhooks::touchUp(7, 100, 90);
    EXPECT_EQ(input->findTouchByTag(7), nullptr);  // an ended contact answers to no tag
    e.frame();
    EXPECT_EQ(touchStates(*input), "3*");
    EXPECT_EQ(t->pos, Vector3(100, 390, 0));  // the lift position counts
    e.frame();
    EXPECT_EQ(touchStates(*input), "");
    EXPECT_EQ(input->pointerPos, Vector3(100, 390, 0));  // no contact: the pointer stays
}

TEST_F(TouchPointTest, ASecondFingerIsSecondInTheListAndThePointerFollowsTheFirst) {
    WMhooks::touchDown(1, 100, 100);
    e.frame();
    WMhooks::touchDown(2, 500, 300);
    // This move comes before the new contact's first frame, and it must still show as pressed
    // afterwards.
    WMhooks::touchMoved(2, 510, 300);
    e.frame();
    EXPECT_EQ(touchStates(*input), "21");
    EXPECT_EQ(input->getTouch(1)->tag, 2);
    EXPECT_TRUE(input->isTouchPressed(1));
    EXPECT_FALSE(input->isTouchPressed(0));
    EXPECT_TRUE(input->isAnyTouchPressed());
    EXPECT_EQ(input->pointerPos, Vector3(100, 380, 0));
    // Events for an unknown tag are ignored: no contact is added and the two existing ones go on
    // to held.
    WMhooks::touchMoved(9, 0, 0);  // no such contact
    WMhooks::touchUp(9, 0, 0);
    e.frame();
    EXPECT_EQ(touchStates(*input), "22");
}

TEST_F(TouchPointTest, ADownWithAnOpenTagEndsTheOlderContact) {
    WMhooks::touchDown(3, 100, 100);
    e.frame();
    // The older contact loses its tag at once and goes through its released frame while the new
    // one is pressed, hence 31. After the next frame the new contact moves up to index 0 and is
    // the one that tag 3 finds.
    WMhooks::touchDown(3, 300, 100);
    e.frame();
    EXPECT_EQ(touchStates(*input), "31");
    EXPECT_EQ(input->getTouch(0)->tag, -1);
    e.frame();
    EXPECT_EQ(touchStates(*input), "2");
    EXPECT_EQ(input->findTouchByTag(3), input->getTouch(0));
    EXPECT_EQ(input->getTouch(0)->pos.x, 300.0f);
}

TEST_F(TouchPointTest, TheMouseReplacesContactsAndAnyButtonEndsIt) {
    WMhooks::touchDown(1, 10, 10);
    WMhooks::touchDown(2, 20, 10);
    e.frame();
    WMhooks::mouseMoved(50, 60);
    EXPECT_EQ(input->inputMode, QelInput::MOUSE);
    EXPECT_EQ(input->getTouch(0)->windowPos, Vector3(50, 60, 0));  // the first contact follows the mouse
    WMhooks::mouseButtonDown(50, 60, 1);                           // not the left button: no new contact
    EXPECT_EQ(touchStates(*input), "11");
    // The left button drops both finger contacts at once, without a released state, and leaves one
    // new contact with tag 0.
    WMhooks::mouseButtonDown(50, 60, 0);
    ASSERT_EQ(touchStates(*input), "0");
    EXPECT_EQ(input->getTouch(0)->tag, 0);
    e.frame();
    WMhooks::mouseMoved(70, 60);
    e.frame();
    EXPECT_EQ(touchStates(*input), "2");
    EXPECT_EQ(input->getTouch(0)->pos, Vector3(70, 420, 0));
    // The release position differs from the last move, 69 against 70, so the check at the end
    // shows that the contact takes the position of the release.
    WMhooks::mouseButtonUp(69, 60, 1);  // the right button's release ends it too
    EXPECT_EQ(input->getTouch(0)->tag, -1);
    e.frame();
    EXPECT_EQ(touchStates(*input), "3");
    EXPECT_EQ(input->getTouch(0)->windowPos, Vector3(69, 60, 0));
}

TEST_F(TouchPointTest, ASimulatedTapPressesAndReleasesAtThePointer) {
    WMhooks::touchDown(4, 10, 10);
    e.frame();
    // The position is given with y running up, so 360 becomes window y 120. It must be set before
    // the tap, which starts wherever the pointer is.
    input->setMousePosition(400, 360, 5);
    input->simulateTap();
    TouchPoint* tap = input->getTouch(1);
    ASSERT_NE(tap, nullptr);
    // The tap is ended from the start, so it goes from pressed straight to released in the next
    // frame, while the finger at index 0 stays held throughout.
    EXPECT_EQ(tap->tag, -1);
    EXPECT_EQ(tap->windowPos, Vector3(400, 120, 0));
    EXPECT_EQ(tap->startWindowPos, tap->windowPos);
    e.frame();
    EXPECT_EQ(touchStates(*input), "21");
    e.frame();
    EXPECT_EQ(touchStates(*input), "23");
    e.frame();
    EXPECT_EQ(touchStates(*input), "2");
}

TEST_F(TouchPointTest, PausingTheEngineDropsContactsAndButtons) {
    WMhooks::touchDown(1, 10, 10);
    input->onMouseButtonDown(2);
    e.frame();
    // The arguments are the old mode and the new one.
    input->onQELmodeChange(MODE_OK, FROZEN);  // not the step to PAUSED: nothing
    EXPECT_EQ(touchStates(*input), "1");
    input->onQELmodeChange(MODE_OK, PAUSED);
    EXPECT_EQ(touchStates(*input), "");
    // Pausing clears the per-frame button value, so a press from before the pause is not seen
    // after it.
    EXPECT_EQ(input->mouseButtons[2], 0);
    EXPECT_EQ(input->mouseButtonState[2], 1);  // the window's record of the button stays
}

TEST_F(TouchPointTest, TheFirstContactCarriesItsClaimant) {
    EXPECT_EQ(input->getTouchHandled(), nullptr);
    GroupNode widget;
    input->setTouchHandled(&widget);  // no contact: nothing happens
    WMhooks::touchDown(1, 10, 10);
    WMhooks::touchDown(2, 10, 10);
    // With two contacts in the list the claim goes to the first alone, and the second keeps a null
    // handledBy.
    input->setTouchHandled(&widget);
    EXPECT_EQ(input->getTouchHandled(), &widget);
    EXPECT_EQ(input->getTouch(1)->handledBy, nullptr);
}

TEST_F(TouchPointTest, WindowEventsReachTheTouchPointsAndTheMouseState) {
    using Event = platform::WindowEvent;
    // The button stays 0, the left one, since the mouse events below need it to open a contact.
    auto send = [](Event::Type type, int32_t x, int32_t y, int64_t id = 0, int32_t delta = 0) {
        Event event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.touchId = id;
        event.button = 0;
        event.delta = delta;
        WMhooks::dispatch(event);
    };
    send(Event::TouchDown, 10, 20, 1);
    send(Event::TouchDown, 30, 40, 2);
    send(Event::TouchMove, 35, 45, 2);
    // This lifts the first finger before any frame has run; the second stays open and keeps its
    // tag.
    send(Event::TouchUp, 36, 46, 1);
    e.frame();
    EXPECT_EQ(input->inputMode, QelInput::TOUCH);
    EXPECT_EQ(touchStates(*input), "11");  // ended before the frame: still pressed first
    EXPECT_EQ(input->getTouch(1)->tag, 2);
    EXPECT_EQ(input->getTouch(1)->windowPos, Vector3(35, 45, 0));
    EXPECT_EQ(input->getTouch(0)->windowPos, Vector3(36, 46, 0));

    send(Event::MouseWheel, 0, 0, 0, -120);
    send(Event::MouseMove, 60, 70);
    // The button press replaces both finger contacts, which is why a single new one is left below.
    send(Event::MouseDown, 60, 70);
    EXPECT_EQ(input->inputMode, QelInput::MOUSE);
    EXPECT_EQ(input->wheelTotal, -120);
    EXPECT_EQ(touchStates(*input), "0");
    send(Event::MouseUp, 61, 70);
    e.frame();
    // The button was released before the frame, yet it still reads as pressed for this one frame,
    // just as the contact does.
    EXPECT_EQ(input->mouseButtons[0], 1);
    // Only moves move the mouse position.
    EXPECT_NEAR(input->pointerPos.x, 60.0f, 1e-4);
    // The z value carries the wheel total, and x is 60 from the last move, not 61 from the
    // release.
    EXPECT_EQ(input->pointerPos.z, -120.0f);
    EXPECT_EQ(touchStates(*input), "1");
}

}  // namespace
