#include <gtest/gtest.h>

#include "engine/foundation/maths/Random.h"

TEST(Random, DrawsAreTheHigh16BitsOfTheState) {
    // Seed 1: the low 15 bits of these draws are the classic 41, 18467, 6334, 26500, ... sequence of this
    // generator; bit 15 must be kept, not masked off.
    Random r(1);
    const uint32_t expected[] = {41, 51235, 6334, 59268, 51937, 15724, 11478, 29358, 26962, 57232};
    for (uint32_t e : expected) EXPECT_EQ(r.next(), e);
    EXPECT_EQ(r.getState(), 0xdf90722bu);
}

TEST(Random, WordTakesFirstDrawAsLowHalf) {
    Random r(12345);
    EXPECT_EQ(r.nextWord(), 0x4adc9da0u);
    EXPECT_EQ(r.nextWord(), 0x566de4c3u);
    Random halves(12345);
    uint32_t low = halves.next();
    uint32_t high = halves.next();
    EXPECT_EQ((high << 16) | low, 0x4adc9da0u);
}

TEST(Random, SeedRestartsTheSequence) {
    sharedRandom.setSeed(7);
    uint32_t a = sharedRandom.next();
    sharedRandom.setSeed(7);
    EXPECT_EQ(sharedRandom.next(), a);
    EXPECT_EQ(sharedRandom.getState(), 7u * 214013u + 2531011u);
}
