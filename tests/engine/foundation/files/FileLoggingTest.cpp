/*
 * Runs file and resource services under a logging engine and then counts exact lines in the
 * captured log. One test covers a successful archive's life from writing through mounting to
 * destruction, and the other covers two writes into a missing folder. Both read the log after the
 * calls they check, so lines written by destructors are included too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/foundation/files/MemoryIniFile.h"
#include "engine/foundation/objects/QelBase.h"
#include "engine/foundation/objects/ResourceManager.h"

using filetest::wide;
using filetest::writeArchive;

namespace {

int count(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

TEST(FileLogging, ServicesLogTheirLifeAndUnlockedMountsListTheArchive) {
    LoggedEngine logged;
    qel->bRelease = false;
    // The inner block ends before the log is read, because the destruction lines appear only once
    // the managers are gone. Locals die in reverse order: the resource manager first, then the two
    // objects it was given, and the file manager last.
    const std::string archive = logged.dir.file("data.dat");
    {
        FileManager files;
        qel->pFileManager = &files;
        writeArchive(archive, {{u"a", "x"}, {u"big", std::string(2000, 'q')}}, true);
        files.useWad(wide(archive));
        files.useWad(wide(archive));  // mounted already: nothing more is logged
        QelBase first, second;
        ResourceManager resources;
        resources.addResource(&first, u"first");
        resources.addResource(&second, u"second");
        qel->pFileManager = nullptr;
    }
    auto lines = logged.logTexts();
    EXPECT_EQ(count(lines, "FileManager::FileManager(): Starting..."), 1);
    EXPECT_EQ(count(lines, "Writing: WAD " + archive + " (2 entries)."), 1);
    EXPECT_EQ(count(lines, "Writing: a (1/1 bytes)."), 1);
    // Offsets follow from the layout: an 8-byte header and two 92-byte records end at 192, where
    // the one-byte entry lies. The next entry starts at the following multiple of eight, 200.
    EXPECT_EQ(count(lines, archive + " WAD contents: a @ 192 (1/1 bytes) OK"), 1);
    int compressedLines = 0;
    // The compressed size depends on the deflate library, so the line is matched by its start and
    // its end, leaving that number open.
    for (const std::string& line : lines)
        if (line.rfind(archive + " WAD contents: big @ 200 (", 0) == 0 &&
            line.find("/2000 bytes) COMPRESSED") != std::string::npos)
            ++compressedLines;
    EXPECT_EQ(compressedLines, 1);
    EXPECT_EQ(count(lines, "ResourceManager::ResourceManager(): Starting..."), 1);
    EXPECT_EQ(count(lines, "ResourceManager::~ResourceManager(): Destroying 2 resources."), 1);
    EXPECT_EQ(count(lines, "1 opened WAD files."), 1);
}

TEST(FileLogging, FailedUserFileAndSettingsWritesAreLogged) {
    LoggedEngine logged;
    // This folder is never created, so both writers fail at their first step, creating the
    // temporary file.
    const std::string folder = logged.dir.file("no-such-folder");
    const char record[] = "record";
    FileManager::saveUserFile(record, sizeof record, wide(folder), u"player.pro", u"1.47");
    MemoryIniFile settings(wide(folder + "/settings.ini"));
    settings.setInt(u"Qel", u"debugLevel", 0);
    settings.save();
    auto lines = logged.logTexts();
    const std::string reason = "': create temporary file: No such file or directory";
    EXPECT_EQ(count(lines, "CheckedBlob::writeFile(): Failed to write '" + folder + "/player.pro" + reason), 1);
    EXPECT_EQ(count(lines, "MemoryIniFile::save(): Failed to write '" + folder + "/settings.ini" + reason), 1);
}

}  // namespace
