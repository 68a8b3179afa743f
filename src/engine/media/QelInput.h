#pragma once
// The engine's input service. Once per ticking frame it reads the keyboard and up to four game pads into one
// array of key states, turns the mouse buttons the window reported into per-frame states, ticks the touch
// points, moves the pointer in virtual screen units and maps pad sticks and hats onto key entries. It also
// keeps the input mode (the player uses the mouse, or touch) and tells every object when it changes.
//
// Input codes: 0 to 255 keyboard keys by scan code, then one block of 48 codes for each of four game
// controllers (up, down, left, right, twelve unused, 32 buttons), then 8 codes never set.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/foundation/maths/VectorMath.h"
#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/objects/GroupNode.h"
#include "platform/InputDevices.h"

class TouchPoint;

class QelInput {
public:
    static constexpr int kKeyCount = 456;
    static constexpr int kFirstJoystickCode = 256;
    static constexpr int kJoystickBlockSize = 48;
    static constexpr int kJoystickCount = 4;
    static constexpr int kFirstMouseCode = 448;
    static constexpr int kJoystickFirstButton = 16;  // offset of button 0 in a controller block
    static constexpr int kJoystickButtons = 32;
    static constexpr int kMouseButtons = 4;

    enum InputMode : int32_t { NO_MODE = 0, MOUSE = 1, TOUCH = 2 };
    enum JoystickDirection : int32_t { JOY_UP = 0, JOY_DOWN = 1, JOY_LEFT = 2, JOY_RIGHT = 3 };

    // Every key name empty, everything up and still; reads the settings of section "QelInput" and opens the
    // keyboard and the attached game pads of `inputDevices` (the system's unless a test passes its own).
    explicit QelInput(std::unique_ptr<platform::InputDevices> inputDevices = platform::InputDevices::create());
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    // Closes the game pads and the devices, then the touch points go.
    virtual ~QelInput();
    QelInput(const QelInput&) = delete;
    QelInput& operator=(const QelInput&) = delete;

    // On the step from MODE_OK to PAUSED every touch point goes and the mouse buttons read up.
    virtual void onQELmodeChange(int32_t oldMode, int32_t newMode);

    // The per-frame step, called by the frame loop right after it counted the new frame.
    void update();
    // True when the key went down in this frame.
    bool isKeyPressed(int key) const;
    // The key that counts as typed in this frame (a new press or an automatic repeat), or 0.
    int getTypedKey();
    // Pad j's stick beyond the dead zone, -1 .. 1 per axis with up positive; 0 for a pad not in use.
    Vector3 getJoystickAnalogue(int j) const;
    // Pad j's four hats together, -1 .. 1 per axis with up positive; 0 for a pad not in use.
    Vector3 getJoystickPad(int j) const;

    // Switches the input mode, logging it and telling every object; nothing when it is the mode already.
    void setInputMode(int mode);
    // Centres the pointer and selects touch mode; called once after the graphics device exists.
    void initPointer();
    // Places the pointer (virtual units) with no motion; in mouse mode the system cursor moves there too.
    void setMousePosition(float x, float y, float z);

    // Fed by the window's character events: queues one typed character (Backspace and Enter included);
    // each update hands the next one to typedChar, in the order typed.
    void queueTypedChar(char16_t character);
    // Fed by the window's events; button numbers of 4 or more are ignored.
    void onMouseMove(int x, int y);
    void onMouseButtonDown(int button);
    void onMouseButtonUp(int button);
    void onMouseWheel(int delta);

    // The touch point at that position of the list (counting every child), or null.
    TouchPoint* getTouch(int index) const;
    // The first live touch point with that tag, or null.
    TouchPoint* findTouchByTag(int tag) const;
    // The pressed flag of the touch point at that position; false when there is none.
    bool isTouchPressed(int index) const;
    // True when any live touch point is pressed in this frame.
    bool isAnyTouchPressed() const;
    // True while a mouse button or any live touch point is down (pressed this frame or held).
    bool isAnyContactDown() const;
    // The object that claimed the first touch point; null when there is none.
    QelBase* getTouchHandled() const;
    // Lets an object claim the first touch point; nothing when the list is empty.
    void setTouchHandled(QelBase* object);
    // Adds a touch point at the pointer that is pressed and released in the next frame (a key acting as a
    // click).
    void simulateTap();
    // Appends a new touch point to the list; it starts in state 0.
    TouchPoint* addTouch(int32_t tag, int64_t downFrame, const Vector3& windowPos);
    // Destroys every touch point.
    void clearTouches();

    // Takes one attached game pad during construction: opens it and sets its axis ranges; a pad beyond
    // the fourth, or one that cannot be opened or set up, is logged and left out.
    void enumerateCallback(const platform::GamePadInfo& pad, int index);

    // Display name of every input code, written only by the language.
    std::array<std::u16string, kKeyCount> keyNames;
    int32_t inputMode = NO_MODE;
    int32_t modifiers = 0;   // 0 none, 1 Shift, 2 Ctrl, 3 Alt, 4 Ctrl+Alt, 5 Ctrl+Shift, 6 Alt+Shift, 7 all three
    char16_t typedChar = 0;  // the character typed for this frame; cleared at the end of every frame
    GroupNode touchList;     // the touch points, in order of arrival
    Vector3 pointerPos;      // virtual units, y up; z the wheel total in mouse mode
    Vector3 pointerMotion;
    bool bTrackKeyboard = true;
    std::array<uint8_t, kKeyCount> keyState{};  // bit 7 set: down in this frame
    std::array<uint8_t, kKeyCount> keyStatePrev{};
    double repeatRate = 0.1;
    double repeatDelay = 0.25;
    double repeatTimer = 0.0;
    int32_t repeatKey = 0;
    bool bTrackJoystick = true;
    int32_t numJoysticks = 0;
    double joystickDeadZone = 0.2;
    std::array<platform::GamePadState, kJoystickCount> joystickState{};
    std::array<uint8_t, kMouseButtons> mouseButtons{};
    std::array<uint8_t, kMouseButtons> mouseButtonsPrev{};
    std::array<int32_t, kMouseButtons> mouseButtonState{};  // 0 up, 1 down, 2 went down and up before the update
    std::array<int64_t, kMouseButtons> mouseButtonDownFrame{-1, -1, -1, -1};
    int32_t mouseWindowX = 0;
    int32_t mouseWindowY = 0;
    int32_t wheelTotal = 0;

private:
    void readSettings();
    void openJoysticks();
    void updateRepeatClock();
    void updateMouseButtons();
    void updateKeyboard();
    void updatePointer();
    void updateJoysticks();
    void updateModifiers();
    void logHeldChange();
    bool isDown(int key) const { return (keyState[key] & 0x80) != 0; }

    std::deque<char16_t> typedQueue;  // typed characters not yet handed to a frame
    std::unique_ptr<platform::InputDevices> devices;
    platform::KeyboardDevice* keyboardDevice = nullptr;  // null when keyboard tracking is off
    std::array<std::unique_ptr<platform::GamePad>, kJoystickCount> joystickDevice;
    bool bLogHeld = false;  // logs each change in the keys and buttons held, for the program's tests
    int32_t loggedKeys = 0;
    int32_t loggedButtons = 0;
};
