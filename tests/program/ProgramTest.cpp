// The built program as a user starts it: on the test display, with its user data in a temporary folder,
// closed by the window manager's close request.
#include "frontend/app/GameConfiguration.h"
#include "program/ProgramHarness.h"

namespace programtest {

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
    EXPECT_EQ(waitForExit(second, kHang), 0);
    auto lines = logTexts(logPath);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "createQEL(): Entering game loop."), 1) << "log not rewritten";

    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, first)) != 0; }, kHang)) << run.lastSeen();
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(first, kHang), 0) << run.lastSeen();

    lines = logTexts(logPath);
    EXPECT_TRUE(contains(lines, "deleteQEL(): QEL shutting down..."));
    EXPECT_TRUE(contains(lines, "Qel::~Qel(): 14..."));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    std::string settings = testsupport::readFileText(folder + "Vivadevi.cfg");
    for (const char* line : {"[Qel]", "warning=Do NOT modify this file unless you are explicitly instructed to do so!",
                             "debugLevel=0", "debugCode=1", "bTickWhilePaused=No", "bEnableDelayedLoad=Yes"})
        EXPECT_NE(settings.find(std::string(line) + "\r\n"), std::string::npos) << line;
    // As the language step left it: still automatic when the program closed before it, else the language found.
    const size_t at = settings.find("defaultLanguage=");
    ASSERT_NE(at, std::string::npos);
    const std::string language = settings.substr(at + 16, settings.find("\r\n", at) - at - 16);
    EXPECT_TRUE(language == "-2" || (language.size() == 1 && language[0] >= '0' && language[0] <= '4')) << language;
}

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
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, pid)) != 0; }, kHang)) << run.lastSeen();
    XWindowAttributes attributes{};
    EXPECT_TRUE(waitFor(
        [&] {
            return XGetWindowAttributes(display, window, &attributes) && attributes.width == 480 &&
                   attributes.height == 288;
        },
        kHang))
        << attributes.width << "x" << attributes.height << run.lastSeen();
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(pid, kHang), 0) << run.lastSeen();

    lines = logTexts(logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    std::string saved = testsupport::readFileText(folder + "Vivadevi.cfg");
    for (const char* line : {"videoModeWidth=480", "videoModeHeight=360", "bFullScreen=No"})
        EXPECT_NE(saved.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

// The test display has no window manager to move a full-screen window: the program puts it in the
// screen's corner itself.
TEST_F(Program, FullScreenCoversTheWholeScreenFromItsCornerWithoutAWindowManager) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    StartedProgram run("rimo-full", "[QelGraphics]\r\nvideoModeWidth=" + std::to_string(width) +
                                        "\r\nvideoModeHeight=" + std::to_string(height) + "\r\nbFullScreen=Yes\r\n");
    ASSERT_TRUE(run.enteredLoop());
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, run.pid)) != 0; }, kHang)) << run.lastSeen();
    int x = -1, y = -1;
    XWindowAttributes attributes{};
    EXPECT_TRUE(waitFor(
        [&] {
            Window child = 0;
            return XGetWindowAttributes(display, window, &attributes) &&
                   XTranslateCoordinates(display, window, XDefaultRootWindow(display), 0, 0, &x, &y, &child) &&
                   x == 0 && y == 0 && attributes.width == width && attributes.height == height;
        },
        kHang))
        << attributes.width << "x" << attributes.height << " at " << x << "," << y << run.lastSeen();
    sendDeleteWindow(display, window);
    EXPECT_EQ(waitForExit(run.pid, kHang), 0) << run.lastSeen();
}

TEST_F(Program, AFirstStartAsksForTheLanguageWithFlagsAndLoadsOnAfterAClick) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    // A 480 x 288 window shows the 800 x 480 screen at 0.6 of its size.
    StartedProgram run("rimo-flags",
                       "[Qel]\r\ndefaultLanguage=-1\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    ASSERT_TRUE(logShows(run, "Loader::loadStuff(): Multilanguage mode (-1)."));
    Window window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = findWindowOf(display, run.pid)) != 0; }, kHang)) << run.lastSeen();
    auto loadingEnded = [&] {
        for (const std::string& line : logTexts(run.logPath))
            if (line.rfind("Global::initPostLoader(): Global initialization complete", 0) == 0) return true;
        return false;
    };
    // The flags on screen: the choice on top, and loading has not gone on past it.
    ASSERT_TRUE(run.onTop("ContextLanguageSelect")) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(window));
    Shot flags;
    ASSERT_TRUE(player.takeUntil(
        flags, [](const Shot& s) { return s.litShare() > 0.3; }, 20))
        << player.lastSeen();
    EXPECT_FALSE(loadingEnded()) << "loading waits for the choice";

    // French is the second flag of the top row: (50, 100) from the centre, (270, 84) in the window.
    OptionsAtTheWindow at(display, window, run);
    ASSERT_TRUE(at.click(50, 100)) << run.lastSeen();
    const bool loaded = waitFor(loadingEnded, kHang);
    EXPECT_TRUE(loaded) << "a click on a flag lets loading finish" << run.lastSeen();
    closeProgram(display, run);
    const std::string settings = testsupport::readFileText(run.folder + "Vivadevi.cfg");
    EXPECT_NE(settings.find("defaultLanguage=1\r\n"), std::string::npos) << "French is kept for the next start";
}

