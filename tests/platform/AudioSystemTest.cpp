#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <map>
#include <string>

#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/OggDecoder.h"
#include "support/OggFixture.h"
#include "support/StandIn.h"
#include "support/TestSupport.h"

using platform::AudioClass;
using platform::AudioError;
using platform::AudioSystem;
using platform::ChannelAttribute;
using platform::ChannelHandle;
using platform::ChannelState;
using platform::SampleHandle;

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// Waits up to limitMs for a condition polled every 5 ms.
template <class F>
bool waitFor(F condition, uint32_t limitMs) {
    uint64_t end = platform::monotonicMilliseconds() + limitMs;
    while (!condition()) {
        if (platform::monotonicMilliseconds() > end) return false;
        platform::sleepMilliseconds(5);
    }
    return true;
}

// Waits up to five seconds for a looping channel to come back to its start: its position drops below one seen
// before. False on a bad handle or when it never does.
bool waitForWrap(AudioSystem& audio, ChannelHandle channel) {
    int64_t last = audio.positionBytes(channel);
    return last >= 0 && waitFor(
                            [&] {
                                const int64_t now = audio.positionBytes(channel);
                                const bool wrapped = now >= 0 && now < last;
                                last = now;
                                return wrapped;
                            },
                            5000);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(silentOutputChosen);
        if (!audio.start(AudioSystem::DefaultDevice, 22050))
            RIMO_STAND_IN_MISSING() << "no audio output could be opened (error " << static_cast<int>(audio.lastError()) << ")";
    }
    SampleHandle load(double seconds, int maxVoices, uint32_t flags = 0, int channels = 1) {
        std::vector<uint8_t> ogg = testsupport::makeOggTone(440, seconds, channels);
        return audio.loadSample(ogg.data(), ogg.size(), maxVoices, flags);
    }
    ChannelHandle stream(double seconds, uint32_t flags = 0, int channels = 2) {
        const std::vector<uint8_t>& ogg = streamBytes.emplace_back(testsupport::makeOggTone(330, seconds, channels));
        return audio.createStream(ogg.data(), ogg.size(), flags);
    }
    // A stream reads its bytes where they lie: they are declared first so that they outlive the audio system.
    std::list<std::vector<uint8_t>> streamBytes;
    AudioSystem audio;
};

}  // namespace

TEST(AudioDevices, ListStartsWithNoSoundAndMarksTheOpenDevice) {
    ASSERT_TRUE(silentOutputChosen);
    AudioSystem audio;
    std::vector<platform::AudioDeviceEntry> before = audio.listDevices();
    ASSERT_GE(before.size(), 1u);
    EXPECT_EQ(before[0].name, "No sound");
    for (const auto& d : before) EXPECT_EQ(d.flags & platform::AudioDeviceOpen, 0u) << d.name;

    // Indexes outside -1 .. the last listed device are refused.
    for (int bad : {-2, static_cast<int>(before.size())}) {
        EXPECT_FALSE(audio.start(bad, 22050)) << bad;
        EXPECT_EQ(audio.lastError(), AudioError::BadDevice) << bad;
    }

    // Real outputs take rates from 8000 to 192000 Hz; the silent device takes any.
    for (uint32_t rate : {0u, 7999u, 192001u}) {
        EXPECT_FALSE(audio.start(AudioSystem::DefaultDevice, rate)) << rate;
        EXPECT_EQ(audio.lastError(), AudioError::BadRate) << rate;
    }
    ASSERT_TRUE(audio.start(AudioSystem::NoSoundDevice, 0));
    audio.shutdown();
    ASSERT_TRUE(audio.start(AudioSystem::NoSoundDevice, 22050));
    EXPECT_NE(audio.listDevices()[0].flags & platform::AudioDeviceOpen, 0u);
    EXPECT_FALSE(audio.start(AudioSystem::NoSoundDevice, 22050));
    EXPECT_EQ(audio.lastError(), AudioError::AlreadyStarted);
    // The silent device loads nothing.
    std::vector<uint8_t> ogg = testsupport::makeOggTone(440, 0.1);
    EXPECT_FALSE(audio.loadSample(ogg.data(), ogg.size(), 1, 0));
    EXPECT_EQ(audio.lastError(), AudioError::NotAvailable);
    audio.shutdown();

    if (before.size() < 2) GTEST_SKIP() << "the library lists no output device";
    ASSERT_TRUE(audio.start(1, 44100)) << static_cast<int>(audio.lastError());
    std::vector<platform::AudioDeviceEntry> after = audio.listDevices();
    EXPECT_EQ(after[0].flags & platform::AudioDeviceOpen, 0u);
    EXPECT_NE(after[1].flags & platform::AudioDeviceOpen, 0u);
    platform::AudioInfo info;
    ASSERT_TRUE(audio.getInfo(info));
    EXPECT_NE(info.flags & platform::AudioCap16Bit, 0u);
    EXPECT_GE(AudioSystem::version(), 0x01130000u);
}

