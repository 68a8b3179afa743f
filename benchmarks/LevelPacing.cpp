// Level pacing: every level played headless by the tests' scripted player, once at its own quick pace, then
// at a person's pace (one action a second, aims off by up to 20 units) over several seeds, and once left
// alone. Prints per level:
//
//   quick     W or L: the quick player's outcome (seed 0)
//   lost      runs the slowed player lost, of the seeds
//   idle s    seconds of play until a level left alone is lost
//   settle    how far before the tunnel the first train's engine comes to its running speed after its
//             run-in (the least over the tracks): a small figure makes a level look nearly lost at once
//   score     the difficulty: the share of slowed runs lost, plus 10 s divided by the idle time (so the
//             loss share leads, and among levels the slowed player always wins the quicker loss is harder)
//
//   level_pacing [--levels 13-82] [--seeds 10] [--every 1 --offset 0] [--quiet]
//   level_pacing --check FILE...   (the rows of earlier runs: sorts them, prints the table and its checks)
//
// --every and --offset pick every n-th level of the range, so that a few processes share the levels. The
// check flags, from level 13 on, a level whose loss share exceeds the mean of the next five by more than
// 0.2 (where fewer than five follow, the last levels, the mean of the five before), a two-track level the
// slowed player lost in more than half of its seeds, and a level the quick player lost.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/LevelBase.h"
#include "game/level/LevelDesign.h"
#include "game/level/LevelSimulation.h"
#include "game/track/Track.h"
#include "game/track/Train.h"
#include "game/track/TrainSet.h"

namespace {

constexpr int32_t kMaxFrames = 36000;  // ten minutes of level clock
constexpr uint32_t kSeed = 0x5EED42u;
// An engine slower than this (units per second) has come off its run-in to its running speed.
constexpr float kRunningSpeed = 120.0f;
// A level's loss share is judged against the mean of this many neighbouring levels.
constexpr size_t kNeighbours = 5;

struct Row {
    int32_t level = 0;
    int32_t design = 0;
    int32_t mirror = 1;
    int32_t tracks = 1;
    bool quickWon = false;
    int32_t lost = 0;
    int32_t seeds = 0;
    double idleSeconds = 0;
    float settle = 0;

