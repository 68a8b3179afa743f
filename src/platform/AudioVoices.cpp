// The audio layer's samples and voices: loading samples, taking and starting voices, their states.
#include "platform/AudioSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Hands out an idle source, or creates one while fewer than MaxSources exist. Returns 0 when
// neither works and sets no error itself; startVoice turns that into NoFreeVoice.
ALuint AudioSystem::Impl::acquireSource() {
    ALuint source = 0;
    if (!freeSources.empty()) {
        source = freeSources.back();
        freeSources.pop_back();
    } else if (sourceCount < MaxSources) {
        // Clears an older error, so that the check below speaks only for alGenSources.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Counts sources created, not sources in use: releaseSource keeps them for reuse and does
        // not lower it.
        ++sourceCount;
    } else {
        return 0;
    }
    // A recycled source keeps its last user's settings, so looping is reset here. Relative
    // position and zero rolloff make the position a mere direction, with no loss over distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    return source;
}

void AudioSystem::Impl::releaseSource(Channel& ch) {
    if (!ch.source) return;
    // The source must be stopped before its buffer can be detached. Detaching also empties a
    // stream's queue, which is why the mirror in queued is cleared too.
    alSourceStop(ch.source);
    alSourcei(ch.source, AL_BUFFER, 0);
    freeSources.push_back(ch.source);
    ch.source = 0;
    ch.queued.clear();
}

// A stream without a decoder has rate 0, which applyAttributes has to guard against before
// dividing.
uint32_t AudioSystem::Impl::ownRate(Channel& ch) {
    if (isStream(ch)) return ch.decoder ? ch.decoder->rate() : 0;
    return samples[ch.sampleIndex].info.rate;
}

