#include "engine/foundation/maths/UColor.h"

#include <cmath>
#include <initializer_list>

namespace {

uint32_t lerpChannel(uint32_t a, uint32_t b, float t) {
    float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    // Truncate, then keep the low eight bits; fmod keeps this defined for any t.
    double whole = std::fmod(std::trunc(static_cast<double>(v)), 256.0);
    if (std::isnan(whole)) return 0;
    if (whole < 0) whole += 256.0;
    return static_cast<uint32_t>(whole);
}

}  // namespace

UColor& UColor::lerp(UColor a, UColor b, float t) {
    uint32_t result = 0;
    for (int shift : {24, 16, 8, 0})  // alpha, red, green, blue
        result |= lerpChannel((a.value >> shift) & 0xFF, (b.value >> shift) & 0xFF, t) << shift;
    value = result;
    return *this;
}

UColor UColor::scaleRGB(float factor) const {
    uint32_t result = value & 0xFF000000u;
    for (int shift : {16, 8, 0}) {  // red, green, blue
        float v = std::trunc(static_cast<float>((value >> shift) & 0xFF) * factor);
        if (!(v > 0)) v = 0;
        if (v > 255) v = 255;
        result |= static_cast<uint32_t>(v) << shift;
    }
    return result;
}
