/*
 * Pins down the archive format byte by byte: the 92-byte directory record, its scrambled name
 * field, and the limits a directory and its entries must respect. Records are built by hand or by
 * the encoder and then decoded, while the limit checks run on plain numbers without any file.
 * Those checks return null when the input is acceptable, and the tables compare against that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/files/WadFormat.h"

namespace {

// Places the name field at the front and the three little-endian numbers behind it at 80, 84 and
// 88. The field must be at most 80 bytes, or the numbers would overwrite its tail.
std::vector<uint8_t> recordWithField(const std::vector<uint8_t>& field) {
    std::vector<uint8_t> record(WADDISKENTRY_BYTESIZE, 0);
    std::memcpy(record.data(), field.data(), field.size());
    record[80] = 0x10;  // offset 16
    record[84] = 0x05;  // size 5
    record[88] = 0x05;  // stored size 5
    return record;
}

std::vector<uint8_t> scrambled(std::vector<uint8_t> field) {
    // XOR with a fixed mask undoes itself, so the same operation scrambles and restores.
    for (uint8_t& b : field) b ^= WAD_NAME_MASK;
    return field;
}

TEST(WadFormat, MaskMarksEveryScrambledName) {
    // ASCII characters have the top bit clear, so with this bit in the mask a scrambled ASCII name
    // cannot be mistaken for a plain one.
    EXPECT_TRUE(WAD_NAME_MASK & 0x80);
}

TEST(WadFormat, PlainAndScrambledNamesDecodeAlike) {
    std::vector<uint8_t> field(80, 0);
    std::memcpy(field.data(), "gfx/a.png", 9);
    // Starts at 10 so that byte 9 stays the zero that ends the nine-character name.
    for (size_t i = 10; i < 80; ++i) field[i] = uint8_t(i * 3);  // filler after the zero is ignored
    for (const auto& f : {field, scrambled(field)}) {
        WadDiskEntry entry;
        ASSERT_TRUE(decodeWadRecord(recordWithField(f).data(), entry));
        EXPECT_EQ(entry.name, "gfx/a.png");
        EXPECT_EQ(entry.offset, 16u);
        EXPECT_EQ(entry.size, 5u);
        EXPECT_EQ(entry.storedSize, 5u);
    }
}

TEST(WadFormat, NameFieldWithoutZeroIsRejected) {
    std::vector<uint8_t> field(80, 'x');
    WadDiskEntry entry;
    EXPECT_FALSE(decodeWadRecord(recordWithField(field).data(), entry));
    EXPECT_FALSE(decodeWadRecord(recordWithField(scrambled(field)).data(), entry));
}

TEST(WadFormat, EncodeThenDecodeKeepsEveryField) {
    // The numbers are made of differing bytes, so a swapped field or a wrong byte order would
    // show.
    WadDiskEntry in{"sfx/music/theme.ogg", 0x12345678, 0x9ABCDEF0, 0x0FEDCBA9};
    uint8_t filler[80];
    for (int i = 0; i < 80; ++i) filler[i] = uint8_t(254 - i);
    uint8_t record[WADDISKENTRY_BYTESIZE];
    encodeWadRecord(in, filler, record);
    EXPECT_EQ(record[0], uint8_t('s' ^ WAD_NAME_MASK));
    // The name has 19 characters, so its end lies at index 19, and zero XOR the mask is the mask
    // itself.
    EXPECT_EQ(record[19], WAD_NAME_MASK);  // the terminating zero, scrambled
    EXPECT_EQ(record[20], uint8_t(filler[20] ^ WAD_NAME_MASK));
    // Lowest byte of the offset first, and index 91 holds the highest byte of the stored size.
    EXPECT_EQ(record[80], 0x78);
    EXPECT_EQ(record[91], 0x0F);
    WadDiskEntry out;
    ASSERT_TRUE(decodeWadRecord(record, out));
    EXPECT_EQ(out.name, in.name);
    EXPECT_EQ(out.offset, in.offset);
    EXPECT_EQ(out.size, in.size);
    EXPECT_EQ(out.storedSize, in.storedSize);
}

struct DirectoryCase {
    int32_t count;
    uint64_t fileLength;
    bool ok;
};

TEST(WadFormat, DirectoryMustFitTheFile) {
    // The need is 8 + 92 * count: 100 bytes for one record, 192 for two. The largest count would
    // wrap to -84 in signed 32-bit arithmetic and seem to fit, so the sum needs 64 bits.
    const DirectoryCase cases[] = {
        {0, 8, true}, {1, 100, true}, {1, 99, false}, {-1, 1000, false}, {2, 192, true}, {0x7FFFFFFF, 4096, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkWadDirectorySize(WadHeader{WAD_VERSION, c.count}, c.fileLength) == nullptr, c.ok)
            << "count " << c.count << " length " << c.fileLength;
}

struct BoundsCase {
    uint32_t offset, size, storedSize;
    bool ok;
};

TEST(WadFormat, EntryMustLieInsideTheFile) {
    const uint64_t length = 1000;
    // Offset plus stored size may reach 1000 but not pass it. 0xFFFFFFF0 + 32 would wrap to 16 in
    // 32 bits. Contents may be at most 64 times the archive's length, here 64000.
    const BoundsCase cases[] = {
        {104, 896, 896, true},          // ends exactly at the end
        {104, 897, 897, false},         // one byte past the end
        {1000, 0, 0, true},             // empty entry at the very end
        {0xFFFFFFF0u, 32, 32, false},   // offset + size wraps 32 bits
        {104, 100, 50, true},           // compressed
        {104, 50, 100, false},          // "compressed" but larger than its contents
        {104, 0xFFFFFFFFu, 20, false},  // more than any deflate stream can expand to
        {104, 64000, 800, true},        // as much as 64 times the archive
        {104, 64001, 800, false},       // more: a deflate stream could, the game's data cannot
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkWadEntryBounds(WadDiskEntry{"n", c.offset, c.size, c.storedSize}, length) == nullptr, c.ok)
            << c.offset << " " << c.size << " " << c.storedSize;
    // However large the archive, an entry's contents stay below the cap.
    const uint64_t large = uint64_t{2} << 30;
    // With 2 GiB of archive the 64-fold limit would allow 128 GiB, so the fixed cap decides: 64
    // MiB passes and one byte more does not.
    EXPECT_EQ(checkWadEntryBounds(WadDiskEntry{"n", 104, 64u << 20, 1u << 20}, large), nullptr);
    EXPECT_NE(checkWadEntryBounds(WadDiskEntry{"n", 104, (64u << 20) + 1, 1u << 20}, large), nullptr);
}

TEST(WadFormat, PaddingReachesTheNextMultipleOfEight) {
    // 100 leaves 4 when divided by 8 and needs 4 more; 105 needs 7. Multiples of eight need 0, not
    // 8.
    const uint64_t offsets[] = {100, 104, 192, 105, 111};
    const uint32_t padding[] = {4, 0, 0, 7, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(wadPadding(offsets[i]), padding[i]) << offsets[i];
}

}  // namespace
