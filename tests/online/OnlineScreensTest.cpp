// The online screens on the recording device against our web server on 127.0.0.1: the network test and
// its replies, the configuration page, the score upload and the error report with its crash files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestServer.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/text/TextUtils.h"
#include "frontend/MenuFixture.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuItemBool.h"
#include "frontend/options/OptionList.h"
#include "frontend/widgets/CodeEntry.h"
#include "frontend/widgets/MessageViewer.h"
#include "online/ContextErrorReport.h"
#include "online/ContextNetworkWizard1.h"
#include "online/ContextNetworkWizard2.h"
#include "online/ContextUploadScores.h"
#include "online/HttpRequest.h"
#include "online/NetAddress.h"
#include "platform/UdpSocket.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Given to the test server and, in SetUp, to the engine, so that both sides of the score upload
// agree.
constexpr uint32_t kKey = 0x2468ACE1;
// Nothing listens here: requests to it fail at once.
constexpr char16_t kClosedServer[] = u"http://127.0.0.1:1";

// Menu tests with a web server of their own. SetUp points the engine at it and puts the
// configuration into a known state, windowed and not configured; tests then change single settings
// before they open a page.
class OnlineScreensTest : public frontendtest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, which would otherwise send
        // its requests to no server.
        ASSERT_GT(server.port, 0);
        fe.qel().onlineServerUrl = utf8ToWString(server.base());
        fe.qel().scoreUploadKey = kKey;
        // Release mode is the starting point because some pages add debug lines outside it, which
        // would shift the line comparisons.
        fe.qel().bRelease = true;
        configuration().bFullScreen = 0;
        configuration().bNetworkConfigured = 0;
        pointAt(-399, 239);
    }
    GameConfiguration& configuration() { return fe.global->gameConfiguration; }
    std::u16string text(TextId id) { return fe.language.getText(id); }

    // A press and release on the button, as the mouse makes it.
    void press(MenuButton* button) {
        ASSERT_TRUE(button);
        tapAt(button->position.x, button->position.y);
        // Moves the pointer back to the spot SetUp chose, so the next press starts from the same
        // state, and then draws a frame for the page to react.
        pointAt(-399, 239);
        frame();
    }
    // Frames until the condition holds (the requests run on threads of their own); false when it never does.
    bool runUntil(const std::function<bool()>& done) {
        // At most 2000 rounds with 5 ms of sleep each, so a hung request costs a little over ten
        // seconds. The final call to done() still counts a condition met by the last frame.
        for (int i = 0; i < 2000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }
    static std::vector<std::u16string> lines(const MessageViewer* viewer) {
        return std::vector<std::u16string>(viewer->lines.begin(), viewer->lines.end());
    }
    // Returns fewer lines than asked for when the viewer is shorter; a comparison then fails
    // instead of reading before the start. Code that indexes the result relies on enough lines
    // being there.
    static std::vector<std::u16string> lastLines(const MessageViewer* viewer, size_t count) {
        std::vector<std::u16string> all = lines(viewer);
        return std::vector<std::u16string>(all.end() - std::min(count, all.size()), all.end());
    }
    static bool hasLine(const MessageViewer* viewer, const std::u16string& line) {
        return std::find(viewer->lines.begin(), viewer->lines.end(), line) != viewer->lines.end();
    }
    // The configuration holds the address as 16 bytes in the layout of NetAddress, so it is copied
    // bytewise in both directions.
    NetAddress masterServer() {
        NetAddress address;
        std::memcpy(address.bytes.data(), &configuration().masterServerAddress, 16);
        return address;
    }
    void setMasterServer(const char16_t* text) {
        const NetAddress address(text);
        std::memcpy(&configuration().masterServerAddress, address.bytes.data(), 16);
    }
    bool logHas(const std::string& line) {
        const std::vector<std::string> texts = fe.drawing.e.logTexts();
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }
    std::string logText() { return testsupport::readFileText(fe.drawing.e.logPath()); }
    // Waits without drawing frames, since the request runs on a thread of its own and only its
    // state is polled. The wait ends after 2000 sleeps of 5 ms, and the check below then reports a
    // request that is still running.
    std::string fetch(const char16_t* path) {
        auto page = HttpRequest::create(utf8ToWString(server.base()), path);
        page->start();
        for (int i = 0; i < 2000 && page->state.load() == HttpRequest::RUNNING; ++i) std::this_thread::sleep_for(5ms);
        EXPECT_EQ(page->state.load(), HttpRequest::DONE);
        return std::string(reinterpret_cast<const char*>(page->reply.data()), page->reply.size());
    }

    onlinetest::TestServer server{kKey};
};

