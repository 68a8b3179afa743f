// A few of the data set's sounds played through the engine's own sound objects into the audio library's wave
// writer, in a fresh process each: the vibraphone note pitched up an octave for a long chain, the engine chug
// looping on past its own length, and an explosion, none of them clipping the mix; and the loudest moment of
// a level, its music under a pile of effects, still under full scale.
#include <gtest/gtest.h>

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
// jingle all starting on it at once, every volume at its top.
TEST(DataLoudMixRender, Scenario) {
    if (!getenv(mixVariable)) GTEST_SKIP() << "runs only as the child of DataLoudMixRender.StaysUnderFullScale";
    AudioEngine e;
    e.files->bUseWad = true;
    e.files->useWad(utf8ToWString(testsupport::buildPath("Vivadevi.dat")));
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    SoundStream music(1, u"sfx/music/game1.ogg");
    music.play(0);
    platform::sleepMilliseconds(400);
    std::vector<std::unique_ptr<Sound>> effects;
    for (const char* file : {"sfx/boom.ogg", "sfx/boom.ogg", "sfx/fireworkbang-short.ogg", "sfx/applause-3.ogg",
                             "sfx/jingleX3part.ogg"})
        effects.push_back(std::make_unique<Sound>(0, 2, utf8ToWString(file)));
    for (auto& effect : effects) effect->playSemitones(0);
    platform::sleepMilliseconds(2500);
    e.stopAudio();
}

TEST(DataLoudMixRender, StaysUnderFullScale) {
    ASSERT_TRUE(testsupport::pathExists(testsupport::buildPath("Vivadevi.dat"))) << "Vivadevi.dat is not built";
    testsupport::TempDir dir;
    const std::string wav = dir.file("mix.wav");
    // Without the library's limiter, which would press an overshoot back under full scale.
    auto environment = testsupport::waveOutputEnvironment(wav, false);
    environment.emplace_back(mixVariable, "1");
    ASSERT_EQ(testsupport::runTestInFreshProcess("DataLoudMixRender.Scenario", environment), 0);
    testsupport::WaveData wave;
    if (!testsupport::readWaveFile(wav, wave)) RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
    double first = 0, last = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(wave, 0.01, first, last)) << "the mix sounds";
    EXPECT_LT(testsupport::measureWave(wave).peak, 0.95) << "the mix keeps headroom";
}
