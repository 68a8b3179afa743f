// The built program as a user starts it: on the test display, with its user data in a temporary folder,
// driven with xdotool and closed by the window manager's close request. Shared by the program's tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/players/ProfileManager.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

// Last: Xlib defines macros (None, Status, Bool) that would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace programtest {

using Clock = std::chrono::steady_clock;

// How long a test waits for the game to do what it waits on before it takes the program for hung. A loaded
// machine draws a frame in a second or more, so this ends only a test that would otherwise never end; the
// tests decide by what the game did, never by how soon it did it.
constexpr std::chrono::seconds kHang(300);

// Polls condition every 20 ms until it holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Starts the program by path with XDG_DATA_HOME set; returns its process id. Its standard error goes into the
// file errorsTo when one is named.
inline pid_t startProgram(const std::string& path, const std::string& dataHome, const std::string& errorsTo = "") {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        // The program logs the screens that come to the top and the keys and buttons it reads as down.
        setenv("RIMO_LOG_FOR_TESTS", "1", 1);
        if (!errorsTo.empty()) {
            const int fd = open(errorsTo.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd < 0) _exit(127);
            dup2(fd, 2);
            close(fd);
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status of the child (128 + signal when killed), or -1 when it did not end in time; a child
// still running then is killed so that the test never blocks.
inline int waitForExit(pid_t pid, std::chrono::seconds limit) {
    int status = 0;
    bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// The top-level window whose _NET_WM_PID is pid; 0 when there is none.
inline Window findWindowOf(Display* display, pid_t pid) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = XDefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data) {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) found = children[i];
            XFree(data);
        }
    }
    if (children) XFree(children);
    return found;
}

// What a window manager sends when the user closes a window.
inline void sendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

