// The built program as a user starts it: on the test display, with its user data in a temporary folder,
// closed by the window manager's close request.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/GameConfiguration.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

// Last: Xlib defines macros (None, Status, Bool) that would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

// Polls condition every 20 ms until it holds or the time is up.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Starts the program by path with XDG_DATA_HOME set; returns its process id.
pid_t startProgram(const std::string& path, const std::string& dataHome) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status of the child (128 + signal when killed), or -1 when it did not end in time; a child
// still running then is killed so that the test never blocks.
int waitForExit(pid_t pid, std::chrono::seconds limit) {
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
Window findWindowOf(Display* display, pid_t pid) {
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
void sendDeleteWindow(Display* display, Window window) {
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

std::vector<std::string> logTexts(const std::string& path) {
    std::string all = testsupport::readFileText(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = all.substr(start, end - start);
        lines.push_back(line.substr(line.find('\t') + 1));
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// One started copy of the built program under a name of its own (so copies started by other test runs
// on this machine do not count as running instances of it), with its own user-data folder seeded with
// the given user settings. The program still finds its edition settings beside the real file.
struct StartedProgram {
    testsupport::TempDir dataHome;
    testsupport::TempDir bin;
    std::string program;
    std::string folder;
    std::string logPath;
    pid_t pid = -1;

    StartedProgram(const std::string& name, const std::string& userSettings)
        : program(bin.file(name + "-" + std::to_string(getpid()))),
          folder(dataHome.path() + "/Vantorel studios/Vivadevi/1.47/"),
          logPath(folder + "Vivadevi.log") {
        std::filesystem::create_directories(folder);
        testsupport::writeFileBytes(folder + "Vivadevi.cfg",
                                    std::vector<uint8_t>(userSettings.begin(), userSettings.end()));
        if (symlink(testsupport::buildPath("rimo").c_str(), program.c_str()) == 0)
            pid = startProgram(program, dataHome.path());
    }

    // Waits until the program logs that it entered its loop; kills it when it does not.
    bool enteredLoop() {
        bool entered =
            pid > 0 && waitFor([&] { return contains(logTexts(logPath), "createQEL(): Entering game loop."); },
                               std::chrono::seconds(30));
        if (!entered && pid > 0) kill(pid, SIGKILL);
        return entered;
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

TEST_F(Program, StartsOnceRunsAndClosesCleanlyOnTheCloseRequest) {

    // A small window: a full-screen one would cover the display.
    StartedProgram run("rimo-test", "[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    const pid_t first = run.pid;
    const std::string& program = run.program;
    const std::string& folder = run.folder;
    const std::string& logPath = run.logPath;
    testsupport::TempDir& dataHome = run.dataHome;

    // A second copy under the same name ends at once, silently.
    pid_t second = startProgram(program, dataHome.path());
    EXPECT_EQ(waitForExit(second, std::chrono::seconds(20)), 0);
    auto lines = logTexts(logPath);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "createQEL(): Entering game loop."), 1) << "log not rewritten";

    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, first)) != 0; }, std::chrono::seconds(10)));
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(first, std::chrono::seconds(30)), 0);

    lines = logTexts(logPath);
    EXPECT_TRUE(contains(lines, "deleteQEL(): QEL shutting down..."));
    EXPECT_TRUE(contains(lines, "Qel::~Qel(): 14..."));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    std::string settings = testsupport::readFileText(folder + "Vivadevi.cfg");
    for (const char* line :
         {"[Qel]", "warning=Do NOT modify this file unless you are explicitly instructed to do so!", "debugLevel=0",
          "debugCode=1", "bTickWhilePaused=No", "bEnableDelayedLoad=Yes"})
        EXPECT_NE(settings.find(std::string(line) + "\r\n"), std::string::npos) << line;
    // As the language step left it: still automatic when the program closed before it, else the language found.
    const size_t at = settings.find("defaultLanguage=");
    ASSERT_NE(at, std::string::npos);
    const std::string language = settings.substr(at + 16, settings.find("\r\n", at) - at - 16);
    EXPECT_TRUE(language == "-2" || (language.size() == 1 && language[0] >= '0' && language[0] <= '4')) << language;
}

}  // namespace

