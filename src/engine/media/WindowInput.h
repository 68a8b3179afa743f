#pragma once
// The window's pointer and touch events as the input service takes them: they select the input mode, feed
// the mouse state and create, move and end the touch points. Positions are window client pixels; an event
// between two frames is first seen by the next frame's input update.
#include <cstdint>

namespace WMhooks {

// Mouse mode; reports the button; the left button in mouse mode replaces every touch point with a new mouse
// contact (tag 0).
void mouseButtonDown(int32_t x, int32_t y, int32_t button);
// Reports the button; in mouse mode any button ends the first touch point there.
void mouseButtonUp(int32_t x, int32_t y, int32_t button);
// Mouse mode; stores the position; the first touch point follows the mouse.
void mouseMoved(int32_t x, int32_t y);
// Touch mode; a new contact with the finger's id as its tag, ending an open one with the same tag first.
void touchDown(int32_t tag, int32_t x, int32_t y);
// The contact with that tag moves there.
void touchMoved(int32_t tag, int32_t x, int32_t y);
// The contact with that tag ends there.
void touchUp(int32_t tag, int32_t x, int32_t y);

}  // namespace WMhooks
