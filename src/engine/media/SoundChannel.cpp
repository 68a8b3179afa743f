#include "engine/media/SoundChannel.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Logger.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/objects/EngineClasses.h"
#include "engine/foundation/text/TextUtils.h"
#include "engine/foundation/time/TimeKeeper.h"
#include "engine/media/ChannelAttributes.h"
#include "engine/media/Sound.h"

ClassInfo& SoundChannel::classInfo = engineClass(EngineClass::SoundChannel);

namespace {

// Values up to this are factors of the sample's own rate; above it rates in Hz.
constexpr float kLargestFactor = 100.0f;

double engineTime() {
    return qel && qel->pTimeKeeper ? qel->pTimeKeeper->getTime() : 0.0;
}

}  // namespace

SoundChannel::SoundChannel(Sound* sound) : pSound(sound) {
    QEL_ASSERT("SoundChannel::SoundChannel", pSound != NULL);
    if (!pSound->pSample) pSound->recreateSound();
    platform::AudioSystem* audio = engineAudioSystem();
    // With the sample's voices all busy, the layer hands over the one that started first when this one starts.
    if (audio && pSound->pSample) channel = audio->newVoice(pSound->pSample);
    // Every slot holds a voice of another sample: this channel stays silent. Said once, not on every play.
    static bool bNoVoiceLogged = false;
    if (audio && pSound->pSample && !channel && !bNoVoiceLogged) {
        bNoVoiceLogged = true;
        logMethod("SoundChannel::SoundChannel", format(u"No free voice for '%s'.", pSound->fileName));
    }
}

SoundChannel::~SoundChannel() {
    platform::AudioSystem* audio = engineAudioSystem();
    if (!bStarted && audio && channel) audio->stop(channel);
}

void SoundChannel::setFrequency(float value, double seconds) {
    float target = value;
    if (value <= kLargestFactor) {
        float factor = std::max(value, 0.0f);
        if (!pSound->pSample) pSound->recreateSound();
        target = static_cast<float>(pSound->info.rate) * factor;
    }
    setOrSlideAttribute(channel, platform::ChannelAttribute::Frequency, target, seconds);
}

void SoundChannel::setVolume(float volume, double seconds) {
    float target = std::clamp(volume, 0.0f, 1.0f);
    // Sliding just below 0 makes the layer stop the voice when the slide ends.
    if (seconds != 0.0 && target == 0.0f) target = -0.001f;
    setOrSlideAttribute(channel, platform::ChannelAttribute::Volume, target, seconds);
}

void SoundChannel::setPan(float pan, double seconds) {
    setOrSlideAttribute(channel, platform::ChannelAttribute::Pan, std::clamp(pan, -1.0f, 1.0f), seconds);
}

void SoundChannel::play() {
    if (engineTime() < pSound->lastPlayTime + pSound->minInterval) return;
    // A voice that is already playing carries on.
    if (platform::AudioSystem* audio = engineAudioSystem(); audio && channel) audio->play(channel, false);
    pSound->lastPlayTime = engineTime();
    bStarted = true;
}
