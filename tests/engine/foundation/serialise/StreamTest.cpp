/*
 * Tests two streams through the same calls: one over a disk file, one over a fixed-size buffer in
 * memory. Both cut a read short at the end and then return 0, and treat a negative count as
 * nothing to read. The disk tests work in a temporary directory and check file contents through
 * separate helpers. A file that could not be opened shows this in bOpen and in its results, and
 * its methods may still be called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/EngineFixture.h"
#include "engine/foundation/files/DiskFile.h"
#include "engine/foundation/serialise/MemoryStream.h"
#include "engine/foundation/text/TextUtils.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// The helpers give narrow UTF-8 paths, while DiskFile takes UTF-16 text.
std::u16string wide(const std::string& path) {
    return systemUtf8ToWString(path);
}

TEST(DiskFile, ReadsSeeksAndStopsShortAtTheEnd) {
    TempDir tmp;
    testsupport::writeFileBytes(tmp.file("in.bin"), {1, 2, 3, 4, 5, 6});
    for (int mode : {DiskFile::kRead, DiskFile::kRead | DiskFile::kWrite}) {  // bit 0 wins: mode 3 reads
        DiskFile file(wide(tmp.file("in.bin")), mode);
        ASSERT_TRUE(file.bOpen);
        EXPECT_EQ(file.size, 6u);
        uint8_t buf[8] = {};
        EXPECT_EQ(file.read(buf, 2), 2);
        EXPECT_EQ(buf[1], 2);
        // Offsets count from the start of the file, so the next byte read is the fifth.
        file.seek(4);
        EXPECT_EQ(file.read(buf, 8), 2);  // short read at the end
        EXPECT_EQ(buf[0], 5);
        EXPECT_EQ(buf[1], 6);
        EXPECT_EQ(file.read(buf, 8), 0);
        // A count below zero gives 0; -1 is the answer of an unopened file.
        EXPECT_EQ(file.read(buf, -1), 0);
        EXPECT_EQ(file.getDataPointer(), nullptr);
    }
}

TEST(DiskFile, WritesBytesAndUtf8LinesOverAnOldFile) {
    TempDir tmp;
    // The old content is longer than the new, so a file that was not emptied on opening would show
    // leftover x bytes.
    testsupport::writeFileBytes(tmp.file("out.txt"), std::vector<uint8_t>(100, 'x'));
    {
        DiskFile file(wide(tmp.file("out.txt")), DiskFile::kWrite);
        ASSERT_TRUE(file.bOpen);
        EXPECT_EQ(file.size, 0u);
        file.write("ab", 2);
        file.writeLine(u"\u00e9!");
        // After a flush the bytes must be visible to another reader while this file is still open.
        EXPECT_TRUE(file.flush());
        EXPECT_EQ(testsupport::readFileText(tmp.file("out.txt")), "ab\xC3\xA9!\r\n");
    }
    // Closing must neither lose nor repeat what was flushed.
    EXPECT_EQ(testsupport::readFileText(tmp.file("out.txt")), "ab\xC3\xA9!\r\n");
}

TEST(DiskFile, UnopenedFileReportsOnlyThroughItsResults) {
    TempDir tmp;
    // A missing file, a directory, and a path whose parent directories do not exist.
    const std::u16string cases[] = {wide(tmp.file("missing")), wide(tmp.path()), wide(tmp.file("no/such/dir"))};
    for (const std::u16string& path : cases) {
        DiskFile reader(path, DiskFile::kRead);
        EXPECT_FALSE(reader.bOpen);
        uint8_t b = 0;
        EXPECT_EQ(reader.read(&b, 1), -1);
        reader.seek(3);
        EXPECT_FALSE(reader.flush());
    }
    DiskFile writer(wide(tmp.file("no/such/dir")), DiskFile::kWrite);
    EXPECT_FALSE(writer.bOpen);
    writer.write("x", 1);
    writer.writeLine(u"x");
    // With neither mode bit set nothing is opened, and no empty file may be left behind.
    DiskFile neither(wide(tmp.file("any")), 0);
    EXPECT_FALSE(neither.bOpen);
    EXPECT_FALSE(testsupport::pathExists(tmp.file("any")));
}

// The size is 32 bits wide: a file of 4 GiB or more is refused with a log line rather than read with a
// wrapped size. The files are sparse, so they take no space.
TEST(DiskFile, AFileTooLargeForItsSizeIsRefused) {
    TempDir tmp;
    LoggedEngine logged;
    const std::string path = tmp.file("large");
    testsupport::writeFileBytes(path, {});
    // The largest size that 32 bits can hold, 4294967295, must still be accepted.
    std::filesystem::resize_file(path, uint64_t(UINT32_MAX));
    DiskFile largest(wide(path), DiskFile::kRead);
    EXPECT_TRUE(largest.bOpen);
    EXPECT_EQ(largest.size, UINT32_MAX);
    // One byte more would wrap to a size of 0 and look like an empty file.
    std::filesystem::resize_file(path, uint64_t(UINT32_MAX) + 1);
    DiskFile tooLarge(wide(path), DiskFile::kRead);
    EXPECT_FALSE(tooLarge.bOpen);
    EXPECT_EQ(tooLarge.size, 0u);
    const std::vector<std::string> lines = logged.logTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "DiskFile::DiskFile(): '" + path + "' is too large to read (4294967296 bytes)."),
              lines.end());
}

TEST(MemoryStream, ReadsWhatIsLeftThenNothing) {
    MemoryStream stream(4);
    const uint8_t bytes[] = {9, 8, 7, 6};
    // The stream is filled through its buffer, and reading starts at position 0.
    std::copy(bytes, bytes + 4, stream.getBuffer());
    uint8_t buf[10] = {};
    EXPECT_EQ(stream.read(buf, 10), 4);
    EXPECT_EQ(buf[3], 6);
    EXPECT_EQ(stream.read(buf, 10), 0);
    stream.seek(3);
    EXPECT_EQ(stream.read(buf, 10), 1);
    EXPECT_EQ(buf[0], 6);
    stream.seek(1);
    EXPECT_EQ(stream.read(buf, 2), 2);
    EXPECT_EQ(buf[0], 8);
    // The position at the end, one far beyond it and a negative one must all read nothing, and a
    // later seek to 0 is still allowed.
    for (int32_t past : {4, 100, -1}) {
        stream.seek(past);
        EXPECT_EQ(stream.read(buf, 10), 0) << past;
    }
    stream.seek(0);
    EXPECT_EQ(stream.read(buf, 0), 0);
    EXPECT_EQ(stream.read(buf, -5), 0);
    EXPECT_EQ(stream.getDataPointer(), nullptr);
}

TEST(MemoryStream, EmptyStream) {
    MemoryStream stream(0);
    uint8_t b = 0;
    EXPECT_EQ(stream.read(&b, 1), 0);
    EXPECT_EQ(stream.getSize(), 0u);
}

}  // namespace