// --- Network test page ---

TEST_F(OnlineScreensTest, TheTestReachesTheServerShowsItsMessageAndStoresTheMasterServer) {
    // An address other than zero, so that the reset checked below is visible.
    setMasterServer(u"1.2.3.4:5");
    auto* wizard = open<ContextNetworkWizard1>();
    EXPECT_TRUE(wizard->deleteWhenClosed);
    EXPECT_TRUE(wizard->escapeCloses);
    EXPECT_EQ(lines(wizard->viewer),
              (std::vector<std::u16string>{text(TextId::NETTESTINTRO1), u"", text(TextId::NETTESTINTRO2),
                                           text(TextId::NETTESTINTRO3), text(TextId::NETTESTINTRO4)}));
    EXPECT_TRUE(wizard->runOnDesktop) << "never configured";
    EXPECT_TRUE(wizard->desktopCheckBox->hidden && wizard->desktopCheckBox->bDisabled) << "in a window";

    // The server keeps its reply back until openGate, so the checks in between see the page while
    // it waits. Without this the network test could already be over after the press.
    server.holdReplies();
    press(wizard->nextButton);
    EXPECT_EQ(masterServer().toString(), u"0.0.0.0:0") << "reset when the test starts";
    EXPECT_TRUE(hasLine(wizard->viewer, text(TextId::STARTINGDOTS)));
    EXPECT_TRUE(wizard->nextButton->bDisabled) << "while the test runs";
    server.openGate();
    // Next is disabled for the duration of the test, so its return marks the end, whether the test
    // succeeded or failed.
    ASSERT_TRUE(runUntil([&] { return !wizard->nextButton->bDisabled; }));
    EXPECT_EQ(lastLines(wizard->viewer, 3),
              (std::vector<std::u16string>{text(TextId::NETTESTSUCCESS), u"The connection to the game's server works.",
                                           text(TextId::DONEDOT)}));
    EXPECT_EQ(masterServer().toString(), u"10.0.0.5:23006");

    // The second press on the same button leads to the configuration page; the first one ran the
    // test.
    press(wizard->nextButton);
    frame();
    EXPECT_NE(dynamic_cast<ContextNetworkWizard2*>(top()), nullptr);
    EXPECT_TRUE(wizard->closeRequested);
}

TEST_F(OnlineScreensTest, AFailedTestShowsWhyAndStillLeadsOn) {
    fe.qel().onlineServerUrl = kClosedServer;
    auto* wizard = open<ContextNetworkWizard1>();
    press(wizard->nextButton);
    ASSERT_TRUE(runUntil([&] { return !wizard->nextButton->bDisabled; }));
    const std::vector<std::u16string> tail = lastLines(wizard->viewer, 3);
    EXPECT_EQ(tail[0].rfind(u"Could not connect", 0), 0u) << wstringToUtf8(tail[0]);
    EXPECT_EQ(tail[1], text(TextId::CHECKCONNECTION));
    EXPECT_EQ(tail[2], text(TextId::NETTESTFAIL1));
    EXPECT_EQ(masterServer().toString(), u"0.0.0.0:0");
    press(wizard->nextButton);
    frame();
    EXPECT_NE(dynamic_cast<ContextNetworkWizard2*>(top()), nullptr);
}