inline std::vector<std::string> logTexts(const std::string& path) {
    std::string all = testsupport::readFileText(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = all.substr(start, end - start);
        lines.push_back(line.substr(line.find('\t') + 1));
    }
    return lines;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// What the program logs for its tests (RIMO_LOG_FOR_TESTS): a screen on top with its first frame drawn, and
// how many keys and mouse buttons a frame reads as down whenever that changes.
const std::string kOnTopPrefix = "ContextManager::renderContents(): ";
const std::string kOnTopSuffix = " on top, first frame drawn.";
const std::string kHeldPrefix = "QelInput::update(): ";

// The screens in the order they came to the top, by class name.
inline std::vector<std::string> screensOnTop(const std::vector<std::string>& lines) {
    std::vector<std::string> screens;
    for (const std::string& line : lines)
        if (line.size() > kOnTopPrefix.size() + kOnTopSuffix.size() && line.rfind(kOnTopPrefix, 0) == 0 &&
            line.compare(line.size() - kOnTopSuffix.size(), kOnTopSuffix.size(), kOnTopSuffix) == 0)
            screens.push_back(
                line.substr(kOnTopPrefix.size(), line.size() - kOnTopPrefix.size() - kOnTopSuffix.size()));
    return screens;
}

// Keys and mouse buttons held, as one frame read them.
struct Held {
    int keys = 0;
    int buttons = 0;
};

// Every change of what the frames read as held, in order, after the nothing held at the start.
inline std::vector<Held> heldChanges(const std::vector<std::string>& lines) {
    std::vector<Held> changes{Held{}};
    for (const std::string& line : lines) {
        Held held;
        if (line.rfind(kHeldPrefix, 0) == 0 &&
            std::sscanf(line.c_str() + kHeldPrefix.size(), "%d keys and %d buttons down.", &held.keys, &held.buttons) ==
                2)
            changes.push_back(held);
    }
    return changes;
}

// Gives the user-data folder one player, so that the program starts on its main menu instead of asking
// for a name; runs with XDG_DATA_HOME set to the folder's home.
inline void seedOnePlayer() {
    ProfileManager profiles;
    profiles.addProfile(u"Tester");
}

// Leaves the user-data folder as a first start finds it.
inline void seedNothing() {}

// One started copy of the built program under a name of its own (so copies started by other test runs
// on this machine do not count as running instances of it), with its own user-data folder seeded with
// the given user settings and, by seed (which writes with the game's own classes), with user files. The
// program finds its edition settings beside the real file: the built one, or binary (a link to it in a
// folder with other edition settings). Its standard error goes into the file errorsTo when one is named.
struct StartedProgram {
    testsupport::TempDir dataHome;
    testsupport::TempDir bin;
    std::string program;
    std::string folder;
    std::string logPath;
    pid_t pid = -1;

    StartedProgram(const std::string& name, const std::string& userSettings,
                   const std::function<void()>& seed = seedOnePlayer,
                   const std::string& binary = testsupport::buildPath("rimo"), const std::string& errorsTo = "")
        : program(bin.file(name + "-" + std::to_string(getpid()))),
          folder(dataHome.path() + "/Vantorel studios/Vivadevi/1.47/"),
          logPath(folder + "Vivadevi.log") {
        std::filesystem::create_directories(folder);
        testsupport::writeFileBytes(folder + "Vivadevi.cfg",
                                    std::vector<uint8_t>(userSettings.begin(), userSettings.end()));
        {
            testsupport::ScopedEnv home("XDG_DATA_HOME", dataHome.path());
            seed();
        }
        if (symlink(binary.c_str(), program.c_str()) == 0) pid = startProgram(program, dataHome.path(), errorsTo);
    }

    // Waits until the program logs that it entered its loop; kills it when it does not.
    bool enteredLoop() {
        bool entered =
            pid > 0 && waitFor([&] { return contains(logTexts(logPath), "createQEL(): Entering game loop."); }, kHang);
        if (!entered && pid > 0) kill(pid, SIGKILL);
        return entered;
    }

    // True while the program runs; one that has ended but is not yet waited for counts as ended.
    bool running() const {
        const std::string stat = testsupport::readFileText("/proc/" + std::to_string(pid) + "/stat");
        const size_t name = stat.rfind(')');
        return pid > 0 && name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
    }
    std::vector<std::string> screens() const { return screensOnTop(logTexts(logPath)); }
    // The screen on top now, once its first frame is drawn; empty before the first one.
    std::string top() const {
        const std::vector<std::string> all = screens();
        return all.empty() ? "" : all.back();
    }
    // Waits until the screen is on top with its first frame drawn, having come there at least `times` times.
    bool onTop(const std::string& screen, size_t times = 1, std::chrono::seconds limit = kHang) const {
        return waitFor(
            [&] {
                const std::vector<std::string> all = screens();
                return !all.empty() && all.back() == screen &&
                       size_t(std::count(all.begin(), all.end(), screen)) >= times;
            },
            limit);
    }
    // How often the screen came to the top so far.
    size_t timesOnTop(const std::string& screen) const {
        const std::vector<std::string> all = screens();
        return size_t(std::count(all.begin(), all.end(), screen));
    }
    // What the test last saw of the program, for a failure message: the screens that came to the top (the last
    // one is on top), the end of the log, and whether the program still runs, with its crash log's end if any.
    std::string lastSeen() const {
        const std::vector<std::string> lines = logTexts(logPath);
        std::string seen = "; screens on top in turn:";
        for (const std::string& screen : screensOnTop(lines)) seen += " " + screen;
        seen += "; the log ends:";
        for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) seen += "\n  " + lines[i];
        seen += running() ? "\nThe program still runs." : "\nThe program has ended.";
        const std::string crash = testsupport::readFileText(folder + "crash.Vivadevi.log");
        if (!crash.empty())
            seen += " Its crash log ends:\n" + crash.substr(crash.size() > 1500 ? crash.size() - 1500 : 0);
        return seen;
    }

    // A test that ends early (a failed stage) must not leave the program running.
    ~StartedProgram() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
};

// The program's tests run on an X display of their own; they skip without one.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        const char* displayName = std::getenv("DISPLAY");
        if (!displayName || !*displayName) RIMO_STAND_IN_MISSING() << "no X display (run under xvfb-run)";
        display = XOpenDisplay(nullptr);
        if (!display) RIMO_STAND_IN_MISSING() << "the X display cannot be opened";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }
    static bool hasXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

    Display* display = nullptr;
};

// Runs xdotool with the arguments; its exit status.
inline int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// Waits until the program has finished loading (false when it never does).
inline bool loadingEnded(const StartedProgram& run) {
    return waitFor(
        [&] {
            for (const std::string& line : logTexts(run.logPath))
                if (line.rfind("Global::initPostLoader(): Global initialization complete", 0) == 0) return true;
            return false;
        },
        kHang);
}

// The started program's window, focused, once the program has finished loading; 0 when either never comes.
inline Window loadedWindow(Display* display, StartedProgram& run) {
    Window found = 0;
    if (!waitFor([&] { return (found = findWindowOf(display, run.pid)) != 0; }, kHang)) return 0;
    xdotool("windowfocus --sync " + std::to_string(found));
    return loadingEnded(run) ? found : 0;
}

// The program with the settings, until its log holds the line (false when it never does).
inline bool logShows(StartedProgram& run, const std::string& line) {
    return waitFor([&] { return contains(logTexts(run.logPath), line); }, kHang);
}