namespace {

TEST_F(Program, OpensTheGraphicsDeviceAndSizesTheWindowFromTheSettings) {

    StartedProgram run("rimo-gfx", "[QelGraphics]\r\nvideoModeWidth=480\r\nvideoModeHeight=360\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    const pid_t pid = run.pid;
    const std::string& folder = run.folder;
    const std::string& logPath = run.logPath;
    auto lines = logTexts(logPath);
    EXPECT_TRUE(contains(lines, "QelGraphics::QelGraphics(): Started."));
    EXPECT_TRUE(contains(lines,
                         "QelGraphics::calcClosestMatchParameters(): Best mode found 480x360 (window 480x288), "
                         "windowed D3DFMT_X8R8G8B8 (32bpp)."));

    // The window's client area has the back buffer's size.
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, pid)) != 0; }, std::chrono::seconds(10)));
    XWindowAttributes attributes{};
    EXPECT_TRUE(waitFor(
        [&] {
            return XGetWindowAttributes(display, window, &attributes) && attributes.width == 480 &&
                   attributes.height == 288;
        },
        std::chrono::seconds(10)))
        << attributes.width << "x" << attributes.height;
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(30)), 0);

    lines = logTexts(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    std::string saved = testsupport::readFileText(folder + "Vivadevi.cfg");
    for (const char* line : {"videoModeWidth=480", "videoModeHeight=360", "bFullScreen=No"})
        EXPECT_NE(saved.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

}  // namespace

namespace {

// Runs xdotool with the arguments; its exit status.
int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// The program with the settings, until its log holds the line (false when it never does).
bool logShows(StartedProgram& run, const std::string& line) {
    return waitFor([&] { return contains(logTexts(run.logPath), line); }, std::chrono::seconds(60));
}

// Closes the program as the window manager would and waits for its clean exit.
void closeProgram(Display* display, StartedProgram& run) {
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, run.pid)) != 0; }, std::chrono::seconds(10)));
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(run.pid, std::chrono::seconds(30)), 0);
}

