#pragma once
#include <cstdint>

// The engine's integer rectangle, held in the order left, top, bottom, right (not left, top, right, bottom).
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};
