#include "engine/foundation/core/ProgramEntry.h"

#include <cstdio>

#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/core/WMhooks.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/Processes.h"
#include "platform/UserFiles.h"
#include "platform/Window.h"

QelApplication* pGame = nullptr;
bool bRestartRequested = false;
std::u16string executableName;

namespace {

ApplicationFactory applicationFactory = nullptr;

// The engine and the application object (the application object is destroyed first).
struct Running {
    std::unique_ptr<Qel> engine;
    std::unique_ptr<QelApplication> application;
};

// Held through a pointer that nothing destroys: the exit of a fatal error runs the destructors of static
// objects, and the engine and the application object must not go with them (their teardown would save the
// level in play and every user file after the crash log was copied). They stay reachable until the process
// ends; the close path and the restart destroy them through deleteQEL.
Running& running() {
    static Running* objects = new Running;
    return *objects;
}

// Runs in signal context after the crash file was written: the log copy is async-signal-safe.
void copyLogAfterCrash() {
    if (qel && qel->pLogger) qel->pLogger->copyLogForCrash();
}

char16_t foldCase(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool equalsIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

bool startsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A start without a window to show: one line on standard error saying why, and a failure's exit code.
int cannotStart(const std::string& reason) {
    std::fprintf(stderr, "Rimo cannot start: %s.\n", reason.c_str());
    return kExitNoWindow;
}

}  // namespace

void installCrashFilter() {
    platform::installCrashHandler(wstringToSystemUtf8(getCrashMiniDumpPath()), copyLogAfterCrash);
}

void setApplicationFactory(ApplicationFactory factory) {
    applicationFactory = factory;
}

void createQEL(platform::Window* window) {
    Running& objects = running();
    objects.engine = std::make_unique<Qel>(window);
    if (applicationFactory) objects.application = applicationFactory();
    pGame = objects.application.get();
    if (pGame) pGame->initPreLoader();
    logMethod("createQEL", u"Entering game loop.");
}

void deleteQEL() {
    if (qel) logMethod("deleteQEL", u"QEL shutting down...");
    // The application object always goes first: it saves its data through the engine.
    running().application.reset();
    pGame = nullptr;
    running().engine.reset();
}

bool idleStep(platform::Window* window) {
    if (!qel) {
        if (window && !window->isForeground()) {
            platform::sleepMilliseconds(100);
            return true;
        }
        createQEL(window);
    }
    qel->frame(pGame ? pGame->getRootContext() : nullptr);
    if (pGame && pGame->isQuitRequested()) return false;
    if (bRestartRequested) {
        deleteQEL();
        bRestartRequested = false;
    }
    return true;
}

int runMessageLoop(platform::Window& window) {
    for (;;) {
        platform::WindowEvent event;
        while (window.pollEvent(event)) {
            if (event.type == platform::WindowEvent::Close) {
                WMhooks::windowClose();
                return 0;
            }
            WMhooks::dispatch(event);
        }
        if (!idleStep(&window)) {
            WMhooks::windowClose();
            return 0;
        }
    }
}

int countProcessesNamed(const std::vector<platform::ProcessRecord>& processes, const std::u16string& name,
                        uint32_t userId) {
    int count = 0;
    for (const platform::ProcessRecord& process : processes)
        if (process.state != 'Z' && process.userId == userId &&
            equalsIgnoringCase(systemUtf8ToWString(process.executableName), name))
            ++count;
    return count;
}

bool isAlreadyRunning() {
    // The running program counts itself.
    return countProcessesNamed(platform::listProcesses(), executableName, platform::currentUserId()) > 1;
}

bool isOnlyInstance() {
    const std::string folder = wstringToSystemUtf8(getUserDataFolder());
    const std::string path = folder + wstringToSystemUtf8(std::u16string(kProductTag)) + ".lock";
    platform::InstanceLock lock = platform::lockForInstance(path);
    // Something that is no lock file of ours (a folder, a link) in its place is kept aside for a new one.
    if (lock == platform::InstanceLock::Unavailable && platform::isWritableFolder(folder) &&
        platform::pathExists(path) && platform::moveFileAside(path, path + ".damaged")) {
        std::fprintf(stderr, "The lock file '%s' could not be used; it was kept as '%s.damaged'.\n", path.c_str(),
                     path.c_str());
        lock = platform::lockForInstance(path);
    }
    if (lock == platform::InstanceLock::HeldElsewhere) return false;
    // Only a copy using the same folder is another instance: without a lock (the folder cannot be
    // written) the game runs, whatever other programs of its name do.
    if (lock == platform::InstanceLock::Unavailable) {
        std::fprintf(stderr, "The lock file '%s' cannot be used; the game runs without checking for another copy.\n",
                     path.c_str());
        return true;
    }
    // No other copy can be writing now: what a killed one left half-written goes.
    platform::removeStaleTemporaryFiles(folder);
    return true;
}

bool isOpenableLink(const std::u16string& link) {
    if (link == kLocalDocument) return true;
    for (const char16_t* scheme : {u"http://", u"https://"})
        if (startsWithIgnoringCase(link, scheme) && link.size() > std::u16string(scheme).size()) return true;
    return false;
}

std::string localDocumentAddress(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            address += char(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 15];
        }
    }
    return address;
}

void openLink(const std::u16string& link) {
    if (!isOpenableLink(link)) return;
    // The manual lies beside the program: it is opened there whatever the current folder is.
    const std::string target = link == kLocalDocument
                                   ? localDocumentAddress(wstringToSystemUtf8(getProgramFolder() + kLocalDocument))
                                   : wstringToSystemUtf8(link);
    std::string failure;
    // The log is closed by now: only the error stream can say that nothing will open.
    if (!platform::startDetached("xdg-open", {target}, &failure))
        std::fprintf(stderr, "The link '%s' cannot be opened: xdg-open could not be started (%s).\n", target.c_str(),
                     failure.c_str());
}

int runProgram(int argc, char** argv, ApplicationFactory factory) {
    setApplicationFactory(factory);
    executableName = extractFileName(argc > 0 ? systemUtf8ToWString(argv[0]) : std::u16string());
    for (int i = 1; i < argc; ++i) commandLineArguments.push_back(systemUtf8ToWString(argv[i]));
    // Before the instance lock: a start that could show nothing says so and ends, whether or not another copy
    // runs, and never holds the lock nor writes anything.
    const std::string noDisplay = platform::Window::openDisplay();
    if (!noDisplay.empty()) return cannotStart(noDisplay);
    if (!isOnlyInstance()) return 0;
    // Installed after the single-instance test, whose silent exit writes nothing but the lock file.
    installCrashFilter();
    std::string reason;
    std::unique_ptr<platform::Window> window = platform::Window::create("Rimo", 50, 50, 100, 100, &reason);
    if (!window) return cannotStart(reason);
    return runMessageLoop(*window);
}