TEST_F(Program, AFirstStartAsksForTheLanguageWithFlagsAndLoadsOnAfterAClick) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    // A 480 x 288 window shows the 800 x 480 screen at 0.6 of its size.
    StartedProgram run("rimo-flags",
                       "[Qel]\r\ndefaultLanguage=-1\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    ASSERT_TRUE(logShows(run, "Loader::loadStuff(): Multilanguage mode (-1)."));
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, run.pid)) != 0; }, std::chrono::seconds(10)));
    auto loadingEnded = [&] {
        for (const std::string& line : logTexts(run.logPath))
            if (line.rfind("Global::initPostLoader(): Global initialization complete", 0) == 0) return true;
        return false;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(loadingEnded()) << "loading waits for the choice";

    // French is the second flag of the top row: (50, 100) from the centre, (270, 84) in the window. The
    // click is repeated until loading goes on, in case the first one lands before the flags are shown.
    const std::string at = "mousemove --window " + std::to_string(window) + " 270 84";
    bool loaded = false;
    for (int attempt = 0; attempt < 20 && !loaded; ++attempt) {
        xdotool(at);
        xdotool("mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xdotool("mouseup 1");
        loaded = waitFor(loadingEnded, std::chrono::seconds(3));
    }
    EXPECT_TRUE(loaded) << "a click on a flag lets loading finish";
    closeProgram(display, run);
    const std::string settings = testsupport::readFileText(run.folder + "Vivadevi.cfg");
    EXPECT_NE(settings.find("defaultLanguage=1\r\n"), std::string::npos) << "French is kept for the next start";
}

TEST_F(Program, WithAutomaticChoiceTheLanguageComesFromTheLocale) {

    testsupport::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    testsupport::ScopedEnv lang("LANG", "de_DE.UTF-8");
    StartedProgram run("rimo-locale", "[Qel]\r\ndefaultLanguage=-2\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    ASSERT_TRUE(logShows(run, "ContextLanguageSelect::autodetectLanguage(): Found match."));
    const auto lines = logTexts(run.logPath);
    EXPECT_TRUE(contains(lines, "Loader::loadStuff(): Multilanguage mode (-2)."));
    EXPECT_TRUE(contains(lines, "ContextLanguageSelect::autodetectLanguage(): Trying to autodetect system language 'de'..."));
    closeProgram(display, run);
    const std::string settings = testsupport::readFileText(run.folder + "Vivadevi.cfg");
    EXPECT_NE(settings.find("defaultLanguage=2\r\n"), std::string::npos) << "German is kept";
}

}  // namespace

namespace {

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

uint32_t u32At(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The picture once the file is complete; false while it is missing or still being written.
bool readShot(const std::string& path, Shot& shot) {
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
            shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] =
                uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16;
        }
    return true;
}

std::vector<std::string> screenshotFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Drives the started program's window with keys and takes its screenshots with F9.
class PlayerAtTheWindow {
public:
    PlayerAtTheWindow(StartedProgram& run, const std::string& window) : run(run), window(window) {}

    // Holds the key long enough for a frame to see it down, then up long enough for one to see it up: the
    // program reads the keyboard once a frame, and a loaded machine draws slow frames.
    void key(const std::string& name) {
        xdotool("keydown --window " + window + " " + name);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        xdotool("keyup --window " + window + " " + name);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // One new screenshot, or false when none arrives. F9 stays down until the picture is there, so that a
    // long frame cannot swallow the whole press.
    bool take(Shot& shot) {
        const size_t before = screenshotFiles(run.folder).size();
        xdotool("keydown --window " + window + " F9");
        const bool taken = waitFor(
            [&] {
                std::vector<std::string> files = screenshotFiles(run.folder);
                if (files.size() <= before) return false;
                // Names carry the date and the clock, so the newest sorts last.
                return readShot(files.back(), shot);
            },
            std::chrono::seconds(3));
        xdotool("keyup --window " + window + " F9");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return taken;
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

    std::string seen;

private:
    StartedProgram& run;
    std::string window;
};

TEST_F(Program, AFirstStartShowsSplashIntroAndMenuAndEscapeAsksBeforeItQuitsAndSaves) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-menu",
                       "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    Window found = 0;
    ASSERT_TRUE(waitFor([&] { return (found = findWindowOf(display, run.pid)) != 0; }, std::chrono::seconds(10)));
    const std::string window = std::to_string(found);
    xdotool("windowfocus --sync " + window);
    PlayerAtTheWindow player(run, window);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const std::string& line : logTexts(run.logPath))
                if (line.rfind("Global::initPostLoader(): Global initialization complete", 0) == 0) return true;
            return false;
        },
        std::chrono::seconds(90)));

    // The splash: the maker's logo in the middle of black.
    Shot splash;
    ASSERT_TRUE(player.takeUntil(
        splash, [](const Shot& s) { return s.litShare() > 0.01 && s.litShare() < 0.6 && (s.pixels[0] & 0xFFFFFF) == 0; },
        6))
        << "lit shares " << player.seen;
    // Escape ends the splash; the intro's picture shows once its iris has opened.
    player.key("Escape");
    Shot intro;
    ASSERT_TRUE(player.takeUntil(intro, [](const Shot& s) { return s.litShare() > 0.8; }, 20))
        << "lit shares " << player.seen;
    // A key ends the intro: the main menu shows and saves the user data at once.
    player.key("Escape");
    ASSERT_TRUE(logShows(run, "Global::saveUserData(): Saving."));
    Shot menu;
    ASSERT_TRUE(player.takeUntil(
        menu, [&](const Shot& s) { return s.litShare() > 0.8 && s.changedShare(intro) > 0.02; }, 20))
        << "lit shares " << player.seen;
    const std::string folder = run.folder;
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.pro"));
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.hst"));

    // Escape asks; NO (the right-hand answer) keeps the game.
    player.key("Escape");
    Shot question;
    ASSERT_TRUE(player.takeUntil(question, [&](const Shot& s) { return s.changedShare(menu) > 0.02; }, 10));
    // Moving right and pressing again is harmless while the box waits, so a press a slow frame missed is
    // repeated.
    Shot after;
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        player.key("Right");
        player.key("Return");
        answered = player.takeUntil(after, [&](const Shot& s) { return s.changedShare(question) > 0.02; }, 4);
    }
    ASSERT_TRUE(answered);
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "NO keeps the game running";

    // Asked again, YES (the left-hand answer) ends it cleanly.
    player.key("Escape");
    ASSERT_TRUE(player.takeUntil(question, [&](const Shot& s) { return s.changedShare(after) > 0.02; }, 10));
    player.key("Left");
    player.key("Return");
    EXPECT_EQ(waitForExit(run.pid, std::chrono::seconds(30)), 0);
    const auto lines = logTexts(run.logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    for (const char* file : {"Vivadevi.pro", "Vivadevi.hst", "Vivadevi.cfg"})
        EXPECT_TRUE(testsupport::pathExists(folder + file)) << file;
}

}  // namespace

