#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/ProgramEntry.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/core/SystemUtils.h"
#include "engine/foundation/core/WMhooks.h"
#include "engine/foundation/objects/GroupNode.h"
#include "engine/foundation/text/TextUtils.h"
#include "platform/Processes.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> events;

class FakeApplication : public QelApplication {
public:
    FakeApplication() { events.push_back("app created"); }
    ~FakeApplication() override {
        // The application object saves through the engine, so the engine must still exist.
        events.push_back(qel ? "app destroyed before the engine" : "app destroyed after the engine");
        if (!destroyedNote.empty()) testsupport::writeFileBytes(destroyedNote, {1});
    }
    void initPreLoader() override {
        events.push_back("initPreLoader");
        stack = std::make_unique<GroupNode>();
    }
    QelBase* getRootContext() override { return stack.get(); }
    bool isQuitRequested() override { return quit; }
    std::u16string getPendingUrl() override { return pendingUrl; }

    static inline bool quit = false;
    static inline std::u16string pendingUrl;
    // A file the destructor writes, for runs in a child process.
    static inline std::string destroyedNote;
    std::unique_ptr<GroupNode> stack;
};

std::unique_ptr<QelApplication> makeFakeApplication() {
    return std::make_unique<FakeApplication>();
}

class ProgramEntryTest : public ::testing::Test {
protected:
    ProgramEntryTest() {
        events.clear();
        FakeApplication::quit = false;
        FakeApplication::pendingUrl.clear();
        bRestartRequested = false;
        setApplicationFactory(makeFakeApplication);
    }
    ~ProgramEntryTest() override {
        deleteQEL();
        bRestartRequested = false;
        setApplicationFactory(nullptr);
    }
    std::string userFolder() const { return dir.path() + "/Vantorel studios/Vivadevi/1.47/"; }
    std::vector<std::string> log() const { return LoggedEngine::texts(userFolder() + "Vivadevi.log"); }
    int logCount(const std::string& text) const {
        auto lines = log();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path()};
};

TEST_F(ProgramEntryTest, RestartDestroysBothObjectsAndTheNextStepCreatesThemAgain) {
    ASSERT_TRUE(idleStep(nullptr));
    ASSERT_NE(qel, nullptr);
    ASSERT_NE(pGame, nullptr);
    EXPECT_EQ(logCount("createQEL(): Entering game loop."), 1);
    EXPECT_EQ(qel->frameCounter, 1);  // the creating step also runs its frame

    qel->defaultLanguage = -1;  // what the options screen sets along with the flag
    bRestartRequested = true;
    EXPECT_TRUE(idleStep(nullptr));
    EXPECT_EQ(qel, nullptr);
    EXPECT_EQ(pGame, nullptr);
    EXPECT_FALSE(bRestartRequested);
    EXPECT_EQ(logCount("deleteQEL(): QEL shutting down..."), 1);
    EXPECT_EQ(log().back(), "Qel::~Qel(): Done. Clean exit.");
    EXPECT_NE(testsupport::readFileText(userFolder() + "Vivadevi.cfg").find("defaultLanguage=-1\r\n"),
              std::string::npos);

    EXPECT_TRUE(idleStep(nullptr));
    ASSERT_NE(qel, nullptr);
    EXPECT_EQ(qel->defaultLanguage, -1);  // read back from the saved settings
    // The new engine rewrote the log from its start.
    EXPECT_EQ(logCount("createQEL(): Entering game loop."), 1);
    EXPECT_EQ(logCount("deleteQEL(): QEL shutting down..."), 0);
    const std::vector<std::string> expected = {"app created", "initPreLoader", "app destroyed before the engine",
                                               "app created", "initPreLoader"};
    EXPECT_EQ(events, expected);
}

// The exit of a fatal error destroys static objects but neither of the two: the application object would save
// the user's data, the engine its settings.
TEST_F(ProgramEntryTest, AFatalErrorEndsWith255AndDestroysNeitherObject) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    const std::string note = dir.file("application destroyed");
    const int status = testsupport::runInChild([&] {
        FakeApplication::destroyedNote = note;
        if (!idleStep(nullptr) || !pGame) std::_Exit(1);
        ErrorManager::fatalExit(u"Error: in play");
    });
    EXPECT_EQ(status, 255);
    EXPECT_FALSE(testsupport::pathExists(note)) << "the application object was destroyed on the way out";
    EXPECT_FALSE(testsupport::pathExists(userFolder() + "Vivadevi.cfg")) << "the engine saved its settings";
    const std::vector<std::string> lines = log();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ErrorManager::error(): Forced exit.");
}