// Pushes the channel's stored values to its source. Without a source nothing happens and the
// values wait in the channel until it starts.
void AudioSystem::Impl::applyAttributes(Channel& ch) {
    if (!ch.source) return;
    AudioClass cls = isStream(ch) ? AudioClass::Streams : AudioClass::Samples;
    // Channel and class volume multiply: 0.5 in a class at 0.4 plays at 0.2.
    float gain = std::clamp(ch.volume, 0.0f, 1.0f) * classVolumes[static_cast<int>(cls)];
    alSourcef(ch.source, AL_GAIN, gain);
    uint32_t own = ownRate(ch);
    // Frequency is set as a ratio to the own rate: 22050 Hz on a 44100 Hz sample gives pitch 0.5.
    // The floor below keeps it above zero, as the library requires.
    float pitch = own > 0 ? effectiveFrequency(ch) / static_cast<float>(own) : 1.0f;
    alSourcef(ch.source, AL_PITCH, std::max(pitch, 0.001f));
    // A mono source is panned by its direction: on the unit circle in front of the listener.
    float pan = std::clamp(ch.pan, -1.0f, 1.0f);
    // Pan 0.6 gives the point (0.6, 0, -0.8), at distance 1 like every other pan. The clamp keeps
    // the root's argument from going negative.
    alSource3f(ch.source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
}

// Notices a voice whose source ran out.
void AudioSystem::Impl::refreshVoice(Channel& ch) {
    // While the output is paused a voice keeps its phase and source; its end is noticed on the
    // first check after the output resumes.
    if (ch.phase != Phase::Playing || !ch.source || outputPaused) return;
    ALint st = AL_STOPPED;
    alGetSourcei(ch.source, AL_SOURCE_STATE, &st);
    if (st == AL_STOPPED) {
        // An ended voice gives its source back but keeps its slot and generation, so its handle
        // can start it again.
        releaseSource(ch);
        ch.phase = Phase::Idle;
    }
}

// Ends the channel for good: the slot becomes free and the new generation makes its old handles
// fail. stopChannel, by contrast, keeps the handle valid.
void AudioSystem::Impl::retire(Channel& ch) {
    releaseSource(ch);
    ch.decoder.reset();
    freeSlot(ch);
    ch.phase = Phase::Idle;
    ch.generation = nextGeneration(ch.generation);
}

// Counts playing and paused voices, after noticing those that have ended. When oldest is given, it
// must point to a null pointer at first and receives the voice with the lowest startSeq.
int AudioSystem::Impl::activeVoicesOf(uint32_t sampleIndex, Channel** oldest) {
    int count = 0;
    for (Channel* voice : voicesInUse) {
        Channel& v = *voice;
        if (v.sampleIndex != sampleIndex) continue;
        // Refreshing releases sources but never slots, so the list being walked does not change.
        refreshVoice(v);
        if (v.phase == Phase::Idle) continue;
        ++count;
        if (oldest && (!*oldest || v.startSeq < (*oldest)->startSeq)) *oldest = &v;
    }
    return count;
}

// The slot for a new voice of a sample. Only voices of the same sample are ever taken over, so a channel
// that game code keeps of another sample stays valid: once the sample holds its maximum of voices, the one
// that has been idle longest; else a free slot; else, with every slot taken, again the sample's longest idle
// voice. Null when none of these exists.
Channel* AudioSystem::Impl::voiceSlotFor(uint32_t sampleIndex, uint32_t maxVoices) {
    Channel* longestIdle = nullptr;
    Channel* longestEnded = nullptr;  // idle after it played: no owner is about to start it
    uint32_t held = 0;
    for (Channel* voice : voicesInUse) {
        Channel& v = *voice;
        if (v.sampleIndex != sampleIndex) continue;
        ++held;
        refreshVoice(v);
        if (v.phase != Phase::Idle) continue;
        if (!longestIdle || v.lastUse < longestIdle->lastUse) longestIdle = &v;
        // A startSeq of 0 marks a voice that was handed out but not started; such a voice is not
        // taken while the sample is merely at its maximum.
        if (v.startSeq && (!longestEnded || v.lastUse < longestEnded->lastUse)) longestEnded = &v;
    }
    // With a maximum of 2 and both voices playing, none has ended, so a third gets a free slot.
    // The maximum is enforced in startVoice, when that third one starts.
    if (held >= maxVoices && longestEnded) return longestEnded;
    if (voicesInUse.size() == voices.size()) return longestIdle;
    // The search cannot fail: the list is shorter than the slot table, so an unused slot exists.
    return &*std::find_if(voices.begin(), voices.end(), [](const Channel& v) { return !v.used; });
}

// Expects an idle voice without a source, which play ensures. Being idle, the voice is not counted
// below and cannot be picked as the oldest.
bool AudioSystem::Impl::startVoice(Channel& ch) {
    Sample& sample = samples[ch.sampleIndex];
    Channel* oldest = nullptr;
    // Retiring before acquireSource puts the old voice's source back in the pool, ready for this
    // one.
    if (activeVoicesOf(ch.sampleIndex, &oldest) >= static_cast<int>(sample.info.maxVoices) && oldest)
        retire(*oldest);
    ch.source = acquireSource();
    if (!ch.source) return fail(AudioError::NoFreeVoice);
    alSourcei(ch.source, AL_BUFFER, static_cast<ALint>(sample.buffer));
    alSourcei(ch.source, AL_LOOPING, (sample.info.flags & AudioLoop) ? AL_TRUE : AL_FALSE);
    applyAttributes(ch);
    alSourcePlay(ch.source);
    ch.phase = Phase::Playing;
    ch.startSeq = ++seq;
    // seq also numbers newVoice calls, so taking and starting voices share one order in lastUse.
    ch.lastUse = seq;
    return true;
}

void AudioSystem::Impl::stopChannel(Channel& ch) {
    // The position must be read before the source is released, since releasing clears the queue.
    if (isStream(ch)) ch.restFrame = streamFrame(ch);
    releaseSource(ch);
    ch.phase = Phase::Idle;
    for (Slide& s : ch.slides) s.active = false;
}

SampleHandle AudioSystem::loadSample(const uint8_t* data, size_t size, int maxVoices, uint32_t flags) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    // The comma runs fail for its error code and then yields the empty handle; the other early
    // returns work the same way.
    if (!impl->started) return impl->fail(AudioError::NotStarted), SampleHandle{};
    if (impl->silent) return impl->fail(AudioError::NotAvailable), SampleHandle{};
    if (!data || size == 0 || maxVoices < 1) return impl->fail(AudioError::BadParameter), SampleHandle{};
    // The slot is only chosen here and marked used after the upload, so a failure in between
    // leaves it free.
    auto slot = std::find_if(impl->samples.begin(), impl->samples.end(), [](const Sample& s) { return !s.used; });
    if (slot == impl->samples.end()) return impl->fail(AudioError::OutOfMemory), SampleHandle{};
    OggDecoder decoder;
    std::vector<int16_t> pcm;
    if (!decoder.openInPlace(data, size))
        return impl->fail(AudioError::FileFormat), SampleHandle{};
    if (!decoder.decodeAllMono(pcm)) return impl->fail(AudioError::Decode), SampleHandle{};
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The library copies the data, so pcm may go at return. Sizes are in bytes, two for each
    // sample: 44100 samples make 88200 bytes.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 static_cast<ALsizei>(decoder.rate()));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return impl->fail(AudioError::OutOfMemory), SampleHandle{};
    }
    slot->used = true;
    slot->buffer = buffer;
    slot->info =
        SampleInfo{decoder.rate(), static_cast<uint32_t>(pcm.size() * 2), 1, static_cast<uint32_t>(maxVoices), flags};
    impl->ok();
    // Slot 3 in generation 1 gives 3 | 1 << 11 = 2051. Since a generation is never 0, neither is a
    // handle.
    return SampleHandle{makeHandle(static_cast<uint32_t>(slot - impl->samples.begin()), slot->generation, false)};
}