TEST_F(AudioTest, SamplesDecodeToMonoAtTheirOwnRate) {
    struct Case {
        int channels;
        int rate;
    } cases[] = {{1, 22050}, {2, 44100}, {2, 11025}};
    for (const Case& c : cases) {
        std::vector<uint8_t> ogg = testsupport::makeOggTone(440, 0.5, c.channels, c.rate);
        SampleHandle s = audio.loadSample(ogg.data(), ogg.size(), 3, platform::AudioLoop);
        ASSERT_TRUE(s) << c.channels << "/" << c.rate;
        platform::SampleInfo info;
        ASSERT_TRUE(audio.getSampleInfo(s, info));
        EXPECT_EQ(info.rate, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(info.channels, 1u);
        EXPECT_EQ(info.lengthBytes, static_cast<uint32_t>(c.rate / 2 * 2));
        EXPECT_EQ(info.maxVoices, 3u);
        EXPECT_EQ(info.flags, platform::AudioLoop);
    }
}

TEST_F(AudioTest, DamagedOrEmptyBytesAreRefused) {
    std::vector<uint8_t> good = testsupport::makeOggTone(440, 0.2);
    std::vector<uint8_t> garbage(500, 0x5A);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 40);
    struct Case {
        const std::vector<uint8_t>* bytes;
        int voices;
        AudioError error;
    } cases[] = {{&garbage, 1, AudioError::FileFormat},
                 {&truncated, 1, AudioError::FileFormat},
                 {&good, 0, AudioError::BadParameter}};
    for (const Case& c : cases) {
        EXPECT_FALSE(audio.loadSample(c.bytes->data(), c.bytes->size(), c.voices, 0));
        EXPECT_EQ(audio.lastError(), c.error);
        if (c.voices > 0) {
            EXPECT_FALSE(audio.createStream(c.bytes->data(), c.bytes->size(), 0));
            EXPECT_EQ(audio.lastError(), c.error);
        }
    }
    EXPECT_FALSE(audio.loadSample(good.data(), 0, 1, 0));
    EXPECT_EQ(audio.lastError(), AudioError::BadParameter);
}

TEST(OggDecoder, AnEmptyFileIsRefused) {
    platform::OggDecoder decoder;
    EXPECT_FALSE(decoder.open({}));
}

