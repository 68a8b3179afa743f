#pragma once
// The program's outermost layer: start-up, the single-instance rule, the event loop with its idle step, the
// lazy creation and destruction of the engine and the application object, the restart after a language
// change, the close path that opens a pending link, and the crash handler.
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/core/QelApplication.h"

namespace platform {
class Window;
struct ProcessRecord;
}  // namespace platform

// Makes the application object; the program supplies it before the loop runs.
using ApplicationFactory = std::unique_ptr<QelApplication> (*)();

// The application object; null whenever no engine exists.
extern QelApplication* pGame;
// Raised after a change of language: at the end of that idle step the engine and the application object
// are destroyed, and the next idle step in the foreground creates them again.
extern bool bRestartRequested;
// The file-name part of the program's own first command-line argument.
extern std::u16string executableName;

// The exit code of a start that can show no window (no display, or the window cannot be made).
inline constexpr int kExitNoWindow = 1;

// The whole program: keeps the command line, ends with kExitNoWindow and a line on standard error when no
// window can be shown, ends at once with 0 when another copy runs, installs the crash handler, opens the
// window and runs the event loop. Returns the exit code (0 on a normal exit).
int runProgram(int argc, char** argv, ApplicationFactory factory);

// Installs the crash handler: on a fatal signal it writes the crash dump into the user-data folder and then
// copies the log as the crash log while an engine with a log exists.
void installCrashFilter();
// Sets the factory createQEL uses.
void setApplicationFactory(ApplicationFactory factory);
// Creates the engine for the window and then the application object, runs its initPreLoader and logs
// "Entering game loop.".
void createQEL(platform::Window* window);
// Destroys the application object first, then the engine; either may be absent.
void deleteQEL();
// One pass of the idle step: creates the engine when none exists and the window is in the foreground (a
// null window counts as foreground), otherwise sleeps 100 ms; runs one frame; false when the screen stack
// asks to quit (tested before the restart flag).
bool idleStep(platform::Window* window);
// Runs the event loop until the window is closed; returns the exit code.
int runMessageLoop(platform::Window& window);

// True when another live process of this user has the same executable file name (letter case ignored).
bool isAlreadyRunning();
// How many of the processes are live (not ended and waiting to be reaped), run as userId and have the
// executable file name name, letter case ignored.
int countProcessesNamed(const std::vector<platform::ProcessRecord>& processes, const std::u16string& name,
                        uint32_t userId);
// Decides whether this start is the only running copy for the user: the lock file in the user-data folder
// decides (a race of two starts has one winner); where no lock can be made, the process list does. The
// winner then removes what interrupted writes left in the folder.
bool isOnlyInstance();

// The game's own manual, which lies beside the program.
inline constexpr char16_t kLocalDocument[] = u"readme.htm";

// True for the links the program may open after exit: http:// and https:// addresses and its own local
// document "readme.htm".
bool isOpenableLink(const std::u16string& link);
// Opens an openable link with xdg-open, started without a shell; other texts are ignored. The manual is
// handed over as the file address of its place in the program's folder. Does not wait; when xdg-open
// cannot be started, says so in one line on the error stream.
void openLink(const std::u16string& link);
// A file address ("file://" and the path, every byte other than letters, digits and "/-._~" written as
// %XX) for an absolute path given in the system's encoding.
std::string localDocumentAddress(const std::string& path);