namespace {

// The options as a player uses them: every page opens from the options menu, a change on each is kept
// across the restart that a change of language makes, the advanced page sizes the window, and the
// restarted program asks for the language with its flags.
class OptionsAtTheWindow {
public:
    OptionsAtTheWindow(Display* display, Window window) : display(display), window(window), id(std::to_string(window)) {}

    // A press and release at a point of the 800 x 480 screen (origin in the centre, y up), wherever the
    // picture lies in the window now.
    void click(float x, float y) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        const float scale = std::min(float(a.width) / 800.0f, float(a.height) / 480.0f);
        const int px = int(float(a.width) / 2 + x * scale);
        const int py = int(float(a.height) / 2 - y * scale);
        xdotool("mousemove --window " + id + " " + std::to_string(px) + " " + std::to_string(py));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        xdotool("mousedown --window " + id + " 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        xdotool("mouseup --window " + id + " 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    int width() {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return a.width;
    }

private:
    Display* display;
    Window window;
    std::string id;
};

// The value of key in the settings text, or "" when it is missing.
std::string settingOf(const std::string& settings, const std::string& key) {
    const size_t at = settings.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return settings.substr(start, settings.find("\r\n", start) - start);
}

TEST_F(Program, EveryOptionsPageOpensItsChangesSurviveTheLanguageRestartAndTheFlagsShow) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-options", "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=800\r\n"
                                        "videoModeHeight=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    Window found = 0;
    ASSERT_TRUE(waitFor([&] { return (found = findWindowOf(display, run.pid)) != 0; }, std::chrono::seconds(10)));
    const std::string window = std::to_string(found);
    xdotool("windowfocus --sync " + window);
    ASSERT_TRUE(waitFor(
        [&] {
            for (const std::string& line : logTexts(run.logPath))
                if (line.rfind("Global::initPostLoader(): Global initialization complete", 0) == 0) return true;
            return false;
        },
        std::chrono::seconds(90)));
    PlayerAtTheWindow player(run, window);
    OptionsAtTheWindow at(display, found);
    // Past the splash and the intro to the main menu, which saves the user data when it shows.
    player.key("Escape");
    player.key("Escape");
    ASSERT_TRUE(logShows(run, "Global::saveUserData(): Saving."));
    Shot menu;
    ASSERT_TRUE(player.takeUntil(menu, [](const Shot& s) { return s.litShare() > 0.8; }, 20));