TEST_F(OnlineScreensTest, ABusyPortIsALineAndTheWebHalfStillRuns) {
    // Held here, or by someone else already: either way the page cannot bind it.
    platform::UdpSocket holder;
    // The holder stays in scope to the end of the test, so the port remains taken while the page
    // tries to bind it.
    holder.open();
    holder.bind(0, NetAddress::kDefaultPort);
    auto* wizard = open<ContextNetworkWizard1>();
    press(wizard->nextButton);
    ASSERT_TRUE(runUntil([&] { return !wizard->nextButton->bDisabled; }));
    const std::vector<std::u16string> all = lines(wizard->viewer);
    const auto starting = std::find(all.begin(), all.end(), text(TextId::STARTINGDOTS));
    ASSERT_NE(starting, all.end());
    ASSERT_NE(starting + 1, all.end());
    EXPECT_EQ(starting[1], u"bind: EADDRINUSE");
    EXPECT_EQ(all.back(), text(TextId::DONEDOT));
    EXPECT_TRUE(hasLine(wizard->viewer, text(TextId::NETTESTSUCCESS)));
}

TEST_F(OnlineScreensTest, RepliesAreShownLoggedOrAppliedByTheirKind) {
    const std::string framed = RimoServer::netTestFrame("message=Hello player\r\nmasterServer=10.0.0.7:24000\r\n");
    std::string badDigest = framed;
    // Offset 10 lies in the digest, behind the four bytes each of tag and length, so the tag still
    // marks the reply as a frame.
    badDigest[10] = char(badDigest[10] ^ 1);
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::u16string> shown;  // between NETTESTSUCCESS and DONEDOT
        const char* logged;
        const char16_t* master;
    };
    const Case cases[] = {
        {"framed", framed, {u"Hello player"}, nullptr, u"10.0.0.7:24000"},
        {"empty frame", RimoServer::netTestFrame(""), {}, nullptr, u"0.0.0.0:0"},
        {"host name", RimoServer::netTestFrame("masterServer=master.example:24000\r\n"), {}, nullptr, u"0.0.0.0:0"},
        {"bad digest", badDigest, {}, "ContextNetworkWizard1::tickContents(): Could not decode reply!", u"0.0.0.0:0"},
        {"text", "Server says hi\r\nSecond line", {u"Server says hi", u"Second line"}, nullptr, u"0.0.0.0:0"},
        {"short text", "ok", {u"ok"}, nullptr, u"0.0.0.0:0"},
        {"marked text", "\xEF\xBB\xBFHello", {}, "ContextNetworkWizard1::tickContents(): Received unprintable reply!",
         u"0.0.0.0:0"},
        {"empty", "", {}, "ContextNetworkWizard1::tickContents(): Received unprintable reply!", u"0.0.0.0:0"},
    };
    for (const Case& c : cases) {
        setMasterServer(u"0.0.0.0:0");
        auto* wizard = open<ContextNetworkWizard1>();
        // This request is never started. It only carries the reply bytes, and calling showOutcome
        // directly runs the page's reply handling without server or thread.
        wizard->request = HttpRequest::create(u"http://127.0.0.1:1", u"/");
        wizard->request->reply.append(c.reply.data(), uint32_t(c.reply.size()));
        wizard->showOutcome(HttpRequest::DONE);
        std::vector<std::u16string> expected{text(TextId::NETTESTSUCCESS)};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        expected.push_back(text(TextId::DONEDOT));
        // The number of compared lines follows the expected ones, so NETTESTSUCCESS has to stand
        // directly before the shown text; an extra line in between would push it out of the range.
        EXPECT_EQ(lastLines(wizard->viewer, expected.size()), expected) << c.what;
        if (c.logged) {
            EXPECT_TRUE(logHas(c.logged)) << c.what;
        }
        EXPECT_EQ(masterServer().toString(), c.master) << c.what;
        wizard->closeRequested = true;
        frame();
    }
}

