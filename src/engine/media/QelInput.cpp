/*
 * Turns keyboard, mouse, joystick and touch input into state that holds for one frame. The mouse
 * handlers and queueTypedChar only store what arrives between frames; update then folds it into
 * the current state in a fixed order. Joysticks write their directions and buttons into the same
 * key array as the keyboard, in blocks from kFirstJoystickCode on, so isKeyPressed and getTypedKey
 * serve both by comparing this frame's array with the last one. The pointer is kept in virtual
 * screen coordinates and follows the mouse or the first touch, depending on the input mode.
 */
#include "engine/media/QelInput.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/BasicLinkIterator.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/media/TouchPoint.h"
#include "engine/media/VirtualScreen.h"
#include "platform/Cursor.h"
#include "platform/TestSeams.h"

ClassInfo& QelInput::classInfo = engineClass(EngineClass::QelInput);

namespace {

constexpr const char16_t* kSection = u"QelInput";

// Keyboard key codes the input service reads itself.
constexpr int kKeyLeftShift = 0x2A;
constexpr int kKeyRightShift = 0x36;
constexpr int kKeyLeftControl = 0x1D;
constexpr int kKeyRightControl = 0x9D;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyRightAlt = 0xB8;

// Modifier code by the keys held: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
constexpr int32_t kModifierCodes[8] = {0, 1, 2, 5, 3, 6, 4, 7};

// Typed characters waiting beyond this many are dropped (a stuck repeat while no frame ticks).
constexpr size_t kTypedQueueLimit = 256;

// The pads' axes report this range.
constexpr int32_t kAxisRange = 1000;

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

// The stick value past the dead zone, rescaled so that the rest of the travel spans 0 .. 1.
float applyDeadZone(float value, double deadZone) {
    const double magnitude = std::fabs(value);
    // Written as a negated comparison so that a NaN also gives 0. A dead zone of 1 or more would
    // make the divisor below zero or negative, so it switches the stick off.
    if (!(magnitude > deadZone) || deadZone >= 1.0) return 0.0f;
    const double sign = value > 0.0f ? 1.0 : -1.0;
    // With a dead zone of 0.2, a value of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and a full 1.0 still
    // gives 1.0. The output starts from 0 at the edge of the zone, without a jump.
    return clampUnit(static_cast<float>(sign * (magnitude - deadZone) / (1.0 - deadZone)));
}

bool inRange(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

}  // namespace

QelInput::QelInput(std::unique_ptr<platform::InputDevices> inputDevices) : devices(std::move(inputDevices)) {
    const char* method = "QelInput::QelInput";
    logMethod(method, u"Starting...");
    // Has to come first: the settings decide which devices are opened below.
    readSettings();
    if (bTrackKeyboard) {
        logMethod(method, u"Grabbing keyboard.");
        // Not acquired here: the first update acquires it.
        keyboardDevice = &devices->keyboard();
    }
    if (bTrackJoystick) openJoysticks();
    bLogHeld = platform::loggingForTests();
    logMethod(method, u"Started.");
}

QelInput::~QelInput() {
    // The keyboard pointer is borrowed from devices, so it must be used before devices is
    // released. The joysticks are closed before it too, as it opened them.
    if (keyboardDevice) keyboardDevice->unacquire();
    for (int j = 0; j < numJoysticks; ++j) joystickDevice[j].reset();
    devices.reset();
    // The touch list's own destructor destroys the touch points.
}

void QelInput::readSettings() {
    // Without a settings file, each value keeps what it had before the call.
    MemoryIniFile* settings = qel ? qel->pUserSettings : nullptr;
    if (!settings) return;
    // A missing key is first written with its default and then read back like any other, so the
    // settings end up holding every key that can be changed.
    if (!settings->hasKey(kSection, u"bTrackKeyboard")) settings->setBool(kSection, u"bTrackKeyboard", true);
    bTrackKeyboard = settings->getBool(kSection, u"bTrackKeyboard");
    if (!settings->hasKey(kSection, u"bTrackJoystick")) settings->setBool(kSection, u"bTrackJoystick", true);
    bTrackJoystick = settings->getBool(kSection, u"bTrackJoystick");
    if (!settings->hasKey(kSection, u"joystickDeadZone")) settings->setDouble(kSection, u"joystickDeadZone", 0.2);
    joystickDeadZone = settings->getDouble(kSection, u"joystickDeadZone");
    if (!settings->hasKey(kSection, u"repeatRate")) settings->setDouble(kSection, u"repeatRate", 0.1);
    repeatRate = settings->getDouble(kSection, u"repeatRate");
    if (!settings->hasKey(kSection, u"repeatDelay")) settings->setDouble(kSection, u"repeatDelay", 0.25);
    repeatDelay = settings->getDouble(kSection, u"repeatDelay");
}

void QelInput::openJoysticks() {
    std::vector<platform::GamePadInfo> pads = devices->listGamePads();
    // The index is the pad's place in this list and is what openGamePad expects. It is not the
    // joystick number, which counts only the pads that were accepted.
    for (size_t i = 0; i < pads.size(); ++i) enumerateCallback(pads[i], static_cast<int>(i));
    if (numJoysticks == 0) logMethod("QelInput::QelInput", u"Did not find any joysticks.");
}

void QelInput::enumerateCallback(const platform::GamePadInfo& pad, int index) {
    const char* method = "QelInput::enumerateCallback";
    const std::u16string name = utf8ToWString(pad.instanceName);
    logMethod(method, format(u"Enumerating joystick: %s (%s)", name, utf8ToWString(pad.productName)));
    // Tested before the pad is opened, so surplus pads are logged but never touched.
    if (numJoysticks == kJoystickCount) {
        logMethod(method, u"Too many joysticks.");
        return;
    }
    std::string error;
    std::unique_ptr<platform::GamePad> device = devices->openGamePad(index, error);
    if (!device) {
        // A pad that will not open is left out; the game runs on without it.
        logMethod(method, format(u"Error: Can't open joystick: %s", utf8ToWString(error)));
        return;
    }
    // getJoystickAnalogue divides by kAxisRange, so a pad that keeps another range would give
    // wrong values. Both axes are tried before the decision, so that the log shows each failure.
    const bool rangeX = device->setAxisRange(platform::GamePad::AxisX, -kAxisRange, kAxisRange);
    if (!rangeX) logMethod(method, u"Error: Can't set range X.");
    const bool rangeY = device->setAxisRange(platform::GamePad::AxisY, -kAxisRange, kAxisRange);
    if (!rangeY) logMethod(method, u"Error: Can't set range Y.");
    if (!rangeX || !rangeY) {
        logMethod(method, u"Joystick initialization failed. Removing joystick...");
        // Leaving here destroys the device, which closes the pad; no joystick slot has been taken
        // yet.
        return;
    }
    logMethod(method, format(u"Using '%s' as joystick %d.", name, numJoysticks));
    // Keeps the slots from 0 to numJoysticks - 1 filled without gaps, which the loops rely on when
    // they dereference them. If pad 0 fails and pad 1 opens, pad 1 becomes joystick 0.
    joystickDevice[numJoysticks++] = std::move(device);
}

// Acts only on the step from running to paused. Both mouse arrays are cleared together, so no
// difference between them is left to look like a press or a release.
void QelInput::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode != MODE_OK || newMode != PAUSED) return;
    clearTouches();
    mouseButtons.fill(0);
    mouseButtonsPrev.fill(0);
}