    at.click(0, -150);  // the main menu's options button
    Shot options;
    ASSERT_TRUE(player.takeUntil(options, [&](const Shot& s) { return s.changedShare(menu) > 0.02; }, 10));
    // Each page: its button on the options menu, a change, then Escape back to the menu.
    struct Page {
        const char* name;
        float buttonY;
        std::vector<std::pair<float, float>> clicks;
    };
    const Page pages[] = {
        {"gameplay", 100, {{0, 50}}},          // in-game help off
        {"controls", 50, {{0, 0}}},            // swap mouse buttons on
        {"graphics", 0, {{-104, 0}}},          // detail low
        {"sound", -50, {{-40, 0}, {-39, -100}}},  // music volume one down, mute on
        {"help", -200, {}},
    };
    for (const Page& page : pages) {
        at.click(0, page.buttonY);
        Shot shown;
        EXPECT_TRUE(player.takeUntil(shown, [&](const Shot& s) { return s.changedShare(options) > 0.02; }, 10)) << page.name;
        for (const auto& [x, y] : page.clicks) at.click(x, y);
        player.key("Escape");
        Shot back;
        EXPECT_TRUE(player.takeUntil(back, [&](const Shot& s) { return s.changedShare(shown) > 0.02; }, 10)) << page.name;
    }

    // The advanced page: frame rate one step down, vertical sync on, and the first listed screen size
    // chosen, which the window takes when the page closes.
    const int widthBefore = at.width();
    at.click(0, 0);
    at.click(257, -200);
    Shot advanced;
    EXPECT_TRUE(player.takeUntil(advanced, [&](const Shot& s) { return s.changedShare(options) > 0.02; }, 10));
    at.click(-104, 75);
    at.click(-103, -25);
    at.click(104, 125);
    player.key("Escape");
    EXPECT_TRUE(waitFor([&] { return at.width() != widthBefore; }, std::chrono::seconds(20))) << "the window keeps its size";
    // Back on the graphics page at the new size; Escape returns to the options menu.
    Shot graphics;
    EXPECT_TRUE(player.take(graphics));
    player.key("Escape");
    Shot optionsAgain;
    EXPECT_TRUE(player.takeUntil(optionsAgain, [&](const Shot& s) { return s.changedShare(graphics) > 0.02; }, 10));

    // The language: the program restarts in place and asks with its flags.
    at.click(0, -150);
    ASSERT_TRUE(logShows(run, "Loader::loadStuff(): Multilanguage mode (-1)."));
    // The flags on the language choice's dark blue.
    auto backgroundShare = [](const Shot& s) {
        return s.pixels.empty() ? 0.0
                                : double(std::count(s.pixels.begin(), s.pixels.end(), 0x001030u)) / double(s.pixels.size());
    };
    Shot flags;
    EXPECT_TRUE(player.takeUntil(
        flags, [&](const Shot& s) { return backgroundShare(s) > 0.6 && backgroundShare(s) < 0.98; }, 40))
        << "background share " << backgroundShare(flags);
    sendDeleteWindow(display, found);
    EXPECT_EQ(waitForExit(run.pid, std::chrono::seconds(30)), 0);

    // What the game's own loader reads back.
    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    GameConfiguration saved(0);
    EXPECT_EQ(saved.bTutorial, 0);
    EXPECT_EQ(saved.bSwapMouse, 1);
    EXPECT_EQ(saved.detail, 0);
    EXPECT_EQ(saved.musicVolume, 14);
    EXPECT_EQ(saved.bMuteAudio, 1);
    EXPECT_EQ(saved.maximumFps, 95);
    EXPECT_EQ(saved.bVSync, 1);
    const std::string settings = testsupport::readFileText(run.folder + "Vivadevi.cfg");
    EXPECT_EQ(settingOf(settings, "defaultLanguage"), "-1");
    EXPECT_NE(settingOf(settings, "videoModeWidth"), "800");
}

}  // namespace
