// The online screens in the built program against our web server on 127.0.0.1: the network wizard from
// the options, the score upload from the high-score options, and the error report that a crash leaves for
// the next start.
#include <httplib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/serialise/ByteBuffer.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/app/GameConfiguration.h"
#include "frontend/options/OptionList.h"
#include "language/CountryTable.h"
#include "online/TestServer.h"
#include "program/ProgramHarness.h"

namespace programtest {

namespace {

namespace fs = std::filesystem;

// The built program in a folder of its own (a hard link, so that it finds its neighbours there), beside
// links to the built data and an edition whose web server is the test's.
struct ProgramFolder {
    explicit ProgramFolder(const std::string& serverUrl) {
        const fs::path built = fs::path(testsupport::buildPath("rimo")).parent_path();
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name == "rimo" || name == "Vivadevi.cfg.static") continue;
            fs::create_symlink(entry.path(), fs::path(dir.path()) / name);
        }
        fs::create_hard_link(built / "rimo", binary());
        std::string edition = testsupport::readFileText((built / "Vivadevi.cfg.static").string());
        for (const char* key : {"serverUrl=", "websiteUrl="}) {
            const size_t at = edition.find(key);
            if (at != std::string::npos) edition.replace(at, edition.find('\n', at) - at, key + serverUrl);
        }
        testsupport::writeFileBytes(dir.file("Vivadevi.cfg.static"),
                                    std::vector<uint8_t>(edition.begin(), edition.end()));
    }
    std::string binary() const { return dir.file("rimo"); }

    testsupport::TempDir dir;
};

// The key the built edition signs score uploads with, which the server shares.
uint32_t builtUploadKey() {
    const std::string text = testsupport::readFileText(testsupport::buildPath("Vivadevi.cfg.static"));
    ByteBuffer bytes;
    bytes.append(text.data(), uint32_t(text.size()));
    return uint32_t(MemoryIniFile(bytes).getInt(u"Online", u"scoreUploadKey"));
}

// The [Qel] section last, so that a test may add to it.
constexpr const char* kSettings =
    "[QelGraphics]\r\nvideoModeWidth=800\r\nvideoModeHeight=480\r\nbFullScreen=No\r\n[Qel]\r\ndefaultLanguage=0\r\n";

// Seeds the configuration file in the started program's user-data folder before it starts.
template <typename Edit>
void seedConfiguration(const std::string& dataHome, Edit edit) {
    testsupport::ScopedEnv home("XDG_DATA_HOME", dataHome);
    GameConfiguration configuration(0);
    edit(configuration);
}  // saved here

// Copies the newest screenshot aside when RIMO_KEEP_SHOTS names a folder, for a person to look at.
void keepShot(const StartedProgram& run, const std::string& name) {
    const char* keep = std::getenv("RIMO_KEEP_SHOTS");
    const std::vector<std::string> shots = screenshotFiles(run.folder);
    if (!keep || shots.empty()) return;
    std::error_code error;
    fs::copy_file(shots.back(), fs::path(keep) / (name + ".bmp"), fs::copy_options::overwrite_existing, error);
}

// Next in the bottom-right corner, then the log line it leads to, and a screenshot kept under name.
bool nextLeadsTo(OptionsAtTheWindow& at, PlayerAtTheWindow& player, StartedProgram& run, const std::string& line,
                 const std::string& name) {
    Shot shot;
    if (!at.click(305, -200) || !logShows(run, "MessageViewer::addMessage(): > " + line) || !player.take(shot))
        return false;
    keepShot(run, name);
    return true;
}

}  // namespace