// The order matters: updateKeyboard saves the previous key state before updateJoysticks writes its
// keys, and the touch list ticks before the pointer follows its first point.
void QelInput::update() {
    updateRepeatClock();
    updateMouseButtons();
    updateKeyboard();
    if (bLogHeld) logHeldChange();
    // One character per frame: the readers take typedChar as the single key typed in this frame.
    if (!typedQueue.empty()) {
        typedChar = typedQueue.front();
        typedQueue.pop_front();
    }
    touchList.tick(0.0, 0.0);
    updatePointer();
    if (bTrackJoystick) updateJoysticks();
}

void QelInput::updateRepeatClock() {
    // The timer stays at or below zero for the whole frame in which it ran out and is reloaded
    // here in the next. With a rate of 0.1 and frame steps of 0.04 it goes 0.06, 0.02, -0.02, so a
    // held key repeats in the third frame.
    if (repeatTimer <= 0.0) repeatTimer = repeatRate;
    // The engine's frame step already carries the F10 / F11 speed keys while debugging is unlocked.
    repeatTimer -= qel ? qel->getFrameDelta() : 0.0;
}

void QelInput::updateMouseButtons() {
    mouseButtonsPrev = mouseButtons;
    for (int b = 0; b < kMouseButtons; ++b) {
        // The stored state is 0 for up, 1 for down and 2 for a click already released; the last
        // two both read as down.
        mouseButtons[b] = mouseButtonState[b] != 0 ? 1 : 0;
        // A click that began and ended between two updates reads as down for exactly one frame.
        if (mouseButtonState[b] == 2) mouseButtonState[b] = 0;
    }
}

