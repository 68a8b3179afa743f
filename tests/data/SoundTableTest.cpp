// Every sound the loader reads, checked in the built main archive and decoded by the audio layer's own decoder:
// present, the format its use needs, a length in its range, sound from the first moment, no clipping, one
// loudness per kind, and loops that join end to start as smoothly as the sound runs anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SoundTable.h"
#include "engine/foundation/FileTestFixtures.h"
#include "platform/OggDecoder.h"
#include "support/TestSupport.h"

namespace {

using namespace datatest;

// A decoded sound: each channel's samples, -1..1.
struct Decoded {
    bool ok = false;
    int channels = 0;
    uint32_t rate = 0;
    std::vector<std::vector<float>> channel;
    size_t frames() const { return channel.empty() ? 0 : channel[0].size(); }
    double seconds() const { return rate ? double(frames()) / rate : 0; }
    float at(size_t frame) const {  // the channels averaged
        float sum = 0;
        for (const auto& c : channel) sum += c[frame];
        return sum / float(channel.size());
    }
};

// Decodes every row once from the archive; the tests share the results.
const Decoded& decoded(const SoundRow& row) {
    static std::map<std::string, Decoded> cache;
    const auto found = cache.find(row.file);
    if (found != cache.end()) return found->second;
    Decoded& d = cache[row.file];
    filetest::FileEngine fe;
    fe.files->bUseWad = true;
    fe.files->useWad(utf8ToWString(testsupport::buildPath("Vivadevi.dat")));
    const auto entry = fe.files->entries.find(utf8ToWString(row.file));
    if (entry == fe.files->entries.end()) return d;
    const std::string bytes = fe.read(utf8ToWString(row.file));
    platform::OggDecoder decoder;
    if (!decoder.open(std::vector<uint8_t>(bytes.begin(), bytes.end()))) return d;
    d.channels = decoder.channels();
    d.rate = decoder.rate();
    d.channel.resize(size_t(d.channels));
    std::vector<int16_t> block(4096 * size_t(d.channels));
    for (int64_t got; (got = decoder.read(block.data(), 4096)) > 0;) {
        for (int64_t f = 0; f < got; ++f) {
            for (int c = 0; c < d.channels; ++c)
                d.channel[size_t(c)].push_back(block[size_t(f * d.channels + c)] / 32768.0f);
        }
    }
    d.ok = d.frames() > 0;
    return d;
}

double toDb(double meanSquare) {
    return 10 * std::log10(std::max(meanSquare, 1e-12));
}

// An effect is heard as its loudest moment (the loudest 50 ms); a piece of music as its whole.
double loudness(const SoundRow& row, const Decoded& d) {
    if (row.kind == kMusic) {
        double sum = 0;
        for (const auto& c : d.channel) {
            for (float s : c) sum += double(s) * s;
        }
        return toDb(sum / double(d.frames() * d.channel.size()));
    }
    const size_t window = std::min(d.frames(), size_t(d.rate / 20));
    double best = 0;
    for (size_t start = 0; start + window <= d.frames(); start += std::max<size_t>(1, window / 4)) {
        double sum = 0;
        for (size_t f = start; f < start + window; ++f) sum += double(d.at(f)) * d.at(f);
        best = std::max(best, sum / double(window));
    }
    return toDb(best);
}

// Played in a loop, the last frame is followed by the first. Neither the step between those two samples nor the
// change of level from the last 10 ms to the first may stand out from what happens inside the sound, where the
// change is taken between the 10 ms before and after every millisecond.
void expectSmoothSeam(const Decoded& d) {
    for (size_t c = 0; c < d.channel.size(); ++c) {
        const std::vector<float>& x = d.channel[c];
        std::vector<float> steps;
        for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
        std::sort(steps.begin(), steps.end());
        const float usual = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::fabs(x.front() - x.back()), std::max(usual, 0.002f)) << "channel " << c << " jumps at the seam";
    }
    std::vector<double> energy{0};  // running sum of squares
    for (size_t f = 0; f < d.frames(); ++f) energy.push_back(energy.back() + double(d.at(f)) * d.at(f));
    const size_t window = d.rate / 100;
    // Silence counts as -80 dB, so that quiet stretches do not make every change look small.
    auto level = [&](size_t from) {
        return 10 * std::log10(std::max((energy[from + window] - energy[from]) / double(window), 1e-8));
    };
    double largest = 0;
    for (size_t at = window; at + window <= d.frames(); at += d.rate / 1000) {
        largest = std::max(largest, std::fabs(level(at) - level(at - window)));
    }
    const double seam = std::fabs(level(0) - level(d.frames() - window));
    EXPECT_LE(seam, largest) << "the level jumps at the seam";
}

