#pragma once
// Timing shared by the benchmarks: frame rates over a time or a frame count, medians, and a side-by-side
// comparison whose rounds alternate which side goes first, so that a machine whose speed drifts slows both
// alike.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The options every benchmark takes: --seconds per measurement, --rounds, and --only engine|sdl with
// --frames to draw one side alone (for a profiler).
struct RunOptions {
    double seconds = 1.5;
    int rounds = 3;
    std::string only;
    int frames = 200;
};

// Reads "--name value" pairs: the common ones into run, the others through own (false: unknown or bad).
// False on a missing value or an --only other than engine or sdl.
bool parseOptions(int argc, char** argv, RunOptions& run,
                  const std::function<bool(const std::string& name, const char* value)>& own);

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
