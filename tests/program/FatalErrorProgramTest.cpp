// A fatal error in the built program, raised with the console's crash command: the program ends with 255 and
// leaves every user file as it was, so that the next start does not resume from the moment of the error.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "program/ProgramHarness.h"

namespace programtest {

namespace {

namespace fs = std::filesystem;

const std::string kSaving = "Global::saveUserData(): Saving.";
// The console, with its crash command, needs the debug aids unlocked.
constexpr const char* kSettings =
    "[QelGraphics]\r\nvideoModeWidth=800\r\nvideoModeHeight=480\r\nbFullScreen=No\r\n"
    "[Qel]\r\ndefaultLanguage=0\r\ndebugCode=46281\r\n";

// One user file as it lies on the disk: its bytes and which file it is (a rewrite makes a new one).
struct UserFile {
    std::string bytes;
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    bool operator==(const UserFile&) const = default;
};

bool isSavedGameName(const std::string& name) {
    const std::string prefix = "Vivadevi.pro.";
    return name.size() == prefix.size() + 8 && name.rfind(prefix, 0) == 0 &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
}

// The profiles, the high scores, the settings and the saved games in the user-data folder.
std::map<std::string, UserFile> userFiles(const std::string& folder) {
    std::map<std::string, UserFile> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "Vivadevi.pro" && name != "Vivadevi.hst" && name != "Vivadevi.cfg" && !isSavedGameName(name))
            continue;
        struct stat status {};
        if (stat(entry.path().c_str(), &status) != 0) continue;
        files[name] = {testsupport::readFileText(entry.path().string()), status.st_ino,
                       int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
    }
    return files;
}

// The names of the files that differ, went or came between the two states.
std::string changedFiles(const std::map<std::string, UserFile>& before, const std::map<std::string, UserFile>& after) {
    std::string changed;
    for (const auto& [name, file] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            changed += name + " (gone) ";
        else if (now->second.bytes != file.bytes)
            changed += name + " (other bytes) ";
        else if (!(now->second == file))
            changed += name + " (written again) ";
    }
    for (const auto& [name, file] : after)
        if (!before.count(name)) changed += name + " (new) ";
    return changed;
}

// Reports of a fault in what the program wrote on its standard error: the sanitizers', a failed assertion (also
// one of a library, whose state a thread still running uses while the exit tears it down), the runtime ending the
// program, and the audio library's errors (an output left open at the exit, its feeder thread still running).
// The audio library's errors count from the crash on: before it the library reports its own trouble, such as an
// output that cannot open on a machine without sound, which the game survives without sound.
struct FaultMarker {
    const char* text;
    bool fromTheCrashOn;
};
constexpr FaultMarker kFaultMarkers[] = {
    {"Sanitizer", false},        {"runtime error:", false},     {"Assertion", false},
    {"terminate called", false}, {"Segmentation fault", false}, {"AL lib: (EE)", true},
};

// The markers found in errors; crashAt is where the output stood when the crash command ran.
std::string faultReports(const std::string& errors, size_t crashAt) {
    std::string found;
    for (const FaultMarker& marker : kFaultMarkers)
        if (errors.find(marker.text, marker.fromTheCrashOn ? crashAt : 0) != std::string::npos)
            found += std::string(marker.text) + " ";
    return found;
}

// Opens the console with Left Shift and the grave key and types the command, not yet run.
void typeInConsole(PlayerAtTheWindow& player, const std::string&, const std::string& command) {
    player.key("shift+grave");
    // Whatever the console key typed goes first.
    player.key("BackSpace");
    player.key("BackSpace");
    for (char c : command) player.key(std::string(1, c));
}

class FatalError : public Program {
protected:
    // The program's audio goes to the library's silent output unless the run names another, so that the exit
    // is checked with an output open (the test command names the silent one too).
    void SetUp() override {
        Program::SetUp();
        if (!std::getenv("ALSOFT_DRIVERS"))
            silentAudio = std::make_unique<testsupport::ScopedEnv>("ALSOFT_DRIVERS", "null");
    }

