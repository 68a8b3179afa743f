/*
 * Turns window events into changes of the input service's touch list, which the touch points act
 * on in their ticks. Down and up are stamped with the next frame's number, so an event in frame 10
 * takes effect in frame 11. The mouse drives the first touch point in the list, while fingers are
 * found by tag. Events that arrive without an input service are dropped.
 */
#include "engine/media/WindowInput.h"

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelInput.h"
#include "engine/media/TouchPoint.h"

namespace {

QelInput* inputService() {
    return qel ? qel->pQelInput : nullptr;
}

// The frame whose input update first sees an event arriving now.
int64_t nextFrame() {
    // Needs an engine: callers come here only after inputService has returned a service, which
    // implies qel.
    return qel->frameCounter + 1;
}

Vector3 clientPoint(int32_t x, int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

// Ends a contact: it is released in the next frame and no longer answers to its tag.
void endContact(TouchPoint& touch, int32_t x, int32_t y) {
    touch.windowPos = clientPoint(x, y);
    touch.upFrame = nextFrame();
    touch.tag = -1;
}

}  // namespace

namespace WMhooks {

void mouseButtonDown(int32_t x, int32_t y, int32_t button) {
    QelInput* input = inputService();
    if (!input) return;
    input->setInputMode(QelInput::MOUSE);
    input->onMouseButtonDown(button);
    // The mode is read back after setInputMode, so the touch list changes only when mouse mode is
    // in force.
    if (input->inputMode != QelInput::MOUSE || button != 0) return;
    input->clearTouches();
    input->addTouch(0, nextFrame(), clientPoint(x, y));
}

void mouseButtonUp(int32_t x, int32_t y, int32_t button) {
    QelInput* input = inputService();
    if (!input) return;
    input->onMouseButtonUp(button);
    if (input->inputMode != QelInput::MOUSE) return;
    if (TouchPoint* first = input->getTouch(0)) endContact(*first, x, y);
}

void mouseMoved(int32_t x, int32_t y) {
    QelInput* input = inputService();
    if (!input) return;
    input->setInputMode(QelInput::MOUSE);
    input->onMouseMove(x, y);
    if (input->inputMode != QelInput::MOUSE) return;
    if (TouchPoint* first = input->getTouch(0)) first->windowPos = clientPoint(x, y);
}

void touchDown(int32_t tag, int32_t x, int32_t y) {
    QelInput* input = inputService();
    if (!input) return;
    // The old contact gives up the tag before the new one is added, so later moves and ups with
    // this tag reach the new one.
    if (TouchPoint* open = input->findTouchByTag(tag)) {
        open->upFrame = nextFrame();
        open->tag = -1;
    }
    input->setInputMode(QelInput::TOUCH);
    input->addTouch(tag, nextFrame(), clientPoint(x, y));
}

void touchMoved(int32_t tag, int32_t x, int32_t y) {
    QelInput* input = inputService();
    if (!input) return;
    if (TouchPoint* touch = input->findTouchByTag(tag)) touch->windowPos = clientPoint(x, y);
}

void touchUp(int32_t tag, int32_t x, int32_t y) {
    QelInput* input = inputService();
    if (!input) return;
    if (TouchPoint* touch = input->findTouchByTag(tag)) endContact(*touch, x, y);
}

}  // namespace WMhooks