// How often the program's log holds the line.
inline size_t countOf(StartedProgram& run, const std::string& line) {
    const auto lines = logTexts(run.logPath);
    return size_t(std::count(lines.begin(), lines.end(), line));
}

// The log holds the line at least `times` times (false when it never does).
inline bool logCounts(StartedProgram& run, const std::string& line, size_t times) {
    return waitFor([&] { return countOf(run, line) >= times; }, kHang);
}

// Closes the program as the window manager would and waits for its clean exit.
inline void closeProgram(Display* display, StartedProgram& run) {
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, run.pid)) != 0; }, kHang)) << run.lastSeen();
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(run.pid, kHang), 0) << run.lastSeen();
}

// A screenshot the program wrote (24-bit BMP, rows from the bottom), as 0xRRGGBB pixels.
struct Shot {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;

    // The share of pixels brighter than near-black.
    double litShare() const {
        if (pixels.empty()) return 0;
        size_t lit = 0;
        for (uint32_t p : pixels)
            if (((p >> 16) & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || (p & 0xFF) > 24) ++lit;
        return double(lit) / double(pixels.size());
    }
    // The share of pixels that differ clearly from the other picture's.
    double changedShare(const Shot& other) const {
        if (pixels.size() != other.pixels.size() || pixels.empty()) return 1;
        size_t changed = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(int((pixels[i] >> shift) & 0xFF) - int((other.pixels[i] >> shift) & 0xFF)));
            if (d > 32) ++changed;
        }
        return double(changed) / double(pixels.size());
    }
};

// True when a fifth of the picture has the paper colour of the mascot's speech bubble, which the tips, the
// pause screen and the level's results stand on and the level and the map never show in a large patch.
inline bool bubbleShows(const Shot& shot) {
    if (shot.pixels.empty()) return false;
    return double(std::count(shot.pixels.begin(), shot.pixels.end(), 0xFFF8E8u)) / double(shot.pixels.size()) > 0.2;
}

inline uint32_t u32At(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The picture once the file is complete; false while it is missing or still being written.
inline bool readShot(const std::string& path, Shot& shot) {
    const std::string bytes = testsupport::readFileText(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || u32At(bytes, 2) != bytes.size()) return false;
    shot.width = int32_t(u32At(bytes, 18));
    shot.height = int32_t(u32At(bytes, 22));
    const size_t stride = (size_t(shot.width) * 3 + 3) / 4 * 4;
    const size_t offset = u32At(bytes, 10);
    if (shot.width <= 0 || shot.height <= 0 || offset + stride * size_t(shot.height) > bytes.size()) return false;
    shot.pixels.assign(size_t(shot.width) * size_t(shot.height), 0);
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x) {
            const size_t at = offset + size_t(shot.height - 1 - y) * stride + size_t(x) * 3;
            shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] = uint32_t(uint8_t(bytes[at])) |
                                                                      uint32_t(uint8_t(bytes[at + 1])) << 8 |
                                                                      uint32_t(uint8_t(bytes[at + 2])) << 16;
        }
    return true;
}

inline std::vector<std::string> screenshotFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What the frames have read as held since the program started, from its log.
inline std::vector<Held> heldChanges(const StartedProgram& run) {
    return heldChanges(logTexts(run.logPath));
}

// One press and release as the game reads them. It waits until the frames read nothing of the kind held (a key
// or chord typed before has ended for the game, too), sends `down`, waits until a frame reads it held, runs
// `whileHeld`, sends `up` and waits until a frame reads nothing held again, or the program has ended (a press
// that ends it). However slow the frames, the game thus sees the whole press, and the next one cannot fall
// into the same frame and merge with it. False when the game never reads it or whileHeld fails.
inline bool pressAndRelease(
    const StartedProgram& run, int Held::*counted, const std::string& down, const std::string& up,
    const std::function<bool()>& whileHeld = [] { return true; }) {
    // One reading of the log decides, so that a frame logged meanwhile cannot turn the answer round.
    const auto readAsHeld = [&](bool held) {
        bool now = !held;
        waitFor(
            [&] {
                now = heldChanges(run).back().*counted > 0;
                return now == held || !run.running();
            },
            kHang);
        return now == held;
    };
    if (!readAsHeld(false)) return false;
    xdotool(down);
    const bool pressed = readAsHeld(true) && whileHeld();
    xdotool(up);
    return (readAsHeld(false) || !run.running()) && pressed;
}

// Drives the started program's window with keys and takes its screenshots with F9.
class PlayerAtTheWindow {
public:
    PlayerAtTheWindow(StartedProgram& run, const std::string& window) : run(run), window(window) {}

