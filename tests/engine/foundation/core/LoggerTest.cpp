/*
 * Checks what the logger writes to its file: a UTF-8 byte-order mark, a header about the program
 * and its start, then one line per call, prefixed with the milliseconds since the line before. The
 * tests pass fakeClock to the logger and move fakeNow by hand, so the prefixes are exact. Further
 * tests cover a restart, the crash copy that closes the log, and logging without a log file or an
 * engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/SystemUtils.h"
#include "platform/Folders.h"
#include "platform/Machine.h"

namespace {

uint64_t fakeNow = 0;
uint64_t fakeClock() {
    return fakeNow;
}

// The file's lines with their time prefixes, split at CR LF; the byte-order mark is checked and removed.
std::vector<std::string> rawLines(const std::string& path) {
    std::string all = testsupport::readFileText(path);
    EXPECT_EQ(all.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::string> lines;
    // Three skips the byte-order mark. After the loop start lies behind the last CR LF, so it
    // equals the size only when the file ends with one.
    size_t start = 3;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(all.substr(start, end - start));
    EXPECT_EQ(start, all.size()) << "text after the last CR LF";
    return lines;
}

std::string orUnknown(const std::string& s) {
    return s.empty() ? "Unknown" : s;
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments are global and the header lists them, so they are put back for the next
        // test.
        savedArguments = commandLineArguments;
        fakeNow = 5000;
    }
    void TearDown() override { commandLineArguments = savedArguments; }
    std::vector<std::u16string> savedArguments;
};

TEST_F(LoggerTest, ShortSessionWritesHeaderAndPrefixedLines) {
    commandLineArguments = {u"-safe", u"-x"};
    LoggedEngine e(fakeClock);
    Logger& logger = *e.engine.pLogger;
    logger.log(u"same millisecond %d", 1);
    fakeNow += 7;
    logger.log(u"%s", std::u16string(u"caf\u00e9 \u20ac"));
    fakeNow += 1234;
    logMethod("Track::init", u"loaded");
    logger.log(u"");

    std::vector<std::string> lines = rawLines(e.logPath());
    // Seven header lines (six compared whole, and the date) plus the four logged above.
    ASSERT_EQ(lines.size(), 11u);
    std::vector<std::string> expected{
        "\tApplication: Vivadevi v1.47.o 32bit ",
        "\tExecuting " + orUnknown(platform::computerName()) + "->" + orUnknown(platform::userName()) + "->" +
            platform::executablePath(),
        "\tCurrent directory: " + platform::currentDirectory(),
        "\tCommand-line parameter: [-safe]",
        "\tCommand-line parameter: [-x]",
        "\tLog file: " + e.logPath(),
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    // The date varies, so only its frame and length are compared.
    EXPECT_EQ(lines[6].rfind("\tLog date: ", 0), 0u);
    EXPECT_EQ(lines[6].substr(lines[6].size() - 4), " UTC");
    EXPECT_EQ(lines[6].size(), std::string("\tLog date: 2026-12-14 23.19.12 UTC").size());
    // No time has passed since the header, so the prefix is a bare tab; the next two lines come 7
    // and 1234 milliseconds later.
    EXPECT_EQ(lines[7], "\tsame millisecond 1");
    EXPECT_EQ(lines[8], "+7\tcaf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(lines[9], "+1234\tTrack::init(): loaded");
    EXPECT_EQ(lines[10], "\t");
}

TEST_F(LoggerTest, EveryStartRewritesTheFile) {
    LoggedEngine e(fakeClock);
    e.engine.pLogger->log(u"first run");
    // Deleting comes first, so that two loggers for the same file never exist at once.
    delete e.engine.pLogger;
    e.engine.pLogger = new Logger(fakeClock);
    std::vector<std::string> texts = e.logTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Application: Vivadevi v1.47.o 32bit ");
    for (const std::string& t : texts) EXPECT_NE(t, "first run");
}

TEST_F(LoggerTest, CrashCopyHoldsEverythingSoFarAndNothingIsWrittenAfterIt) {
    LoggedEngine e(fakeClock);
    Logger& logger = *e.engine.pLogger;
    logger.log(u"before the crash");
    logger.copyLogForCrash();
    // The copy closes the log, so the two later calls are dropped without an error and both files
    // stay identical.
    EXPECT_FALSE(logger.isOpen());
    logger.log(u"after the crash");
    logMethod("Qel::~Qel", u"Done. Clean exit.");
    std::string log = testsupport::readFileText(e.logPath());
    EXPECT_EQ(testsupport::readFileText(e.crashLogPath()), log);
    EXPECT_NE(log.find("before the crash\r\n"), std::string::npos);
    EXPECT_EQ(log.find("after"), std::string::npos);
    EXPECT_EQ(log.find("Done."), std::string::npos);
}

TEST_F(LoggerTest, UnwritableUserDataFolderMeansNoLogAndNoCrashCopy) {
    testsupport::TempDir dir;
    testsupport::writeFileBytes(dir.file("notAFolder"), {'x'});
    // A plain file stands where the folder should be, so no log folder can be made below it. Being
    // declared before the engine, the setting also holds while the engine is destroyed.
    testsupport::ScopedEnv dataHome("XDG_DATA_HOME", dir.file("notAFolder"));
    Qel engine;
    engine.pLogger = new Logger(fakeClock);
    EXPECT_FALSE(engine.pLogger->isOpen());
    engine.pLogger->log(u"ignored");
    engine.pLogger->copyLogForCrash();
    EXPECT_FALSE(testsupport::pathExists(wstringToSystemUtf8(getCrashLogPath())));
}

TEST_F(LoggerTest, LogMethodWithoutAnEngineDoesNothing) {
    ASSERT_EQ(qel, nullptr);
    logMethod("Nobody::here", u"no engine, no log");  // must simply return
}

}  // namespace
