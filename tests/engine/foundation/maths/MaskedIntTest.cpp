/*
 * Checks how a MaskedInt stores its number: word 32 is a random key, word 65 is the value XORed
 * with that key, and the other 64 words are filler. Both set and rekey change the key, and rekey
 * also returns the value. The words come from sharedRandom, so each test sets a seed before it
 * constructs one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/maths/MaskedInt.h"
#include "engine/foundation/maths/Random.h"

TEST(MaskedInt, StoredWordsForAFixedSeed) {
    // The profile file depends on this exact order of draws: filler words interleaved (i, 33 + i), one
    // dropped word, then the key, which is also word 65.
    sharedRandom.setSeed(12345);
    MaskedInt m;
    const struct {
        int index;
        uint32_t word;
    } cases[] = {{0, 0x4adc9da0},  {33, 0x566de4c3}, {1, 0xdb6d96c4},  {34, 0x15256b55},
                 {31, 0x4e47490a}, {64, 0xad517947}, {32, 0x3139702a}, {65, 0x3139702a}};
    for (const auto& c : cases) EXPECT_EQ(m.word(c.index), c.word) << "word " << c.index;
    // 64 filler words, the dropped word and the key make 66 words of two steps each.
    EXPECT_EQ(sharedRandom.getState(), 0x3139294du) << "construction takes 132 generator steps";

    EXPECT_EQ(m.rekey(), 0);
    EXPECT_EQ(m.word(32), 0x8ebd175au);
    m.set(3);
    EXPECT_EQ(m.word(32), 0x16367a30u);
    // The key ends in 0x30, and 0x30 ^ 3 = 0x33.
    EXPECT_EQ(m.word(65), 0x16367a33u);
    EXPECT_EQ(m.word(0), 0x4adc9da0u) << "filler stays";
}

TEST(MaskedInt, ReadsRekeyAndKeepTheValue) {
    sharedRandom.setSeed(99);
    MaskedInt m;
    uint32_t key = m.word(32);
    EXPECT_EQ(m.rekey(), 0);
    EXPECT_NE(m.word(32), key);
    EXPECT_EQ(m.rekey(), 0);

    const int32_t values[] = {3, -1, INT32_MIN, INT32_MAX, 0};
    for (int32_t v : values) {
        m.set(v);
        EXPECT_EQ(m.word(32) ^ m.word(65), static_cast<uint32_t>(v));
        EXPECT_EQ(m.rekey(), v);
        EXPECT_EQ(m.rekey(), v);
    }
}

TEST(MaskedInt, BytesCopiedOutAndBackKeepTheValueWhateverTheFiller) {
    sharedRandom.setSeed(5);
    MaskedInt m;
    m.set(-123456);
    unsigned char bytes[sizeof(MaskedInt)];
    std::memcpy(bytes, &m, sizeof bytes);
    // Little-endian key word at byte 128.
    EXPECT_EQ(bytes[128], m.word(32) & 0xff);
    // Spoils the filler, words 0 to 31 here and 33 to 64 below; only bytes 128 to 131 and 260 to
    // 263 stay intact.
    for (int i = 0; i < 128; ++i) bytes[i] ^= 0x5a;
    for (int i = 132; i < 260; ++i) bytes[i] = 0xff;

    MaskedInt back;
    std::memcpy(&back, bytes, sizeof bytes);
    EXPECT_EQ(back.rekey(), -123456);
}