TEST_F(ProgramEntryTest, QuitFlagGoesBeforeTheRestartFlag) {
    ASSERT_TRUE(idleStep(nullptr));
    FakeApplication::quit = true;
    bRestartRequested = true;
    EXPECT_FALSE(idleStep(nullptr));
    EXPECT_NE(qel, nullptr);  // no restart: the window is asked to close instead
    WMhooks::windowClose();
    EXPECT_EQ(qel, nullptr);
    EXPECT_EQ(pGame, nullptr);
}

TEST_F(ProgramEntryTest, CloseWithoutAnEngineDoesNothing) {
    WMhooks::windowClose();
    WMhooks::windowFocusLost();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(testsupport::pathExists(userFolder() + "Vivadevi.log"));
}

TEST_F(ProgramEntryTest, FocusHooksLogAndKeepTheWindowActiveFlag) {
    ASSERT_TRUE(idleStep(nullptr));
    WMhooks::windowFocusLost();
    EXPECT_FALSE(qel->bWindowActive);
    WMhooks::windowFocusGained();
    EXPECT_TRUE(qel->bWindowActive);
    EXPECT_EQ(logCount("WMhooks::windowFocusLost(): Window focus lost."), 1);
    EXPECT_EQ(logCount("WMhooks::windowFocusGained(): Window focus gained."), 1);
}

