// A few of the data set's sounds played through the engine's own sound objects into the audio library's wave
// writer, in a fresh process each: the vibraphone note pitched up an octave for a long chain, the engine chug
// looping on past its own length, and an explosion, none of them clipping the mix; and the loudest moment of
// a level, its music under a pile of effects, heard over the music and still under full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioEngineFixture.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "platform/Clock.h"
#include "support/OggFixture.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

namespace {

const char* renderVariable = "RIMO_DATA_SOUND_CASE";
const char* mixVariable = "RIMO_DATA_LOUD_MIX";

struct PlayCase {
    const char* file;
    int32_t flags;  // 1: the sample loops
    int32_t semitones;
    int32_t milliseconds;  // how long the output runs
};

const std::map<std::string, PlayCase>& cases() {
    static const std::map<std::string, PlayCase> table{
        {"vibe", {"sfx/vibe.ogg", 0, 0, 900}},
        {"vibeOctaveUp", {"sfx/vibe.ogg", 0, 12, 900}},
        {"chug", {"sfx/chugcontinuous2.ogg", 1, 0, 3600}},
        {"boom", {"sfx/boom.ogg", 0, 0, 1000}},
    };
    return table;
}

// The wave from its first frame louder than 0.01 on either side (all of it when none is), so that two renders
// of the same music line up frame for frame.
testsupport::WaveData fromFirstSound(const testsupport::WaveData& wave) {
    double first = 0, last = 0;
    if (!testsupport::findSoundingSpan(wave, 0.01, first, last)) return wave;
    const auto frame = static_cast<long>(std::lround(first * wave.rate));
    testsupport::WaveData part = wave;
    part.samples.erase(part.samples.begin(), part.samples.begin() + frame * wave.channels);
    return part;
}

// a minus b, frame by frame, over the frames both have.
testsupport::WaveData difference(const testsupport::WaveData& a, const testsupport::WaveData& b) {
    testsupport::WaveData d = a;
    d.samples.resize(std::min(a.samples.size(), b.samples.size()));
    for (size_t i = 0; i < d.samples.size(); ++i) d.samples[i] -= b.samples[i];
    return d;
}

// The mean square of both sides between two times, in seconds.
double meanSquare(const testsupport::WaveData& wave, double from, double to) {
    const testsupport::WaveData part = testsupport::sliceWave(wave, from, to);
    const testsupport::WaveMeasure m = testsupport::measureWave(part);
    return part.frames() > 0 ? (m.leftEnergy + m.rightEnergy) / double(2 * part.frames()) : 0.0;
}

}  // namespace

TEST(DataSoundRender, Scenario) {
    const char* name = getenv(renderVariable);
    if (!name) GTEST_SKIP() << "runs only as the child of DataSoundRender.PlaysTheSoundsAsTheGameDoes";
    const PlayCase& c = cases().at(name);
    AudioEngine e;
    e.files->bUseWad = true;
    e.files->useWad(utf8ToWString(testsupport::buildPath("Vivadevi.dat")));
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    Sound sound(c.flags, 1, utf8ToWString(c.file));
    sound.playSemitones(c.semitones);
    platform::sleepMilliseconds(uint32_t(c.milliseconds));
    e.stopAudio();
}

