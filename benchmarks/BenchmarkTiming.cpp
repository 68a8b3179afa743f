/*
 * Turns repeated calls of a drawing function into frame rates. A comparison measures both sides
 * once per round, swapping which goes first, then reduces the rates and their quotients to
 * medians. No state is kept between calls.
 */
#include "BenchmarkTiming.h"

#include <algorithm>
#include <cstdlib>

namespace bench {

using Clock = std::chrono::steady_clock;

bool parseOptions(int argc, char** argv, RunOptions& run,
                  const std::function<bool(const std::string& name, const char* value)>& own) {
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        if (name == "--seconds") {
            run.seconds = std::atof(value);
        } else if (name == "--rounds") {
            // atoi gives 0 for text that is not a number, so such a value, like a negative one,
            // becomes one round.
            run.rounds = std::max(1, std::atoi(value));
        } else if (name == "--only") {
            run.only = value;
        } else if (name == "--frames") {
            // At least 1, since measure reads 0 as a request to run by time.
            run.frames = std::max(1, std::atoi(value));
        } else if (!own(name, value)) {
            return false;
        }
    }
    return run.only.empty() || run.only == "engine" || run.only == "sdl";
}

double measure(const std::function<void()>& drawFrame, double seconds, int frames) {
    // Three untimed frames keep first-use costs out of the figure.
    for (int i = 0; i < 3; ++i) drawFrame();
    const Clock::time_point start = Clock::now();
    int done = 0;
    double elapsed = 0;
    // By time, both conditions must be met: with 1.5 seconds asked and frames of one second, it
    // still draws five.
    do {
        drawFrame();
        ++done;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (frames > 0 ? done < frames : (elapsed < seconds || done < 5));
    // Divides by the time really taken, which overshoots the requested one by part of a frame.
    return done / elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0) return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Comparison compare(const std::function<void()>& engineFrame, const std::function<void()>& otherFrame, int rounds,
                   double seconds) {
    std::vector<double> engineFps, otherFps, ratios;
    for (int round = 0; round < rounds; ++round) {
        double e = 0, o = 0;
        if (round % 2 == 0) {
            e = measure(engineFrame, seconds);
            o = measure(otherFrame, seconds);
        } else {
            o = measure(otherFrame, seconds);
            e = measure(engineFrame, seconds);
        }
        engineFps.push_back(e);
        otherFps.push_back(o);
        // Pairs measurements taken close together. Rates of 100, 60, 90 against 50, 20, 60 give
        // ratios 2, 3, 1.5 and a median of 2, though the medians 90 and 50 would give 1.8.
        ratios.push_back(e / o);
    }
    return {median(engineFps), median(otherFps), median(ratios)};
}

}  // namespace bench