TEST_F(Program, TheNetworkWizardTestsTheServerAndStoresTheCodeAndCountry) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
    onlinetest::TestServer server(builtUploadKey());
    ASSERT_GT(server.port, 0);
    ProgramFolder programFolder(server.base());
    StartedProgram run("rimo-wizard", kSettings, seedOnePlayer, programFolder.binary());
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));
    OptionsAtTheWindow at(display, found, run);
    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();

    // Options, then the network button: the test page.
    ASSERT_TRUE(at.click(0, -150));
    ASSERT_TRUE(run.onTop("ContextOptions")) << run.lastSeen();
    ASSERT_TRUE(at.click(0, -100));
    ASSERT_TRUE(logShows(run, "MessageViewer::addMessage(): > Click Next to start the test.")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextNetworkWizard1")) << run.lastSeen();
    Shot intro;
    ASSERT_TRUE(player.take(intro));
    keepShot(run, "network-test-intro");

    // Next runs the test against the server; its message shows.
    ASSERT_TRUE(nextLeadsTo(at, player, run, "The connection to the game's server works.", "network-test-done"))
        << run.lastSeen();

    // Next again: the configuration page. The code is typed with the pointer on its row, the country
    // chosen by its first letter.
    ASSERT_TRUE(at.click(305, -200));
    ASSERT_TRUE(run.onTop("ContextNetworkWizard2")) << run.lastSeen();
    ASSERT_TRUE(at.click(64, 0));
    for (const char* key : {"a", "c", "d", "e", "f", "g", "h", "j"}) ASSERT_TRUE(player.key(key)) << run.lastSeen();
    ASSERT_TRUE(at.click(300, -50));
    ASSERT_TRUE(player.key("d"));
    Shot filled;
    ASSERT_TRUE(player.take(filled));
    keepShot(run, "network-configuration");
    ASSERT_TRUE(at.click(305, -200));
    ASSERT_TRUE(run.onTop("ContextOptions", 2)) << run.lastSeen();
    closeProgram(display, run);

    testsupport::ScopedEnv home("XDG_DATA_HOME", run.dataHome.path());
    GameConfiguration saved(0);
    EXPECT_EQ(saved.bNetworkConfigured, 1);
    EXPECT_EQ(saved.authorizationCode.getText(), u"acde-fghj-") << "a complete group gets its dash";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.countryCode), 2), "DE");
    EXPECT_EQ(saved.masterServerAddress.address, 0x0500000Au) << "10.0.0.5 in network order";
    // The code never reaches the log.
    EXPECT_EQ(testsupport::readFileText(run.logPath).find("acde"), std::string::npos);
}

TEST_F(Program, AnUploadFromTheHighScoreOptionsReachesTheServerAndItsTable) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
    onlinetest::TestServer server(builtUploadKey());
    ASSERT_GT(server.port, 0);
    ProgramFolder programFolder(server.base());
    // A player with a score of their own, and the network configured as the wizard leaves it.
    const auto seed = [] {
        seedOnePlayer();
        GameConfiguration configuration(0);
        configuration.bNetworkConfigured = 1;
        configuration.authorizationCode.assign(u"kmnp-qrst-");
        // France as the country list stores it: list position, code and direction agree.
        OptionList::rebuildCountryOrder();
        for (int32_t position = 1; position < CountryTable::kCount; ++position) {
            const CountryRecord& country = CountryTable::get(OptionList::countryOrder[size_t(position)]);
            if (std::u16string_view(country.code) != u"FR") continue;
            configuration.countryIndex = position;
            std::memcpy(configuration.countryCode, "FR", 2);
            const Vector3 direction = OptionList::globeVector(country.latitude, country.longitude);
            configuration.countryVector[0] = direction.x;
            configuration.countryVector[1] = direction.y;
            configuration.countryVector[2] = direction.z;
        }
        configuration.addHighScore(123457, 6, true, u"Tester");
    };
    StartedProgram run("rimo-upload", kSettings, seed, programFolder.binary());
    ASSERT_TRUE(run.enteredLoop());
    const Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));
    OptionsAtTheWindow at(display, found, run);
    Shot menu;
    ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();

    // High scores, their options ("..." in the bottom-right corner), then the upload button.
    ASSERT_TRUE(at.click(0, -100));
    ASSERT_TRUE(run.onTop("ContextHighScores")) << run.lastSeen();
    ASSERT_TRUE(at.click(257, -200));
    ASSERT_TRUE(run.onTop("ContextHighScoreOptions")) << run.lastSeen();
    ASSERT_TRUE(at.click(0, 50));
    ASSERT_TRUE(logShows(run, "MessageViewer::addMessage(): > Click Next to send them.")) << run.lastSeen();
    ASSERT_TRUE(run.onTop("ContextUploadScores")) << run.lastSeen();
    Shot intro;
    ASSERT_TRUE(player.take(intro));
    keepShot(run, "score-upload-intro");

    // Next sends the record; the server's answer shows once it has stored it.
    ASSERT_TRUE(nextLeadsTo(at, player, run, "Thank you! Your scores have reached the server.", "score-upload-done"))
        << run.lastSeen();
    EXPECT_TRUE(logShows(run, "MessageViewer::addMessage(): > New entries on the worldwide table: 1"))
        << run.lastSeen();
    // Next, now Finish, closes the page.
    ASSERT_TRUE(at.click(305, -200));
    ASSERT_TRUE(run.onTop("ContextHighScoreOptions", 2)) << run.lastSeen();
    closeProgram(display, run);

    httplib::Client client("127.0.0.1", server.port);
    const httplib::Result table = client.Get("/rimo/highscoretable.php");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    EXPECT_NE(table->body.find("<td>Tester</td><td>FR</td><td class=\"n\">6</td><td class=\"n\">123457</td>"),
              std::string::npos)
        << table->body;
    // The code never reaches the log.
    EXPECT_EQ(testsupport::readFileText(run.logPath).find("kmnp"), std::string::npos);
}

