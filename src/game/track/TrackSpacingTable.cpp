/*
 * Precomputes, per path sample, the track distance that lies one chord length behind it, so that
 * lookup() is two table reads and a blend; compute() has to run before lookup() can return
 * anything but 0.
 */
#include "game/track/TrackSpacingTable.h"

#include <algorithm>
#include <cmath>

#include "game/track/SplinePath.h"

TrackSpacingTable::TrackSpacingTable(const SplinePath* splinePath, float spacing)
    : path(splinePath), distance(spacing) {}

void TrackSpacingTable::compute() {
    const std::vector<Vector3>& samples = path->samples;
    const float limit = distance * distance;
    table.clear();
    table.reserve(samples.size());
    for (int32_t i = 0; i < static_cast<int32_t>(samples.size()); ++i) {
        const Vector3& p = samples[static_cast<size_t>(i)];
        float previous = 0;
        float d = 0;
        int32_t j = i;
        for (; j >= 0; --j) {
            const Vector3& q = samples[static_cast<size_t>(j)];
            d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z);
            if (d > limit) break;
            previous = d;
        }
        if (j < 0) {
            table.push_back(0);
            continue;
        }
        const float a = static_cast<float>(j) * path->step;
        const float b = static_cast<float>(j + 1) * path->step;
        const float d1 = std::sqrt(d);
        const float d0 = std::sqrt(previous);
        // On a straight path with step 10 and spacing 25, sample 5 stops at j = 2: d0 = 20, d1 =
        // 30, a = 20, b = 30, giving 30 - 10 * 5 / 10 = 25. Equal roots would divide by zero, so b
        // is taken as it is.
        table.push_back(d0 == d1 ? b : b + (a - b) * (distance - d0) / (d1 - d0));
    }
}

float TrackSpacingTable::lookup(float s) const {
    if (table.empty()) return 0;
    float remainder = 0;
    const int32_t index = path->sampleIndex(s, &remainder);
    const float g = remainder / path->step;
    const int32_t last = static_cast<int32_t>(table.size()) - 1;
    const float t0 = table[static_cast<size_t>(std::clamp(index, 0, last))];
    const float t1 = table[static_cast<size_t>(std::clamp(index + 1, 0, last))];
    return t0 + (t1 - t0) * g;
}