TEST(DataSoundRender, PlaysTheSoundsAsTheGameDoes) {
    ASSERT_TRUE(testsupport::pathExists(testsupport::buildPath("Vivadevi.dat"))) << "Vivadevi.dat is not built";
    testsupport::TempDir dir;
    std::map<std::string, testsupport::WaveData> waves;
    for (const auto& [name, c] : cases()) {
        const std::string wav = dir.file(name + ".wav");
        auto environment = testsupport::waveOutputEnvironment(wav);
        environment.emplace_back(renderVariable, name);
        ASSERT_EQ(testsupport::runTestInFreshProcess("DataSoundRender.Scenario", environment), 0) << name;
        if (!testsupport::readWaveFile(wav, waves[name]))
            RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
        EXPECT_LT(testsupport::measureWave(waves[name]).peak, 0.99) << name << " clips the mix";
    }
    const double ratio =
        testsupport::measureWave(waves["vibeOctaveUp"]).hz / testsupport::measureWave(waves["vibe"]).hz;
    EXPECT_NEAR(ratio, 2.0, 0.1) << "an octave up is twice the frequency";

    // The chug (1.5 s) still sounds well after its second pass began, as loud as on its first.
    double first = 0, last = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(waves["chug"], 0.01, first, last));
    EXPECT_GT(last - first, 3.0);
    const auto early = testsupport::measureWave(testsupport::sliceWave(waves["chug"], first, first + 1.5));
    const auto late = testsupport::measureWave(testsupport::sliceWave(waves["chug"], first + 1.5, first + 3.0));
    EXPECT_NEAR(late.leftEnergy / early.leftEnergy, 1.0, 0.35);

    double boomFirst = 0, boomLast = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(waves["boom"], 0.01, boomFirst, boomLast));
    EXPECT_GT(boomLast - boomFirst, 0.2) << "the explosion rolls on after its crack";
}

// A level's music with an engine blown up (two explosions), a firework crack, the big applause and a streak
// jingle all starting on it at once, every volume at its top; or, for the parent's reference, the music alone.
TEST(DataLoudMixRender, Scenario) {
    const char* mix = getenv(mixVariable);
    if (!mix) GTEST_SKIP() << "runs only as the child of DataLoudMixRender.TheEffectsSoundOverTheMusicUnderFullScale";
    AudioEngine e;
    e.files->bUseWad = true;
    e.files->useWad(utf8ToWString(testsupport::buildPath("Vivadevi.dat")));
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    SoundStream music(1, u"sfx/music/game1.ogg");
    music.play(0);
    platform::sleepMilliseconds(400);
    std::vector<std::unique_ptr<Sound>> effects;
    if (std::string(mix) == "effects")
        for (const char* file : {"sfx/boom.ogg", "sfx/boom.ogg", "sfx/fireworkbang-short.ogg", "sfx/applause-3.ogg",
                                 "sfx/jingleX3part.ogg"})
            effects.push_back(std::make_unique<Sound>(0, 2, utf8ToWString(file)));
    for (auto& effect : effects) effect->playSemitones(0);
    platform::sleepMilliseconds(2500);
    e.stopAudio();
}

TEST(DataLoudMixRender, TheEffectsSoundOverTheMusicUnderFullScale) {
    ASSERT_TRUE(testsupport::pathExists(testsupport::buildPath("Vivadevi.dat"))) << "Vivadevi.dat is not built";
    testsupport::TempDir dir;
    std::map<std::string, testsupport::WaveData> waves;
    for (const char* mix : {"effects", "music"}) {
        const std::string wav = dir.file(std::string(mix) + ".wav");
        // Without the library's limiter, which would press an overshoot back under full scale.
        auto environment = testsupport::waveOutputEnvironment(wav, false);
        environment.emplace_back(mixVariable, mix);
        ASSERT_EQ(testsupport::runTestInFreshProcess("DataLoudMixRender.Scenario", environment), 0) << mix;
        if (!testsupport::readWaveFile(wav, waves[mix]))
            RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
    }
    double first = 0, last = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(waves["effects"], 0.01, first, last)) << "the mix sounds";
    EXPECT_LT(testsupport::measureWave(waves["effects"]).peak, 0.95) << "the mix keeps headroom";

    // Lined up at their first sound, the two renders hold the same music sample for sample, so what the mix
    // has beyond the music alone is the effects: nothing before they start (0.4 s in), about as loud as the
    // music after.
    const testsupport::WaveData music = fromFirstSound(waves["music"]);
    const testsupport::WaveData effects = difference(fromFirstSound(waves["effects"]), music);
    const double musicLevel = meanSquare(music, 0.0, 2.4);
    ASSERT_GT(musicLevel, 1e-4) << "the music sounds";
    ASSERT_LT(meanSquare(effects, 0.0, 0.2), musicLevel * 1e-3) << "the renders hold the same music";
    EXPECT_GT(meanSquare(effects, 0.6, 2.4), musicLevel * 0.1) << "the effects are heard over the music";
}
