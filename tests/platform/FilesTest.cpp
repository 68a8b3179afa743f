/*
 * Runs the file copy on real files in a temporary folder and checks the bytes, the permissions and
 * what is left after a failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

TEST(Files, SignalSafeCopyOverwritesAndCreatesPrivately) {
    TempDir tmp;
    std::vector<uint8_t> big(10000);
    // The cast keeps the low eight bits, so i = 37 gives 259 and stores 3.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    testsupport::writeFileBytes(tmp.file("src"), big);
    ASSERT_TRUE(platform::copyFileSignalSafe(tmp.file("src").c_str(), tmp.file("new").c_str()));
    EXPECT_EQ(testsupport::readFileBytes(tmp.file("new")), big);
    struct stat info;
    ASSERT_EQ(stat(tmp.file("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Two bytes go over the 10000 already there, so the comparison fails if any of the old tail
    // survives.
    testsupport::writeFileBytes(tmp.file("small"), {1, 2});
    ASSERT_TRUE(platform::copyFileSignalSafe(tmp.file("small").c_str(), tmp.file("new").c_str()));
    EXPECT_EQ(testsupport::readFileBytes(tmp.file("new")), (std::vector<uint8_t>{1, 2}));
}

TEST(Files, SignalSafeCopyFailures) {
    TempDir tmp;
    testsupport::writeFileBytes(tmp.file("src"), {5, 6, 7});
    EXPECT_FALSE(platform::copyFileSignalSafe(tmp.file("missing").c_str(), tmp.file("t").c_str()));
    EXPECT_FALSE(testsupport::pathExists(tmp.file("t")));
    EXPECT_FALSE(platform::copyFileSignalSafe(tmp.file("src").c_str(), tmp.file("no/dir/t").c_str()));
    // Copying a file onto itself must be refused before the target is truncated, or the source
    // bytes checked next would be lost.
    EXPECT_FALSE(platform::copyFileSignalSafe(tmp.file("src").c_str(), tmp.file("src").c_str()));
    EXPECT_EQ(testsupport::readFileBytes(tmp.file("src")), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_FALSE(platform::copyFileSignalSafe(nullptr, tmp.file("t").c_str()));
}

}  // namespace
