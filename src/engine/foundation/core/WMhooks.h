#pragma once
// The window's events as the engine takes them.
#include "platform/Window.h"

namespace WMhooks {

// Log the focus change and set the engine's window-active flag; nothing while no engine exists.
void windowFocusGained();
void windowFocusLost();
// The close path: keeps the application object's pending link, destroys both objects, then opens the
// link. Nothing happens while no application object exists.
void windowClose();
// Pointer, wheel, touch and character events go to the input service while the engine and it exist.
void inputEvent(const platform::WindowEvent& event);
// Routes one window event to the hook above that takes it (closing is the loop's business).
void dispatch(const platform::WindowEvent& event);

}  // namespace WMhooks