    // A key (an xdotool name, or a chord such as "shift+grave") pressed and released as the game reads them.
    bool key(const std::string& name) {
        return pressAndRelease(run, &Held::keys, "keydown --window " + window + " " + name,
                               "keyup --window " + window + " " + name);
    }
    // One new screenshot, or false when none arrives. F9 stays down until the picture is there.
    bool take(Shot& shot) {
        const size_t before = screenshotFiles(run.folder).size();
        const auto arrived = [&] {
            return waitFor(
                [&] {
                    std::vector<std::string> files = screenshotFiles(run.folder);
                    if (files.size() <= before) return false;
                    // Names carry the date and the clock, so the newest sorts last.
                    return readShot(files.back(), shot);
                },
                kHang);
        };
        return pressAndRelease(run, &Held::keys, "keydown --window " + window + " F9",
                               "keyup --window " + window + " F9", arrived);
    }
    // Past the splash and the intro to the main menu, which saves the user data when it shows; a screenshot
    // of what is on top then (the main menu, or what it put over itself) in `menu`, once the iris is open.
    bool toMainMenu(Shot& menu) {
        return pastSplashAndIntro() && logShows(run, "Global::saveUserData(): Saving.") &&
               takeUntil(
                   menu, [](const Shot& s) { return s.litShare() > 0.8; }, 20);
    }
    // Escape on the splash and on the intro, each once its first frame is drawn (either may also end by
    // itself), until neither is on top.
    bool pastSplashAndIntro() {
        if (!waitFor([&] { return contains(run.screens(), "ContextSplash"); }, kHang)) return false;
        for (int presses = 0; presses < 2; ++presses) {
            const size_t shown = run.screens().size();
            const std::string top = run.top();
            if (top != "ContextSplash" && top != "ContextIntro") return true;
            if (!key("Escape") || !waitFor([&] { return run.screens().size() > shown; }, kHang)) return false;
        }
        return run.top() != "ContextSplash" && run.top() != "ContextIntro";
    }
    // Screenshots until one satisfies the test, at most `tries`; the last one taken stays in `shot`, and the
    // lit shares of all of them in `seen`.
    bool takeUntil(Shot& shot, const std::function<bool(const Shot&)>& good, int tries) {
        seen.clear();
        for (int i = 0; i < tries; ++i) {
            if (!take(shot)) {
                seen += "none ";
                continue;
            }
            seen += std::to_string(shot.litShare()) + " ";
            if (good(shot)) return true;
        }
        return false;
    }
    // Screenshots until two in a row differ in less than `share` of their pixels (what moves on the screen has
    // come to rest), at most `tries`; the last one in `shot`.
    bool takeUntilStill(Shot& shot, int tries = 30, double share = 0.002) {
        Shot previous;
        return takeUntil(
            shot,
            [&](const Shot& s) {
                const bool still = s.changedShare(previous) < share;
                previous = s;
                return still;
            },
            tries);
    }
    // What the test last saw: the lit shares of its last screenshots, the screens on top and the log's end.
    std::string lastSeen() const { return "lit shares " + seen + run.lastSeen(); }

    std::string seen;

private:
    StartedProgram& run;
    std::string window;
};

// The options as a player uses them: every page opens from the options menu, a change on each is kept
// across the restart that a change of language makes, the advanced page sizes the window, and the
// restarted program asks for the language with its flags.
class OptionsAtTheWindow {
public:
    OptionsAtTheWindow(Display* display, Window window, StartedProgram& run)
        : display(display), window(window), id(std::to_string(window)), run(run) {}

    // A press and release at a point of the 800 x 480 screen (origin in the centre, y up), wherever the
    // picture lies in the window now, as the game reads them.
    bool click(float x, float y) {
        moveTo(x, y);
        return pressAndRelease(run, &Held::buttons, "mousedown --window " + id + " 1", "mouseup --window " + id + " 1");
    }
    // Moves the pointer to a point of the screen, as click does, without pressing.
    void moveTo(float x, float y) { xdotool("mousemove --window " + id + " " + windowPoint(x, y)); }
    int width() {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return a.width;
    }

private:
    // The window's pixel for a point of the screen, as xdotool takes it.
    std::string windowPoint(float x, float y) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        const float scale = std::min(float(a.width) / 800.0f, float(a.height) / 480.0f);
        return std::to_string(int(float(a.width) / 2 + x * scale)) + " " +
               std::to_string(int(float(a.height) / 2 - y * scale));
    }

    Display* display;
    Window window;
    std::string id;
    StartedProgram& run;
};

// The value of key in the settings text, or "" when it is missing.
inline std::string settingOf(const std::string& settings, const std::string& key) {
    const size_t at = settings.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return settings.substr(start, settings.find("\r\n", start) - start);
}

}  // namespace programtest