void QelInput::updateKeyboard() {
    // The previous state moves on every frame, tracked keyboard or not, so that a held pad button is
    // a new press only once.
    keyStatePrev = keyState;
    if (!keyboardDevice) return;
    if (keyboardDevice->readState(keyState.data())) {
        updateModifiers();
    } else {
        // Not acquired yet or the window lost the focus: no key changes in this frame.
        keyboardDevice->acquire();
    }
}

void QelInput::updateModifiers() {
    // The held keys form an index into the code table: Shift and Alt give 1 + 4 = 5, which is code
    // 6. Left and right keys count the same.
    const int held = (isDown(kKeyLeftShift) || isDown(kKeyRightShift) ? 1 : 0) |
                     (isDown(kKeyLeftControl) || isDown(kKeyRightControl) ? 2 : 0) |
                     (isDown(kKeyLeftAlt) || isDown(kKeyRightAlt) ? 4 : 0);
    modifiers = kModifierCodes[held];
}

void QelInput::updatePointer() {
    const VirtualScreen screen = currentVirtualScreen();
    const Vector3 oldPos = pointerPos;
    if (inputMode == MOUSE) {
        const Vector3 window(static_cast<float>(mouseWindowX), static_cast<float>(mouseWindowY),
                             static_cast<float>(wheelTotal));
        pointerPos = windowToVirtual(screen, window);
    } else if (inputMode == TOUCH) {
        // With no touch the pointer stays where it was, and its motion becomes zero.
        if (TouchPoint* first = getTouch(0)) pointerPos = first->pos;
    }
    // Taken before the clamp, so it measures from the last clamped position to the raw new one. A
    // mouse held 10 units past the right edge reports a motion of 10 in each frame although the
    // pointer stands still.
    pointerMotion = pointerPos - oldPos;
    pointerPos.x = std::clamp(pointerPos.x, 0.0f, screen.width);
    pointerPos.y = std::clamp(pointerPos.y, 0.0f, screen.height);
}

void QelInput::updateJoysticks() {
    for (int j = 0; j < numJoysticks; ++j) {
        platform::GamePad& pad = *joystickDevice[j];
        pad.poll();
        // On a failed read the pad's keys keep their last values for this frame, and the pad is
        // acquired again for the next.
        if (!pad.readState(joystickState[j])) {
            pad.acquire();
            continue;
        }
        // The direction pad and the stick add up, so opposite directions cancel out; the clamp
        // keeps two equal ones within the unit range.
        const Vector3 v = getJoystickPad(j) + getJoystickAnalogue(j);
        const float x = clampUnit(v.x), y = clampUnit(v.y);
        uint8_t* block = keyState.data() + kFirstJoystickCode + kJoystickBlockSize * j;
        // Uses the same 0x80 bit that isKeyPressed tests. The threshold applies after the dead
        // zone: with 0.2, the stick must be pushed past 0.6 of its travel to count as up.
        block[JOY_UP] = y > 0.5f ? 0x80 : 0;
        block[JOY_DOWN] = y < -0.5f ? 0x80 : 0;
        block[JOY_LEFT] = x < -0.5f ? 0x80 : 0;
        block[JOY_RIGHT] = x > 0.5f ? 0x80 : 0;
        std::copy(joystickState[j].rgbButtons.begin(), joystickState[j].rgbButtons.end(), block + kJoystickFirstButton);
    }
}

void QelInput::logHeldChange() {
    // A test driving the program from outside sends its next key or click only once a frame has read the last
    // one held and released, so that two never fall into the same frame.
    const auto keys = int32_t(std::count_if(keyState.begin(), keyState.begin() + kFirstJoystickCode,
                                            [](uint8_t state) { return (state & 0x80) != 0; }));
    const auto buttons =
        int32_t(std::count_if(mouseButtons.begin(), mouseButtons.end(), [](uint8_t b) { return b != 0; }));
    // Only the counts are compared, so one key replaced by another within a frame writes no line.
    if (keys == loggedKeys && buttons == loggedButtons) return;
    loggedKeys = keys;
    loggedButtons = buttons;
    logMethod("QelInput::update", format(u"%d keys and %d buttons down.", keys, buttons));
}

