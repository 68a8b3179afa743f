#include "engine/foundation/core/ErrorManager.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "platform/MessageBox.h"

ClassInfo& ErrorManager::classInfo = engineClass(EngineClass::ErrorManager);
ErrorManager::DisplaySteps ErrorManager::displaySteps;
ErrorManager::ThreadSteps ErrorManager::threadSteps;

namespace {

// Set while the fatal path runs: a fatal error raised inside it must not start it over.
bool fatalPathRunning = false;
// The message the box shows: the first one, also when a later fatal error ends the path.
const std::u16string* firstMessage = nullptr;
bool messageBoxShown = false;

void logOrPrint(const std::u16string& text) {
    if (qel && qel->pLogger && qel->pLogger->isOpen())
        logMethod("ErrorManager::error", text);
    else
        std::fprintf(stderr, "ErrorManager::error(): %s\n", wstringToSystemUtf8(text).c_str());
}

void runDisplaySteps() {
    const ErrorManager::DisplaySteps& steps = ErrorManager::displaySteps;
    if (steps.saveCrashScreenshot) steps.saveCrashScreenshot(getCrashScreenshotPath());
    if (steps.leaveFullScreen) steps.leaveFullScreen();
    if (steps.releaseDevice) steps.releaseDevice();
}

void runThreadSteps() {
    ErrorManager::ThreadSteps& steps = ErrorManager::threadSteps;
    for (void (**step)() : {&steps.stopAudio, &steps.stopTransfers}) {
        // Each runs once, also when one raises a fatal error of its own and the path runs again.
        void (*run)() = *step;
        *step = nullptr;
        if (run) run();
    }
}

std::u16string sourceFileName(const char* file) {
    return extractFileName(utf8ToWString(file));
}

}  // namespace

ErrorManager::ErrorManager() {
    logMethod("ErrorManager::ErrorManager", u"Starting...");
}

void (*ErrorManager::inputRefused)(const std::u16string& message) = nullptr;

void ErrorManager::fatalExit(const std::u16string& message) {
    if (inputRefused) inputRefused(message);
    logOrPrint(message);
    bool reentered = fatalPathRunning;
    fatalPathRunning = true;
    if (!firstMessage) firstMessage = &message;  // the outer call's argument lives until exit
    if (qel) qel->bShuttingDown = true;
    if (!reentered) {
        runDisplaySteps();
        platform::showSystemCursor();
    }
    if (!messageBoxShown) {
        messageBoxShown = true;
        platform::showErrorMessageBox("Error", wstringToSystemUtf8(*firstMessage));
    }
    logOrPrint(u"Forced exit.");
    if (qel && qel->pLogger) qel->pLogger->copyLogForCrash();
    runThreadSteps();
    // Static objects are destroyed on the way out; the engine and the application object are held where the
    // exit does not reach them, so nothing is saved.
    std::exit(-1);
}

void ErrorManager::fatal(const char* method, const std::u16string& message, const char* file, int line) {
    fatalExit(format(u"Error: %s\n Function: %s()\n File: %s\n Line: %d", message, utf8ToWString(method),
                     sourceFileName(file), line));
}

void ErrorManager::assertionFailed(const char* method, const char16_t* statement, const char* file, int line) {
    fatalStatement(method, u"Assertion failed.", statement, file, line);
}

void ErrorManager::fatalStatement(const char* method, const std::u16string& message, const char16_t* statement,
                                  const char* file, int line) {
    fatalExit(format(u"Error: %s\n Statement: %s\n Function: %s()\n File: %s\n Line: %d", message, statement,
                     utf8ToWString(method), sourceFileName(file), line));
}

std::u16string ErrorManager::getDXErrorString(int32_t code) {
    if (code >= 0) return u"S_OK";
    struct Name {
        uint32_t code;
        const char16_t* name;
    };
    // The failure codes the graphics and input layers report.
    static constexpr std::array<Name, 12> names{{
        {0x80004005u, u"E_FAIL"},
        {0x8007000Eu, u"E_OUTOFMEMORY"},
        {0x80070057u, u"E_INVALIDARG"},
        {0x80004001u, u"E_NOTIMPL"},
        {0x88760868u, u"D3DERR_DEVICELOST"},
        {0x88760869u, u"D3DERR_DEVICENOTRESET"},
        {0x8876086Cu, u"D3DERR_INVALIDCALL"},
        {0x8876017Cu, u"D3DERR_OUTOFVIDEOMEMORY"},
        {0x8876086Au, u"D3DERR_NOTAVAILABLE"},
        {0x8876086Bu, u"D3DERR_DRIVERINTERNALERROR"},
        {0x8007001Eu, u"DIERR_INPUTLOST"},
        {0x8007000Cu, u"DIERR_NOTACQUIRED"},
    }};
    std::u16string name = u"Unknown";
    for (const Name& entry : names)
        if (entry.code == static_cast<uint32_t>(code)) name = entry.name;
    return format(u"%s (0x%08x)", name, static_cast<uint32_t>(code));
}
