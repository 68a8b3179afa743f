/*
 * Checks how a fatal error ends the program: exit code 255, the message and a closing line in the
 * log, and a crash copy of that log. runFatal sets up an engine, runs the failing body in a child
 * process and reads back the files the child left. Recorders stand in for the display and thread
 * steps: the display ones write to the log, which is still open then, the thread ones to a file of
 * their own, because the log is closed by that time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/SystemUtils.h"

namespace {

// Runs body in a child process with an engine and a log; returns the exit status and the log's texts.
struct FatalRun {
    int status;
    // Texts without the time prefixes; the two byte fields hold the files unchanged, so that they
    // can be compared byte for byte.
    std::vector<std::string> log;
    std::string logBytes;
    std::string crashLogBytes;
};

// body is a plain function pointer, so lambdas passed here cannot capture; what they need goes
// through globals set before the call. The files are read while e still exists.
FatalRun runFatal(void (*body)()) {
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    LoggedEngine e;
    e.engine.pErrorManager = new ErrorManager;
    FatalRun run;
    run.status = testsupport::runInChild(body);
    run.log = e.logTexts();
    run.logBytes = testsupport::readFileText(e.logPath());
    run.crashLogBytes = testsupport::readFileText(e.crashLogPath());
    return run;
}

// Must stay two lines above QEL_FATAL, since the expected message contains the line of the call.
// Adding or removing a line in between breaks the case.
const int kFatalLine = __LINE__ + 2;
void raiseFatal() {
    QEL_FATAL("Track::init", format(u"Spline %d has no points.", 3));
}

// Same rule with four lines, down to QEL_ASSERT. The message shows the asserted expression as
// written, so renaming bForeignData changes the expected text too.
const int kAssertLine = __LINE__ + 4;
void failAssertion() {
    bool bForeignData = true;
    (void)bForeignData;
    QEL_ASSERT("CheckedBlob::read", !bForeignData);
}

struct FatalCase {
    const char* name;
    void (*body)();
    std::string message;
};

class FatalErrors : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalErrors, EndWithExitCode255TheMessageInTheLogAndACrashCopy) {
    FatalRun run = runFatal(GetParam().body);
    EXPECT_EQ(run.status, 255);
    ASSERT_GE(run.log.size(), 3u);
    EXPECT_EQ(run.log[run.log.size() - 2], "ErrorManager::error(): " + GetParam().message);
    EXPECT_EQ(run.log.back(), "ErrorManager::error(): Forced exit.");
    EXPECT_EQ(run.crashLogBytes, run.logBytes);
}

// The two macros add function, file and line to the text, while a direct error() call logs its
// text as given. The case names become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Forms, FatalErrors,
    ::testing::Values(FatalCase{"error", raiseFatal,
                                "Error: Spline 3 has no points.\n Function: Track::init()\n File: "
                                "ErrorManagerTest.cpp\n Line: " +
                                    std::to_string(kFatalLine)},
                      FatalCase{"assertion", failAssertion,
                                "Error: Assertion failed.\n Statement: !bForeignData\n Function: "
                                "CheckedBlob::read()\n File: ErrorManagerTest.cpp\n Line: " +
                                    std::to_string(kAssertLine)},
                      FatalCase{"errorCall",
                                [] { qel->pErrorManager->error(u"Key '%s' could not be found.", u"hq2x"); },
                                "Key 'hq2x' could not be found."}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST(ErrorManagerTest, StartsWithALogLine) {
    LoggedEngine e;
    e.engine.pErrorManager = new ErrorManager;
    EXPECT_EQ(e.logTexts().back(), "ErrorManager::ErrorManager(): Starting...");
}

// With no engine there is no log to read, so the exit status alone tells: 255 for the two
// failures, and 0 when the assertion holds and the child returns normally.
TEST(ErrorManagerTest, WorksBeforeAnyEngineExists) {
    ASSERT_EQ(qel, nullptr);
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    EXPECT_EQ(testsupport::runInChild([] { QEL_FATAL("main", u"too early"); }), 255);
    EXPECT_EQ(testsupport::runInChild([] { QEL_ASSERT("main", 1 + 1 == 3); }), 255);
    EXPECT_EQ(testsupport::runInChild([] { QEL_ASSERT("main", 1 + 1 == 2); }), 0);
}

// Display steps that write what they see into the log.
void installRecordingDisplaySteps() {
    // bShuttingDown must already be set when the screenshot is taken; the suffix records it for
    // the order test.
    ErrorManager::displaySteps.saveCrashScreenshot = [](const std::u16string& path) {
        logMethod("screenshot", extractFileName(path) + (qel->bShuttingDown ? u" shutting down" : u""));
    };
    ErrorManager::displaySteps.leaveFullScreen = [] { logMethod("window", u""); };
    ErrorManager::displaySteps.releaseDevice = [] { logMethod("release", u""); };
}

TEST(ErrorManagerTest, DisplayStepsRunInOrderBeforeTheExit) {
    FatalRun run = runFatal([] {
        installRecordingDisplaySteps();
        qel->pErrorManager->error(u"device gone");
    });
    EXPECT_EQ(run.status, 255);
    std::vector<std::string> tail(run.log.end() - 5, run.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ErrorManager::error(): device gone",
                                              "screenshot(): crash.Vivadevi.jpg shutting down",
                                              "window(): ", "release(): ", "ErrorManager::error(): Forced exit."}));
}

// What the recording thread steps saw, one line each, in a file (the log is closed when they run).
std::string threadNotes;
std::string crashCopy;
void (*audioStepUnderTest)() = nullptr;

// Reads the notes and writes them back one line longer, so a step that ran twice would show as an
// extra line.
void noteThreadStep(const std::string& name) {
    std::string text = testsupport::pathExists(threadNotes) ? testsupport::readFileText(threadNotes) : "";
    text += name + (testsupport::pathExists(crashCopy) ? " after the crash copy\n" : " before the crash copy\n");
    testsupport::writeFileBytes(threadNotes, std::vector<uint8_t>(text.begin(), text.end()));
}

// The services' threads end last, after the crash copy of the log; each step runs once, also when one of them
// fails fatally and the path runs again.
TEST(ErrorManagerTest, ThreadStepsRunLastAndOnce) {
    struct Case {
        const char* name;
        void (*audioStep)();
    };
    const Case cases[] = {
        {"plain", [] { noteThreadStep("audio"); }},
        {"audio fails",
         [] {
             // The note comes first, since error() does not return. The second pass must then skip
             // audio and go on to transfers, giving the same two lines as the plain case.
             noteThreadStep("audio");
             qel->pErrorManager->error(u"the output would not close");
         }},
    };
    for (const Case& c : cases) {
        testsupport::TempDir notes;
        threadNotes = notes.file("notes");
        audioStepUnderTest = c.audioStep;
        FatalRun run = runFatal([] {
            crashCopy = wstringToSystemUtf8(getCrashLogPath());
            ErrorManager::threadSteps.stopAudio = audioStepUnderTest;
            ErrorManager::threadSteps.stopTransfers = [] { noteThreadStep("transfers"); };
            qel->pErrorManager->error(u"in play");
        });
        EXPECT_EQ(run.status, 255) << c.name;
        EXPECT_EQ(testsupport::readFileText(threadNotes),
                  "audio after the crash copy\ntransfers after the crash copy\n")
            << c.name;
    }
}

TEST(ErrorManagerTest, FatalErrorInsideTheFatalPathSkipsToTheExit) {
    FatalRun run = runFatal([] {
        installRecordingDisplaySteps();
        // Replaces only the screenshot recorder. The window and release recorders stay, so their
        // missing lines prove that the nested error skips the remaining display steps.
        ErrorManager::displaySteps.saveCrashScreenshot = [](const std::u16string&) {
            qel->pErrorManager->error(u"screenshot failed");
        };
        qel->pErrorManager->error(u"first");
    });
    EXPECT_EQ(run.status, 255);
    std::vector<std::string> tail(run.log.end() - 3, run.log.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"ErrorManager::error(): first", "ErrorManager::error(): screenshot failed",
                                        "ErrorManager::error(): Forced exit."}));
    EXPECT_EQ(run.crashLogBytes, run.logBytes);
}

TEST(ErrorManagerTest, DXErrorStrings) {
    struct Case {
        int32_t code;
        const char16_t* text;
    };
    // Codes with the sign bit clear give S_OK, up to 0x7fffffff. The others are too large for a
    // positive int32_t and need the cast; the text shows them in lower-case hex, so 0x8876086C
    // reads 0x8876086c.
    for (Case c : {Case{0, u"S_OK"}, Case{1, u"S_OK"}, Case{0x7fffffff, u"S_OK"},
                   Case{static_cast<int32_t>(0x88760868u), u"D3DERR_DEVICELOST (0x88760868)"},
                   Case{static_cast<int32_t>(0x8876086Cu), u"D3DERR_INVALIDCALL (0x8876086c)"},
                   Case{static_cast<int32_t>(0x80001234u), u"Unknown (0x80001234)"}})
        EXPECT_EQ(ErrorManager::getDXErrorString(c.code), c.text) << c.code;
}

}  // namespace