// A stand-in for xdg-open that notes whether the settings were already saved and what it was given.
class LinkOpenerTest : public ProgramEntryTest {
protected:
    LinkOpenerTest() {
        std::string script =
            "#!/bin/sh\n"
            "if [ -f \"$RIMO_TEST_SETTINGS\" ]; then s=saved; else s=unsaved; fi\n"
            "printf '%s|%s|%s' \"$s\" \"$#\" \"$1\" > \"$RIMO_TEST_OUT.tmp\" && mv \"$RIMO_TEST_OUT.tmp\" "
            "\"$RIMO_TEST_OUT\"\n";
        testsupport::writeFileBytes(bin.file("xdg-open"), std::vector<uint8_t>(script.begin(), script.end()));
        chmod(bin.file("xdg-open").c_str(), 0700);
    }
    // The opener's note, waiting at most five seconds for it.
    std::string waitForNote() const {
        for (int i = 0; i < 500 && !testsupport::pathExists(bin.file("out")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testsupport::pathExists(bin.file("out")) ? testsupport::readFileText(bin.file("out")) : "";
    }

    // Reaps this process's children, waiting at most five seconds for the last to end; false when one is left.
    static bool waitForNoChildren() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const pid_t child = waitpid(-1, nullptr, WNOHANG);
            if (child < 0 && errno == ECHILD) return true;
            if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    testsupport::TempDir bin;
    testsupport::ScopedEnv path{"PATH", bin.path() + ":/usr/bin:/bin"};
    testsupport::ScopedEnv out{"RIMO_TEST_OUT", bin.file("out")};
    testsupport::ScopedEnv settings{"RIMO_TEST_SETTINGS", userFolder() + "Vivadevi.cfg"};
};

TEST_F(LinkOpenerTest, PendingLinkOpensAfterTheEngineSavedItsSettings) {
    ASSERT_TRUE(idleStep(nullptr));
    // Blanks and shell characters reach the opener as one argument: no shell is involved.
    FakeApplication::pendingUrl = u"https://example.invalid/a b;touch x";
    WMhooks::windowClose();
    EXPECT_EQ(qel, nullptr);
    EXPECT_EQ(waitForNote(), "saved|1|https://example.invalid/a b;touch x");
}

TEST_F(LinkOpenerTest, TheManualOpensFromTheProgramsFolderAsAFileAddress) {
    ASSERT_TRUE(idleStep(nullptr));
    FakeApplication::pendingUrl = u"readme.htm";
    WMhooks::windowClose();
    const std::string expected = localDocumentAddress(wstringToSystemUtf8(getProgramFolder() + u"readme.htm"));
    EXPECT_EQ(expected.rfind("file:///", 0), 0u) << expected;
    EXPECT_EQ(waitForNote(), "saved|1|" + expected) << "never the bare name, which the current folder would resolve";
}

TEST(ProgramEntry, FileAddressesEscapeEverythingButPlainPathCharacters) {
    EXPECT_EQ(localDocumentAddress("/opt/rimo/readme.htm"), "file:///opt/rimo/readme.htm");
    EXPECT_EQ(localDocumentAddress("/home/a b/Jeux #1/r%e?.htm"), "file:///home/a%20b/Jeux%20%231/r%25e%3F.htm");
    EXPECT_EQ(localDocumentAddress("/h\xc3\xa9/x_y~z-1.htm"), "file:///h%C3%A9/x_y~z-1.htm");
}

TEST_F(LinkOpenerTest, NoLinkOpensNothing) {
    ASSERT_TRUE(idleStep(nullptr));
    WMhooks::windowClose();
    openLink(u"--help");
    openLink(u"file:///etc/passwd");
    // The opener is started as a child of this process: once no child is left, any opener that ran has
    // written its note.
    EXPECT_TRUE(waitForNoChildren()) << "an opener was still running after five seconds";
    EXPECT_FALSE(testsupport::pathExists(bin.file("out")));
}

// The link is opened after the log has closed: when xdg-open cannot be started (xdg-utils missing), one line
// on the error stream says so; when it starts, nothing is written there.
TEST_F(LinkOpenerTest, AnOpenerThatCannotBeStartedIsReportedOnTheErrorStream) {
    testsupport::TempDir empty;
    struct Case {
        std::string path;
        const char16_t* link;
        bool reported;
    };
    const Case cases[] = {
        {bin.path() + ":/usr/bin:/bin", u"https://example.invalid/help", false},
        {empty.path(), u"https://example.invalid/help", true},
        {empty.path(), u"readme.htm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + wstringToUtf8(c.link));
        const std::string errors = bin.file("stderr.txt");
        // A child of its own, so that its error stream and PATH are its alone.
        const pid_t child = fork();
        if (child == 0) {
            if (!std::freopen(errors.c_str(), "w", stderr)) _exit(2);
            setenv("PATH", c.path.c_str(), 1);
            openLink(c.link);
            std::fflush(stderr);
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (!c.reported) {
            const std::string note = waitForNote();
            EXPECT_NE(note.find("|1|https://example.invalid/help"), std::string::npos) << "the opener ran: " << note;
            EXPECT_EQ(testsupport::readFileText(errors), "");
            continue;
        }
        const std::string written = testsupport::readFileText(errors);
        ASSERT_FALSE(written.empty()) << "nothing said that the link cannot open";
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
        EXPECT_EQ(written.back(), '\n');
        EXPECT_NE(written.find("xdg-open"), std::string::npos) << written;
        const std::string target = c.link == std::u16string(kLocalDocument)
                                       ? localDocumentAddress(wstringToSystemUtf8(getProgramFolder() + kLocalDocument))
                                       : wstringToUtf8(c.link);
        EXPECT_NE(written.find(target), std::string::npos) << written;
    }
    EXPECT_TRUE(waitForNoChildren());
}

TEST(ProgramEntry, OnlyWebAddressesAndTheLocalDocumentMayBeOpened) {
    struct Case {
        const char16_t* link;
        bool openable;
    };
    const Case cases[] = {
        {u"http://example.invalid/", true},
        {u"https://example.invalid/rimo/onlinehelp.php", true},
        {u"HTTPS://example.invalid", true},
        {u"readme.htm", true},
        {u"https://", false},
        {u"", false},
        {u"file:///etc/passwd", false},
        {u"--help", false},
        {u"/usr/bin/xterm", false},
        {u"readme.htm.sh", false},
        {u"../readme.htm", false},
        {u"javascript:alert(1)", false},
        {u" https://example.invalid", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableLink(c.link), c.openable) << wstringToUtf8(c.link);
}

TEST(ProgramEntry, ProcessesCountByFileNameIgnoringCaseOnlyLiveOnesOfTheSameUser) {
    const uint32_t me = 1000;
    const std::vector<platform::ProcessRecord> processes = {
        {1, 0, "init", 'S', 0},       {20, 1, "rimo", 'S', me},   {21, 1, "RIMO", 'R', me},
        {22, 1, "Rimo.sh", 'S', me},  {23, 1, "xrimo", 'S', me},  {24, 1, "rim", 'S', me},
        {25, 1, "rimo", 'Z', me},     // ended, not yet reaped: its task name stands in for its command line
        {26, 1, "rimo", 'S', 1001},   // another user's copy
    };
    EXPECT_EQ(countProcessesNamed(processes, u"Rimo", me), 2);
    EXPECT_EQ(countProcessesNamed(processes, u"rimo.SH", me), 1);
    EXPECT_EQ(countProcessesNamed(processes, u"game", me), 0);
    EXPECT_EQ(countProcessesNamed(processes, u"rimo", 1001), 1);
}

// Two starts at once both see each other in the process list; the lock in the user-data folder lets exactly
// one of them run, and that one clears what killed writes left behind.
TEST(ProgramEntry, TheInstanceLockDecidesAndTheWinnerClearsStaleWrites) {
    testsupport::TempDir dataHome;
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", dataHome.path());
    const std::string folder = dataHome.path() + "/Vantorel studios/Vivadevi/1.47/";
    std::filesystem::create_directories(folder);
    testsupport::writeFileBytes(folder + "Vivadevi.pro.tmp.ab12CD", {1, 2});
    const int status = testsupport::runInChild([&] {
        if (!isOnlyInstance()) std::_Exit(1);
        if (testsupport::pathExists(folder + "Vivadevi.pro.tmp.ab12CD")) std::_Exit(2);
        // A second start while the first runs (a lock of its own, as another process would take).
        std::_Exit(isOnlyInstance() ? 3 : 0);
    });
    EXPECT_EQ(status, 0);
    // The first start has ended: the lock is free for the next one.
    const int next = testsupport::runInChild([] { std::_Exit(isOnlyInstance() ? 0 : 1); });
    EXPECT_EQ(next, 0);
}

// Without a usable lock the start never depends on other programs of the same name (this test's own
// process is one while the child runs): a folder that cannot be written runs without a lock, and a lock
// path taken by something else is kept aside for a new lock, which then decides as usual.
TEST(ProgramEntry, AnUnusableLockNeverRefusesBecauseOfAnotherProgramOfTheSameName) {
    struct Case {
        const char* name;
        std::function<void(const std::string& home, const std::string& lock)> plant;
        bool locked;  // a new lock is taken (so a second start is refused)
    } cases[] = {
        {"the data home is a file", [](const std::string& home, const std::string&) {
             testsupport::writeFileBytes(home + "/file", {1});
         }, false},
        {"a folder at the lock's place", [](const std::string&, const std::string& lock) {
             std::filesystem::create_directories(lock + "/inside");
         }, true},
        {"a link at the lock's place", [](const std::string& home, const std::string& lock) {
             std::filesystem::create_symlink(home + "/elsewhere", lock);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dataHome;
        const bool homeIsFile = std::string(c.name) == "the data home is a file";
        testsupport::ScopedEnv xdg("XDG_DATA_HOME", dataHome.path() + (homeIsFile ? "/file" : ""));
        const std::string folder = dataHome.path() + "/Vantorel studios/Vivadevi/1.47/";
        const std::string lock = folder + "Vivadevi.lock";
        if (!homeIsFile) std::filesystem::create_directories(folder);
        c.plant(dataHome.path(), lock);
        const bool locked = c.locked;
        const int status = testsupport::runInChild([&] {
            executableName = u"test_foundation";
            if (!isAlreadyRunning()) std::_Exit(4);  // the by-name count alone would refuse
            if (!isOnlyInstance()) std::_Exit(1);
            // The link kept aside still points nowhere: its own entry is looked for.
            if (locked && !std::filesystem::exists(std::filesystem::symlink_status(lock + ".damaged"))) std::_Exit(2);
            std::_Exit(isOnlyInstance() == !locked ? 0 : 3);
        });
        EXPECT_EQ(status, 0);
    }
}

TEST(ProgramEntry, TheRunningProgramCountsItself) {
    executableName = u"ProgramEntry-no-such-name";
    EXPECT_FALSE(isAlreadyRunning());
    std::vector<platform::ProcessRecord> self;
    for (const platform::ProcessRecord& p : platform::listProcesses())
        if (p.processId == platform::currentProcessId()) self.push_back(p);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(countProcessesNamed(self, u"TEST_FOUNDATION", platform::currentUserId()), 1);
    executableName.clear();
}

// A fatal signal leaves the crash dump and, while an engine with a log exists, the crash copy of the log.
TEST(CrashFilter, SegmentationFaultLeavesTheDumpAndTheCrashLog) {
    for (bool withEngine : {true, false}) {
        SCOPED_TRACE(withEngine ? "with an engine" : "without an engine");
        testsupport::TempDir dir;
        testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.path()};
        int status = testsupport::runInChild([withEngine] {
            std::unique_ptr<Qel> engine;
            if (withEngine) {
                engine = std::make_unique<Qel>();
                engine->pLogger = new Logger();
                logMethod("CrashFilter", u"before the crash");
            }
            installCrashFilter();
            volatile uintptr_t address = 16;  // not null: the sanitizers let the access fault
            *reinterpret_cast<volatile int*>(address) = 1;
        });
        EXPECT_EQ(status, 128 + 11);
        std::string folder = dir.path() + "/Vantorel studios/Vivadevi/1.47/";
        std::string dump = testsupport::readFileText(folder + "crash.Vivadevi.mdmp");
        EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("Fault address: 0x10\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("Thread: "), std::string::npos);
        EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
        EXPECT_GT(dump.size(), dump.find("Backtrace:\n") + 12) << "the backtrace has lines";
        if (withEngine) {
            std::string crashLog = testsupport::readFileText(folder + "crash.Vivadevi.log");
            EXPECT_NE(crashLog.find("CrashFilter(): before the crash"), std::string::npos);
        } else {
            EXPECT_FALSE(testsupport::pathExists(folder + "crash.Vivadevi.log"));
        }
    }
}

}  // namespace