bool QelInput::isKeyPressed(int key) const {
    if (key < 0 || key >= kKeyCount) return false;
    return (keyState[key] & 0x80) != 0 && (keyStatePrev[key] & 0x80) == 0;
}

// Returns the key newly pressed in this frame, or a held key whose repeat is due, or 0. With
// several new presses, the lowest code wins. The call itself starts the repeat, so a key that
// nobody asked about in its first frame does not repeat.
int QelInput::getTypedKey() {
    for (int key = 0; key < kKeyCount; ++key) {
        if (!isKeyPressed(key)) continue;
        // A new press of code 0 counts as none.
        if (key == 0) break;
        repeatKey = key;
        // The first repeat waits for the delay; later ones follow at the repeat rate, which
        // updateRepeatClock loads.
        repeatTimer = repeatDelay;
        return key;
    }
    // The timer is reloaded by the next update, not here, so every call in this frame answers the same.
    if (repeatKey > 0 && isDown(repeatKey) && repeatTimer <= 0.0) return repeatKey;
    return 0;
}

Vector3 QelInput::getJoystickAnalogue(int j) const {
    if (j < 0 || j >= numJoysticks) return Vector3();
    const float x = static_cast<float>(joystickState[j].lX) / kAxisRange;
    // The sign is turned because the axis grows downwards, while up is positive here and in the
    // key thresholds.
    const float y = -static_cast<float>(joystickState[j].lY) / kAxisRange;
    return {applyDeadZone(x, joystickDeadZone), applyDeadZone(y, joystickDeadZone), 0.0f};
}

Vector3 QelInput::getJoystickPad(int j) const {
    if (j < 0 || j >= numJoysticks) return Vector3();
    Vector3 v;
    // Hundredths of degrees clockwise from up; a diagonal lies in two ranges and counts for both.
    for (int32_t pov : joystickState[j].rgdwPOV) {
        // A hat at 4500 (up and right) lies in this range and in the one from 3001 to 14999, so
        // both x and y become 1, while 9000 gives x alone. A centred hat reports -1 and matches no
        // range.
        if (inRange(pov, 0, 5999) || inRange(pov, 30001, 41999)) v.y += 1.0f;
        if (inRange(pov, 12001, 23999)) v.y -= 1.0f;
        if (inRange(pov, 21001, 32999)) v.x -= 1.0f;
        if (inRange(pov, 3001, 14999)) v.x += 1.0f;
    }
    // A pad can have several hats, whose directions add up; the clamp brings the sum back to the
    // unit range.
    return {clampUnit(v.x), clampUnit(v.y), 0.0f};
}

void QelInput::setInputMode(int mode) {
    // Setting the current mode again does nothing: no object is told and the cursor is not moved.
    if (mode == inputMode) return;
    const char* method = "QelInput::setInputMode";
    logMethod(method, format(u"Setting input mode to %d", mode));
    inputMode = mode;
    if (qel && qel->bRelease) platform::hideCursor();
    // Must follow the assignment of the new mode, which setMousePosition tests. On a change to
    // MOUSE it brings the system cursor to the pointer, so that the pointer need not jump to the
    // cursor.
    setMousePosition(pointerPos.x, pointerPos.y, pointerPos.z);
    if (!qel) return;
    logMethod(method, format(u"Notifying %d objects.", qel->objectList.countChildren()));
    // The next node is taken first, so an object may leave the list while it is told.
    for (BasicLink* node = qel->objectList.firstChild; node;) {
        BasicLink* next = node->next;
        static_cast<ObjectListLink*>(node)->owner->onInputModeChange();
        node = next;
    }
}

void QelInput::initPointer() {
    const VirtualScreen screen = currentVirtualScreen();
    // Halves whole numbers, so the pointer starts on a whole coordinate: a width of 1025 gives
    // 512.
    pointerPos = Vector3(static_cast<float>(static_cast<int>(screen.width) / 2),
                         static_cast<float>(static_cast<int>(screen.height) / 2), 0.0f);
    setInputMode(TOUCH);
}

void QelInput::setMousePosition(float x, float y, float z) {
    pointerPos = Vector3(x, y, z);
    pointerMotion = Vector3();
    // In the other modes only the stored position changes; the system cursor stays where it is.
    if (inputMode != MOUSE || !qel) return;
    const Vector3 window = virtualToWindow(currentVirtualScreen(), pointerPos);
    platform::moveCursor(qel->hWindowHandle, static_cast<int>(window.x), static_cast<int>(window.y));
}

