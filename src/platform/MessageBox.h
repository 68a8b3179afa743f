#pragma once
// The system message box and cursor, as the fatal-error path needs them.
#include <string>

namespace platform {

// Shows a modal error box (caption and text in UTF-8, OK button only) and waits until it is closed.
// Returns at once without showing anything when RIMO_NO_MESSAGE_BOX is set or no display is available.
// Only for the program's last act: it first gives up the instance lock and lets a termination request
// (SIGTERM) end the program while the box shows.
void showErrorMessageBox(const std::string& title, const std::string& text);

// Makes the mouse cursor visible again when the window system is running; otherwise does nothing.
void showSystemCursor();

}  // namespace platform