TEST_F(Program, WithAutomaticChoiceTheLanguageComesFromTheLocale) {
    testsupport::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    testsupport::ScopedEnv lang("LANG", "de_DE.UTF-8");
    StartedProgram run("rimo-locale",
                       "[Qel]\r\ndefaultLanguage=-2\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    ASSERT_TRUE(logShows(run, "ContextLanguageSelect::autodetectLanguage(): Found match."));
    const auto lines = logTexts(run.logPath);
    EXPECT_TRUE(contains(lines, "Loader::loadStuff(): Multilanguage mode (-2)."));
    EXPECT_TRUE(
        contains(lines, "ContextLanguageSelect::autodetectLanguage(): Trying to autodetect system language 'de'..."));
    closeProgram(display, run);
    const std::string settings = testsupport::readFileText(run.folder + "Vivadevi.cfg");
    EXPECT_NE(settings.find("defaultLanguage=2\r\n"), std::string::npos) << "German is kept";
}

TEST_F(Program, AFirstStartShowsSplashIntroAndMenuAndEscapeAsksBeforeItQuitsAndSaves) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-menu",
                       "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));

    // The splash: the maker's logo in the middle of black.
    ASSERT_TRUE(run.onTop("ContextSplash")) << run.lastSeen();
    Shot splash;
    ASSERT_TRUE(player.takeUntil(
        splash,
        [](const Shot& s) { return s.litShare() > 0.01 && s.litShare() < 0.6 && (s.pixels[0] & 0xFFFFFF) == 0; }, 20))
        << player.lastSeen();
    // Escape ends the splash; the intro's picture shows once its iris has opened.
    ASSERT_TRUE(player.key("Escape")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextIntro")) << run.lastSeen();
    Shot intro;
    ASSERT_TRUE(player.takeUntil(
        intro, [](const Shot& s) { return s.litShare() > 0.8; }, 20))
        << player.lastSeen();
    // A key ends the intro: the main menu shows and saves the user data at once.
    ASSERT_TRUE(player.key("Escape")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextMainGame")) << run.lastSeen();
    ASSERT_TRUE(logShows(run, "Global::saveUserData(): Saving.")) << run.lastSeen();
    Shot menu;
    ASSERT_TRUE(player.takeUntil(
        menu, [&](const Shot& s) { return s.litShare() > 0.8 && s.changedShare(intro) > 0.02; }, 20))
        << player.lastSeen();
    const std::string folder = run.folder;
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.pro"));
    EXPECT_TRUE(testsupport::pathExists(folder + "Vivadevi.hst"));

    // Escape asks; NO (the right-hand answer) keeps the game.
    ASSERT_TRUE(player.key("Escape")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextMessageBox")) << run.lastSeen();
    Shot question;
    ASSERT_TRUE(player.takeUntil(
        question, [&](const Shot& s) { return s.changedShare(menu) > 0.02; }, 10))
        << player.lastSeen();
    ASSERT_TRUE(player.key("Right") && player.key("Return")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextMainGame", 2)) << run.lastSeen();
    Shot after;
    ASSERT_TRUE(player.takeUntil(
        after, [&](const Shot& s) { return s.changedShare(question) > 0.02; }, 10))
        << player.lastSeen();
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, WNOHANG), 0) << "NO keeps the game running";

    // Asked again, YES (the left-hand answer) ends it cleanly.
    ASSERT_TRUE(player.key("Escape")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextMessageBox", 2)) << run.lastSeen();
    ASSERT_TRUE(player.key("Left") && player.key("Return")) << run.lastSeen();
    EXPECT_EQ(waitForExit(run.pid, kHang), 0) << run.lastSeen();
    const auto lines = logTexts(run.logPath);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    for (const char* file : {"Vivadevi.pro", "Vivadevi.hst", "Vivadevi.cfg"})
        EXPECT_TRUE(testsupport::pathExists(folder + file)) << file;
}

TEST_F(Program, EveryOptionsPageOpensItsChangesSurviveTheLanguageRestartAndTheFlagsShow) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";

    StartedProgram run("rimo-options",
                       "[Qel]\r\ndefaultLanguage=0\r\n[QelGraphics]\r\nvideoModeWidth=800\r\n"
                       "videoModeHeight=480\r\nbFullScreen=No\r\n");
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));
    OptionsAtTheWindow at(display, found, run);
    // Past the splash and the intro to the main menu.
    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();

    ASSERT_TRUE(at.click(0, -150));  // the main menu's options button
    ASSERT_TRUE(run.onTop("ContextOptions")) << run.lastSeen();
    // Each page: its button on the options menu, a change, then Escape back to the menu.
    struct Page {
        const char* name;
        const char* screen;
        float buttonY;
        std::vector<std::pair<float, float>> clicks;
    };
    const Page pages[] = {
        {"gameplay", "ContextOptionsGameplay", 100, {{0, 50}}},          // in-game help off
        {"controls", "ContextOptionsControls", 50, {{0, 0}}},            // swap mouse buttons on
        {"graphics", "ContextOptionsGraphics", 0, {{-104, 0}}},          // detail low
        {"sound", "ContextOptionsSound", -50, {{-40, 0}, {-39, -100}}},  // music volume one down, mute on
        {"help", "ContextHelp", -200, {}},
    };
    size_t optionsShown = 1;
    for (const Page& page : pages) {
        EXPECT_TRUE(at.click(0, page.buttonY)) << page.name;
        EXPECT_TRUE(run.onTop(page.screen)) << page.name << run.lastSeen();
        for (const auto& [x, y] : page.clicks) EXPECT_TRUE(at.click(x, y)) << page.name;
        EXPECT_TRUE(player.key("Escape")) << page.name;
        EXPECT_TRUE(run.onTop("ContextOptions", ++optionsShown)) << page.name << run.lastSeen();
    }

    // The advanced page: frame rate one step down, vertical sync on, and the first listed screen size
    // chosen, which the window takes when the page closes.
    const int widthBefore = at.width();
    EXPECT_TRUE(at.click(0, 0));
    EXPECT_TRUE(run.onTop("ContextOptionsGraphics", 2)) << run.lastSeen();
    EXPECT_TRUE(at.click(257, -200));
    EXPECT_TRUE(run.onTop("ContextOptionsAdvanced")) << run.lastSeen();
    for (const auto& [x, y] : {std::pair{-104.0f, 75.0f}, {-103.0f, -25.0f}, {104.0f, 125.0f}})
        EXPECT_TRUE(at.click(x, y));
    EXPECT_TRUE(player.key("Escape"));
    EXPECT_TRUE(waitFor([&] { return at.width() != widthBefore; }, kHang))
        << "the window keeps its size" << run.lastSeen();
    // Back on the graphics page at the new size; Escape returns to the options menu.
    EXPECT_TRUE(run.onTop("ContextOptionsGraphics", 3)) << run.lastSeen();
    EXPECT_TRUE(player.key("Escape"));
    EXPECT_TRUE(run.onTop("ContextOptions", ++optionsShown)) << run.lastSeen();

    // The language: the program restarts in place and asks with its flags.
    EXPECT_TRUE(at.click(0, -150));
    ASSERT_TRUE(logShows(run, "Loader::loadStuff(): Multilanguage mode (-1).")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextLanguageSelect")) << run.lastSeen();
    // The flags on the language choice's dark blue.
    auto backgroundShare = [](const Shot& s) {
        return s.pixels.empty()
                   ? 0.0
                   : double(std::count(s.pixels.begin(), s.pixels.end(), 0x001030u)) / double(s.pixels.size());
    };
    Shot flags;
    EXPECT_TRUE(player.takeUntil(
        flags, [&](const Shot& s) { return backgroundShare(s) > 0.6 && backgroundShare(s) < 0.98; }, 40))
        << "background share " << backgroundShare(flags) << player.lastSeen();
    sendDeleteWindow(display, found);
    EXPECT_EQ(waitForExit(run.pid, kHang), 0) << run.lastSeen();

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

}  // namespace programtest