class SoundTable : public ::testing::TestWithParam<SoundRow> {};

TEST_P(SoundTable, IsPackedAsTheGamePlaysIt) {
    const SoundRow& row = GetParam();
    ASSERT_TRUE(testsupport::pathExists(testsupport::buildPath("Vivadevi.dat"))) << "Vivadevi.dat is not built";
    const Decoded& d = decoded(row);
    ASSERT_TRUE(d.ok) << "not in the archive, or not an Ogg Vorbis file the audio layer decodes";

    // Effects are panned by screen position, which needs one channel; streams are not panned.
    if (row.kind == kEffect) {
        EXPECT_EQ(d.channels, 1);
    } else {
        EXPECT_TRUE(d.channels == 1 || d.channels == 2) << d.channels;
    }
    EXPECT_TRUE(d.rate == 44100 || d.rate == 22050) << d.rate;
    EXPECT_GE(d.seconds(), row.minSeconds);
    EXPECT_LE(d.seconds(), row.maxSeconds);

    // Sound within the first 5 ms, and no sample at full scale.
    size_t first = 0;
    while (first < d.frames() && std::fabs(d.channel[0][first]) < 0.01f && std::fabs(d.channel.back()[first]) < 0.01f) {
        ++first;
    }
    EXPECT_LE(double(first) / d.rate, 0.005) << "silence before the sound";
    float peak = 0;
    for (const auto& c : d.channel) {
        for (float s : c) peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LT(peak, 0.99f) << "clipped";

    if (row.loops) expectSmoothSeam(d);
}

std::string rowName(const ::testing::TestParamInfo<SoundRow>& info) {
    std::string name;
    for (const char* c = info.param.file + 4; *c && std::string(c) != ".ogg"; ++c) {
        name += std::isalnum(uint8_t(*c)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Loader, SoundTable, ::testing::ValuesIn(loaderSounds), rowName);

// One loudness for every effect and one for the music, the music a little under the effects.
TEST(SoundLevels, EachKindHasOneLoudnessAndTheMusicSitsUnderTheEffects) {
    ASSERT_TRUE(testsupport::pathExists(testsupport::buildPath("Vivadevi.dat"))) << "Vivadevi.dat is not built";
    std::map<SoundKind, std::vector<std::pair<double, const char*>>> kinds;
    for (const SoundRow& row : loaderSounds) {
        const Decoded& d = decoded(row);
        ASSERT_TRUE(d.ok) << row.file;
        kinds[row.kind].emplace_back(loudness(row, d), row.file);
    }
    std::map<SoundKind, double> median;
    for (auto& [kind, list] : kinds) {
        std::vector<double> values;
        for (const auto& entry : list) values.push_back(entry.first);
        std::sort(values.begin(), values.end());
        median[kind] = values[values.size() / 2];
        for (const auto& [value, file] : list) EXPECT_NEAR(value, median[kind], 4.0) << file;
    }
    EXPECT_LT(median[kMusic], median[kEffect] - 2.0);
    EXPECT_GT(median[kMusic], median[kEffect] - 12.0);
}

}  // namespace
