#pragma once
// The engine's one way to fail: log the message, return the display to a window, tell the user, copy the
// log as a crash file and end the process with exit code -1. Works before the engine exists, too.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/objects/ClassInfo.h"
#include "engine/foundation/text/TextUtils.h"

class ErrorManager {
public:
    // Logs that the error service starts.
    ErrorManager();
    static ClassInfo& classInfo;
    virtual const ClassInfo* getClass() const { return &classInfo; }
    virtual ~ErrorManager() = default;
    ErrorManager(const ErrorManager&) = delete;
    ErrorManager& operator=(const ErrorManager&) = delete;

    // Formats the message and runs the fatal path; never returns.
    template <typename... Args>
    [[noreturn]] void error(std::u16string_view fmt, const Args&... args) {
        fatalExit(format(fmt, args...));
    }

    // The fatal path for a finished message: log it, set the shutdown flag, the display steps (when a
    // graphics device has installed them), show the cursor, the message box "Error", log "Forced exit.",
    // copy the log to the crash log, end the services' threads and exit with -1. The engine, its screens and
    // the user's data are neither saved nor torn down. Steps whose service does not exist are skipped.
    // A fatal error raised inside the path skips the display steps and any second message box.
    [[noreturn]] static void fatalExit(const std::u16string& message);

    // "Error: <message>\n Function: <method>()\n File: <file name>\n Line: <line>", then the fatal path.
    [[noreturn]] static void fatal(const char* method, const std::u16string& message, const char* file, int line);
    // The failed-assertion form with the statement as written, then the fatal path.
    [[noreturn]] static void assertionFailed(const char* method, const char16_t* statement, const char* file, int line);

    // The form that names the failed statement with a message of its own, then the fatal path.
    [[noreturn]] static void fatalStatement(const char* method, const std::u16string& message, const char16_t* statement,
                                            const char* file, int line);
    // "S_OK" for a result code that is not negative, else its symbolic name and "(0x%08x)".
    static std::u16string getDXErrorString(int32_t code);

    // Steps the graphics device performs on the fatal path (crash screenshot, back to a window, release the
    // device). The device installs them when it is created and clears them when it goes, so they run only
    // while a device exists. Each is attempted whatever the others did.
    struct DisplaySteps {
        void (*saveCrashScreenshot)(const std::u16string& path) = nullptr;
        void (*leaveFullScreen)() = nullptr;
        void (*releaseDevice)() = nullptr;
    };
    static DisplaySteps displaySteps;

    // Steps that end the threads a service runs beside the window thread (the audio layer's feeder, the
    // network's transfers). The exit destroys static objects and the libraries tear themselves down while
    // other threads still run, and those threads would go on using them; the services themselves are not
    // torn down on the fatal path. A service installs its step while it exists; the path runs the installed
    // ones last, just before the exit.
    struct ThreadSteps {
        void (*stopAudio)() = nullptr;
        void (*stopTransfers)() = nullptr;
    };
    static ThreadSteps threadSteps;

    // Set only by programs that feed arbitrary bytes to the readers on purpose (the fuzz harnesses): called
    // with the message first on the fatal path, where it throws, since a fatal error there is a reader
    // refusing its input rather than the end of the program. Null in the game.
    static void (*inputRefused)(const std::u16string& message);
};

// Fatal error with the method's class-and-method name and a wide message.
#define QEL_FATAL(method, message) ::ErrorManager::fatal((method), (message), __FILE__, __LINE__)
// Fatal error with a wide message that also names the statement that failed (a wide string literal).
#define QEL_FATAL_STATEMENT(method, message, statement) \
    ::ErrorManager::fatalStatement((method), (message), (statement), __FILE__, __LINE__)
// Fatal "Assertion failed." naming the statement, when expr is false.
#define QEL_ASSERT(method, expr)                                                               \
    do {                                                                                       \
        if (!(expr)) ::ErrorManager::assertionFailed((method), u"" #expr, __FILE__, __LINE__); \
    } while (0)
