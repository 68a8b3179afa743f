#pragma once
// Timing shared by the benchmarks: frame rates over a time or a frame count, medians, and a side-by-side
// comparison whose rounds alternate which side goes first, so that a machine whose speed drifts slows both
// alike.
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Frames per second of drawFrame, over at least the given time after a short warm-up; or over exactly
// `frames` frames when frames > 0.
double measure(const std::function<void()>& drawFrame, double seconds, int frames = 0);

double median(std::vector<double> values);

struct Comparison {
    double engineFps = 0;
    double otherFps = 0;
    double ratio = 0;  // median of the per-round ratios
};

// rounds rounds of the two sides, each measured for the given time, medians of each.
Comparison compare(const std::function<void()>& engineFrame, const std::function<void()>& otherFrame, int rounds,
                   double seconds);

}  // namespace bench
