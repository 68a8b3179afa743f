/*
 * Checks Sound against a running audio engine whose output is silent, mostly by counting the
 * voices active on its sample and the bytes in the shared residentSoundBytes counter. The first
 * tests cover the arithmetic for pitch and pan, the fixture tests cover loading, voice limits and
 * the retrigger interval, and a failed load is observed from a child process. The last two tests
 * work as a pair: PlaysSoundAsAsked starts Scenario in a fresh process for each case, then
 * measures the wave file that process leaves behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/foundation/maths/Random.h"
#include "engine/media/AudioEngineFixture.h"
#include "engine/media/Sound.h"
#include "platform/Clock.h"
#include "support/StandIn.h"

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// Each test gets its own engine with audio started. The ASSERT stops a test before any output
// opens if the environment variable could not be set during static initialisation.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(silentOutputChosen);
        e.startAudio();
        if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    }
    int activeVoices(const Sound& s) { return e.audio->audioSystem().countActiveVoices(s.pSample); }
    AudioEngine e;
};

}  // namespace

TEST(SoundPitch, SemitonesPansAndRandomFactors) {
    // The step is the rounded 1.0595, not the exact twelfth root of two. Twelve steps therefore
    // give 2.0008, and the tolerance of 0.0001 is tight enough to reject a plain 2.
    struct {
        int n;
        float factor;
    } semitones[] = {{12, 2.0008f}, {-12, 0.4998f}, {1, 1.0595f}, {-1, 1.0f / 1.0595f}};
    for (const auto& c : semitones) EXPECT_NEAR(Sound::semitoneFactor(c.n), c.factor, 0.0001f) << c.n;
    EXPECT_EQ(Sound::semitoneFactor(0), 1.0f);

    // Pan is x / 400 held to the range -1 to 1: 200 gives 0.5, while 1000 would give 2.5 and is
    // held at 1.
    struct {
        float x;
        float pan;
    } pans[] = {{-400, -1}, {0, 0}, {1000, 1}, {-1000, -1}, {200, 0.5f}, {400, 1}};
    for (const auto& c : pans) EXPECT_FLOAT_EQ(Sound::panAt(c.x), c.pan) << c.x;

    AudioEngine muted("[QelAudio]\r\nbNoAudio=Yes\r\n");
    muted.startAudio();
    Sound sound(0, 1, muted.writeTone("p.ogg", 0.1));
    sound.pitchMin = 0.0f;
    sound.pitchMax = 0.5f;
    // Both start outside the possible range, so the first draw replaces them. The factor is 1 plus
    // a draw from pitchMin to pitchMax, here 1.0 up to but not including 1.5, and 2000 draws make
    // it practically certain that both ends are approached within 0.01.
    float lowest = 2, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        float f = sound.randomFrequencyFactor();
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LT(lowest, 1.01f);
    EXPECT_LT(highest, 1.5f);
    EXPECT_GT(highest, 1.49f);
}

TEST_F(SoundTest, LoadsAtOnceAndCountsItsBytesUntilFreed) {
    int32_t before = residentSoundBytes;
    auto sound = std::make_unique<Sound>(0, 2, e.writeTone("pop.ogg", 0.5));
    ASSERT_TRUE(sound->pSample);
    EXPECT_EQ(sound->info.rate, 22050u);
    // Half a second at 22050 Hz is 11025 samples of two bytes each, so the byte count equals the
    // rate only by coincidence.
    EXPECT_EQ(sound->info.lengthBytes, 22050u);
    EXPECT_EQ(residentSoundBytes, before + 22050);
    EXPECT_EQ(sound->getClass()->getName(), u"Sound");
    EXPECT_EQ(sound->getClass()->getParent(), &QelBase::classInfo);

    // The freeze frees the sample; the next play loads it again.
    sound->onQELmodeChange(PAUSED, MODE_OK);
    // The arguments are the old mode, then the new one. Resuming and pausing keep the sample; of
    // these three changes only the one to FROZEN frees it.
    sound->onQELmodeChange(MODE_OK, PAUSED);
    EXPECT_TRUE(sound->pSample);
    sound->onQELmodeChange(PAUSED, FROZEN);
    EXPECT_FALSE(sound->pSample);
    EXPECT_EQ(residentSoundBytes, before);
    sound->play();
    EXPECT_TRUE(sound->pSample);
    EXPECT_EQ(residentSoundBytes, before + 22050);
    EXPECT_EQ(activeVoices(*sound), 1);

    // The sound was still playing at the last count, so destruction has to give the bytes back
    // even in mid-play.
    sound.reset();
    EXPECT_EQ(residentSoundBytes, before);
}

TEST_F(SoundTest, DelayedLoadingWaitsForTheFirstPlay) {
    // Has to be set before the Sound is built, because the constructor is where the sample would
    // otherwise load.
    e.log.engine.bEnableDelayedLoad = true;
    int32_t before = residentSoundBytes;
    Sound sound(0, 1, e.writeTone("late.ogg", 0.2));
    EXPECT_FALSE(sound.pSample);
    EXPECT_EQ(residentSoundBytes, before);
    sound.playWithFrequency(1.0f);
    EXPECT_TRUE(sound.pSample);
    EXPECT_EQ(activeVoices(sound), 1);
}

TEST_F(SoundTest, PlaysOnSeveralVoicesAndReplacesTheOldest) {
    // The second argument is the voice limit. The tone lasts two seconds so that no voice runs out
    // during the loop, and the counts go 1, 2, 3, 3, 3.
    Sound sound(0, 3, e.writeTone("chug.ogg", 2.0));
    for (int i = 0; i < 5; ++i) {
        sound.play();
        EXPECT_EQ(activeVoices(sound), std::min(i + 1, 3)) << i;
    }
    sound.playSemitones(-12);
    sound.playAt(Vector3(-400, 0, 0));
    EXPECT_EQ(activeVoices(sound), 3);

    // Without playing voices the sample may go; with one it stays.
    sound.purgeIfUnused();
    EXPECT_TRUE(sound.pSample);
    // Restarting the output ends the playing voices at once, which saves waiting for the
    // two-second tones to run out.
    e.audio->audioSystem().stopOutput();
    e.audio->audioSystem().startOutput();
    sound.purgeIfUnused();
    EXPECT_FALSE(sound.pSample);
}

TEST_F(SoundTest, TheRetriggerIntervalHoldsBackPlaysWithoutSilencingThePlayingVoice) {
    Sound sound(0, 1, e.writeTone("typewriter.ogg", 2.0));
    sound.minInterval = 0.1;
    double t0 = e.clock->getTime();
    // Time moves by hand through e.now, so the interval checks do not depend on how fast the test
    // runs.
    e.now += 1.0;
    sound.play();
    EXPECT_EQ(activeVoices(sound), 1);
    EXPECT_NEAR(sound.lastPlayTime, t0 + 1.0, 1e-6);

    // 0.05 s later: held back. The one voice of the sound keeps playing.
    e.now += 0.05;
    sound.play();
    sound.playWithFrequency(44100.0f);
    EXPECT_EQ(activeVoices(sound), 1);
    EXPECT_NEAR(sound.lastPlayTime, t0 + 1.0, 1e-6);

    // Once the interval has passed the new voice replaces the old one.
    e.now += 0.06;
    // This play comes 0.11 s after the last one that sounded, past the 0.1 s interval. Had the
    // refused plays updated lastPlayTime, the gap would be only 0.06 s and this one would be
    // refused too.
    sound.play();
    EXPECT_EQ(activeVoices(sound), 1);
    EXPECT_NEAR(sound.lastPlayTime, t0 + 1.11, 1e-6);
}

TEST(SoundFailure, AFileTheAudioLayerCannotLoadIsFatal) {
    ASSERT_TRUE(silentOutputChosen);
    AudioEngine e;
    std::string path = e.log.dir.file("broken.ogg");
    // The file exists but holds no Ogg data, so the load fails on the format and not on a missing
    // file.
    testsupport::writeFileBytes(path, std::vector<uint8_t>(300, 0x42));
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // The audio service starts in the child, so that no thread of it exists while the process forks.
    int status = testsupport::runInChild([&] {
        e.startAudio();
        // The child can report only through its exit status, so 77 tells the parent that no output
        // was available, as distinct from the 255 of a fatal error.
        if (e.audio->bNoAudio) _exit(77);
        Sound sound(0, 1, utf8ToWString(path));
    });
    if (status == 77) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    EXPECT_EQ(status, 255);
    std::string text = testsupport::readFileText(e.log.logPath());
    EXPECT_NE(text.find("Error: AUDIO_ERROR_FILEFORM"), std::string::npos);
    EXPECT_NE(text.find("Statement: pSample = audio.loadSample("), std::string::npos);
    EXPECT_NE(text.find("Function: Sound::recreateSound()"), std::string::npos);
}

// What the plays sound like, rendered by the library's wave writer in a fresh process.
namespace {

const char* renderVariable = "RIMO_SOUND_RENDER_CASE";

}  // namespace

TEST(SoundRender, Scenario) {
    const char* name = getenv(renderVariable);
    if (!name) GTEST_SKIP() << "runs only as the child of SoundRender.PlaysSoundAsAsked";
    AudioEngine e;
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    Sound sound(1, 1, e.writeTone("tone.ogg", 0.2, 500));
    std::string kind = name;
    if (kind == "octaveUp") sound.playSemitones(12);
    if (kind == "left") sound.playAt(Vector3(-400, 0, 0));
    if (kind == "right") sound.playAt(Vector3(1000, 0, 0));
    // Longer than the 0.2 s tone, so the whole sound reaches the wave file before the audio stops.
    platform::sleepMilliseconds(300);
    e.stopAudio();
}

TEST(SoundRender, PlaysSoundAsAsked) {
    testsupport::TempDir dir;
    std::map<std::string, testsupport::WaveMeasure> m;
    for (const char* name : {"octaveUp", "left", "right"}) {
        std::string wav = dir.file(std::string(name) + ".wav");
        auto environment = testsupport::waveOutputEnvironment(wav);
        environment.emplace_back(renderVariable, name);
        ASSERT_EQ(testsupport::runTestInFreshProcess("SoundRender.Scenario", environment), 0) << name;
        testsupport::WaveData wave;
        if (!testsupport::readWaveFile(wav, wave)) RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
        m[name] = testsupport::measureWave(wave);
    }
    // Twelve semitones up multiply the 500 Hz tone by 2.0008, which gives 1000.4 Hz.
    EXPECT_NEAR(m["octaveUp"].hz, 1000.4, 30);
    EXPECT_GT(m["left"].leftEnergy, 20 * m["left"].rightEnergy);
    EXPECT_GT(m["right"].rightEnergy, 20 * m["right"].leftEnergy);
    EXPECT_NEAR(m["left"].hz, 500, 80);  // the random pitch range is 0: the sample's own rate
}
