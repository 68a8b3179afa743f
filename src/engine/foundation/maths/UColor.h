#pragma once
// A 32-bit colour word: blue in the lowest byte, then green, red, and alpha in the highest byte.
#include <cstdint>

class UColor {
public:
    constexpr UColor() = default;
    constexpr UColor(uint32_t word) : value(word) {}
    constexpr operator uint32_t() const { return value; }

    constexpr uint8_t getA() const { return static_cast<uint8_t>(value >> 24); }
    constexpr uint8_t getR() const { return static_cast<uint8_t>(value >> 16); }
    constexpr uint8_t getG() const { return static_cast<uint8_t>(value >> 8); }
    constexpr uint8_t getB() const { return static_cast<uint8_t>(value); }

    // Sets this colour to a + (b - a) * t for each channel, truncated toward zero, keeping the low
    // eight bits when t outside 0..1 leaves the byte range; returns this colour.
    UColor& lerp(UColor a, UColor b, float t);
    // This colour with red, green and blue each multiplied by factor and truncated toward zero (held in
    // 0..255), alpha unchanged.
    UColor scaleRGB(float factor) const;

    uint32_t value = 0;
};

static_assert(sizeof(UColor) == 4);
