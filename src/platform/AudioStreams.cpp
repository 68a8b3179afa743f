// The audio layer's music streams and the feeder thread that keeps their buffers filled.
#include "platform/AudioSystemImpl.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/Clock.h"

namespace platform {

// Decodes into one buffer and queues it; false when nothing is left to decode.
bool AudioSystem::Impl::queueBuffer(Channel& ch, ALuint buffer) {
    if (ch.decoderDone) return false;
    int chans = streamChannels(ch);
    std::vector<int16_t> pcm(static_cast<size_t>(StreamBufferFrames * chans));
    int64_t got = ch.decoder->read(pcm.data(), StreamBufferFrames);
    if (got == 0 && (ch.flags & AudioLoop) && ch.nextFrame > 0 && ch.decoder->seekFrame(0)) {
        ch.nextFrame = 0;
        got = ch.decoder->read(pcm.data(), StreamBufferFrames);
    }
    if (got <= 0) {
        ch.decoderDone = true;
        return false;
    }
    ALenum format = chans == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(got * chans * 2),
                 static_cast<ALsizei>(ch.decoder->rate()));
    alSourceQueueBuffers(ch.source, 1, &buffer);
    ch.queued.push_back(QueuedBuffer{buffer, ch.nextFrame, got});
    ch.nextFrame += got;
    return true;
}

// Empties the source's queue and refills it from a frame.
void AudioSystem::Impl::refillFrom(Channel& ch, int64_t frame) {
    alSourceStop(ch.source);
    alSourcei(ch.source, AL_BUFFER, 0);
    ch.queued.clear();
    ch.decoderDone = !ch.decoder->seekFrame(frame);
    ch.nextFrame = frame;
    for (ALuint buffer : ch.buffers)
        if (!queueBuffer(ch, buffer)) break;
}

int64_t AudioSystem::Impl::streamFrame(Channel& ch) {
    if (!ch.source || ch.queued.empty()) return ch.restFrame;
    // The offset counts from the start of the queue, which may wrap round to the stream's start.
    ALint offset = 0;
    alGetSourcei(ch.source, AL_SAMPLE_OFFSET, &offset);
    int64_t left = offset;
    for (const QueuedBuffer& q : ch.queued) {
        if (left < q.frames) return q.firstFrame + left;
        left -= q.frames;
    }
    return ch.queued.back().firstFrame + ch.queued.back().frames;
}

bool AudioSystem::Impl::startStream(Channel& ch, int64_t frame) {
    if (!ch.source) ch.source = acquireSource();
    if (!ch.source) return fail(AudioError::NoFreeVoice);
    refillFrom(ch, frame);
    applyAttributes(ch);
    alSourcePlay(ch.source);
    ch.phase = Phase::Playing;
    ch.startSeq = ++seq;
    return true;
}

void AudioSystem::Impl::serviceStream(Channel& ch) {
    if (!ch.source || ch.phase != Phase::Playing) return;
    ALint processed = 0;
    alGetSourcei(ch.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !ch.queued.empty(); --processed) {
        ALuint buffer = ch.queued.front().buffer;
        alSourceUnqueueBuffers(ch.source, 1, &buffer);
        ch.queued.pop_front();
        queueBuffer(ch, buffer);
    }
    ALint st = AL_STOPPED;
    alGetSourcei(ch.source, AL_SOURCE_STATE, &st);
    if (st != AL_STOPPED || outputPaused) return;
    if (ch.queued.empty()) {  // played to the end
        ch.restFrame = ch.decoder->totalFrames();
        releaseSource(ch);
        ch.phase = Phase::Idle;
    } else {  // ran dry while frames were late: carry on
        alSourcePlay(ch.source);
    }
}

