/*
 * Plays music from a file held in memory and keeps its place across a freeze. recreateSoundStream
 * loads the bytes and creates the stream, release undoes both, and play and setVolume call the
 * former when no stream exists. On the way from PAUSED to FROZEN the position is stored as a
 * fraction before the release; on the way from PAUSED to MODE_OK play takes that fraction and
 * rebuilds everything. residentStreamBytes follows each creation and release.
 */
#include "engine/media/SoundStream.h"

#include <algorithm>

#include "engine/foundation/core/ErrorManager.h"
#include "engine/foundation/core/Qel.h"
#include "engine/foundation/files/FileManager.h"
#include "engine/media/ChannelAttributes.h"
#include "engine/media/QelAudio.h"

int32_t residentStreamBytes = 0;

namespace {

QelAudio* audioService() {
    return qel ? qel->pQelAudio : nullptr;
}

}  // namespace

SoundStream::SoundStream(int32_t flagBits, const std::u16string& name)
    : sourceData(1, name), fileName(name), flags(flagBits) {
    FileManager* files = qel ? qel->pFileManager : nullptr;
    bSavedForceDisk = files && files->bForceDisk;
    if (qel && qel->bEnableDelayedLoad) {
        if (files) files->verifyFile(fileName);
    } else {
        recreateSoundStream();
    }
}

SoundStream::~SoundStream() {
    release();
    // The service holds a plain pointer to its music; it must not outlive the stream.
    if (QelAudio* audio = audioService(); audio && audio->currentMusic == this) audio->currentMusic = nullptr;
}

void SoundStream::recreateSoundStream() {
    QelAudio* audio = audioService();
    // An existing stream ends the call here, so repeated calls neither leak a stream nor count its
    // bytes twice.
    if (!audio || audio->bNoAudio || pStream) return;
    FileManager* files = qel->pFileManager;
    bool forceDisk = files ? files->bForceDisk : false;
    // The bytes are loaded under the switch value from construction, and the manager's current
    // value is restored right after.
    if (files) files->bForceDisk = bSavedForceDisk;
    sourceData.unpurge();
    if (files) files->bForceDisk = forceDisk;

    residentStreamBytes += static_cast<int32_t>(sourceData.buffer.size());
    uint32_t streamFlags = (flags & 1) ? platform::AudioLoop : 0;
    platform::AudioSystem& layer = audio->audioSystem();
    pStream = layer.createStream(sourceData.buffer.data(), sourceData.buffer.size(), streamFlags);
    if (!pStream)
        QEL_FATAL_STATEMENT("SoundStream::recreateSoundStream",
                            QelAudio::getAudioErrorString(static_cast<int32_t>(layer.lastError())),
                            u"pStream = layer.createStream(sourceData.buffer.data(), sourceData.buffer.size(), "
                            u"streamFlags)");
}

void SoundStream::release() {
    if (pStream) {
        // Must run before purge() below, while the buffer still has the size that was added at
        // creation.
        residentStreamBytes -= static_cast<int32_t>(sourceData.buffer.size());
        if (platform::AudioSystem* audio = engineAudioSystem()) {
            audio->stop(pStream);
            audio->freeStream(pStream);
        }
        pStream = platform::ChannelHandle{};
    }
    // Outside the test above, so bytes held without a stream are freed too, and after it, so the
    // stream is gone before the data it was created from.
    sourceData.purge();
}

bool SoundStream::isPlaying() {
    platform::AudioSystem* audio = engineAudioSystem();
    return audio && pStream && audio->state(pStream) == platform::ChannelState::Playing;
}

// The decoded length in bytes as a signed 32-bit number; 0 without a stream.
int32_t SoundStream::lengthBytes() {
    platform::AudioSystem* audio = engineAudioSystem();
    return audio && pStream ? static_cast<int32_t>(audio->lengthBytes(pStream)) : 0;
}

void SoundStream::play(float startFraction) {
    if (!pStream) recreateSoundStream();
    // Tested before setVolume(), so a playing stream keeps its volume and any fade in progress.
    if (isPlaying()) return;
    setVolume(1.0f, 0.0);
    bSilent = false;
    platform::AudioSystem* audio = engineAudioSystem();
    if (!audio || !pStream) return;
    audio->play(pStream, true);
    int32_t length = lengthBytes();
    // The negated comparison also sends a NaN fraction back here, leaving the stream at its start.
    if (length < 1 || !(startFraction > 0.0f)) return;
    // A fraction of 0.25 with a length of 1000000 bytes gives position 250000.
    double position = static_cast<double>(std::min(startFraction, 1.0f)) * length;
    audio->setPositionBytes(pStream, static_cast<int64_t>(position));
}

void SoundStream::setVolume(float volume, double seconds) {
    if (!pStream) recreateSoundStream();
    float clamped = std::clamp(volume, 0.0f, 1.0f);
    // Set as soon as a fade to 0 begins, not when it ends, so music that is fading out when the
    // engine freezes is not resumed.
    bSilent = clamped == 0.0f;
    // Sliding just below 0 makes the layer stop the stream when the slide ends.
    float target = seconds != 0.0 && bSilent ? -0.001f : clamped;
    setOrSlideAttribute(pStream, platform::ChannelAttribute::Volume, target, seconds);
}

void SoundStream::onQELmodeChange(int32_t oldMode, int32_t newMode) {
    if (oldMode == PAUSED && newMode == FROZEN) {
        if (!pStream) return;
        platform::AudioSystem* audio = engineAudioSystem();
        int32_t length = lengthBytes();
        // Any state but Stopped counts, so a voice that is held rather than playing is still
        // remembered.
        bool audible = audio && audio->state(pStream) != platform::ChannelState::Stopped && !bSilent;
        if (audible && length > 0) {
            // Position and length must be read before release() drops the stream. At byte 300000
            // of 1200000 the fraction is 0.25.
            double position = static_cast<double>(audio->positionBytes(pStream));
            resumeFraction = static_cast<float>(std::clamp(position / length, 0.0, 1.0));
        }
        release();
    } else if (oldMode == PAUSED && newMode == MODE_OK) {
        if (resumeFraction > 0.0f) {
            play(resumeFraction);
            // Cleared once used, so a later pause without a freeze does not start the music again.
            resumeFraction = 0.0f;
        }
    }
}

void SoundStream::purgeIfUnused() {
    if (pStream && !isPlaying()) release();
}
