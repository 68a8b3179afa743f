#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/foundation/text/TextUtils.h"
#include "engine/media/AudioEngineFixture.h"
#include "engine/media/DebugOverlay.h"
#include "engine/media/SoundStream.h"
#include "platform/Clock.h"
#include "support/StandIn.h"

namespace {

// Never reach real speakers: the library's silent output unless the caller chose another.
const bool silentOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// The first overlay line ends with the audio layer's processor use as the audio service reports it: while music
// decodes, a figure above the 0.00 the line would show without it.
TEST(DebugOverlayTest, TheFrameLineShowsTheAudioServicesProcessorUse) {
    ASSERT_TRUE(silentOutputChosen);
    AudioEngine e;
    e.startAudio();
    if (e.audio->bNoAudio) RIMO_STAND_IN_MISSING() << "the library's silent output could not be opened";
    SoundStream music(0, e.writeTone("music.ogg", 30.0));
    music.play(0.0f);
    platform::AudioSystem& audio = e.audio->audioSystem();

    // The figure covers whole seconds; one that stays the same across the reading of the line is the one shown.
    double shown = 0;
    std::u16string line;
    const uint64_t end = platform::monotonicMilliseconds() + 20000;
    while (platform::monotonicMilliseconds() < end) {
        const double before = audio.cpuPercent();
        line = debugOverlayLines(1).at(0);
        if (before >= 0.01 && audio.cpuPercent() == before) {
            shown = before;
            break;
        }
        platform::sleepMilliseconds(50);
    }
    ASSERT_GE(shown, 0.01) << "no processor use measured while music decodes";
    const std::u16string expected = format(u", audio=%.2lf%%", shown);
    ASSERT_GE(line.size(), expected.size());
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected) << wstringToUtf8(line);
}

}  // namespace