TEST_F(Program, AfterACrashTheNextStartSendsTheCrashFilesAndDeletesThem) {
    if (!hasXdotool()) RIMO_STAND_IN_MISSING() << "xdotool is not installed";
    onlinetest::TestServer server(builtUploadKey());
    ASSERT_GT(server.port, 0);
    ProgramFolder programFolder(server.base());
    testsupport::ScopedEnv quiet("RIMO_NO_MESSAGE_BOX", "1");
    // The console, with its crash command, needs the debug aids unlocked.
    StartedProgram run("rimo-crash", std::string(kSettings) + "debugCode=46281\r\n", seedOnePlayer,
                       programFolder.binary());
    ASSERT_TRUE(run.enteredLoop());
    Window found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    std::string window = std::to_string(found);
    {
        PlayerAtTheWindow player(run, window);
        Shot menu;
        ASSERT_TRUE(player.toMainMenu(menu)) << player.lastSeen();
        // The console opens with Left Shift and the grave key; whatever that typed goes first.
        for (const char* key : {"shift+grave", "BackSpace", "BackSpace", "c", "r", "a", "s", "h", "Return"})
            ASSERT_TRUE(player.key(key)) << key << run.lastSeen();
    }
    ASSERT_EQ(waitForExit(run.pid, kHang), 255) << run.lastSeen();
    const std::string crashLog = run.folder + "crash.Vivadevi.log";
    ASSERT_TRUE(testsupport::pathExists(crashLog));
    EXPECT_NE(testsupport::readFileText(crashLog).find("Crash requested."), std::string::npos);

    // The next start, with the network configured meanwhile: the report is on top and sends at once.
    seedConfiguration(run.dataHome.path(), [](GameConfiguration& c) { c.bNetworkConfigured = 1; });
    fs::remove(run.logPath);
    run.pid = startProgram(run.program, run.dataHome.path());
    ASSERT_TRUE(run.enteredLoop());
    found = loadedWindow(display, run);
    ASSERT_NE(found, 0u) << run.lastSeen();
    PlayerAtTheWindow player(run, std::to_string(found));
    OptionsAtTheWindow at(display, found, run);
    ASSERT_TRUE(logShows(run, "MessageViewer::addMessage(): > It contains technical details about the error."));
    ASSERT_TRUE(run.onTop("ContextErrorReport")) << run.lastSeen();
    Shot offered;
    ASSERT_TRUE(player.takeUntil(
        offered, [](const Shot& s) { return s.litShare() > 0.5; }, 20))
        << player.lastSeen();
    keepShot(run, "error-report-offered");
    ASSERT_TRUE(
        nextLeadsTo(at, player, run, "Thank you! Your error report has reached the server.", "error-report-sent"))
        << run.lastSeen();
    ASSERT_TRUE(at.click(305, -200));
    EXPECT_TRUE(waitFor([&] { return !testsupport::pathExists(crashLog); }, kHang)) << run.lastSeen();
    closeProgram(display, run);

    // The server keeps the log under its bare name.
    std::vector<std::string> stored;
    for (const auto& entry : fs::recursive_directory_iterator(server.dir.path() + "/crashreports"))
        if (entry.is_regular_file()) stored.push_back(entry.path().filename().string());
    std::sort(stored.begin(), stored.end());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], "00-crash.Vivadevi.log");
    for (const char* name : {"crash.Vivadevi.log", "crash.Vivadevi.jpg", "crash.Vivadevi.mdmp", "crash.Vivadevi.net"})
        EXPECT_FALSE(testsupport::pathExists(run.folder + name)) << name;
}

}  // namespace programtest
