#include <gtest/gtest.h>

#include <filesystem>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/MemoryFile.h"

using namespace filetest;

namespace {

std::string contents(const MemoryFile& f) {
    return std::string(reinterpret_cast<const char*>(f.buffer.data()), f.buffer.size());
}

TEST(MemoryFile, LoadsAtOnceOrOnFirstUseWithTheByteCounter) {
    FileEngine fx;
    writeArchive("data.dat", {{u"a.txt", "abcdef"}});
    fx.files->useWad(u"data.dat");
    const int32_t base = memoryFileBytes;
    {
        MemoryFile now(1, u"a.txt");  // delayed loading is off: loads now
        EXPECT_EQ(contents(now), "abcdef");
        EXPECT_EQ(memoryFileBytes, base + 6);
    }
    EXPECT_EQ(memoryFileBytes, base);

    qel->bEnableDelayedLoad = true;
    MemoryFile later(1, u"a.txt");
    EXPECT_EQ(later.buffer.size(), 0u);
    EXPECT_EQ(memoryFileBytes, base);
    later.unpurge();
    later.unpurge();
    EXPECT_EQ(contents(later), "abcdef");
    EXPECT_EQ(memoryFileBytes, base + 6);
    later.purge();
    later.purge();
    EXPECT_EQ(later.buffer.size(), 0u);
    EXPECT_EQ(memoryFileBytes, base);

    MemoryFile unnamed(0, u"");
    EXPECT_EQ(unnamed.buffer.size(), 0u);
}

// The bytes are read straight into the buffer that keeps them: every byte of a large file, stored or
// compressed, arrives in order, again after a purge, and an empty file stays empty.
TEST(MemoryFile, ReadsLargeFilesWholeAndByteExact) {
    std::string big(700001, '\0');
    uint32_t x = 12345;
    for (char& c : big) c = char((x = x * 1103515245u + 12345u) >> 24);
    for (bool compress : {false, true}) {
        FileEngine fx;
        writeArchive("data.dat", {{u"big.bin", big}, {u"empty.bin", ""}}, compress);
        fx.files->useWad(u"data.dat");
        const int32_t base = memoryFileBytes;
        MemoryFile file(0, u"big.bin");
        EXPECT_TRUE(contents(file) == big) << compress;
        file.purge();
        file.unpurge();
        EXPECT_TRUE(contents(file) == big) << compress;
        EXPECT_EQ(memoryFileBytes, base + int32_t(big.size()));
        MemoryFile empty(0, u"empty.bin");
        EXPECT_EQ(empty.buffer.size(), 0u);
        EXPECT_EQ(memoryFileBytes, base + int32_t(big.size()));
    }
}

TEST(MemoryFile, MissingOrShortFilesAreFatal) {
    FileEngine fx;
    writeArchive("data.dat", {{u"a.txt", "abcdef"}});
    fx.files->useWad(u"data.dat");
    std::string output;
    qel->bEnableDelayedLoad = true;
    EXPECT_EQ(runFatal([] { MemoryFile f(1, u"missing.txt"); }, output), 255);
    EXPECT_NE(output.find("File 'missing.txt' does not exist."), std::string::npos) << output;

    // The archive loses its tail after it was mounted: the read comes up short.
    std::filesystem::resize_file("data.dat", std::filesystem::file_size("data.dat") - 2);
    EXPECT_EQ(runFatal([] { MemoryFile f(0, u"a.txt"); }, output), 255);
    EXPECT_NE(output.find("Failed to read 'a.txt'"), std::string::npos) << output;
}

}  // namespace
