// The built program started where it can show no window: it says why in one line on its standard error and
// ends with a failure's exit code, instead of running unseen or ending as if all were well.
#include <sys/stat.h>

#include <filesystem>

#include "program/ProgramHarness.h"

namespace programtest {

namespace {

struct NoWindowCase {
    const char* name;
    const char* display;        // DISPLAY for the program; null leaves it unset
    const char* driver;         // SDL_VIDEODRIVER; null leaves it unset
    const char* line;           // what the program writes on its standard error, from its start
    bool beforeTheLock;         // the start ends before it takes the instance lock: it writes nothing at all
    bool sessionFolder = true;  // XDG_RUNTIME_DIR names a runtime folder; false leaves it unset
};

void PrintTo(const NoWindowCase& c, std::ostream* out) {
    *out << c.name;
}

// A display name that no X server answers: the first number without a server socket.
std::string unusedDisplay() {
    for (int n = 900;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

class NoWindow : public ::testing::TestWithParam<NoWindowCase> {};

TEST_P(NoWindow, EndsWithOneLineOnStandardErrorAndExitCode1) {
    const NoWindowCase& c = GetParam();
    testsupport::TempDir dataHome, runtime, bin;
    const std::string program = bin.file("rimo-nowindow-" + std::to_string(getpid()));
    ASSERT_EQ(symlink(testsupport::buildPath("rimo").c_str(), program.c_str()), 0);
    const std::string errors = bin.file("stderr");
    std::string display = c.display ? c.display : "";
    if (display == "unused") display = unusedDisplay();
    // What the started program inherits. A runtime folder of the session's kind lets the window system's
    // libraries look for a display quietly, as they do in a real session.
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr),
        x11("DISPLAY", display.empty() ? nullptr : display.c_str()), driver("SDL_VIDEODRIVER", c.driver),
        session("XDG_RUNTIME_DIR", c.sessionFolder ? runtime.path().c_str() : nullptr);
    const pid_t pid = startProgram(program, dataHome.path(), errors);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(30)), 1) << c.name << " (-1: still running after 30 s)";
    const std::string text = testsupport::readFileText(errors);
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    const std::string folder = dataHome.path() + "/Vantorel studios/Vivadevi/1.47/";
    EXPECT_FALSE(testsupport::pathExists(folder + "Vivadevi.log"));
    if (c.beforeTheLock) {
        EXPECT_TRUE(std::filesystem::is_empty(dataHome.path())) << "nothing written, no lock taken";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, NoWindow,
    ::testing::Values(
        NoWindowCase{"NoDisplayNamed", nullptr, nullptr,
                     "Rimo cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n", true},
        // Outside a session: nothing else on the error stream, not even what the window system's libraries
        // say about the missing runtime folder.
        NoWindowCase{"NoDisplayNorSessionFolder", nullptr, nullptr,
                     "Rimo cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n", true, false},
        NoWindowCase{"ADisplayNobodyAnswers", "unused", nullptr,
                     "Rimo cannot start: no display (the one named in DISPLAY or WAYLAND_DISPLAY cannot be "
                     "reached).\n",
                     true},
        // A driver the user names is taken as it is: this one cannot make an OpenGL window.
        NoWindowCase{"ADriverThatMakesNoWindow", nullptr, "dummy", "Rimo cannot start: the window cannot be made (",
                     false}),
    [](const ::testing::TestParamInfo<NoWindowCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace programtest
