/*
 * Checks how a channel sets and slides the frequency, volume and pan of its voice, when play
 * starts that voice, and what becomes of it once the channel is gone. The fixture starts the audio
 * service and one looping sound; tests build channels on that sound and read the results from the
 * audio layer through the channel's handle. Slides run in real time and are awaited by polling,
 * whereas the retrigger test moves the engine's time by hand. The closing pair records a scenario
 * in a separate process and measures the wave file it leaves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/media/AudioEngineFixture.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundChannel.h"
#include "platform/Clock.h"
#include "support/StandIn.h"

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

using Attribute = platform::ChannelAttribute;

// Polls until the condition holds or the time is up; slides run on the audio layer's own clock.
bool waitFor(const std::function<bool()>& condition, uint32_t ms = 2000) {
    uint64_t end = platform::monotonicMilliseconds() + ms;
    // The condition is tested before the deadline, so one that already holds returns without
    // sleeping, and one that turns true during the last sleep still counts.
    while (!condition()) {
        if (platform::monotonicMilliseconds() > end) return false;
        platform::sleepMilliseconds(5);
    }
    return true;
}

class SoundChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Using the constant here stops the test if setenv failed, before any output is opened.
        ASSERT_TRUE(silentOutputChosen);
        e.startAudio();
        if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
        // A looping tone at 22050 Hz: its voices play until stopped.
        loop = std::make_unique<Sound>(1, 4, e.writeTone("loop.ogg", 0.3));
    }
    platform::AudioSystem& audio() { return e.audio->audioSystem(); }
    float value(const SoundChannel& c, Attribute a) {
        // Starts at a number no case expects, so a value that was not filled in cannot pass for a
        // real one.
        float v = -99;
        EXPECT_TRUE(audio().getAttribute(c.channel, a, v));
        return v;
    }
    platform::ChannelState state(const SoundChannel& c) { return audio().state(c.channel); }

    // Declared before the sound, so it is destroyed after it: the sound can still reach the audio
    // service while it is torn down.
    AudioEngine e;
    std::unique_ptr<Sound> loop;
};

// Lets one table of cases drive all three setters. Zero seconds sets the value at once, a positive
// time slides to it.
void setAttribute(SoundChannel& c, Attribute a, float value, double seconds) {
    switch (a) {
        case Attribute::Frequency:
            c.setFrequency(value, seconds);
            break;
        case Attribute::Volume:
            c.setVolume(value, seconds);
            break;
        case Attribute::Pan:
            c.setPan(value, seconds);
            break;
    }
}

const char* attributeName(Attribute a) {
    return a == Attribute::Frequency ? "frequency" : a == Attribute::Volume ? "volume" : "pan";
}

}  // namespace

TEST_F(SoundChannelTest, SetsFrequencyAsFactorOrRateAndClampsVolumeAndPan) {
    struct Case {
        Attribute attribute;
        float value;
        float expected;
    } cases[] = {
        {Attribute::Frequency, 1.0f, 22050.0f},
        {Attribute::Frequency, 0.5f, 11025.0f},
        {Attribute::Frequency, 100.0f, 2205000.0f},  // 100 is still a factor
        {Attribute::Frequency, 100.5f, 100.5f},      // above it a rate in Hz
        {Attribute::Frequency, 44100.0f, 44100.0f},
        {Attribute::Frequency, -2.0f, 22050.0f},  // counts as 0: the sample's own rate
        {Attribute::Volume, 0.25f, 0.25f},
        {Attribute::Volume, 1.7f, 1.0f},
        {Attribute::Volume, -0.5f, 0.0f},
        {Attribute::Pan, 0.5f, 0.5f},
        {Attribute::Pan, 2.0f, 1.0f},
        {Attribute::Pan, -3.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // A new channel for each case keeps the value set by one from leaking into the next.
        SoundChannel channel(loop.get());
        ASSERT_TRUE(channel.channel);
        setAttribute(channel, c.attribute, c.value, 0.0);
        EXPECT_FALSE(audio().isSliding(channel.channel, c.attribute));
        // A frequency up to 100 multiplies the sample's rate, so 0.5 gives 0.5 * 22050 = 11025.
        // Volume is limited to 0 to 1 and pan to -1 to 1.
        EXPECT_FLOAT_EQ(value(channel, c.attribute), c.expected) << attributeName(c.attribute) << " " << c.value;
    }
    // The channel has a class record of its own, reported under this name.
    EXPECT_EQ(SoundChannel(loop.get()).getClass()->getName(), u"SoundChannel");
}

TEST_F(SoundChannelTest, SlidesMoveOverTimeToTheirTargets) {
    struct Case {
        Attribute attribute;
        float from;
        float to;
        float expected;
    } cases[] = {
        {Attribute::Frequency, 1.0f, 2.0f, 44100.0f},
        {Attribute::Frequency, 1.0f, 11025.0f, 11025.0f},
        {Attribute::Volume, 1.0f, 0.25f, 0.25f},
        {Attribute::Volume, 0.2f, 1.7f, 1.0f},
        {Attribute::Pan, -1.0f, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(attributeName(c.attribute));
        SoundChannel channel(loop.get());
        setAttribute(channel, c.attribute, c.from, 0.0);
        // Read back rather than taken from the table, because a frequency factor of 1.0 is held as
        // 22050 Hz.
        float start = value(channel, c.attribute);
        channel.play();
        setAttribute(channel, c.attribute, c.to, 0.5);
        EXPECT_TRUE(audio().isSliding(channel.channel, c.attribute));
        // Not at once: the value leaves its start only as time passes.
        EXPECT_NEAR(value(channel, c.attribute), start, std::abs(c.expected - start) / 2);
        ASSERT_TRUE(waitFor([&] { return !audio().isSliding(channel.channel, c.attribute); }));
        // Slide targets go through the same conversion and limits as direct settings: factor 2.0
        // ends at 44100 Hz, and volume 1.7 ends at 1.0.
        EXPECT_FLOAT_EQ(value(channel, c.attribute), c.expected);
        EXPECT_EQ(state(channel), platform::ChannelState::Playing);
    }
}

TEST_F(SoundChannelTest, AVolumeSlideToZeroEndsTheVoiceWhileSettingZeroKeepsItRunning) {
    SoundChannel sliding(loop.get()), muted(loop.get());
    sliding.play();
    muted.play();
    // Both channels go to volume zero and differ just in the time given: the slide ends its voice,
    // the immediate setting leaves a silent voice running.
    sliding.setVolume(0.0f, 0.2);
    muted.setVolume(0.0f, 0.0);
    EXPECT_EQ(state(sliding), platform::ChannelState::Playing);
    ASSERT_TRUE(waitFor([&] { return state(sliding) == platform::ChannelState::Stopped; }));
    // Checked after the other voice has stopped, so the muted one has had the same time in which
    // it might have ended.
    EXPECT_EQ(state(muted), platform::ChannelState::Playing);
    EXPECT_FLOAT_EQ(value(muted, Attribute::Volume), 0.0f);
}

TEST_F(SoundChannelTest, TheRetriggerIntervalDecidesWhichVoiceStartsAndOutlivesItsChannel) {
    loop->minInterval = 0.1;
    double t0 = e.clock->getTime();
    auto first = std::make_unique<SoundChannel>(loop.get());
    auto second = std::make_unique<SoundChannel>(loop.get());
    // Moves the first start a full second away from t0, so that the recorded play time can be told
    // from the time the sound was set up.
    e.now += 1.0;
    first->play();
    // The second play comes 0.05 s after the first, inside the 0.1 s interval, so it is refused
    // and lastPlayTime keeps the first start.
    e.now += 0.05;
    second->play();
    EXPECT_TRUE(first->bStarted);
    EXPECT_FALSE(second->bStarted);
    EXPECT_NEAR(loop->lastPlayTime, t0 + 1.0, 1e-6);
    EXPECT_EQ(state(*first), platform::ChannelState::Playing);
    EXPECT_EQ(state(*second), platform::ChannelState::Stopped);

    // The started voice belongs to the audio layer once its channel object is gone.
    platform::ChannelHandle started = first->channel;
    // The handle was copied beforehand, since the voice can no longer be reached through the
    // channel after this.
    first.reset();
    second.reset();
    EXPECT_EQ(audio().state(started), platform::ChannelState::Playing);
    // One voice, not two: the channel that was refused a start adds nothing to the count.
    EXPECT_EQ(audio().countActiveVoices(loop->pSample), 1);

    // Once the interval has passed a new channel starts.
    e.now += 0.06;
    // Time now stands 0.05 + 0.06 = 0.11 s after the first start, just past the interval. The
    // first voice is still looping, so the count rises to two.
    SoundChannel third(loop.get());
    third.play();
    EXPECT_TRUE(third.bStarted);
    EXPECT_EQ(audio().countActiveVoices(loop->pSample), 2);
}

TEST_F(SoundChannelTest, ACreatedChannelLoadsItsSoundAgainAfterAFreeze) {
    int32_t before = residentSoundBytes;
    // Freezing drops the decoded sample; building a channel must bring it back before it can
    // obtain a voice.
    loop->onQELmodeChange(PAUSED, FROZEN);
    EXPECT_FALSE(loop->pSample);
    SoundChannel channel(loop.get());
    EXPECT_TRUE(loop->pSample);
    EXPECT_TRUE(channel.channel);
    // The byte counter returns to its earlier value, so the reload is counted once and the freeze
    // gave its share back.
    EXPECT_EQ(residentSoundBytes, before);
}

TEST(SoundChannelMuted, ChannelsOfAMutedSoundHaveNoVoiceAndDoNothing) {
    AudioEngine e("[QelAudio]\r\nbNoAudio=Yes\r\n");
    e.startAudio();
    Sound sound(0, 1, e.writeTone("muted.ogg", 0.1));
    SoundChannel channel(&sound);
    EXPECT_FALSE(channel.channel);
    // Without a voice handle each of these calls must return quietly, for immediate settings and
    // slides alike.
    channel.setFrequency(2.0f, 0.5);
    channel.setVolume(0.0f, 0.5);
    channel.setPan(1.0f, 0.0);
    channel.play();
    EXPECT_FALSE(sound.pSample);
}

TEST(SoundChannelFailure, ANullSoundIsAFailedAssertion) {
    // Set up before the child starts, so that the parent knows which log file to read once the
    // child has ended.
    LoggedEngine log;
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    int status = testsupport::runInChild([] { SoundChannel channel(nullptr); });
    EXPECT_EQ(status, 255);
    std::string text = testsupport::readFileText(log.logPath());
    EXPECT_NE(text.find("Error: Assertion failed."), std::string::npos);
    EXPECT_NE(text.find("Statement: pSound != NULL"), std::string::npos);
    EXPECT_NE(text.find("Function: SoundChannel::SoundChannel()"), std::string::npos);
}

// What a channel sounds like, rendered by the library's wave writer in a fresh process.
namespace {

// Shared by the two tests below: the parent sets it for the child, and the scenario skips itself
// without it.
const char* renderVariable = "RIMO_CHANNEL_RENDER";

}  // namespace

TEST(SoundChannelRender, Scenario) {
    if (!getenv(renderVariable)) GTEST_SKIP() << "runs only as the child of SoundChannelRender.SlidesAreHeard";
    AudioEngine e;
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    Sound sound(1, 1, e.writeTone("tone.ogg", 0.25, 500));
    SoundChannel channel(&sound);
    // Doubles the 500 Hz tone, so the recording should measure about 1000 Hz.
    channel.setFrequency(2.0f, 0.0);
    channel.setPan(-1.0f, 0.0);
    channel.play();
    platform::sleepMilliseconds(400);
    // After 0.4 s on the left the sound jumps to the right and fades over 0.2 s. The 0.7 s wait
    // that follows covers the fade and leaves about 0.5 s in which a voice that failed to stop
    // would be heard.
    channel.setPan(1.0f, 0.0);
    channel.setVolume(0.0f, 0.2);
    platform::sleepMilliseconds(700);
    e.stopAudio();
}

TEST(SoundChannelRender, SlidesAreHeard) {
    testsupport::TempDir dir;
    std::string wav = dir.file("channel.wav");
    auto environment = testsupport::waveOutputEnvironment(wav);
    environment.emplace_back(renderVariable, "1");
    // A separate process is needed because the output is chosen through the environment, which has
    // to be in place before the audio service starts.
    ASSERT_EQ(testsupport::runTestInFreshProcess("SoundChannelRender.Scenario", environment), 0);
    testsupport::WaveData wave;
    if (!testsupport::readWaveFile(wav, wave)) RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
    // Timed from where the sound begins: the doubled tone on the left, then on the right while it fades, then
    // nothing for the rest of the recording.
    double begin = 0, end = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(wave, 0.01, begin, end));
    // This window ends 0.3 s after the beginning, well before the pan changes at 0.4 s, and skips
    // the first 0.05 s.
    testsupport::WaveMeasure left = testsupport::measureWave(testsupport::sliceWave(wave, begin + 0.05, begin + 0.3));
    EXPECT_NEAR(left.hz, 1000, 50);
    EXPECT_GT(left.peak, 0.2);
    EXPECT_GT(left.leftEnergy, 20 * left.rightEnergy);
    // The last 0.08 s lies inside the 0.2 s fade, when the pan has already moved to the right.
    testsupport::WaveMeasure fading = testsupport::measureWave(testsupport::sliceWave(wave, end - 0.08, end));
    EXPECT_GT(fading.rightEnergy, 20 * fading.leftEnergy);
    // 0.4 s of play and a 0.2 s fade; a looping voice would otherwise sound to the end.
    EXPECT_NEAR(end - begin, 0.6, 0.15);
    EXPECT_GT(static_cast<double>(wave.frames()) / wave.rate - end, 0.2);
}
