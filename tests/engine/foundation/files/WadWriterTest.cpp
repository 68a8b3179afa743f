/*
 * Builds archive images in memory and checks them at fixed offsets: an 8-byte header, one 92-byte
 * record per entry, then the entries' bytes. The build helper feeds name and content pairs to a
 * WadWriter, and le32 reads the number fields back. The filler in the records comes from
 * sharedRandom, so the test that compares it sets the seed first; the others look only at bytes
 * that do not depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/FileTestFixtures.h"
#include "engine/foundation/files/WadFormat.h"
#include "engine/foundation/files/WadWriter.h"
#include "engine/foundation/maths/Random.h"

namespace {

std::vector<uint8_t> build(const std::vector<std::pair<std::u16string, std::string>>& files, bool compress = false) {
    WadWriter writer(compress);
    for (const auto& [name, bytes] : files)
        writer.addEntry(name, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    return writer.build(u"test.dat");
}

// Puts four bytes together with the lowest first; the caller must keep at + 3 inside the image.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(WadWriter, HeaderAndFirstRecordBytes) {
    sharedRandom.setSeed(1);
    std::vector<uint8_t> image = build({{u"a.txt", "hello"}});
    const uint8_t golden[] = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // version 2, one record
        0xD4, 0x9B, 0xC1, 0xCD, 0xC1, 0xB5,              // "a.txt" and its zero, scrambled with 0xB5
    };
    // The record ends at 100, the entry starts at the next multiple of eight, 104, and "hello"
    // takes five bytes.
    ASSERT_EQ(image.size(), 109u);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 14), std::vector<uint8_t>(golden, golden + 14));
    // The filler after the name: the shared generator's draws (high 16 bits modulo 255), 80 per record.
    uint32_t state = 1;
    for (size_t i = 0; i < 80; ++i) {
        // The state steps for the first six bytes too, because the writer draws for all 80 and the
        // name then covers the start.
        state = state * 214013u + 2531011u;
        if (i < 6) continue;
        EXPECT_EQ(image[8 + i], uint8_t(((state >> 16) & 0xFFFF) % 255 ^ 0xB5)) << "name byte " << i;
    }
    // From byte 88: offset 104 (0x68), size 5, stored size 5, four zero bytes up to 104, then the
    // content.
    const uint8_t tail[] = {0x68, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 88, image.end()), std::vector<uint8_t>(tail, tail + 21));
}

TEST(WadWriter, EntriesStartAtMultiplesOfEight) {
    EXPECT_EQ(build({}), std::vector<uint8_t>({2, 0, 0, 0, 0, 0, 0, 0}));
    std::vector<uint8_t> two = build({{u"one", "123"}, {u"two", "45678"}, {u"three", ""}});
    // Three records end at 284; entries at 288, 296 (after 5 zero bytes) and 304.
    EXPECT_EQ(le32(two, 8 + 80), 288u);
    // Records are 92 bytes apart and the offset field follows the 80 name bytes, so this one is at
    // 180.
    EXPECT_EQ(le32(two, 8 + 92 + 80), 296u);
    EXPECT_EQ(le32(two, 8 + 184 + 80), 304u);
    EXPECT_EQ(le32(two, 8 + 184 + 88), 0u);
    // The second entry ends at 301; three more zero bytes bring the image to 304, where the empty
    // third entry starts.
    EXPECT_EQ(two.size(), 301u + 3u);
    EXPECT_EQ(std::vector<uint8_t>(two.begin() + 291, two.begin() + 296), std::vector<uint8_t>(5, 0));
}

TEST(WadWriter, CompressedFormKeptOnlyWhenClearlySmaller) {
    std::string repetitive(4000, 'z');
    std::string noise(4000, '\0');
    uint32_t x = 99;
    // The top byte of a simple generator gives bytes that deflate cannot shrink, and the fixed
    // start makes them the same in each run.
    for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> image = build({{u"noise", noise}, {u"rep", repetitive}, {u"zero", ""}}, true);
    struct Expect {
        size_t record;
        bool compressed;
    };
    for (Expect e : {Expect{0, false}, Expect{1, true}, Expect{2, false}}) {
        // Here at is the record's offset field; size follows at + 4 and stored size at + 8.
        size_t at = 8 + 92 * e.record + 80;
        uint32_t size = le32(image, at + 4), stored = le32(image, at + 8);
        EXPECT_EQ(stored < size, e.compressed) << "record " << e.record;
        if (e.compressed) {
            EXPECT_EQ(image[le32(image, at)], 0x78) << "a zlib header starts the entry";
        }
    }
}

TEST(WadWriter, NamesMustFitTheRecord) {
    // The limit counts UTF-8 bytes, not characters, and leaves one of the 80 bytes for the closing
    // zero.
    const std::pair<std::u16string, bool> cases[] = {
        {std::u16string(79, u'n'), true},
        {std::u16string(80, u'n'), false},
        {u"gfx/" + std::u16string(37, u'\u00e9'), true},   // 4 + 74 UTF-8 bytes
        {u"gfx/" + std::u16string(38, u'\u00e9'), false},  // 4 + 76 UTF-8 bytes
        {u"\u00e9t\u00e9.png", false},                     // a scrambled name must begin with ASCII
        {u"", false},
    };
    for (const auto& [name, fits] : cases) EXPECT_EQ(WadWriter::nameFits(name), fits) << name.size();
}

}  // namespace

namespace {

TEST(WadWriter, OverlongNameIsAFailedAssertion) {
    std::string output;
    int status = filetest::runFatal([] { build({{std::u16string(80, u'n'), "x"}}); }, output);
    EXPECT_EQ(status, 255);
    // The text of the condition is matched literally, so rewording that assertion breaks this
    // test.
    EXPECT_NE(output.find("i->second.filename.length() < WADDISKENTRY_FILENAME_BYTESIZE"), std::string::npos)
        << output;
}

}  // namespace