    // Runs the typed crash command; the program must end with 255, no fault of its own on the way out and the
    // user files as they were, and a crash log that holds the error.
    void crashAndCheck(StartedProgram& run, PlayerAtTheWindow& player, const std::string& window) {
        typeInConsole(player, window, "crash");
        const std::map<std::string, UserFile> before = userFiles(run.folder);
        ASSERT_TRUE(before.count("Vivadevi.pro") && before.count("Vivadevi.cfg") && before.count("Vivadevi.hst"));
        const size_t crashAt = testsupport::readFileText(errors.file("stderr")).size();
        player.key("Return");
        ASSERT_EQ(waitForExit(run.pid, std::chrono::seconds(60)), 255);
        EXPECT_NE(testsupport::readFileText(run.folder + "crash.Vivadevi.log").find("Crash requested."),
                  std::string::npos);
        EXPECT_EQ(changedFiles(before, userFiles(run.folder)), "");
        const std::string errorText = testsupport::readFileText(errors.file("stderr"));
        EXPECT_EQ(faultReports(errorText, crashAt), "") << errorText;
    }

    testsupport::TempDir errors;
    std::unique_ptr<testsupport::ScopedEnv> silentAudio;
};

}  // namespace

TEST_F(FatalError, OnTheMainMenuEndsWith255AndSavesNothing) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
    StartedProgram run("rimo-fatal-menu", kSettings, seedOnePlayer, testsupport::buildPath("rimo"),
                       errors.file("stderr"));
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u);
    const std::string window = std::to_string(found);
    PlayerAtTheWindow player(run, window);
    Shot menu;
    // The main menu saves the user files as it shows; they exist from then on.
    ASSERT_TRUE(player.toMainMenu(menu));
    crashAndCheck(run, player, window);
}

TEST_F(FatalError, InALevelEndsWith255SavesNothingAndTheNextStartDoesNotResumeTheLevel) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
    StartedProgram run("rimo-fatal-level", kSettings, seedOnePlayer, testsupport::buildPath("rimo"),
                       errors.file("stderr"));
    ASSERT_TRUE(run.enteredLoop());
    Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u);
    std::string window = std::to_string(found);
    {
        PlayerAtTheWindow player(run, window);
        OptionsAtTheWindow at(display, found, run);
        Shot menu;
        ASSERT_TRUE(player.toMainMenu(menu));
        // Start game: the world map saves as it shows; Play starts level 0, whose tip a click takes away.
        size_t saves = countOf(run, kSaving);
        at.click(0, -50);
        ASSERT_TRUE(logCounts(run, kSaving, saves + 1));
        at.click(-230, -140);
        ASSERT_TRUE(logShows(run, "GameController::startGame(): Starting level 0."));
        Shot tip;
        ASSERT_TRUE(player.takeUntil(tip, bubbleShows, 20)) << "the first level's tip";
        at.click(0, 0);
        Shot level;
        ASSERT_TRUE(player.takeUntil(
            level, [](const Shot& s) { return !bubbleShows(s) && s.litShare() > 0.8; }, 10));
        crashAndCheck(run, player, window);
    }
    if (HasFatalFailure()) return;

    // The next start (the crash files set aside, so that no error report is offered): the world map finds no
    // saved game, and Play starts the level afresh.
    for (const char* name : {"crash.Vivadevi.log", "crash.Vivadevi.jpg", "crash.Vivadevi.mdmp"})
        fs::remove(run.folder + name);
    fs::remove(run.logPath);
    run.pid = startProgram(run.program, run.dataHome.path(), errors.file("stderr"));
    ASSERT_TRUE(run.enteredLoop());
    found = loadedWindow(display, run);
    ASSERT_NE(found, 0u);
    window = std::to_string(found);
    PlayerAtTheWindow player(run, window);
    OptionsAtTheWindow at(display, found, run);
    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu));
    const size_t saves = countOf(run, kSaving);
    at.click(0, -50);
    ASSERT_TRUE(logCounts(run, kSaving, saves + 1));
    at.click(-230, -140);
    ASSERT_TRUE(waitFor(
        [&] {
            const auto lines = logTexts(run.logPath);
            return contains(lines, "GameController::startGame(): Starting level 0.") ||
                   contains(lines, "GameController::continueGame(): Continuing level 0.");
        },
        std::chrono::seconds(60)));
    const auto lines = logTexts(run.logPath);
    EXPECT_FALSE(contains(lines, "WorldManager::WorldManager(): Found saved game. Loading..."));
    EXPECT_TRUE(contains(lines, "GameController::startGame(): Starting level 0."));
    closeProgram(display, run);
}

}  // namespace programtest
