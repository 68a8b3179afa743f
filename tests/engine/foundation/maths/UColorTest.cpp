/*
 * Checks colours packed into one 32-bit number, with alpha in the top byte, then red, green and
 * blue. Scaling and blending work on each channel alone and drop the fraction; the blend covers
 * alpha as well, while the scaling leaves it as it was.
 */
#include <gtest/gtest.h>

#include "engine/foundation/maths/UColor.h"

namespace {

TEST(UColor, ChannelLayoutIsBgraFromTheLowByte) {
    const UColor c(0x80402010u);
    EXPECT_EQ(c.getA(), 0x80);
    EXPECT_EQ(c.getR(), 0x40);
    EXPECT_EQ(c.getG(), 0x20);
    EXPECT_EQ(c.getB(), 0x10);
}

TEST(UColor, ScaleRgbTruncatesAndKeepsAlpha) {
    // 255 * 0.5 = 127.5 becomes 0x7F, 127 * 0.5 = 63.5 becomes 0x3F, and 0.5 becomes 0.
    EXPECT_EQ(UColor(0x80FF7F01u).scaleRGB(0.5f), 0x807F3F00u);
    EXPECT_EQ(UColor(0xFFC8C8C8u).scaleRGB(0.75f), 0xFF969696u);
    EXPECT_EQ(UColor(0x12345678u).scaleRGB(1.0f), 0x12345678u);
}

TEST(UColor, LerpPerChannelTruncated) {
    struct Case {
        uint32_t a, b;
        float t;
        uint32_t want;
    };
    const Case cases[] = {
        {0x10203040u, 0xF0E0D0C0u, 0.0f, 0x10203040u},
        {0x10203040u, 0xF0E0D0C0u, 1.0f, 0xF0E0D0C0u},
        {0x00000000u, 0xFFFFFFFFu, 0.5f, 0x7F7F7F7Fu},
        {0xFF806000u, 0xFFFFC000u, 0.5f, 0xFFBF9000u},
        {0xFFFFFFFFu, 0x00000000u, 0.5f, 0x7F7F7F7Fu},
        {0x00000000u, 0x0000000Au, 2.0f, 0x00000014u},    // t is not clamped
        {0x00000000u, 0x00000080u, 2.0f, 0x00000000u},    // 256 keeps its low eight bits
        {0x0000000Au, 0x00000000u, -0.55f, 0x0000000Fu},  // 15.5 truncated
        {0x00000000u, 0x0000000Au, -1.0f, 0x000000F6u},   // -10 keeps its low eight bits
    };
    for (const Case& c : cases) {
        UColor out;
        // The returned colour and the object that lerp was called on must hold the same result.
        EXPECT_EQ(static_cast<uint32_t>(out.lerp(c.a, c.b, c.t)), c.want)
            << std::hex << c.a << " " << c.b << " " << c.t;
        EXPECT_EQ(out.value, c.want);
    }
}

}  // namespace