bool AudioSystem::freeSample(SampleHandle sample) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Sample* s = impl->findSample(sample);
    if (!s) return impl->fail(AudioError::BadHandle);
    uint32_t index = static_cast<uint32_t>(s - impl->samples.data());
    // Backwards: retiring moves the list's last entry, one already visited, into the retired one's place.
    for (size_t i = impl->voicesInUse.size(); i-- > 0;)
        if (impl->voicesInUse[i]->sampleIndex == index) impl->retire(*impl->voicesInUse[i]);
    // Comes after the voices are retired, because a buffer still attached to a source cannot be
    // deleted.
    alDeleteBuffers(1, &s->buffer);
    s->used = false;
    s->generation = nextGeneration(s->generation);
    impl->ok();
    return true;
}

bool AudioSystem::getSampleInfo(SampleHandle sample, SampleInfo& info) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Sample* s = impl->findSample(sample);
    if (!s) return impl->fail(AudioError::BadHandle);
    info = s->info;
    impl->ok();
    return true;
}

int AudioSystem::countActiveVoices(SampleHandle sample) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Sample* s = impl->findSample(sample);
    if (!s) return impl->fail(AudioError::BadHandle), -1;
    impl->ok();
    return impl->activeVoicesOf(static_cast<uint32_t>(s - impl->samples.data()), nullptr);
}

ChannelHandle AudioSystem::newVoice(SampleHandle sample) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Sample* s = impl->findSample(sample);
    if (!s) return impl->fail(AudioError::BadHandle), ChannelHandle{};
    const auto sampleIndex = static_cast<uint32_t>(s - impl->samples.data());
    Channel* slot = impl->voiceSlotFor(sampleIndex, s->info.maxVoices);
    if (!slot) return impl->fail(AudioError::NoFreeVoice), ChannelHandle{};
    // A slot taken over from an older voice is retired first, which makes that voice's handle fail
    // and takes the slot off the list before takeSlot adds it again.
    if (slot->used) impl->retire(*slot);
    Channel& ch = *slot;
    impl->takeSlot(ch);
    ch.sampleIndex = sampleIndex;
    ch.phase = Phase::Idle;
    ch.startSeq = 0;
    // The slot still holds its previous voice's attributes and slides, so they all go back to
    // their defaults.
    ch.frequency = 0;
    ch.volume = 1;
    ch.pan = 0;
    for (Slide& sl : ch.slides) sl.active = false;
    ch.lastUse = ++impl->seq;
    impl->ok();
    // Built from the generation as it stands after any retire above, so only the new handle
    // matches.
    return ChannelHandle{makeHandle(static_cast<uint32_t>(slot - impl->voices.data()), ch.generation, false)};
}

bool AudioSystem::play(ChannelHandle channel, bool restart) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    bool stream = impl->isStream(*ch);
    // Without this, a voice that has run out would still count as playing and the call would do
    // nothing instead of starting it again.
    if (!stream) impl->refreshVoice(*ch);
    if (ch->phase != Phase::Idle && !restart) {
        // Only a paused source is told to play: on one already playing the same call would start
        // it from the beginning.
        if (ch->phase == Phase::Paused) alSourcePlay(ch->source);
        ch->phase = Phase::Playing;
        impl->ok();
        return true;
    }
    bool started;
    if (stream) {
        int64_t frame = restart ? 0 : impl->streamFrame(*ch);
        int64_t total = ch->decoder->totalFrames();
        // A stream resting at its end starts over: at frame 1000 of 1000 it goes back to 0. A
        // total that is not positive skips this test.
        if (ch->phase == Phase::Idle && total > 0 && frame >= total) frame = 0;
        started = impl->startStream(*ch, frame);
    } else if (ch->phase != Phase::Idle) {  // restart of a voice that holds a source
        // The voice keeps its source and its startSeq, so a restart does not make it younger when
        // startVoice looks for the oldest.
        alSourceRewind(ch->source);
        alSourcePlay(ch->source);
        ch->phase = Phase::Playing;
        started = true;
    } else {
        started = impl->startVoice(*ch);
    }
    if (started) impl->ok();
    // On failure the error set while starting stays in place for lastError.
    return started;
}

bool AudioSystem::stop(ChannelHandle channel) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    impl->stopChannel(*ch);
    impl->ok();
    return true;
}

ChannelState AudioSystem::state(ChannelHandle channel) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    // A bad handle also reads as Stopped; only lastError tells it from a channel that really
    // stopped.
    if (!ch) return impl->fail(AudioError::BadHandle), ChannelState::Stopped;
    // The phase is brought up to date first, so a voice that ended since the last feeder pass is
    // not reported as playing.
    if (impl->isStream(*ch))
        impl->serviceStream(*ch);
    else
        impl->refreshVoice(*ch);
    impl->ok();
    switch (ch->phase) {
        case Phase::Playing:
            return ChannelState::Playing;
        case Phase::Paused:
            return ChannelState::Paused;
        default:
            return ChannelState::Stopped;
    }
}

}  // namespace platform