    double lossShare() const { return seeds > 0 ? double(lost) / seeds : 0; }
    double score() const { return lossShare() + (idleSeconds > 0 ? 10.0 / idleSeconds : 0); }
};

class Run : public simtest::LevelSimulation {
public:
    void TestBody() override {}
};

bool wonRun(int32_t level, uint32_t seed, const simtest::PlayerPace& pace) {
    Run run;
    run.SetUp();
    run.pace = pace;
    run.begin(level, seed, true);
    run.runToEnd(kMaxFrames);
    const bool won = run.result.outcome == 2;
    run.TearDown();
    return won;
}

// The idle run: seconds of play to the loss, and the least settling distance over the tracks.
void idleRun(Row& row) {
    Run run;
    run.SetUp();
    run.begin(row.level, kSeed + uint32_t(row.level), false);
    std::vector<float> settle;
    int32_t playFrom = -1, lostAt = -1;
    while (run.controller && run.frameNumber < kMaxFrames) {
        run.step();
        GameController* c = run.controller;
        if (!c) break;
        if (playFrom < 0 && c->state == GameController::STATE_PLAYING) playFrom = run.frameNumber;
        if (lostAt < 0 && c->state == GameController::STATE_LOST) lostAt = run.frameNumber;
        if (!c->level) continue;
        const std::vector<Track*> tracks = c->level->getTracks();
        settle.resize(tracks.size(), -1);
        for (size_t t = 0; t < tracks.size(); ++t) {
            TrainSet* set = tracks[t]->firstTrainSet();
            if (settle[t] >= 0 || !set || set->state != TrainSet::kRunning || !set->firstTrain()) continue;
            if (set->firstTrain()->body.velocity.x < kRunningSpeed)
                settle[t] = tracks[t]->tunnelLambda - set->frontDistance();
        }
    }
    row.idleSeconds = lostAt > playFrom && playFrom >= 0 ? (lostAt - playFrom) * simtest::kFrameStep : 0;
    row.settle = settle.empty() ? 0 : *std::min_element(settle.begin(), settle.end());
    run.TearDown();
}

Row measure(int32_t level, int32_t seeds) {
    Row row;
    row.level = level;
    row.design = levelDesignEntry(level).design;
    row.mirror = levelDesignEntry(level).mirrorX;
    row.tracks = int32_t(LevelDesign::get(row.design).tracks.size());
    row.quickWon = wonRun(level, kSeed + uint32_t(level), simtest::PlayerPace());
    row.seeds = seeds;
    for (int32_t s = 0; s < seeds; ++s) {
        const uint32_t seed = kSeed + uint32_t(level) * 1000u + uint32_t(s) * 7919u;
        row.lost += !wonRun(level, seed, simtest::PlayerPace::human(seed));
    }
    idleRun(row);
    return row;
}

std::string format(const Row& r) {
    char line[160];
    std::snprintf(line, sizeof line, "%5d %6d %+d %6d %5c %4d/%-3d %7.1f %7.0f %6.2f", r.level, r.design, r.mirror,
                  r.tracks, r.quickWon ? 'W' : 'L', r.lost, r.seeds, r.idleSeconds, r.settle, r.score());
    return line;
}

const char* kHeader = "level design mirror tracks quick  lost    idle s  settle  score";

bool parse(const std::string& line, Row& r) {
    std::istringstream in(line);
    char quick = 0, slash = 0;
    in >> r.level >> r.design >> r.mirror >> r.tracks >> quick >> r.lost >> slash >> r.seeds >> r.idleSeconds >>
        r.settle;
    r.quickWon = quick == 'W';
    return bool(in) && slash == '/';
}

// Prints the rows in level order and what the checks find; 1 when a check fails.
int check(std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.level < b.level; });
    std::printf("%s\n", kHeader);
    for (const Row& r : rows) std::printf("%s\n", format(r).c_str());
    int failures = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.level < 13) continue;
        // Judged against the five levels after it; the last levels, where fewer follow, against the five before.
        const bool after = i + kNeighbours < rows.size();
        const size_t from = after ? i + 1 : i - std::min(i, kNeighbours), to = after ? i + 1 + kNeighbours : i;
        double sum = 0;
        for (size_t j = from; j < to; ++j) sum += rows[j].lossShare();
        const size_t n = to - from;
        if (n > 0 && r.lossShare() > sum / double(n) + 0.2) {
            std::printf("level %d: loss share %.2f against %.2f over the %zu %s\n", r.level, r.lossShare(),
                        sum / double(n), n, after ? "after it" : "before it");
            ++failures;
        }
        if (r.tracks > 1 && r.lost * 2 > r.seeds) {
            std::printf("level %d: two tracks, lost %d of %d\n", r.level, r.lost, r.seeds);
            ++failures;
        }
        if (!r.quickWon) {
            std::printf("level %d: the quick player lost\n", r.level);
            ++failures;
        }
    }
    double lost = 0, seeds = 0;
    for (const Row& r : rows) {
        lost += r.lost;
        seeds += r.seeds;
    }
    std::printf("%zu levels, slowed player lost %.0f of %.0f runs; %d findings\n", rows.size(), lost, seeds, failures);
    return failures > 0;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t first = 13, last = 82, seeds = 10, every = 1, offset = 0;
    std::vector<std::string> checkFiles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--levels" && value) {
            if (std::sscanf(value, "%d-%d", &first, &last) == 1) last = first;
            ++i;
        } else if (arg == "--seeds" && value) {
            seeds = std::atoi(argv[++i]);
        } else if (arg == "--every" && value) {
            every = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--offset" && value) {
            offset = std::atoi(argv[++i]);
        } else if (arg == "--check") {
            while (i + 1 < argc) checkFiles.push_back(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: level_pacing [--levels A-B] [--seeds N] [--every N --offset K] | --check FILE...\n");
            return 2;
        }
    }
    if (!checkFiles.empty()) {
        std::vector<Row> rows;
        for (const std::string& name : checkFiles) {
            std::ifstream file(name);
            std::string line;
            while (std::getline(file, line)) {
                Row r;
                if (parse(line, r)) rows.push_back(r);
            }
        }
        return check(rows);
    }
    first = std::clamp(first, 0, levelDesignCount() - 1);
    last = std::clamp(last, first, levelDesignCount() - 1);
    std::printf("%s\n", kHeader);
    for (int32_t level = first + offset; level <= last; level += every) {
        std::printf("%s\n", format(measure(level, seeds)).c_str());
        std::fflush(stdout);
    }
    return 0;
}
