/*
 * Checks a music stream through its life: loading the file and opening the stream, playing from a
 * fraction of the length, fading, looping, and being released by a purge or a freeze and opened
 * again. The fixture starts the audio service, and positions, volumes and states are read from the
 * audio layer through the stream's handle. Positions move in real time, so tests either hold the
 * output still for exact values or poll until a condition is met. In a freeze, the audio service
 * is told of each mode change before the stream is.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/files/MemoryFile.h"
#include "engine/media/AudioEngineFixture.h"
#include "engine/media/SoundStream.h"
#include "platform/Clock.h"
#include "support/StandIn.h"

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

using platform::ChannelState;

// Needed because playback and fades advance in real time. It returns false on a timeout, so that
// the calling test reports the failure instead of hanging.
bool waitFor(const std::function<bool()>& condition, uint32_t ms = 2000) {
    uint64_t end = platform::monotonicMilliseconds() + ms;
    while (!condition()) {
        if (platform::monotonicMilliseconds() > end) return false;
        platform::sleepMilliseconds(5);
    }
    return true;
}

class SoundStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(silentOutputChosen);
        e.startAudio();
        if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    }
    platform::AudioSystem& audio() { return e.audio->audioSystem(); }
    // A mono tone at 22050 Hz: two bytes per frame, 44100 bytes a second.
    std::unique_ptr<SoundStream> make(double seconds, int32_t flags = 0, const std::string& name = "music.ogg") {
        return std::make_unique<SoundStream>(flags, e.writeTone(name, seconds));
    }
    // Position and length count decoded bytes, which differ from the size of the compressed file
    // held in sourceData.
    int64_t position(const SoundStream& s) { return audio().positionBytes(s.pStream); }
    int64_t length(const SoundStream& s) { return audio().lengthBytes(s.pStream); }
    ChannelState state(const SoundStream& s) { return audio().state(s.pStream); }
    float volume(const SoundStream& s) {
        // Lies outside the volume range 0 to 1, so a value that was not filled in fails the
        // comparison.
        float v = -1;
        audio().getAttribute(s.pStream, platform::ChannelAttribute::Volume, v);
        return v;
    }
    // Holds the output still, as leaving MODE_OK does, so that positions do not move while they are read.
    void holdOutput() { e.audio->onQELmodeChange(MODE_OK, PAUSED); }
    // This and holdOutput notify the audio service alone; a stream's own mode change has to be
    // sent separately.
    void releaseOutput() { e.audio->onQELmodeChange(PAUSED, MODE_OK); }

    AudioEngine e;
};

}  // namespace

TEST_F(SoundStreamTest, HoldsTheFileAndItsStreamAndReportsTheDecodedLength) {
    // These counters are global, so the tests compare against their values at the start instead of
    // expecting zero.
    int32_t streams = residentStreamBytes, files = memoryFileBytes;
    auto music = make(1.0);
    ASSERT_TRUE(music->pStream);
    int32_t fileSize = static_cast<int32_t>(music->sourceData.buffer.size());
    EXPECT_GT(fileSize, 0);
    EXPECT_EQ(residentStreamBytes, streams + fileSize);
    EXPECT_EQ(memoryFileBytes, files + fileSize);
    // One second of 22050 frames at two bytes each is 44100 bytes, whereas both counters above
    // grow by the file's size.
    EXPECT_EQ(length(*music), 44100);
    EXPECT_EQ(position(*music), 0);
    EXPECT_EQ(state(*music), ChannelState::Stopped);
    // No class record of its own.
    EXPECT_EQ(music->getClass(), &QelBase::classInfo);

    music->release();
    EXPECT_FALSE(music->pStream);
    EXPECT_EQ(residentStreamBytes, streams);
    EXPECT_EQ(memoryFileBytes, files);
    // Playing after a release loads the file and opens the stream again, so both can be given up
    // without making the object useless.
    music->play(0.0f);
    EXPECT_EQ(residentStreamBytes, streams + fileSize);
    EXPECT_EQ(state(*music), ChannelState::Playing);
    music.reset();
    EXPECT_EQ(residentStreamBytes, streams);
    EXPECT_EQ(memoryFileBytes, files);
}

TEST_F(SoundStreamTest, DelayedLoadingWaitsForTheFirstUse) {
    // Has to be set before the stream object is built, since otherwise the constructor loads the
    // file at once.
    e.log.engine.bEnableDelayedLoad = true;
    int32_t streams = residentStreamBytes, files = memoryFileBytes;
    auto music = make(0.5);
    EXPECT_FALSE(music->pStream);
    EXPECT_EQ(music->sourceData.buffer.size(), 0u);
    EXPECT_EQ(residentStreamBytes, streams);
    EXPECT_EQ(memoryFileBytes, files);
    // Setting the volume already counts as a use: it opens the stream but does not start it.
    music->setVolume(0.5f, 0.0);
    EXPECT_TRUE(music->pStream);
    EXPECT_EQ(state(*music), ChannelState::Stopped);
}

TEST_F(SoundStreamTest, PlayStartsAtAFractionOfTheLengthAtFullVolume) {
    struct Case {
        float fraction;
        int64_t expected;
    } cases[] = {{0.5f, 22050}, {0.25f, 11024}, {1.5f, 44100}, {1.0f, 44100}, {0.0f, 0}, {-1.0f, 0}};
    holdOutput();
    auto music = make(1.0);
    for (const Case& c : cases) {
        // A stream that is already playing ignores play, so each case has to begin from a stopped
        // one.
        audio().stop(music->pStream);
        // A level below full shows that play itself puts the volume back to 1.
        music->setVolume(0.3f, 0.0);
        music->play(c.fraction);
        // A fraction of 0.25 gives 11025 bytes, which is cut to 11024 because a frame takes two.
        // Fractions above 1 count as 1 and negative ones as 0.
        EXPECT_EQ(position(*music), c.expected) << c.fraction;
        EXPECT_FLOAT_EQ(volume(*music), 1.0f) << c.fraction;
        EXPECT_FALSE(music->bSilent);
    }
}

TEST_F(SoundStreamTest, PlayingAgainChangesNothingNotEvenTheVolume) {
    holdOutput();
    auto music = make(1.0);
    music->play(0.5f);
    music->setVolume(0.3f, 0.0);
    // The stream is playing, though its output is held, so neither the new fraction nor the reset
    // to full volume takes effect.
    music->play(0.0f);
    EXPECT_EQ(position(*music), 22050);
    EXPECT_FLOAT_EQ(volume(*music), 0.3f);

    // It moves on from there once the output runs.
    releaseOutput();
    EXPECT_TRUE(waitFor([&] { return position(*music) > 22050; }));
}

TEST_F(SoundStreamTest, VolumeIsSetOrFadedAndAFadeToZeroStopsTheStream) {
    auto fading = make(2.0, 1, "fading.ogg"), silent = make(2.0, 1, "silent.ogg"), loud = make(2.0, 1, "loud.ogg");
    // All three loop, so a stop seen below cannot come from reaching the end of the file.
    for (SoundStream* s : {fading.get(), silent.get(), loud.get()}) s->play(0.0f);
    fading->setVolume(0.0f, 0.2);
    silent->setVolume(0.0f, 0.0);
    loud->setVolume(1.7f, 0.0);
    // The flag follows the target and not the present level: it is set as soon as a fade to zero
    // begins, while the stream is still playing.
    EXPECT_TRUE(fading->bSilent);
    EXPECT_TRUE(silent->bSilent);
    EXPECT_FALSE(loud->bSilent);
    EXPECT_FLOAT_EQ(volume(*loud), 1.0f);
    EXPECT_FLOAT_EQ(volume(*silent), 0.0f);
    EXPECT_EQ(state(*fading), ChannelState::Playing);
    EXPECT_TRUE(waitFor([&] { return state(*fading) == ChannelState::Stopped; }));
    EXPECT_EQ(state(*silent), ChannelState::Playing);

    // A fade to a level keeps playing there.
    loud->setVolume(0.25f, 0.1);
    // The exact comparison is sound because the fade ends on its target, and 0.25 has an exact
    // float form.
    EXPECT_TRUE(waitFor([&] { return volume(*loud) == 0.25f; }));
    EXPECT_EQ(state(*loud), ChannelState::Playing);
}

TEST_F(SoundStreamTest, ALoopingStreamStartsOverAndAPlainOneStopsAtItsEnd) {
    auto looping = make(0.3, 1, "loop.ogg"), plain = make(0.3, 0, "plain.ogg");
    looping->play(0.0f);
    plain->play(0.0f);
    ASSERT_TRUE(waitFor([&] { return state(*plain) == ChannelState::Stopped; }));
    EXPECT_EQ(position(*plain), length(*plain));
    // The looping one comes back to its start (its position drops) and plays on.
    int64_t last = position(*looping);
    // Compares each position with the one from the poll before; a smaller value means that the
    // stream has gone back to its start.
    EXPECT_TRUE(waitFor(
        [&] {
            const int64_t now = position(*looping);
            const bool wrapped = now < last;
            last = now;
            return wrapped;
        },
        5000));
    EXPECT_EQ(state(*looping), ChannelState::Playing);
    EXPECT_LT(position(*looping), length(*looping));

    // A plain stream played again after its end starts from the beginning.
    plain->play(0.0f);
    EXPECT_EQ(state(*plain), ChannelState::Playing);
    // Less than half the length shows a start from the beginning rather than from the old end
    // position.
    EXPECT_LT(position(*plain), length(*plain) / 2);
}

TEST_F(SoundStreamTest, AFreezeKeepsWhereAnAudibleStreamWasAndResumesThereAtFullVolume) {
    struct Case {
        const char* name;
        std::function<void(SoundStream&)> before;
        bool resumes;
    } cases[] = {
        {"playing quietly", [](SoundStream& s) { s.play(0.3f); s.setVolume(0.4f, 0.0); }, true},
        {"silenced", [](SoundStream& s) { s.play(0.3f); s.setVolume(0.0f, 0.0); }, false},
        {"fading out", [](SoundStream& s) { s.play(0.3f); s.setVolume(0.0f, 5.0); }, false},
        {"never played", [](SoundStream&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t streams = residentStreamBytes, files = memoryFileBytes;
        auto music = make(4.0);
        int32_t fileSize = static_cast<int32_t>(music->sourceData.buffer.size());
        int64_t total = length(*music);
        // The 5 s fade is still under way when the freeze comes, so that case shows that a stream
        // on its way to silence is not resumed either.
        c.before(*music);

        // The engine's ladder down: the audio service hears each step before the objects.
        holdOutput();
        music->onQELmodeChange(MODE_OK, PAUSED);
        // Read while the output is held and before the freeze takes the handle away. 30 % of 4 s
        // is 0.3 * 176400 = 52920 bytes.
        int64_t held = position(*music);
        music->onQELmodeChange(PAUSED, FROZEN);
        EXPECT_FALSE(music->pStream);
        EXPECT_EQ(residentStreamBytes, streams);
        EXPECT_EQ(memoryFileBytes, files);
        // The place is kept as a fraction of the length, here about 52920 / 176400 = 0.3, the form
        // that play takes. Streams that were silent or not started keep 0.
        EXPECT_FLOAT_EQ(music->resumeFraction, c.resumes ? static_cast<float>(held) / total : 0.0f);

        e.audio->onQELmodeChange(FROZEN, PAUSED);
        music->onQELmodeChange(FROZEN, PAUSED);
        // Leaving the frozen state for the paused one loads nothing yet; the stream waits for
        // MODE_OK.
        EXPECT_FALSE(music->pStream);
        releaseOutput();
        music->onQELmodeChange(PAUSED, MODE_OK);
        // The fraction is used up by the resume, so a later mode change cannot jump back to the
        // old place.
        EXPECT_EQ(music->resumeFraction, 0.0f);
        if (!c.resumes) {
            EXPECT_FALSE(music->pStream);
            continue;
        }
        EXPECT_EQ(residentStreamBytes, streams + fileSize);
        EXPECT_EQ(memoryFileBytes, files + fileSize);
        EXPECT_EQ(state(*music), ChannelState::Playing);
        // The quiet case was at 0.4 before the freeze; that level is not kept, since resuming goes
        // back to full volume.
        EXPECT_FLOAT_EQ(volume(*music), 1.0f);
        // At 30 %, give or take what has played since the restart.
        EXPECT_GE(position(*music), held - 2);
        // The lower bound allows one frame of rounding in the fraction, and the upper one allows
        // 176400 / 8 = 22050 bytes, half a second of play.
        EXPECT_LT(position(*music), held + total / 8);
    }
}

TEST_F(SoundStreamTest, PurgingReleasesOnlyAStreamThatIsNotPlaying) {
    auto playing = make(2.0, 1, "a.ogg"), idle = make(2.0, 1, "b.ogg");
    playing->play(0.0f);
    // Purging asks whether the stream is playing, so calling it on music in use does no harm,
    // while an idle stream gives up its handle and its file bytes.
    playing->purgeIfUnused();
    idle->purgeIfUnused();
    EXPECT_TRUE(playing->pStream);
    EXPECT_FALSE(idle->pStream);
    EXPECT_EQ(idle->sourceData.buffer.size(), 0u);
}

TEST(SoundStreamMuted, AMutedStreamHoldsItsBytesButNeverAStream) {
    AudioEngine e("[QelAudio]\r\nbNoAudio=Yes\r\n");
    e.startAudio();
    int32_t streams = residentStreamBytes;
    SoundStream music(1, e.writeTone("muted.ogg", 0.3));
    // The file is loaded even when audio is off; what is missing is the stream, so the stream
    // counter must not move.
    EXPECT_GT(music.sourceData.buffer.size(), 0u);
    music.play(0.5f);
    music.setVolume(0.0f, 1.0);
    // Freezing and resuming must also cope with the missing handle, and must not open a stream on
    // the way back.
    music.onQELmodeChange(PAUSED, FROZEN);
    music.onQELmodeChange(PAUSED, MODE_OK);
    EXPECT_FALSE(music.pStream);
    EXPECT_EQ(residentStreamBytes, streams);
}

TEST(SoundStreamFailure, BytesTheAudioLayerCannotPlayAreFatal) {
    ASSERT_TRUE(silentOutputChosen);
    AudioEngine e;
    std::string path = e.log.dir.file("broken.ogg");
    // Writes 300 equal bytes, which load as a file but do not form a sound the audio layer can
    // open.
    testsupport::writeFileBytes(path, std::vector<uint8_t>(300, 0x42));
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // The audio service starts in the child, so that no thread of it exists while the process forks.
    int status = testsupport::runInChild([&] {
        e.startAudio();
        // Leaves with a status different from the fatal 255, so that the parent can tell a missing
        // output from the failure under test.
        if (e.audio->bNoAudio) _exit(77);
        SoundStream music(0, utf8ToWString(path));
    });
    if (status == 77) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    EXPECT_EQ(status, 255);
    std::string text = testsupport::readFileText(e.log.logPath());
    // The child's log is a file, so the parent can check the error, the failing statement and the
    // function after the child has ended.
    EXPECT_NE(text.find("Error: AUDIO_ERROR_FILEFORM"), std::string::npos);
    EXPECT_NE(text.find("Statement: pStream = layer.createStream("), std::string::npos);
    EXPECT_NE(text.find("Function: SoundStream::recreateSoundStream()"), std::string::npos);
}
