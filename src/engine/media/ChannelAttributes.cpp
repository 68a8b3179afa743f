/*
 * Reaches the audio layer through the engine object and applies a channel attribute at once or as
 * a slide.
 */
#include "engine/media/ChannelAttributes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/foundation/core/Qel.h"
#include "engine/media/QelAudio.h"

platform::AudioSystem* engineAudioSystem() {
    return qel && qel->pQelAudio ? &qel->pQelAudio->audioSystem() : nullptr;
}

void setOrSlideAttribute(platform::ChannelHandle channel, platform::ChannelAttribute attribute, float target,
                         double seconds) {
    platform::AudioSystem* audio = engineAudioSystem();
    if (!audio || !channel) return;
    if (seconds == 0.0) {
        audio->setAttribute(channel, attribute, target);
        return;
    }
    // The layer counts slides in whole milliseconds; keep the count inside its range.
    double ms = seconds * 1000.0;
    // Written as a negated test so that NaN becomes 0 as well; with the upper limit below, the
    // conversion to uint32_t stays defined. 0.25 seconds gives 250.
    if (!(ms > 0.0)) ms = 0.0;
    ms = std::min(ms, static_cast<double>(std::numeric_limits<uint32_t>::max()));
    audio->slideAttribute(channel, attribute, target, static_cast<uint32_t>(ms));
}