TEST_F(AudioTest, AFileCutShortGivesWhatItHoldsOrFailsCleanly) {
    std::vector<uint8_t> full = testsupport::makeOggTone(440, 1.0);
    for (size_t keep : {full.size() / 2, full.size() - 7}) {
        const std::vector<uint8_t>& cut =
            streamBytes.emplace_back(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
        SampleHandle s = audio.loadSample(cut.data(), cut.size(), 1, 0);
        if (s) {
            platform::SampleInfo info;
            ASSERT_TRUE(audio.getSampleInfo(s, info));
            EXPECT_LT(info.lengthBytes, 44100u) << keep;
        } else {
            EXPECT_NE(audio.lastError(), AudioError::Ok) << keep;
        }
        // A stream of it plays until its data runs out.
        ChannelHandle st = audio.createStream(cut.data(), cut.size(), 0);
        if (st) {
            ASSERT_TRUE(audio.play(st, true));
            EXPECT_TRUE(audio.setPositionBytes(st, 0));
        }
    }
}

TEST_F(AudioTest, AVoiceIsTakenOverOnlyWhenAPlayStarts) {
    SampleHandle s = load(2.0, 2);
    ASSERT_TRUE(s);
    ChannelHandle first = audio.newVoice(s);
    ChannelHandle second = audio.newVoice(s);
    ASSERT_TRUE(audio.play(first, false));
    ASSERT_TRUE(audio.play(second, false));
    EXPECT_EQ(audio.countActiveVoices(s), 2);

    // Taking a third voice, or dropping it unplayed, leaves both playing.
    ChannelHandle third = audio.newVoice(s);
    ASSERT_TRUE(third);
    EXPECT_EQ(audio.state(first), ChannelState::Playing);
    EXPECT_EQ(audio.state(second), ChannelState::Playing);
    ChannelHandle unplayed = audio.newVoice(s);
    EXPECT_TRUE(audio.stop(unplayed));
    EXPECT_EQ(audio.countActiveVoices(s), 2);

    // Starting it stops the voice that started first; that handle fails quietly from then on.
    ASSERT_TRUE(audio.play(third, false));
    EXPECT_EQ(audio.countActiveVoices(s), 2);
    EXPECT_EQ(audio.state(first), ChannelState::Stopped);
    EXPECT_EQ(audio.lastError(), AudioError::BadHandle);
    EXPECT_FALSE(audio.play(first, false));
    EXPECT_FALSE(audio.setAttribute(first, ChannelAttribute::Volume, 0.5f));
    EXPECT_EQ(audio.state(second), ChannelState::Playing);
    EXPECT_EQ(audio.state(third), ChannelState::Playing);

    // Freeing the sample ends every voice and handle.
    ASSERT_TRUE(audio.freeSample(s));
    EXPECT_EQ(audio.state(third), ChannelState::Stopped);
    EXPECT_EQ(audio.lastError(), AudioError::BadHandle);
    EXPECT_EQ(audio.countActiveVoices(s), -1);
    EXPECT_FALSE(audio.newVoice(s));
}

TEST_F(AudioTest, NewVoicesTakeOverOnlyVoicesOfTheirOwnSample) {
    // A voice that game code keeps between plays, as a train keeps its engine sound.
    SampleHandle kept = load(0.05, 1);
    ChannelHandle chug = audio.newVoice(kept);
    ASSERT_TRUE(audio.play(chug, false));
    ASSERT_TRUE(waitFor([&] { return audio.state(chug) == ChannelState::Stopped; }, 2000));

    // More voices of another sample than the layer has slots.
    SampleHandle other = load(0.05, 2);
    for (int i = 0; i < 1100; ++i) ASSERT_TRUE(audio.newVoice(other)) << i;

    EXPECT_TRUE(audio.play(chug, false));
    EXPECT_NE(audio.lastError(), AudioError::BadHandle);
}

TEST_F(AudioTest, AnEndedVoiceKeepsItsHandleAndPlaysAgain) {
    SampleHandle s = load(0.05, 1);
    ChannelHandle v = audio.newVoice(s);
    ASSERT_TRUE(audio.play(v, false));
    ASSERT_TRUE(waitFor([&] { return audio.state(v) == ChannelState::Stopped; }, 2000));
    EXPECT_EQ(audio.lastError(), AudioError::Ok);
    EXPECT_EQ(audio.countActiveVoices(s), 0);
    ASSERT_TRUE(audio.play(v, false));
    EXPECT_EQ(audio.state(v), ChannelState::Playing);

    // A looping sample does not end by itself.
    SampleHandle loop = load(0.05, 1, platform::AudioLoop);
    ChannelHandle lv = audio.newVoice(loop);
    ASSERT_TRUE(audio.play(lv, false));
    EXPECT_TRUE(waitForWrap(audio, lv)) << "the looping voice never came back to its start";
    EXPECT_EQ(audio.state(lv), ChannelState::Playing);
}

TEST_F(AudioTest, AttributesKeepTheirRanges) {
    SampleHandle s = load(0.5, 1);
    ChannelHandle v = audio.newVoice(s);
    struct Case {
        ChannelAttribute attribute;
        float set;
        float read;
    } cases[] = {
        {ChannelAttribute::Frequency, 0.0f, 22050.0f},   // 0 is the sample's own rate
        {ChannelAttribute::Frequency, -5.0f, 22050.0f},  // negative counts as 0
        {ChannelAttribute::Frequency, 44100.0f, 44100.0f},
        {ChannelAttribute::Frequency, 100.5f, 100.5f},
        {ChannelAttribute::Volume, 0.25f, 0.25f},
        {ChannelAttribute::Pan, -3.0f, -1.0f},
        {ChannelAttribute::Pan, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(audio.setAttribute(v, c.attribute, c.set));
        float value = -99;
        ASSERT_TRUE(audio.getAttribute(v, c.attribute, value));
        EXPECT_FLOAT_EQ(value, c.read) << static_cast<int>(c.attribute) << " " << c.set;
    }
    audio.setClassVolume(AudioClass::Samples, 1.7f);
    EXPECT_FLOAT_EQ(audio.classVolume(AudioClass::Samples), 1.0f);
    audio.setClassVolume(AudioClass::Streams, 0.3f);
    EXPECT_FLOAT_EQ(audio.classVolume(AudioClass::Streams), 0.3f);
}

TEST_F(AudioTest, SlidesRunBetweenFramesAndAVolumeSlideBelowZeroEndsTheVoice) {
    SampleHandle s = load(0.2, 2, platform::AudioLoop);
    ChannelHandle v = audio.newVoice(s);
    ASSERT_TRUE(audio.play(v, false));
    ASSERT_TRUE(audio.slideAttribute(v, ChannelAttribute::Frequency, 44100.0f, 100));
    ASSERT_TRUE(audio.slideAttribute(v, ChannelAttribute::Volume, -0.001f, 150));
    EXPECT_TRUE(audio.isSliding(v, ChannelAttribute::Volume));
    // No update() calls: the layer's own thread moves the slides on.
    ASSERT_TRUE(waitFor([&] { return audio.state(v) == ChannelState::Stopped; }, 2000));
    float freq = 0;
    ASSERT_TRUE(audio.getAttribute(v, ChannelAttribute::Frequency, freq));
    EXPECT_FLOAT_EQ(freq, 44100.0f);
    EXPECT_FALSE(audio.isSliding(v, ChannelAttribute::Volume));

    // Setting an attribute ends its slide; a slide to 0 (not below) leaves the voice playing.
    ChannelHandle w = audio.newVoice(s);
    ASSERT_TRUE(audio.play(w, false));
    ASSERT_TRUE(audio.slideAttribute(w, ChannelAttribute::Pan, 1.0f, 5000));
    ASSERT_TRUE(audio.setAttribute(w, ChannelAttribute::Pan, -0.5f));
    EXPECT_FALSE(audio.isSliding(w, ChannelAttribute::Pan));
    ASSERT_TRUE(audio.slideAttribute(w, ChannelAttribute::Volume, 0.0f, 30));
    ASSERT_TRUE(waitFor([&] { return !audio.isSliding(w, ChannelAttribute::Volume); }, 2000));
    audio.update();
    EXPECT_EQ(audio.state(w), ChannelState::Playing);
    float volume = -1;
    ASSERT_TRUE(audio.getAttribute(w, ChannelAttribute::Volume, volume));
    EXPECT_FLOAT_EQ(volume, 0.0f);
}

TEST_F(AudioTest, PausedOutputHoldsSlidesAndPositions) {
    ChannelHandle st = stream(2.0);
    ASSERT_TRUE(audio.play(st, true));
    ASSERT_TRUE(audio.slideAttribute(st, ChannelAttribute::Volume, -0.001f, 150));
    ASSERT_TRUE(audio.pauseOutput());
    int64_t held = audio.positionBytes(st);
    // The slides run on the output clock, which a service pass moves by the time passed unless the output is
    // paused: once twice the slide's length has passed, a pass would have ended it.
    const uint64_t slideOver = platform::monotonicMilliseconds() + 300;
    while (platform::monotonicMilliseconds() < slideOver) platform::sleepMilliseconds(5);
    audio.update();
    EXPECT_TRUE(audio.isSliding(st, ChannelAttribute::Volume));
    EXPECT_EQ(audio.state(st), ChannelState::Playing);
    EXPECT_EQ(audio.positionBytes(st), held);
    ASSERT_TRUE(audio.startOutput());
    EXPECT_TRUE(waitFor([&] { return audio.state(st) == ChannelState::Stopped; }, 2000));
}

TEST_F(AudioTest, StopOutputStopsEverythingAndStartOutputMakesItAvailable) {
    SampleHandle s = load(1.0, 2, platform::AudioLoop);
    ChannelHandle v = audio.newVoice(s);
    ChannelHandle st = stream(1.0, platform::AudioLoop);
    ASSERT_TRUE(audio.play(v, false));
    ASSERT_TRUE(audio.play(st, true));
    ASSERT_TRUE(audio.stopOutput());
    EXPECT_EQ(audio.state(v), ChannelState::Stopped);
    EXPECT_EQ(audio.state(st), ChannelState::Stopped);
    EXPECT_EQ(audio.countActiveVoices(s), 0);
    ASSERT_TRUE(audio.startOutput());
    ASSERT_TRUE(audio.play(v, false));
    EXPECT_EQ(audio.state(v), ChannelState::Playing);
    int64_t p0 = audio.positionBytes(v);
    EXPECT_TRUE(waitFor([&] { return audio.positionBytes(v) != p0; }, 1000));
}

TEST_F(AudioTest, StreamsReportBytePositionsAndSeek) {
    ChannelHandle st = stream(1.0);  // stereo, 22050 Hz: 88200 bytes
    ASSERT_TRUE(st);
    EXPECT_EQ(audio.lengthBytes(st), 88200);
    EXPECT_EQ(audio.positionBytes(st), 0);
    ASSERT_TRUE(audio.setPositionBytes(st, 44100));
    EXPECT_EQ(audio.positionBytes(st), 44100);
    EXPECT_FALSE(audio.setPositionBytes(st, 88200 + 4));
    EXPECT_EQ(audio.lastError(), AudioError::BadPosition);

    // Playing without restart continues from the position; it moves on, in whole frames.
    ASSERT_TRUE(audio.play(st, false));
    EXPECT_TRUE(waitFor([&] { return audio.positionBytes(st) > 44100 + 4410; }, 2000));
    EXPECT_EQ(audio.positionBytes(st) % 4, 0);
    ASSERT_TRUE(audio.stop(st));
    int64_t held = audio.positionBytes(st);
    // Another stream moving on shows the output ran meanwhile.
    ChannelHandle other = stream(1.0);
    ASSERT_TRUE(audio.play(other, true));
    EXPECT_TRUE(waitFor([&] { return audio.positionBytes(other) >= 4 * 2205; }, 2000));
    EXPECT_EQ(audio.positionBytes(st), held);
    ASSERT_TRUE(audio.freeStream(other));
    ASSERT_TRUE(audio.play(st, true));
    EXPECT_LT(audio.positionBytes(st), 44100);

    // Played to its end, it stops at the end; a plain play then starts it from the beginning.
    ASSERT_TRUE(audio.setPositionBytes(st, 88200 - 4 * 2205));
    ASSERT_TRUE(waitFor([&] { return audio.state(st) == ChannelState::Stopped; }, 2000));
    EXPECT_EQ(audio.positionBytes(st), 88200);
    ASSERT_TRUE(audio.play(st, false));
    EXPECT_LT(audio.positionBytes(st), 44100);

    ASSERT_TRUE(audio.freeStream(st));
    EXPECT_EQ(audio.lengthBytes(st), -1);
    EXPECT_EQ(audio.lastError(), AudioError::BadHandle);
}

TEST_F(AudioTest, ALoopingStreamPlaysOnPastItsEnd) {
    ChannelHandle st = stream(0.2, platform::AudioLoop, 1);  // mono: 8820 bytes
    EXPECT_EQ(audio.lengthBytes(st), 8820);
    ASSERT_TRUE(audio.play(st, true));
    EXPECT_TRUE(waitForWrap(audio, st)) << "the looping stream never came back to its start";
    EXPECT_EQ(audio.state(st), ChannelState::Playing);
    int64_t pos = audio.positionBytes(st);
    EXPECT_GE(pos, 0);
    EXPECT_LT(pos, 8820);
}

// The processor use covers the servicing of a running output: once the output is shut down nothing is
// serviced, and the figure reads 0 instead of the last second's.
TEST_F(AudioTest, TheProcessorUseReadsZeroAfterShutdown) {
    ChannelHandle st = stream(5.0, platform::AudioLoop);
    ASSERT_TRUE(audio.play(st, true));
    ASSERT_TRUE(waitFor([&] { return audio.cpuPercent() > 0; }, 20000))
        << "no processor use measured while a stream plays";
    audio.shutdown();
    EXPECT_EQ(audio.cpuPercent(), 0.0);
}

// Rendered output: the library's wave writer records what a voice sounds like. The library reads its configuration
// once per process, so each rendering runs in a fresh process (the Scenario test below, idle in a normal run).
namespace {

struct RenderCase {
    const char* name;
    float frequencyFactor;
    float volume;
    float pan;
    float classVolume;
    AudioClass volumeClass = AudioClass::Samples;  // the class classVolume is set on
    bool stream = false;                           // a music stream plays instead of a sample's voice
};

const char* scenarioVariable = "RIMO_AUDIO_RENDER_CASE";

const RenderCase renderCases[] = {
    {"reference", 1.0f, 1.0f, 0.0f, 1.0f},
    {"octaveUp", 2.0f, 1.0f, 0.0f, 1.0f},
    {"halfVolume", 1.0f, 0.5f, 0.0f, 1.0f},
    {"quietSamples", 1.0f, 1.0f, 0.0f, 0.25f},
    {"left", 1.0f, 1.0f, -1.0f, 1.0f},
    {"right", 1.0f, 1.0f, 1.0f, 1.0f},
    {"quietStreams", 1.0f, 1.0f, 0.0f, 0.25f, AudioClass::Streams},
    {"quietMusic", 1.0f, 1.0f, 0.0f, 0.0f, AudioClass::Music},
    {"stream", 1.0f, 1.0f, 0.0f, 1.0f, AudioClass::Streams, true},
    {"quietStream", 1.0f, 1.0f, 0.0f, 0.25f, AudioClass::Streams, true},
    {"streamBesideQuietSamples", 1.0f, 1.0f, 0.0f, 0.25f, AudioClass::Samples, true},
};

bool render(const RenderCase& c, const testsupport::TempDir& dir, testsupport::WaveData& out) {
    std::string wav = dir.file(std::string(c.name) + ".wav");
    auto environment = testsupport::waveOutputEnvironment(wav);
    environment.emplace_back(scenarioVariable, c.name);
    int status = testsupport::runTestInFreshProcess("AudioRender.Scenario", environment);
    EXPECT_EQ(status, 0) << c.name;
    return status == 0 && testsupport::readWaveFile(wav, out);
}

}  // namespace

TEST(AudioRender, Scenario) {
    const char* name = getenv(scenarioVariable);
    if (!name) GTEST_SKIP() << "runs only as the child of AudioRender.VoicesSoundAsSet";
    const RenderCase* c = nullptr;
    for (const RenderCase& rc : renderCases)
        if (std::string(rc.name) == name) c = &rc;
    ASSERT_NE(c, nullptr);
    // Made before the audio system, so that a stream's bytes outlive it.
    std::vector<uint8_t> ogg = testsupport::makeOggTone(500, 0.2, 1, 22050, 0.5f);
    AudioSystem audio;
    ASSERT_TRUE(audio.start(AudioSystem::DefaultDevice, 22050)) << static_cast<int>(audio.lastError());
    ChannelHandle v;
    if (c->stream) {
        v = audio.createStream(ogg.data(), ogg.size(), platform::AudioLoop);
    } else {
        SampleHandle s = audio.loadSample(ogg.data(), ogg.size(), 1, platform::AudioLoop);
        ASSERT_TRUE(s);
        v = audio.newVoice(s);
    }
    ASSERT_TRUE(v);
    audio.setClassVolume(c->volumeClass, c->classVolume);
    ASSERT_TRUE(audio.setAttribute(v, ChannelAttribute::Frequency, 22050 * c->frequencyFactor));
    ASSERT_TRUE(audio.setAttribute(v, ChannelAttribute::Volume, c->volume));
    ASSERT_TRUE(audio.setAttribute(v, ChannelAttribute::Pan, c->pan));
    ASSERT_TRUE(audio.play(v, false));
    // Two rounds of the loop give the measure a whole number of rounds beside the start.
    ASSERT_TRUE(waitForWrap(audio, v));
    ASSERT_TRUE(waitForWrap(audio, v));
    audio.shutdown();
}

TEST(AudioRender, VoicesSoundAsSet) {
    testsupport::TempDir dir;
    std::map<std::string, testsupport::WaveMeasure> m;
    for (const RenderCase& c : renderCases) {
        testsupport::WaveData wave;
        if (!render(c, dir, wave)) RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file for " << c.name;
        ASSERT_EQ(wave.channels, 2) << c.name;
        m[c.name] = testsupport::measureWave(wave);
    }
    const testsupport::WaveMeasure& ref = m["reference"];
    ASSERT_GT(ref.peak, 0.05);
    EXPECT_NEAR(ref.hz, 500, 25);
    EXPECT_NEAR(m["octaveUp"].hz, 1000, 50);
    EXPECT_NEAR(m["halfVolume"].peak / ref.peak, 0.5, 0.05);
    EXPECT_NEAR(m["quietSamples"].peak / ref.peak, 0.25, 0.03);
    // The volumes of the other classes leave samples alone.
    EXPECT_NEAR(m["quietStreams"].peak / ref.peak, 1.0, 0.05);
    EXPECT_NEAR(m["quietMusic"].peak / ref.peak, 1.0, 0.05);
    const testsupport::WaveMeasure& stream = m["stream"];
    EXPECT_NEAR(stream.peak / ref.peak, 1.0, 0.05);
    EXPECT_NEAR(stream.hz, 500, 25);
    EXPECT_NEAR(m["quietStream"].peak / stream.peak, 0.25, 0.03);
    EXPECT_NEAR(m["streamBesideQuietSamples"].peak / stream.peak, 1.0, 0.05);
    EXPECT_NEAR(ref.leftEnergy / ref.rightEnergy, 1.0, 0.05);
    EXPECT_GT(m["left"].leftEnergy, 20 * m["left"].rightEnergy);
    EXPECT_GT(m["right"].rightEnergy, 20 * m["right"].leftEnergy);
}
