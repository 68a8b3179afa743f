// Simulation speed: a busy level (two tracks, the last such level) played headless by the tests' scripted
// player on a graphics device that draws nothing, at 1/60 s a frame. Prints the simulated frames per second
// of each round and their median, then the resident memory (peak, and at the end of the busiest round) and
// the machine's load, so that a figure can be read against how busy the machine was. Beside the frame rate
// it prints the heap allocations per measured frame: those the main thread makes inside the game's own frame
// (the screens' tick and drawing pass), not those of the scripted player or the harness's checks.
//
//   level_benchmark [--level 36] [--warmup 1200] [--frames 3000] [--rounds 3]
//
// Each round starts the level afresh with the same seed, plays the warm-up frames untimed (the first trains
// run in and the player gets going) and then times the measured frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchmarkTiming.h"
#include "game/level/GameController.h"
#include "game/level/GameSound.h"
#include "game/level/LevelBase.h"
#include "game/level/LevelSimulation.h"

namespace {

struct Options {
    bench::RunOptions run;
    int32_t level = 36;
    int32_t warmup = 1200;
};

// One run of the harness outside the test runner.
class BenchmarkRun : public simtest::LevelSimulation {
public:
    void TestBody() override {}
};

// A "Name:   123 kB" line of /proc/self/status, in kB; -1 when missing.
long statusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.run.frames = 3000;
    const bool parsed = bench::parseOptions(argc, argv, o.run, [&o](const std::string& name, const char* value) {
        if (name == "--level") o.level = std::atoi(value);
        else if (name == "--warmup") o.warmup = std::atoi(value);
        else return false;
        return true;
    });
    if (!parsed || o.level < 0 || o.level > 82 || o.warmup < 0) {
        std::fprintf(stderr, "usage: level_benchmark [--level 0-82] [--warmup F] [--frames F] [--rounds N]\n");
        return 2;
    }
    std::printf("level %d, %d warm-up frames, %d measured frames, load %s\n", o.level, o.warmup, o.run.frames,
                loadAverage().c_str());
    std::vector<double> rates, allocationRates;
    long busiestResident = 0;  // resident memory at the end of a round's measured frames, the level still up
    for (int round = 0; round < o.run.rounds; ++round) {
        BenchmarkRun sim;
        sim.SetUp();
        // The harness writes every sound into its event log; the benchmark keeps no log, so that the counted
        // allocations are the game's own.
        GameSound::listener = [](std::u16string_view, int32_t) {};
        GameController::playSound = [](const std::u16string&) {};
        sim.begin(o.level, 0x5EED42u + uint32_t(o.level), true);
        for (int32_t i = 0; i < o.warmup && sim.controller; ++i) sim.step();
        if (!sim.controller) {
            std::fprintf(stderr, "the level ended within the warm-up\n");
            return 1;
        }
        // Timed frame by frame, so that a level that ends early counts only the frames it ran.
        int32_t done = 0, mostSets = 0;
        const uint64_t allocationsBefore = bench::AllocationCounter::count();
        const auto start = std::chrono::steady_clock::now();
        for (; done < o.run.frames && sim.controller; ++done) {
            sim.prepareFrame();
            bench::AllocationCounter::arm();
            sim.runFrame();
            bench::AllocationCounter::disarm();
            sim.observe();
            if (sim.controller && sim.controller->level)
                mostSets = std::max(mostSets, sim.controller->level->countTrainSets());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double fps = seconds > 0 ? done / seconds : 0;
        const double allocationsPerFrame =
            done > 0 ? double(bench::AllocationCounter::count() - allocationsBefore) / done : 0;
        std::printf("round %d: %.0f frames/s, %.2f allocations/frame over %d frames (up to %d train sets, %d throws, "
                    "%lld draws)%s\n",
                    round + 1, fps, allocationsPerFrame, done, mostSets,
                    sim.player ? sim.player->throws : sim.result.throws, static_cast<long long>(sim.device->draws),
                    sim.controller ? "" : " [the level ended]");
        rates.push_back(fps);
        allocationRates.push_back(allocationsPerFrame);
        busiestResident = std::max(busiestResident, statusKilobytes("VmRSS"));
        sim.TearDown();
    }
    std::printf("median: %.0f simulated frames/s (%.1f times real time), %.2f allocations/frame\n",
                bench::median(rates), bench::median(rates) * simtest::kFrameStep, bench::median(allocationRates));
    std::printf("resident memory: peak %ld kB, %ld kB at the end of the busiest round; load %s\n",
                statusKilobytes("VmHWM"), busiestResident, loadAverage().c_str());
    return 0;
}
