#pragma once
// The system's mouse cursor over the program's window.

namespace platform {

class Window;

// Hides the system cursor while it is over the program's windows.
void hideCursor();
// Moves the system cursor to a client position of the window; nothing without a window.
void moveCursor(Window* window, int x, int y);

}  // namespace platform
