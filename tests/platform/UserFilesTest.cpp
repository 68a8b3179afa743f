/*
 * Checks how user files and folders are created, cleaned up, opened and locked, with real files,
 * modes and links in a temporary folder for each test. The two lock tests fork, because who holds
 * a lock only shows between processes. Their children cannot report through the test framework,
 * whose results stay in the child's memory, so they answer with an exit status: 0 for success,
 * another number for the step that failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/RawFile.h"
#include "platform/UserFiles.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// Uses lstat, so a link would be described itself and not its target. The mask drops the file
// type: a regular file's 0100600 becomes 0600. After a failed call the zeroed struct gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(UserFiles, StaleTemporaryFilesOfOurNamingAreRemovedAndNothingElse) {
    TempDir dir;
    const std::vector<std::string> stale = {"Vivadevi.pro.tmp.a1B2c3", "Vivadevi.cfg.tmp.XyZ789"};
    // Each name misses the pattern in its own way: no ".tmp." part, three characters after it, a
    // dash, eight characters, an underscore. The stale ones end in exactly six letters or digits.
    const std::vector<std::string> kept = {"Vivadevi.pro", "notes.tmp.abc", "x.tmp.abc-12", "Vivadevi.tmp.foldersX", "a.tmp.ab_cd1"};
    for (const auto& name : stale) testsupport::writeFileBytes(dir.file(name), {1});
    for (const auto& name : kept) testsupport::writeFileBytes(dir.file(name), {1});
    std::filesystem::create_directory(dir.file("old.tmp.ABCDEF"));  // not a file of ours
    // Counts the files removed; the directory's name fits the pattern, yet it is neither removed
    // nor counted.
    EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.path()), 2);
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("old.tmp.ABCDEF")));
}

TEST(UserFiles, WrittenFilesAreTheUsersAloneAndNeverFollowALink) {
    TempDir dir;
    testsupport::writeFileBytes(dir.file("Vivadevi.log"), {1, 2, 3});
    // Opened up on purpose: the mode given to open() applies only to a file it creates, so an
    // existing one has to be narrowed separately.
    chmod(dir.file("Vivadevi.log").c_str(), 0644);
    int fd = platform::createFileForWriting(dir.file("Vivadevi.log").c_str());
    ASSERT_GE(fd, 0);
    platform::closeFile(fd);
    EXPECT_EQ(modeOf(dir.file("Vivadevi.log")), 0600u);

    // A link in the log's place must not truncate the file it points at.
    testsupport::writeFileBytes(dir.file("elsewhere"), {7, 7});
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("linked.log").c_str()), 0);
    EXPECT_LT(platform::createFileForWriting(dir.file("linked.log").c_str()), 0);
    EXPECT_EQ(testsupport::readFileBytes(dir.file("elsewhere")), (std::vector<uint8_t>{7, 7}));
}

TEST(UserFiles, FoldersAreRestrictedToTheUser) {
    TempDir dir;
    const std::string folder = dir.file("data");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(platform::restrictFolderToUser(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(platform::isWritableFolder(folder));
    EXPECT_FALSE(platform::isWritableFolder(dir.file("missing")));
    EXPECT_FALSE(platform::restrictFolderToUser(dir.file("missing")));
}

TEST(UserFiles, OnlyRegularFilesOpenForReading) {
    TempDir dir;
    testsupport::writeFileBytes(dir.file("file"), {1});
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::FILE* file = platform::openRegularFileForReading(dir.file("file"));
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Nobody has the write end open, so an ordinary blocking open would wait here and hang the
    // test.
    EXPECT_EQ(platform::openRegularFileForReading(dir.file("fifo")), nullptr);  // returns at once
    EXPECT_EQ(platform::openRegularFileForReading(dir.path()), nullptr);
    EXPECT_TRUE(platform::pathExists(dir.file("fifo")));
    EXPECT_FALSE(platform::pathExists(dir.file("none")));
}

TEST(UserFiles, TheInstanceLockIsHeldByOneProcessAtATime) {
    TempDir dir;
    const std::string lock = dir.file("Vivadevi.lock");
    // Taken in a child, which reports what a second process sees while the child holds it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (platform::lockForInstance(lock) != platform::InstanceLock::Taken) _exit(1);
        pid_t grandchild = fork();
        // Runs while its parent still holds the lock, since the parent waits for it below. Being
        // forked from the holder must not make it count as the holder.
        if (grandchild == 0) _exit(platform::lockForInstance(lock) == platform::InstanceLock::HeldElsewhere ? 0 : 2);
        int status = 0;
        waitpid(grandchild, &status, 0);
        // Hands the grandchild's answer on; 3 means that a signal ended it. _exit leaves at once,
        // without returning to the test runner or running destructors on the child's copies of its
        // objects.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    int status = 0;
    // Also settles the order: the holder must have ended before this process tries the lock.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The holder ended: the lock is free again.
    EXPECT_EQ(platform::lockForInstance(lock), platform::InstanceLock::Taken);
    EXPECT_EQ(modeOf(lock), 0600u);
    // The lock's folder does not exist, which is told apart from a lock that another process
    // holds.
    EXPECT_EQ(platform::lockForInstance(dir.file("no/such/lock")), platform::InstanceLock::Unavailable);
}

// With this handler installed SIGTERM would no longer end the process, as with one from a window
// system.
void ignoreSignal(int) {}

// The fatal box may be shown from a forked child that outlives a killed program: the lock is given up
// before it shows, and SIGTERM ends the program again whatever handler the window system installed.
TEST(UserFiles, TheFatalBoxGivesUpTheLockAndLetsATerminationRequestEndTheProgram) {
    testsupport::TempDir dir;
    const std::string lock = dir.file("game.lock");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child, so the environment of the test process stays as it was.
        setenv("RIMO_NO_MESSAGE_BOX", "1", 1);
        std::signal(SIGTERM, ignoreSignal);
        if (platform::lockForInstance(lock) != platform::InstanceLock::Taken) _exit(1);
        platform::showErrorMessageBox("Error", "test");
        struct sigaction term {};
        // A null new action only reads the current one.
        sigaction(SIGTERM, nullptr, &term);
        if (term.sa_handler != SIG_DFL) _exit(2);
        // What a box's child would find: the lock is free.
        pid_t box = fork();
        // The opposite of the test above: here the second process must get the lock although the
        // first is still running.
        if (box == 0) _exit(platform::lockForInstance(lock) == platform::InstanceLock::Taken ? 0 : 3);
        int status = 0;
        waitpid(box, &status, 0);
        // 1: the lock was not taken at first; 2: the handler is still there; 3: the lock is still
        // held; 4: a signal ended the second process.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