TEST_F(OnlineScreensTest, InFullScreenTheFirstNextOnlyMakesAWindowAndLeavingBringsFullScreenBack) {
    configuration().bFullScreen = 1;
    auto* wizard = open<ContextNetworkWizard1>();
    EXPECT_FALSE(wizard->desktopCheckBox->hidden || wizard->desktopCheckBox->bDisabled);
    // runOnDesktop is on because the network was never configured, so this press leaves full
    // screen and stops there: no STARTINGDOTS, and Next stays usable for the real start.
    press(wizard->nextButton);
    EXPECT_EQ(configuration().bFullScreen, 0);
    EXPECT_FALSE(hasLine(wizard->viewer, text(TextId::STARTINGDOTS)));
    EXPECT_TRUE(wizard->desktopCheckBox->hidden && wizard->desktopCheckBox->bDisabled);
    EXPECT_FALSE(wizard->nextButton->bDisabled);
    press(wizard->nextButton);
    EXPECT_TRUE(hasLine(wizard->viewer, text(TextId::STARTINGDOTS)));
    escape();
    // The page is set to be deleted when closed, so from here the old pointer is only compared,
    // not followed.
    EXPECT_NE(top(), wizard);
    EXPECT_EQ(configuration().bFullScreen, 1);

    // Configured once, the switch starts off: the first Next tests in full screen.
    configuration().bNetworkConfigured = 1;
    wizard = open<ContextNetworkWizard1>();
    EXPECT_FALSE(wizard->runOnDesktop);
    press(wizard->nextButton);
    EXPECT_EQ(configuration().bFullScreen, 1);
    EXPECT_TRUE(hasLine(wizard->viewer, text(TextId::STARTINGDOTS)));
}

// --- Configuration page ---

TEST_F(OnlineScreensTest, TheConfigurationPageEditsInPlaceAndOnlyNextMarksTheNetworkConfigured) {
    auto* page = open<ContextNetworkWizard2>();
    const auto codes = [&] {
        std::vector<CodeEntry*> found;
        // Walks the page's children. The list links them as BasicLink, so each is first cast to
        // QelBase, from which dynamic_cast can find the code entries.
        for (BasicLink* node = page->firstChild; node; node = node->next)
            if (auto* entry = dynamic_cast<CodeEntry*>(static_cast<QelBase*>(node))) found.push_back(entry);
        return found;
    }();
    ASSERT_EQ(codes.size(), 1u);
    // The entry works straight on the configuration, so there is no copy to accept or discard.
    // That is why the code below survives Escape while bNetworkConfigured stays 0.
    EXPECT_EQ(codes[0]->fixedTarget, &configuration().authorizationCode);
    EXPECT_FLOAT_EQ(codes[0]->position.y, 0);
    configuration().authorizationCode.assign(u"");
    press(page->nextButton);
    frame();
    EXPECT_EQ(configuration().bNetworkConfigured, 1) << "an empty code is accepted";
    EXPECT_NE(top(), page);

    configuration().bNetworkConfigured = 0;
    page = open<ContextNetworkWizard2>();
    configuration().authorizationCode.assign(u"abcd-efgh");
    escape();
    EXPECT_NE(top(), page);
    EXPECT_EQ(configuration().bNetworkConfigured, 0);
    EXPECT_EQ(configuration().authorizationCode.getText(), u"abcd-efgh");
}

// --- Score upload ---

TEST_F(OnlineScreensTest, TheUploadReachesTheServerTableAndNeverShowsTheCode) {
    configuration().bNetworkConfigured = 1;
    configuration().authorizationCode.assign(u"qrst-uvwx-yz12");
    configuration().addHighScore(123456, 7, true, u"Upload Ulla");
    // Outside release mode the page adds the size line to its introduction: 2992 is 374 times 8,
    // so the remainder shown is 0.
    fe.qel().bRelease = false;
    auto* upload = open<ContextUploadScores>();
    EXPECT_EQ(lines(upload->viewer),
              (std::vector<std::u16string>{text(TextId::UPLOADTEXT1), text(TextId::UPLOADTEXT2),
                                           text(TextId::UPLOADTEXT3), u"Debug: sizeof(ScoreUploadData)=2992, mod8=0"}));
    server.holdReplies();
    press(upload->nextButton);
    EXPECT_TRUE(upload->nextButton->bDisabled);
    EXPECT_EQ(lines(upload->viewer).back(), text(TextId::STARTINGDOTS));
    server.openGate();
    ASSERT_TRUE(runUntil([&] { return !upload->nextButton->bDisabled; })) << wstringToUtf8(upload->request->message);
    EXPECT_EQ(upload->nextButton->caption, text(TextId::FINISH));
    EXPECT_EQ(lastLines(upload->viewer, 4),
              (std::vector<std::u16string>{text(TextId::CONNECTED), u"Thank you! Your scores have reached the server.",
                                           u"New entries on the worldwide table: 1", text(TextId::DONEDOT)}));
    // Asks the server for its table in a separate request, which shows that the entry was stored
    // and not merely acknowledged.
    EXPECT_NE(fetch(u"/rimo/highscoretable.php").find("Upload Ulla"), std::string::npos);
    // The first group of the code is enough to search for; it must not turn up in the log even
    // outside release mode.
    EXPECT_EQ(logText().find("qrst"), std::string::npos);

    press(upload->nextButton);
    frame();
    EXPECT_NE(top(), upload);
}