namespace {

// Processor time the calling thread has used: servicing counts what it computes, not the time it waits for the
// library's locks or for the processor on a busy machine.
uint64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

void AudioSystem::Impl::service() {
    const uint64_t begin = monotonicNanoseconds();
    const uint64_t cpuBegin = threadCpuNanoseconds();
    advanceClock();
    for (Channel* v : voicesInUse) {
        runSlides(*v);
        refreshVoice(*v);
    }
    for (Channel* s : streamsInUse) {
        runSlides(*s);
        serviceStream(*s);
    }
    const uint64_t end = monotonicNanoseconds();
    busyNs += threadCpuNanoseconds() - cpuBegin;
    if (windowStartNs == 0) windowStartNs = begin;
    if (end - windowStartNs >= 1000000000ull) {
        lastCpu = 100.0 * static_cast<double>(busyNs) / static_cast<double>(end - windowStartNs);
        busyNs = 0;
        windowStartNs = end;
    }
}

void AudioSystem::Impl::feederLoop() {
    // Named so that its share of the process's time can be told apart from the library's threads.
    pthread_setname_np(pthread_self(), "audio feeder");
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopFeeder) {
        wake.wait_for(lock, std::chrono::milliseconds(FeederPeriodMs), [this] { return stopFeeder; });
        if (!stopFeeder && !silent) service();
    }
}

ChannelHandle AudioSystem::createStream(const uint8_t* data, size_t size, uint32_t flags) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted), ChannelHandle{};
    if (impl->silent) return impl->fail(AudioError::NotAvailable), ChannelHandle{};
    if (!data || size == 0) return impl->fail(AudioError::BadParameter), ChannelHandle{};
    auto slot = std::find_if(impl->streams.begin(), impl->streams.end(), [](const Channel& c) { return !c.used; });
    if (slot == impl->streams.end()) return impl->fail(AudioError::OutOfMemory), ChannelHandle{};
    auto decoder = std::make_unique<OggDecoder>();
    if (!decoder->openInPlace(data, size) || decoder->channels() > 2)
        return impl->fail(AudioError::FileFormat), ChannelHandle{};
    alGetError();
    alGenBuffers(StreamBufferCount, slot->buffers);
    if (alGetError() != AL_NO_ERROR) return impl->fail(AudioError::OutOfMemory), ChannelHandle{};
    Channel& ch = *slot;
    impl->takeSlot(ch);
    ch.decoder = std::move(decoder);
    ch.flags = flags;
    ch.phase = Phase::Idle;
    ch.frequency = 0;
    ch.volume = 1;
    ch.pan = 0;
    ch.restFrame = 0;
    ch.nextFrame = 0;
    ch.decoderDone = false;
    for (Slide& sl : ch.slides) sl.active = false;
    impl->ok();
    return ChannelHandle{makeHandle(static_cast<uint32_t>(slot - impl->streams.begin()), ch.generation, true)};
}

bool AudioSystem::freeStream(ChannelHandle stream) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(stream);
    if (!ch || !impl->isStream(*ch)) return impl->fail(AudioError::BadHandle);
    impl->retire(*ch);
    alDeleteBuffers(StreamBufferCount, ch->buffers);
    std::fill(std::begin(ch->buffers), std::end(ch->buffers), 0u);
    impl->ok();
    return true;
}

int64_t AudioSystem::lengthBytes(ChannelHandle channel) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle), -1;
    impl->ok();
    if (!impl->isStream(*ch)) return impl->samples[ch->sampleIndex].info.lengthBytes;
    return ch->decoder->totalFrames() * impl->streamChannels(*ch) * 2;
}

int64_t AudioSystem::positionBytes(ChannelHandle channel) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle), -1;
    impl->ok();
    if (impl->isStream(*ch)) return impl->streamFrame(*ch) * impl->streamChannels(*ch) * 2;
    ALint offset = 0;
    if (ch->source) alGetSourcei(ch->source, AL_SAMPLE_OFFSET, &offset);
    return static_cast<int64_t>(offset) * 2;
}

bool AudioSystem::setPositionBytes(ChannelHandle channel, int64_t position) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!impl->isStream(*ch)) {
        if (position < 0 || position >= impl->samples[ch->sampleIndex].info.lengthBytes)
            return impl->fail(AudioError::BadPosition);
        if (ch->source) alSourcei(ch->source, AL_SAMPLE_OFFSET, static_cast<ALint>(position / 2));
        impl->ok();
        return true;
    }
    int64_t frameBytes = impl->streamChannels(*ch) * 2;
    int64_t frame = position / frameBytes;
    if (position < 0 || frame > ch->decoder->totalFrames()) return impl->fail(AudioError::BadPosition);
    if (ch->source) {
        impl->refillFrom(*ch, frame);
        if (ch->phase == Phase::Playing) alSourcePlay(ch->source);
    }
    ch->restFrame = frame;
    impl->ok();
    return true;
}

}  // namespace platform
