/*
 * Starts and destroys whole engines on a temporary user folder and checks their fields, log and
 * settings file. The fixture points XDG_DATA_HOME at that folder, and the tests read the files
 * back from disk. The settings and the teardown lines are written by the destructor, so tests that
 * check them end the engine first, by reset() or a closing scope. A test that plants a settings
 * file calls getUserDataFolder() beforehand so that the folder exists, and creates the engine
 * afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/objects/GroupNode.h"
#include "support/TestSupport.h"

namespace {

class QelTest : public ::testing::Test {
protected:
    std::string userFolder() const { return dir.path() + "/Vantorel studios/Vivadevi/1.47/"; }
    // Reads the file by its path and not through an engine, so it also works once the engine is
    // destroyed.
    std::vector<std::string> log() const { return LoggedEngine::texts(userFolder() + "Vivadevi.log"); }
    bool logHas(const std::string& text) const {
        auto lines = log();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    void writeUserSettings(const std::string& text) {
        testsupport::writeFileBytes(userFolder() + "Vivadevi.cfg", std::vector<uint8_t>(text.begin(), text.end()));
    }

    // dir comes first because dataHome takes its path; in reverse order, dataHome is destroyed
    // before the folder object.
    testsupport::TempDir dir;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path()};
};

TEST_F(QelTest, HighScoreSigningKeyComesFromTheEditionSettingsAndStaysOutOfTheLog) {
    auto engine = std::make_unique<Qel>(nullptr);
    EXPECT_EQ(engine->highScoreSigningKey, 729683222u);
    // Ending the engine first means that the shutdown lines are searched as well. The forms below
    // are the same key in decimal and in hexadecimal with small and capital letters.
    engine.reset();
    std::string text = testsupport::readFileText(userFolder() + "Vivadevi.log");
    for (const char* form : {"729683222", "2b7e1516", "2B7E1516"})
        EXPECT_EQ(text.find(form), std::string::npos) << form;
}

TEST_F(QelTest, FirstStartReadsBothSettingsFilesAndExitWritesTheDefaults) {
    auto engine = std::make_unique<Qel>(nullptr);
    EXPECT_EQ(qel, engine.get());
    EXPECT_EQ(engine->hq2x, 1);
    EXPECT_EQ(engine->singleLanguage, -1) << "the shipped edition speaks every language";
    EXPECT_EQ(engine->languageMask, u"11111");
    EXPECT_FALSE(engine->bHoliday);
    EXPECT_EQ(engine->defaultLanguage, -2);
    EXPECT_TRUE(engine->bRelease);
    EXPECT_EQ(engine->debugLevel, 0);
    EXPECT_FALSE(engine->bTickWhilePaused);
    EXPECT_TRUE(engine->bEnableDelayedLoad);
    EXPECT_EQ(engine->frameTimer.period, 0.001);
    EXPECT_NE(engine->osName, u"<unknown>");
    ASSERT_NE(engine->pTimeKeeper, nullptr);
    ASSERT_NE(engine->pFileManager, nullptr);
    ASSERT_NE(engine->pResourceManager, nullptr);
    ASSERT_NE(engine->pUserSettings, nullptr);
    auto lines = log();
    // Guards the fixed indexes 5 and 6 below: the version and system lines have set places near
    // the top of the log.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[5].rfind("Version: QelKDX9 build ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("Qel::dumpSystemInfo(): Operating system version : ", 0), 0u) << lines[6];
    EXPECT_TRUE(logHas("HQ2X: 1"));
    EXPECT_EQ(lines.back(), "Qel::Qel(): Started.");

    engine.reset();
    EXPECT_EQ(qel, nullptr);
    // The file uses \r\n line ends. Including them in the search keeps "debugLevel=0" from
    // matching a line that merely begins that way.
    std::string settings = testsupport::readFileText(userFolder() + "Vivadevi.cfg");
    for (const char* line :
         {"[Qel]", "warning=Do NOT modify this file unless you are explicitly instructed to do so!", "debugLevel=0",
          "debugCode=1", "defaultLanguage=-2", "bTickWhilePaused=No", "bEnableDelayedLoad=Yes"})
        EXPECT_NE(settings.find(std::string(line) + "\r\n"), std::string::npos) << line;

    // The teardown: the fourteen numbered steps, then the last line.
    lines = log();
    auto first = std::find(lines.begin(), lines.end(), "Qel::~Qel(): Initiating shutdown...");
    ASSERT_NE(first, lines.end());
    std::vector<std::string> steps;
    // The prefix is 13 characters long, so substr(13) leaves "1..." or "Done. Clean exit."; lines
    // that other code logs during the teardown are passed over.
    for (auto it = first; it != lines.end(); ++it)
        if (it->rfind("Qel::~Qel(): ", 0) == 0) steps.push_back(it->substr(13));
    std::vector<std::string> expected = {"Initiating shutdown..."};
    for (int i = 1; i <= 14; ++i) expected.push_back(std::to_string(i) + "...");
    expected.push_back("Done. Clean exit.");
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(lines.back(), "Qel::~Qel(): Done. Clean exit.");
    EXPECT_FALSE(logHas("Qel::~Qel(): Rendered 0 frames, avg=0.0ms.")) << "no frame ticked";
}

TEST_F(QelTest, TickedFramesAreReportedAtExit) {
    auto engine = std::make_unique<Qel>(nullptr);
    engine->frame(nullptr);
    engine->frame(nullptr);
    // Set by hand after both frames because measured time varies: 0.005 s over 2 frames gives 2.5
    // ms.
    engine->totalWorkTime = 0.005;  // 2.5 ms a frame
    engine.reset();
    EXPECT_TRUE(logHas("Qel::~Qel(): Rendered 2 frames, avg=2.5ms."));
}

// debugCode unlocks debugging only with the access code; locked, debugLevel is forced to 0.
struct DebugCase {
    const char* settings;
    bool release;
    int32_t level;
};

TEST_F(QelTest, DebugLevelNeedsTheAccessCode) {
    // The second row misses the code by one and stays locked like the first. The third unlocks, so
    // bRelease is false and level 7 is kept.
    const DebugCase cases[] = {
        {"[Qel]\r\ndebugLevel=7\r\ndebugCode=1\r\n", true, 0},
        {"[Qel]\r\ndebugLevel=7\r\ndebugCode=46280\r\n", true, 0},
        {"[Qel]\r\ndebugLevel=7\r\ndebugCode=46281\r\n", false, 7},
    };
    for (const DebugCase& c : cases) {
        SCOPED_TRACE(c.settings);
        getUserDataFolder();
        // Written anew for each row, because the engine of the row before rewrites the file when
        // it is destroyed.
        writeUserSettings(c.settings);
        Qel engine(nullptr);
        EXPECT_EQ(engine.bRelease, c.release);
        EXPECT_EQ(engine.debugLevel, c.level);
    }
}

// A settings file that is there but cannot be read is kept aside with a log line, like a damaged user
// file, before the defaults written at exit could replace it.
TEST_F(QelTest, AnUnreadableSettingsFileIsSetAsideNotReplaced) {
    struct Case {
        const char* name;
        // Puts something at the settings path that exists but cannot be read as a file.
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a file without read permission",
         [](const std::string& path) {
             testsupport::writeFileBytes(path, std::vector<uint8_t>{'x'});
             chmod(path.c_str(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        getUserDataFolder();
        const std::string path = userFolder() + "Vivadevi.cfg";
        // The round before leaves a new settings file and a set-aside item, which may be a folder;
        // remove_all() clears either kind and accepts a missing path.
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(path + ".damaged");
        c.plant(path);
        // The superuser ignores permission bits, so a file with mode 0 would load normally and
        // prove nothing; the folder case is not skipped.
        if (std::string(c.name) != "a folder" && access(path.c_str(), R_OK) == 0) continue;  // root reads anything
        {
            // The inner scope ends the engine before the checks, since its destructor writes the
            // new defaults file.
            Qel engine(nullptr);
            EXPECT_EQ(engine.debugLevel, 0);
        }
        EXPECT_TRUE(logHas("FileManager::loadUserFile(): '" + path + "' cannot be opened; kept as '" + path +
                           ".damaged', defaults used."));
        EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
        EXPECT_NE(testsupport::readFileText(path).find("debugLevel=0\r\n"), std::string::npos);
    }
}

TEST_F(QelTest, UnlockedExitReportsObjectsStillAlive) {
    getUserDataFolder();
    writeUserSettings("[Qel]\r\ndebugCode=46281\r\n");
    auto outsider = std::make_unique<GroupNode>();  // made before the engine: not in its list
    auto engine = std::make_unique<Qel>(nullptr);
    // Bare pointers keep root, child and orphan alive past the end of the engine; these are the 3
    // objects in the report.
    auto* root = new GroupNode;
    auto* child = new GroupNode;
    root->appendChild(child);
    auto* orphan = new GroupNode;
    outsider->appendChild(orphan);
    engine.reset();

    auto lines = log();
    auto report = std::find(lines.begin(), lines.end(), "Qel::~Qel(): Objects still allocated (memory leaks?): 3");
    ASSERT_NE(report, lines.end());
    // The parent of child is entry 0 and is shown by that index, while root has no parent and
    // shows "--". The parent of orphan is outsider, which is alive but not in the engine's list,
    // so it is printed as ***FREED***.
    const std::vector<std::string> expected = {
        "Qel::~Qel():        0. QelBase\t\t\t(uid=-1 --)",
        "Qel::~Qel():        1. QelBase\t\t\t(uid=-1 parent=[0])",
        "Qel::~Qel():        2. QelBase\t\t\t(uid=-1 parent=***FREED***)",
        "Qel::~Qel(): Done. Clean exit.",
    };
    EXPECT_EQ(std::vector<std::string>(report + 1, lines.end()), expected);
    // These objects are destroyed with no engine left, so their destructors have to work without
    // one.
    delete root;
    outsider.reset();
}

}  // namespace