void QelInput::queueTypedChar(char16_t character) {
    // When the queue is full, the new character is lost and the ones already waiting keep their
    // order.
    if (typedQueue.size() < kTypedQueueLimit) typedQueue.push_back(character);
}

void QelInput::onMouseMove(int x, int y) {
    mouseWindowX = x;
    mouseWindowY = y;
}

void QelInput::onMouseButtonDown(int button) {
    if (button < 0 || button >= kMouseButtons) return;
    mouseButtonState[button] = 1;
    mouseButtonDownFrame[button] = qel ? qel->frameCounter : 0;
}

void QelInput::onMouseButtonUp(int button) {
    if (button < 0 || button >= kMouseButtons) return;
    const int64_t frame = qel ? qel->frameCounter : 0;
    // A release in the same frame as its press is stored as 2, so that the next update still sees
    // the click. A release in a later frame goes straight to 0, since an update has already had
    // the chance to show the press.
    mouseButtonState[button] = mouseButtonDownFrame[button] == frame ? 2 : 0;
}

void QelInput::onMouseWheel(int delta) {
    // Adds up all wheel steps; updatePointer uses the total as the pointer's z, so turning the
    // wheel shows up in the z of the pointer's motion.
    wheelTotal += delta;
}

// Counts dead points too, and returns null when the index is negative or past the end.
TouchPoint* QelInput::getTouch(int index) const {
    if (index < 0) return nullptr;
    BasicLink* node = touchList.firstChild;
    for (int i = 0; node && i < index; ++i) node = node->next;
    return static_cast<TouchPoint*>(node);
}

TouchPoint* QelInput::findTouchByTag(int tag) const {
    for (BasicLink* node = touchList.firstChild; node; node = node->next) {
        TouchPoint* touch = static_cast<TouchPoint*>(node);
        // Skips dead points, so a finger that reuses a tag is not mistaken for the touch that
        // ended.
        if (!touch->dead && touch->tag == tag) return touch;
    }
    return nullptr;
}

bool QelInput::isTouchPressed(int index) const {
    TouchPoint* touch = getTouch(index);
    return touch && touch->pressed;
}

bool QelInput::isAnyTouchPressed() const {
    for (BasicLink* node = touchList.firstChild; node; node = node->next)
        if (!node->dead && static_cast<TouchPoint*>(node)->pressed) return true;
    return false;
}

// A click that is already over (state 2) does not count as contact, nor does a touch in the frame
// of its release.
bool QelInput::isAnyContactDown() const {
    for (int32_t state : mouseButtonState)
        if (state == 1) return true;
    for (BasicLink* node = touchList.firstChild; node; node = node->next) {
        const auto* touch = static_cast<const TouchPoint*>(node);
        if (!node->dead && (touch->pressed || touch->held) && !touch->released) return true;
    }
    return false;
}

QelBase* QelInput::getTouchHandled() const {
    TouchPoint* first = getTouch(0);
    // Null can mean either that there is no touch or that no object has taken it.
    return first ? first->handledBy : nullptr;
}

void QelInput::setTouchHandled(QelBase* object) {
    if (TouchPoint* first = getTouch(0)) first->handledBy = object;
}

// The list owns the new point, so the returned pointer is only borrowed and must not be kept after
// clearTouches.
TouchPoint* QelInput::addTouch(int32_t tag, int64_t downFrame, const Vector3& windowPos) {
    TouchPoint* touch = new TouchPoint();
    touch->tag = tag;
    touch->downFrame = downFrame;
    touch->windowPos = touch->startWindowPos = windowPos;
    touchList.appendChild(touch);
    return touch;
}

// Relies on destroy taking the point out of the list; otherwise the loop would not end.
void QelInput::clearTouches() {
    while (touchList.lastChild) touchList.lastChild->destroy();
}

void QelInput::simulateTap() {
    // Dated one frame ahead, so that the coming frame sees the tap from its start. Press and
    // release carry the same frame number, which makes it a tap and not a hold.
    const int64_t nextFrame = (qel ? qel->frameCounter : 0) + 1;
    Vector3 window = virtualToWindow(currentVirtualScreen(), pointerPos);
    // The pointer's z carries the wheel total, which has no meaning for a touch.
    window.z = 0.0f;
    TouchPoint* touch = addTouch(-1, nextFrame, window);
    touch->upFrame = nextFrame;
}
