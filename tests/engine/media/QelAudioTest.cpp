/*
 * Checks the audio service from start-up to shutdown: device choice, settings, error names,
 * pausing with the engine's mode, and the current music. Tests start the service through an engine
 * fixture built from settings text, then compare its fields, its log lines and the state of its
 * voices. Cases that need another driver or a recorded output run in a fresh process: a parent
 * test sets environment variables and starts a Scenario test by name, and that test skips itself
 * when its variable is absent. The default driver is chosen while the globals are initialised,
 * before a test body runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioEngineFixture.h"
#include "engine/media/Sound.h"
#include "engine/media/SoundStream.h"
#include "platform/Clock.h"
#include "support/StandIn.h"

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// True when the lines appear in the log in this order (other lines may come between).
bool logHasInOrder(const AudioEngine& e, const std::vector<std::string>& expected) {
    // Keeps its own list of the lines, so the iterators stay valid for the whole scan.
    std::vector<std::string> lines = e.log.logTexts();
    auto at = lines.begin();
    for (const std::string& want : expected) {
        // The search goes on from the last match, so for expected A, B the log B, A fails: after A
        // there is no B left to find.
        at = std::find(at, lines.end(), want);
        if (at == lines.end()) {
            // Records a failure without ending the test, which is why callers may ignore the
            // result.
            ADD_FAILURE() << "missing or out of order: " << want;
            return false;
        }
        // Steps past the match, so a line expected twice must also be logged twice.
        ++at;
    }
    return true;
}

// Used for lines whose tail depends on the machine, such as a version or a device name, and to
// prove with a count of 0 that something was not attempted.
int countLinesStarting(const AudioEngine& e, const std::string& prefix) {
    int n = 0;
    // With start position 0, rfind can match only at the beginning of the line. The comparison
    // gives 0 or 1, which is added to the count.
    for (const std::string& l : e.log.logTexts()) n += l.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace

TEST(QelAudio, StartsOnTheDefaultDeviceAndLogsTheListAndTheOutput) {
    // setenv does not overwrite here and still returns 0 when the variable already exists, so this
    // also holds when the caller picked a driver.
    ASSERT_TRUE(silentOutputChosen);
    AudioEngine e;
    e.startAudio();
    if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    logHasInOrder(e, {
                         "QelAudio::QelAudio(): Starting...",
                         "QelAudio::QelAudio(): Available audio devices: ",
                         "QelAudio::QelAudio(): -1.  (default device)",
                         "QelAudio::QelAudio(): 0.  No sound (driver=none) flags=ENABLED  ",
                         "QelAudio::QelAudio(): Creating audio: 22050 Hz.",
                         "QelAudio::QelAudio(): Attempting to initialize device -1...",
                         "QelAudio::QelAudio(): ...success!",
                         "\tinfo.hwsize: 0",
                         "\tinfo.eax: true",
                         "\tinfo.speakers: 2",
                         "QelAudio::QelAudio(): Started.",
                     });
    EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): Using audio library version 01"), 1);
    EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): 1.  "), 1);
    EXPECT_EQ(countLinesStarting(e, "\tinfo.flags: DSCAPS_CONTINUOUSRATE DSCAPS_EMULDRIVER DSCAPS_SECONDARYMONO"), 1);
    EXPECT_TRUE(e.logHas("\t(unsupported)  DSCAPS_CERTIFIED"));
    // The first attempt succeeded, so the fallback to the mute device must not have run.
    EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): Attempting to initialize device 0"), 0);
    EXPECT_EQ(e.audio->frequency, 22050);
    EXPECT_EQ(e.audio->currentMusic, nullptr);
    EXPECT_EQ(e.audio->getClass()->getName(), u"QelAudio");
}

TEST(QelAudio, SettingsGetDefaultsAndTheRateIsSavedAtTheEnd) {
    ASSERT_TRUE(silentOutputChosen);
    // mutedBySetting is what the settings hold after the start, muted is what the service ended up
    // with. They differ only in the row where the output refuses the rate.
    struct Case {
        const char* text;
        int frequency;
        bool mutedBySetting;
        bool muted;
    } cases[] = {
        {"", 22050, false, false},
        {"[QelAudio]\r\nfrequency=44100\r\nchannels=8\r\n", 44100, false, false},
        {"[QelAudio]\r\nbNoAudio=Yes\r\n", 22050, true, true},
        // A rate no output takes mutes the sound rather than ending the program.
        {"[QelAudio]\r\nfrequency=0\r\n", 0, false, true},
    };
    for (const Case& c : cases) {
        AudioEngine e(c.text);
        e.startAudio();
        EXPECT_EQ(e.audio->frequency, c.frequency) << c.text;
        // In the frequency=0 row the service is muted but the setting still reads false: a failed
        // start does not turn into a stored wish for silence.
        EXPECT_EQ(e.settings->getBool(u"QelAudio", u"bNoAudio"), c.mutedBySetting) << c.text;
        // Two of the rows give a section without this key and one gives no section at all, so the
        // start itself must have added it.
        EXPECT_TRUE(e.settings->hasKey(u"QelAudio", u"channels")) << c.text;
        EXPECT_EQ(e.audio->bNoAudio, c.muted) << c.text;
        // A start muted by the setting never gets as far as creating an output, so it logs no
        // rate.
        if (!c.mutedBySetting) {
            EXPECT_TRUE(e.logHas("QelAudio::QelAudio(): Creating audio: " + std::to_string(c.frequency) + " Hz."));
        }
        if (c.muted && !c.mutedBySetting) {
            EXPECT_TRUE(e.logHas("QelAudio::QelAudio(): ... failed with 'AUDIO_ERROR_FREQ'"));
        }
        // The front end changes the rate; it is saved for the next start.
        e.audio->frequency = 11025;
        // The rate is written when the service stops, so the field has to change before this call
        // and the setting is read after it. Muted services save it as well.
        e.stopAudio();
        EXPECT_EQ(e.settings->getInt(u"QelAudio", u"frequency"), 11025) << c.text;
    }
}

// Unlike a failed start, this one goes straight to device 0, without trying the default device
// first.
TEST(QelAudio, MutedBySettingOpensOnlyTheSilentDeviceAndLoadsNothing) {
    AudioEngine e("[QelAudio]\r\nbNoAudio=Yes\r\n");
    e.startAudio();
    EXPECT_TRUE(e.audio->bNoAudio);
    logHasInOrder(
        e, {"QelAudio::QelAudio(): Sound has been muted.",
            "QelAudio::QelAudio(): Attempting to initialize device 0 (mute)...", "QelAudio::QelAudio(): Started."});
    EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): Attempting to initialize device -1"), 0);
    EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): Creating audio"), 0);

    // The counter is global and may already hold bytes of other sounds, so the test compares with
    // its value from before instead of with zero.
    int32_t before = residentSoundBytes;
    // The file really exists, so the absent sample comes from the muting and not from a failed
    // read.
    Sound sound(0, 2, e.writeTone("muted.ogg", 0.2));
    EXPECT_FALSE(sound.pSample);
    // Playing without a sample must do nothing, and must not load the sample late either, as the
    // two checks below confirm.
    sound.play();
    sound.playSemitones(3);
    EXPECT_FALSE(sound.pSample);
    EXPECT_EQ(residentSoundBytes, before);
}

TEST(QelAudio, ErrorCodesHaveNamesAndAnUnknownCodeIsFatal) {
    struct Case {
        int32_t code;
        const char16_t* name;
    } cases[] = {{0, u"AUDIO_OK"},
                 {1, u"AUDIO_ERROR_MEM"},
                 {3, u"AUDIO_ERROR_DRIVER"},
                 {14, u"AUDIO_ERROR_ALREADY"},
                 {23, u"AUDIO_ERROR_DEVICE"},
                 {41, u"AUDIO_ERROR_FILEFORM"},
                 {46, u"AUDIO_ERROR_BUSY"},
                 {-1, u"AUDIO_ERROR_UNKNOWN"}};
    for (const Case& c : cases) EXPECT_EQ(QelAudio::getAudioErrorString(c.code), c.name) << c.code;
    // Every code the audio layer gives has a name.
    for (platform::AudioError e :
         {platform::AudioError::BadHandle, platform::AudioError::NoFreeVoice, platform::AudioError::NotAvailable,
          platform::AudioError::Decode, platform::AudioError::BadPosition, platform::AudioError::BadType})
        EXPECT_FALSE(QelAudio::getAudioErrorString(static_cast<int32_t>(e)).empty());

    // Gives the fatal error a log file to write to. It must exist before the children run.
    LoggedEngine log;
    testsupport::ScopedEnv noBox("RIMO_NO_MESSAGE_BOX", "1");
    // 47 and -2 lie right beside the named codes 46 and -1, while 26 lies between named ones.
    for (int32_t unknown : {26, 47, -2}) {
        // An unknown code ends the process, so each one is tried in a child and judged by its exit
        // status.
        int status = testsupport::runInChild([unknown] { QelAudio::getAudioErrorString(unknown); });
        EXPECT_EQ(status, 255) << unknown;
    }
    // The message was written by a child process, so it is read back from the log file.
    std::string text = testsupport::readFileText(log.logPath());
    // 26 is 1a in hexadecimal, padded to eight digits.
    EXPECT_NE(text.find("Error: Unknown audio error: 0000001a"), std::string::npos);
    EXPECT_NE(text.find("Function: QelAudio::getAudioErrorString()"), std::string::npos);
}

TEST(QelAudio, LeavingModeOkPausesAllOutputAndComingBackResumesIt) {
    ASSERT_TRUE(silentOutputChosen);
    AudioEngine e;
    e.startAudio();
    if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    platform::AudioSystem& audio = e.audio->audioSystem();
    std::vector<uint8_t> ogg = testsupport::makeOggTone(500, 1.0);
    // Looped, so the one-second tone cannot run out during the waits below and look like a pause.
    platform::SampleHandle s = audio.loadSample(ogg.data(), ogg.size(), 1, platform::AudioLoop);
    platform::ChannelHandle v = audio.newVoice(s);
    ASSERT_TRUE(audio.play(v, false));

    e.audio->onQELmodeChange(MODE_OK, PAUSED);
    // Read after the mode change, so a later difference can only mean that the output went on.
    int64_t held = audio.positionBytes(v);
    platform::sleepMilliseconds(100);
    EXPECT_EQ(audio.positionBytes(v), held);
    // Other steps leave the output as it is.
    e.audio->onQELmodeChange(PAUSED, FROZEN);
    // This enters PAUSED from FROZEN, not from MODE_OK, and must not act as a second pause or as a
    // resume.
    e.audio->onQELmodeChange(FROZEN, PAUSED);
    platform::sleepMilliseconds(50);
    EXPECT_EQ(audio.positionBytes(v), held);

    e.audio->onQELmodeChange(PAUSED, MODE_OK);
    // The position advances on the library's own schedule, so the test polls for up to a second
    // instead of trusting one fixed sleep.
    uint64_t end = platform::monotonicMilliseconds() + 1000;
    while (audio.positionBytes(v) == held && platform::monotonicMilliseconds() < end) platform::sleepMilliseconds(5);
    EXPECT_NE(audio.positionBytes(v), held);
}

// Device fallback, with the library set up in a fresh process by the parent test.
namespace {

// Set by the parent test and read by the child; its value names the case.
const char* fallbackVariable = "RIMO_AUDIO_FALLBACK_CASE";

}  // namespace

TEST(QelAudioFallback, Scenario) {
    const char* name = getenv(fallbackVariable);
    if (!name) GTEST_SKIP() << "runs only as the child of QelAudioFallback.MutesOnTheSilentDeviceWhenNoOutputOpens";
    // The parent's driver choice is still in force here, since the setenv at start-up keeps an
    // existing value.
    AudioEngine e;
    e.startAudio();
    EXPECT_TRUE(e.audio->bNoAudio);
    std::string kind = name;
    std::vector<std::string> expected = {"QelAudio::QelAudio(): Attempting to initialize device -1...",
                                         "QelAudio::QelAudio(): ... failed with 'AUDIO_ERROR_DRIVER'"};
    // The listed device gets number 1 and is tried after the default one, so two failures come
    // before the mute device.
    if (kind == "failingDevice") {
        expected.push_back("QelAudio::QelAudio(): Attempting to initialize device 1...");
        expected.push_back("QelAudio::QelAudio(): ... failed with 'AUDIO_ERROR_DRIVER'");
    } else {
        // With an empty device list there is no number 1 to list or to try.
        EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): Attempting to initialize device 1"), 0);
        EXPECT_EQ(countLinesStarting(e, "QelAudio::QelAudio(): 1.  "), 0);
    }
    // Appended last in both cases: the mute device is only reached once the real ones have failed.
    expected.push_back("QelAudio::QelAudio(): Attempting to initialize device 0 (mute)...");
    expected.push_back("QelAudio::QelAudio(): Started.");
    logHasInOrder(e, expected);
    // Muted for the rest of the run: sounds load nothing.
    Sound sound(0, 1, e.writeTone("quiet.ogg", 0.1));
    EXPECT_FALSE(sound.pSample);
}

TEST(QelAudioFallback, MutesOnTheSilentDeviceWhenNoOutputOpens) {
    testsupport::TempDir dir;
    // The wave writer lists one device that cannot open (its file's folder does not exist); an unknown driver
    // lists none, and the default device is still tried.
    std::string conf = dir.file("failing.conf");
    testsupport::writeFileBytes(conf, [] {
        std::string t = "[wave]\nfile = /nonexistent-rimo-folder/out.wav\n";
        return std::vector<uint8_t>(t.begin(), t.end());
    }());
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
    } cases[] = {
        {"failingDevice", {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf}}},
        {"noDevice", {{"ALSOFT_DRIVERS", "rimo-no-such-driver"}}},
    };
    // By non-const reference, because the child's case variable is added to each environment.
    for (Case& c : cases) {
        c.environment.emplace_back(fallbackVariable, c.name);
        // A skipped test would also exit with 0, so the result counts only because the case
        // variable is set. The folder must live until the loop ends, as ALSOFT_CONF points into
        // it.
        EXPECT_EQ(testsupport::runTestInFreshProcess("QelAudioFallback.Scenario", c.environment), 0) << c.name;
    }
}

// The current music.
namespace {

// Starts the service and makes two streams, neither of them current yet.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(silentOutputChosen);
        e.startAudio();
        if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
        first = std::make_unique<SoundStream>(1, e.writeTone("first.ogg", 2.0));
        second = std::make_unique<SoundStream>(1, e.writeTone("second.ogg", 2.0, 700));
    }
    platform::AudioSystem& audio() { return e.audio->audioSystem(); }
    platform::ChannelState state(const SoundStream& s) { return audio().state(s.pStream); }
    float volume(const SoundStream& s) {
        // No test expects -1, so a read that leaves v untouched cannot pass for a real volume.
        float v = -1;
        audio().getAttribute(s.pStream, platform::ChannelAttribute::Volume, v);
        return v;
    }
    // Tests the condition before the clock, so one that already holds returns without sleeping.
    // After about two seconds it returns false and leaves the failure to the caller.
    static bool waitFor(const std::function<bool()>& condition) {
        uint64_t end = platform::monotonicMilliseconds() + 2000;
        while (!condition()) {
            if (platform::monotonicMilliseconds() > end) return false;
            platform::sleepMilliseconds(5);
        }
        return true;
    }

    AudioEngine e;
    // Declared after the engine and so destroyed before it.
    std::unique_ptr<SoundStream> first, second;
};

}  // namespace

TEST_F(MusicTest, SetMusicSwitchesStopsAndNeverRestartsThePlayingMusic) {
    using platform::ChannelState;
    e.audio->setMusic(first.get());
    EXPECT_EQ(e.audio->currentMusic, first.get());
    EXPECT_EQ(state(*first), ChannelState::Playing);

    // The same music again: not restarted, not even when it was moved on.
    e.audio->onQELmodeChange(MODE_OK, PAUSED);
    // The output is paused first, so the position stays at exactly 30000 and a restart would show.
    audio().setPositionBytes(first->pStream, 30000);
    // A second mark: starting a music sets its volume to 1, so 0.5 survives only if nothing was
    // restarted.
    first->setVolume(0.5f, 0.0);
    e.audio->setMusic(first.get());
    EXPECT_EQ(audio().positionBytes(first->pStream), 30000);
    EXPECT_FLOAT_EQ(volume(*first), 0.5f);
    e.audio->onQELmodeChange(PAUSED, MODE_OK);

    e.audio->setMusic(second.get());
    EXPECT_EQ(e.audio->currentMusic, second.get());
    EXPECT_EQ(state(*first), ChannelState::Stopped);
    EXPECT_EQ(state(*second), ChannelState::Playing);

    // A former music that had given up its stream gets it back and is stopped.
    second->release();
    e.audio->setMusic(first.get());
    EXPECT_TRUE(second->pStream);
    EXPECT_EQ(state(*second), ChannelState::Stopped);
    EXPECT_EQ(state(*first), ChannelState::Playing);
    // The 0.5 set earlier is gone, because this time the music was started anew.
    EXPECT_FLOAT_EQ(volume(*first), 1.0f);

    e.audio->setMusic(nullptr);
    EXPECT_EQ(e.audio->currentMusic, nullptr);
    EXPECT_EQ(state(*first), ChannelState::Stopped);
}

TEST_F(MusicTest, FadeMusicSlidesTheCurrentMusicAndForgetsItAtZero) {
    using platform::ChannelState;
    // kept tells whether the music is still current right after the call; the settled values apply
    // once the slide is over.
    struct Case {
        float volume;
        double seconds;
        bool kept;
        ChannelState settled;
        float settledVolume;
    } cases[] = {
        {0.0f, 0.2, false, ChannelState::Stopped, 0.0f},  // fades out and stops by itself
        {0.0f, 0.0, false, ChannelState::Playing, 0.0f},  // silent at once, still running
        {0.5f, 0.0, true, ChannelState::Playing, 0.5f},
        {0.25f, 0.2, true, ChannelState::Playing, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " over " << c.seconds);
        // Needed after a row that keeps the music: setting the same music again would not restart
        // it at full volume.
        e.audio->setMusic(nullptr);
        e.audio->setMusic(first.get());
        e.audio->fadeMusic(c.volume, c.seconds);
        // Checked before the slide ends: a target of zero drops the music at the call, not when
        // silence is reached.
        EXPECT_EQ(e.audio->currentMusic, c.kept ? first.get() : nullptr);
        EXPECT_EQ(state(*first), ChannelState::Playing);
        EXPECT_TRUE(waitFor([&] { return !audio().isSliding(first->pStream, platform::ChannelAttribute::Volume); }));
        EXPECT_EQ(state(*first), c.settled);
        if (c.settled == ChannelState::Playing) {
            EXPECT_FLOAT_EQ(volume(*first), c.settledVolume);
        }
    }
    // Without a current music there is nothing to fade.
    e.audio->setMusic(nullptr);
    e.audio->fadeMusic(0.0f, 0.5);
    EXPECT_EQ(state(*first), ChannelState::Stopped);
}

TEST_F(MusicTest, DestroyingTheCurrentMusicLeavesNoDanglingPointer) {
    e.audio->setMusic(first.get());
    second.reset();  // not the current music: kept
    EXPECT_EQ(e.audio->currentMusic, first.get());
    first.reset();
    EXPECT_EQ(e.audio->currentMusic, nullptr);
    // Every use of the current music after that finds none.
    e.audio->fadeMusic(0.5f, 0.0);
    auto next = std::make_unique<SoundStream>(0, e.writeTone("next.ogg", 1.0));
    // Switching stops the former music through the stored pointer, so a stale one would be used
    // here.
    e.audio->setMusic(next.get());
    EXPECT_EQ(e.audio->currentMusic, next.get());
    EXPECT_EQ(state(*next), platform::ChannelState::Playing);
}

// What the music sounds like, rendered by the library's wave writer in a fresh process.
namespace {

const char* musicRenderVariable = "RIMO_MUSIC_RENDER";

}  // namespace

TEST(MusicRender, Scenario) {
    if (!getenv(musicRenderVariable)) GTEST_SKIP() << "runs only as the child of MusicRender.PlaysAndFadesOut";
    AudioEngine e;
    e.startAudio();
    ASSERT_FALSE(e.audio->bNoAudio);
    std::string path = e.log.dir.file("theme.ogg");
    // The piece lasts 0.5 s but 0.4 s of play plus a 0.2 s fade needs 0.6 s, so it has to loop.
    testsupport::writeFileBytes(path, testsupport::makeOggTone(400, 0.5, 2));
    SoundStream music(1, utf8ToWString(path));
    e.audio->setMusic(&music);
    platform::sleepMilliseconds(400);
    e.audio->fadeMusic(0.0f, 0.2);
    // Covers the 0.2 s fade and leaves about 0.5 s of silence, the tail the parent test measures.
    platform::sleepMilliseconds(700);
    e.stopAudio();
}

TEST(MusicRender, PlaysAndFadesOut) {
    testsupport::TempDir dir;
    std::string wav = dir.file("music.wav");
    auto environment = testsupport::waveOutputEnvironment(wav);
    environment.emplace_back(musicRenderVariable, "1");
    ASSERT_EQ(testsupport::runTestInFreshProcess("MusicRender.Scenario", environment), 0);
    testsupport::WaveData wave;
    if (!testsupport::readWaveFile(wav, wave)) RIMO_STAND_IN_MISSING() << "the library's wave writer gave no file";
    double begin = 0, end = 0;
    ASSERT_TRUE(testsupport::findSoundingSpan(wave, 0.01, begin, end));
    // Stays inside the first 0.4 s at full volume, clear of both the onset and the fade.
    testsupport::WaveMeasure playing = testsupport::measureWave(testsupport::sliceWave(wave, begin + 0.05, begin + 0.3));
    EXPECT_NEAR(playing.hz, 400, 30);
    EXPECT_GT(playing.peak, 0.2);
    EXPECT_NEAR(playing.leftEnergy, playing.rightEnergy, playing.leftEnergy * 0.1);
    // 0.4 s of a looping piece, then a 0.2 s fade to silence for the rest of the recording.
    EXPECT_NEAR(end - begin, 0.6, 0.15);
    // The length of the recording in seconds minus the end of the sound. The cast keeps the
    // division from dropping the fraction.
    EXPECT_GT(static_cast<double>(wave.frames()) / wave.rate - end, 0.2);
}
