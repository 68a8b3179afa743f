/*
 * Checks where the data folder is placed, how private folders are created, and which executable
 * and working directory the process reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Folders.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// A failed stat gives 0, so a missing folder also fails a comparison with 0700.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(Folders, DataHomeFromXdgOrHome) {
    TempDir tmp;
    ScopedEnv home("HOME", tmp.path());
    {
        ScopedEnv xdg("XDG_DATA_HOME", tmp.file("xdg/data/"));
        EXPECT_EQ(platform::dataHomeFolder(), tmp.file("xdg/data"));
        EXPECT_EQ(modeOf(tmp.file("xdg")), 0700u);
        EXPECT_EQ(modeOf(tmp.file("xdg/data")), 0700u);
    }
    // Both values fall back to HOME, and the second pass finds the folder already made.
    for (const char* ignored : {"", "relative/path"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(platform::dataHomeFolder(), tmp.file(".local/share"));
        EXPECT_EQ(modeOf(tmp.file(".local/share")), 0700u);
    }
}

TEST(Folders, CreatePrivateFolderOnlyOnce) {
    TempDir tmp;
    EXPECT_TRUE(platform::createPrivateFolder(tmp.file("a")));
    EXPECT_EQ(modeOf(tmp.file("a")), 0700u);
    // A mode other than 0700 shows whether the refused second call changes the existing folder.
    chmod(tmp.file("a").c_str(), 0750);
    EXPECT_FALSE(platform::createPrivateFolder(tmp.file("a")));
    EXPECT_EQ(modeOf(tmp.file("a")), 0750u);
    EXPECT_FALSE(platform::createPrivateFolder(tmp.file("missing/b")));
}

TEST(Folders, ExecutableAndCurrentDirectory) {
    const std::string exe = platform::executablePath();
    // Without a slash, npos + 1 wraps to 0 and the whole path is compared.
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "test_platform");
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(platform::currentDirectory(), buffer);
}

}  // namespace
