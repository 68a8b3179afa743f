/*
 * Finds a short aspect ratio for a display size among known ratios, then whole numbers; failing
 * both, it stays width:height, which toString takes as the sign to leave it out.
 */
#include "engine/media/VideoMode.h"

#include <array>
#include <cmath>

#include "engine/foundation/text/TextUtils.h"

namespace {

struct NamedRatio {
    float ratio;  // the reference values as the player knows them, not the exact fractions
    int32_t num;
    int32_t den;
};

constexpr std::array<NamedRatio, 6> kNamedRatios{{
    {1.25f, 5, 4},
    {1.33f, 4, 3},
    {1.5f, 3, 2},
    {1.6f, 16, 10},
    {1.66f, 5, 3},
    {1.77f, 16, 9},
}};

// Wide enough for the two-digit references: 1366 x 768 gives about 1.7786, which is 0.0086 from
// 1.77 and so counts as 16:9.
constexpr float kTolerance = 0.01f;

}  // namespace

VideoMode::VideoMode(int32_t w, int32_t h) : width(w), height(h), aspectNum(w), aspectDen(h) {
    float r = static_cast<float>(w) / static_cast<float>(h);
    for (const NamedRatio& named : kNamedRatios) {
        if (std::fabs(r - named.ratio) < kTolerance) {
            aspectNum = named.num;
            aspectDen = named.den;
            return;
        }
    }
    // The test avoids an integer division by zero; 2560 x 1280 gives 2 and is shown as 2:1.
    int32_t whole = h != 0 ? w / h : 0;
    if (std::fabs(r - static_cast<float>(whole)) < kTolerance) {
        aspectNum = whole;
        aspectDen = 1;
    }
}

std::u16string VideoMode::toString() const {
    if (aspectNum != width) return format(u"%dx%d (%d:%d)", width, height, aspectNum, aspectDen);
    return format(u"%dx%d", width, height);
}
