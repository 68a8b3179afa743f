/*
 * Runs the built packer as a separate process and judges it only from outside. Good archives are
 * mounted in a FileEngine and read back; bad input is judged by exit status and by what is left on
 * disk. Both tests pack the same small tree from makeTree.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/foundation/FileTestFixtures.h"

using namespace filetest;
using testsupport::writeFileBytes;

namespace {

// Runs the packer with the given arguments (already quoted); returns its exit status.
int wadpack(const std::string& arguments) {
    std::string command = "'" + testsupport::buildPath("tools/wadpack") + "' " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // A run that did not exit normally gives -1, which no real exit status (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void makeTree(const std::string& root) {
    std::filesystem::create_directories(root + "/gfx/font");
    writeFileBytes(root + "/top.ini", {'[', 'S', ']'});
    // Equal bytes, so compression is sure to shrink this file; the storedSize check relies on
    // that.
    writeFileBytes(root + "/gfx/font/page.bin", std::vector<uint8_t>(3000, 7));
    writeFileBytes(root + "/gfx/empty", {});
}

TEST(WadPackTool, PacksAFolderThatMountsByteForByte) {
    for (bool compress : {false, true}) {
        FileEngine fx;
        makeTree("src");
        ASSERT_EQ(wadpack(std::string(compress ? "--compress " : "") + "out.dat src"), 0);
        fx.files->useWad(u"out.dat");
        EXPECT_EQ(fx.read(u"top.ini"), "[S]");
        EXPECT_EQ(fx.read(u"gfx/font/page.bin"), std::string(3000, 7));
        EXPECT_EQ(fx.read(u"gfx/empty"), "");
        EXPECT_EQ(fx.files->entries.size(), 4u);  // three files and the archive itself
        const WadEntry& page = fx.files->entries.at(u"gfx/font/page.bin");
        // storedSize must be below 3000 with --compress and must not be without it.
        EXPECT_EQ(page.storedSize < page.size, compress);
    }
}

TEST(WadPackTool, FailsClearlyOnBadInput) {
    FileEngine fx;
    makeTree("src");
    EXPECT_EQ(wadpack("out.dat"), 2);
    EXPECT_NE(wadpack("out.dat no-such-folder"), 0);
    EXPECT_NE(wadpack("missing/folder/out.dat src"), 0);
    EXPECT_FALSE(std::filesystem::exists("missing"));

    // One byte over the longest name a record can hold, which is 79.
    writeFileBytes("src/" + std::string(80, 'n'), {'x'});
    EXPECT_NE(wadpack("long.dat src"), 0);
    EXPECT_FALSE(std::filesystem::exists("long.dat"));
    // Removed so that the next run can fail only because of the unreadable file.
    std::filesystem::remove("src/" + std::string(80, 'n'));

    if (geteuid() != 0) {  // root reads every file
        writeFileBytes("src/locked", {'x'});
        std::filesystem::permissions("src/locked", std::filesystem::perms::none);
        EXPECT_NE(wadpack("locked.dat src"), 0);
    }
}

}  // namespace