TEST_F(OnlineScreensTest, AFailedUploadLeavesOnlyCancel) {
    fe.qel().onlineServerUrl = kClosedServer;
    auto* upload = open<ContextUploadScores>();
    EXPECT_EQ(lines(upload->viewer).size(), 3u) << "no debug line in release mode";
    press(upload->nextButton);
    // Next does not come back after a failed upload, so waiting for it as the successful case does
    // would run to the limit. The FAILED line marks the end instead.
    ASSERT_TRUE(runUntil([&] { return hasLine(upload->viewer, text(TextId::FAILED)); }));
    EXPECT_EQ(lastLines(upload->viewer, 2),
              (std::vector<std::u16string>{text(TextId::CHECKCONNECTION), text(TextId::FAILED)}));
    EXPECT_TRUE(upload->nextButton->bDisabled);
    EXPECT_EQ(upload->nextButton->caption, text(TextId::NEXT));
}

// --- Error report ---

class ErrorReportTest : public OnlineScreensTest {
protected:
    // Takes the path function rather than a path, so the location is resolved by the engine's own
    // function when the file is written.
    void write(std::u16string (*path)(), const std::string& bytes) {
        testsupport::writeFileBytes(wstringToSystemUtf8(path()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    static bool exists(std::u16string (*path)()) { return testsupport::pathExists(wstringToSystemUtf8(path())); }
    // The files of the one report the server stored: name and content.
    std::vector<std::pair<std::string, std::string>> storedReport() {
        std::vector<std::pair<std::string, std::string>> files;
        // The iterator descends into subfolders and throws if crashreports does not exist.
        for (const auto& entry : fs::recursive_directory_iterator(server.dir.path() + "/crashreports"))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().filename().string(), testsupport::readFileText(entry.path().string()));
        // Directory order is unspecified. The stored names start with 00-, 01- and so on, so
        // sorting restores the order of the upload.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ErrorReportTest, WithoutNetworkTheWizardComesFirstAndCancelKeepsTheFiles) {
    write(getCrashLogPath, "log");
    write(getCrashMiniDumpPath, "dump");
    auto* report = open<ContextErrorReport>();
    EXPECT_FALSE(report->escapeCloses);
    ASSERT_NE(report->wizardButton, nullptr);
    EXPECT_FALSE(report->wizardButton->bDisabled);
    // With the network not configured, only the wizard button can be used; Next unlocks once
    // bNetworkConfigured is set.
    EXPECT_TRUE(report->nextButton->bDisabled);
    EXPECT_EQ(lastLines(report->viewer, 3),
              (std::vector<std::u16string>{u"", text(TextId::ERRORREPORTWIZARD1), text(TextId::ERRORREPORTWIZARD2)}));
    escape();
    EXPECT_EQ(top(), report) << "Escape does not close the report";

    // The wizard's last page sets the flag; back on top, the report offers Next only.
    press(report->wizardButton);
    frame();
    ASSERT_NE(dynamic_cast<ContextNetworkWizard1*>(top()), nullptr);
    // Skips the network test: the first wizard page is closed by its flag and the configuration
    // page pushed directly, whose Next sets bNetworkConfigured.
    top()->closeRequested = true;
    auto* configure = new ContextNetworkWizard2();
    fe.stack().push(configure);
    frame();
    press(configure->nextButton);
    // Gives the configuration page time to close and the report, on top again, time to notice the
    // flag.
    frames(2);
    ASSERT_EQ(top(), report);
    EXPECT_FALSE(report->nextButton->bDisabled);
    EXPECT_TRUE(report->wizardButton->bDisabled);

    // Closed with the network configured now, the report takes the files with it.
    report->closeRequested = true;
    frame();
    EXPECT_FALSE(exists(getCrashLogPath));
    EXPECT_FALSE(exists(getCrashMiniDumpPath));
}

TEST_F(ErrorReportTest, CancelWithoutNetworkKeepsTheFiles) {
    write(getCrashLogPath, "log");
    auto* report = open<ContextErrorReport>();
    press(report->nextButton);
    EXPECT_EQ(report->request, nullptr) << "Next is disabled";
    // The files are tied to the flag, not to the button: with bNetworkConfigured at 0, closing
    // leaves the log in place.
    report->closeRequested = true;
    frame();
    EXPECT_NE(top(), report);
    EXPECT_TRUE(exists(getCrashLogPath));
}

TEST_F(ErrorReportTest, EveryCrashFileGoesUnderItsBareNameAndAllAreDeletedOnClosing) {
    configuration().bNetworkConfigured = 1;
    fe.qel().bRelease = false;
    // Three of the four kinds of file exist here; the minidump is left out. 1500 + 7 + 7 bytes
    // give the 1514 announced below.
    write(getCrashLogPath, std::string(1500, 'L'));
    write(getCrashScreenshotPath, "picture");
    write(getCrashNetTrafficPath, "traffic");
    auto* report = open<ContextErrorReport>();
    EXPECT_EQ(report->wizardButton, nullptr);
    EXPECT_EQ(lines(report->viewer).size(), 3u) << "no wizard lines";
    EXPECT_FALSE(report->nextButton->bDisabled);

    server.holdReplies();
    press(report->nextButton);
    EXPECT_EQ(lastLines(report->viewer, 5),
              (std::vector<std::u16string>{u"DEBUG: Adding crashLog", u"DEBUG: Adding crashScreenshot",
                                           u"DEBUG: Adding crashNetTraffic",
                                           format(text(TextId::ERRORREPORTUPLOADING), Global::int2text(1514)),
                                           text(TextId::ERRORREPORTPLEASEWAIT)}));
    server.openGate();
    ASSERT_TRUE(runUntil([&] { return !report->nextButton->bDisabled; })) << wstringToUtf8(report->request->message);
    EXPECT_EQ(report->nextButton->caption, text(TextId::FINISH));
    EXPECT_EQ(lastLines(report->viewer, 1)[0], text(TextId::DONEDOT));
    EXPECT_TRUE(hasLine(report->viewer, text(TextId::CONNECTED)));
    // The numbers count the files sent, so the absent minidump leaves no gap between 00 and 01.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"00-crash.Vivadevi.log", std::string(1500, 'L')},
        {"01-crash.Vivadevi.jpg", "picture"},
        {"02-crash.Vivadevi.net", "traffic"},
    };
    EXPECT_EQ(storedReport(), expected);

    // This file was not part of the upload, yet closing removes it as well: deletion goes by the
    // four paths, not by the list of files sent.
    write(getCrashMiniDumpPath, "dump written meanwhile");
    press(report->nextButton);
    frame();
    EXPECT_NE(top(), report);
    for (auto path : {getCrashLogPath, getCrashMiniDumpPath, getCrashScreenshotPath, getCrashNetTrafficPath})
        EXPECT_FALSE(exists(path)) << wstringToUtf8(path());
}

TEST_F(ErrorReportTest, AFailedUploadLeavesCancelAndStillDeletesTheFiles) {
    configuration().bNetworkConfigured = 1;
    fe.qel().onlineServerUrl = kClosedServer;
    write(getCrashLogPath, "log");
    auto* report = open<ContextErrorReport>();
    press(report->nextButton);
    ASSERT_TRUE(runUntil([&] { return hasLine(report->viewer, text(TextId::FAILED)); }));
    EXPECT_TRUE(report->nextButton->bDisabled);
    // With the network configured the files go on closing, whether or not the upload reached the
    // server.
    report->closeRequested = true;
    frame();
    EXPECT_FALSE(exists(getCrashLogPath));
}

}  // namespace
