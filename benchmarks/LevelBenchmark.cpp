// Simulation speed: a busy level (two tracks, the last such level) played headless by the tests' scripted
// player on a graphics device that draws nothing and keeps no record of it, at 1/60 s a frame. Prints, for each
// round, the simulated frames per second of the frames in play and the heap allocations per such frame, then
// their medians, the resident memory (peak, and at the end of the busiest round) and the machine's load, so
// that a figure can be read against how busy the machine was. The allocations counted are those the main
// thread makes inside the game's own frame (the screens' tick and drawing pass), not those of the scripted
// player, the harness's checks or the graphics device. When the level ends within the measured frames, the
// frames from the one that leaves play to the level screen's close (the win or loss, the screen's fade, the
// save, the results screen) are counted apart: the level's end, with its frames and allocations in all.
//
//   level_benchmark [--level 36] [--warmup 1200] [--frames 3000] [--rounds 3]
//
// Each round starts the level afresh with the same seed, plays the warm-up frames untimed (the first trains
// run in and the player gets going) and then measures up to the given number of frames.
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

// The frames of one part of a round: how many, their time and the allocations counted in them.
struct Span {
    int32_t frames = 0;
    double seconds = 0;
    uint64_t allocations = 0;

    double framesPerSecond() const { return seconds > 0 ? frames / seconds : 0; }
    double allocationsPerFrame() const { return frames > 0 ? double(allocations) / frames : 0; }
};

bool inPlay(const BenchmarkRun& sim) {
    return sim.controller && sim.controller->state == GameController::STATE_PLAYING;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// One round: the frames in play and those of the level's end, with what the round saw.
struct Round {
    Span play, end;
    int32_t mostSets = 0;
    int32_t throws = 0;
    long long draws = 0;
    bool screenOpen = false;  // the level screen still there after the measured frames
    long resident = 0;        // kB at the end of the measured frames
};

// Starts the level afresh, plays the warm-up and measures up to the given frames; false when the level is
// not in play after the warm-up.
bool playRound(const Options& o, Round& round) {
    BenchmarkRun sim;
    sim.SetUp();
    // The harness writes every sound into its event log; the benchmark keeps no log, so that the counted
    // allocations are the game's own.
    GameSound::listener = [](std::u16string_view, int32_t) {};
    GameController::playSound = [](const std::u16string&) {};
    sim.begin(o.level, 0x5EED42u + uint32_t(o.level), true);
    for (int32_t i = 0; i < o.warmup && sim.controller; ++i) sim.step();
    const bool started = inPlay(sim);
    // Timed and counted frame by frame: a frame that leaves the level in play counts as play, the others
    // (from the one that ends play) as the level's end.
    for (int32_t done = 0; started && done < o.run.frames && sim.controller; ++done) {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t allocationsBefore = bench::AllocationCounter::count();
        sim.prepareFrame();
        bench::AllocationCounter::arm();
        sim.runFrame();
        bench::AllocationCounter::disarm();
        sim.observe();
        Span& span = inPlay(sim) && round.end.frames == 0 ? round.play : round.end;
        span.frames += 1;
        span.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        span.allocations += bench::AllocationCounter::count() - allocationsBefore;
        if (sim.controller && sim.controller->level)
            round.mostSets = std::max(round.mostSets, sim.controller->level->countTrainSets());
    }
    round.throws = sim.player ? sim.player->throws : sim.result.throws;
    round.draws = static_cast<long long>(sim.device->draws);
    round.screenOpen = sim.controller != nullptr;
    round.resident = statusKilobytes("VmRSS");
    sim.TearDown();
    return started;
}

void printRound(int number, const Round& r) {
    std::printf(
        "round %d: %.0f frames/s, %.2f allocations/frame over %d frames in play (up to %d train sets, %d "
        "throws, %lld draws)",
        number, r.play.framesPerSecond(), r.play.allocationsPerFrame(), r.play.frames, r.mostSets, r.throws, r.draws);
    if (r.end.frames > 0)
        std::printf("; the level's end: %llu allocations over %d frames%s\n",
                    static_cast<unsigned long long>(r.end.allocations), r.end.frames,
                    r.screenOpen ? " (the screen still open)" : "");
    else
        std::printf("; the level still in play\n");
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
    std::vector<double> rates, allocationRates, endAllocations;
    long busiestResident = 0;  // resident memory at the end of a round's measured frames
    for (int number = 1; number <= o.run.rounds; ++number) {
        Round round;
        if (!playRound(o, round)) {
            std::fprintf(stderr, "the level is not in play after the warm-up\n");
            return 1;
        }
        printRound(number, round);
        rates.push_back(round.play.framesPerSecond());
        allocationRates.push_back(round.play.allocationsPerFrame());
        if (round.end.frames > 0) endAllocations.push_back(double(round.end.allocations));
        busiestResident = std::max(busiestResident, round.resident);
    }
    std::printf("median: %.0f simulated frames/s in play (%.1f times real time), %.2f allocations/frame",
                bench::median(rates), bench::median(rates) * simtest::kFrameStep, bench::median(allocationRates));
    if (!endAllocations.empty()) std::printf("; the level's end: %.0f allocations", bench::median(endAllocations));
    std::printf("\n");
    std::printf("resident memory: peak %ld kB, %ld kB at the end of the busiest round; load %s\n",
                statusKilobytes("VmHWM"), busiestResident, loadAverage().c_str());
    return 0;
}
