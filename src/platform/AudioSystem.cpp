#include "platform/AudioSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/OggDecoder.h"

namespace platform {

namespace {

// Handle layout: slot index in the low 10 bits, a stream bit, then a 21-bit generation that never is 0.
constexpr uint32_t SlotBits = 10;
constexpr uint32_t SlotCount = 1u << SlotBits;
constexpr uint32_t StreamBit = 1u << SlotBits;
constexpr uint32_t GenerationShift = SlotBits + 1;
constexpr uint32_t GenerationMask = (1u << (32 - GenerationShift)) - 1;

// Sources the layer creates at most; the library's default limit is 256.
constexpr size_t MaxSources = 128;
constexpr int StreamBufferCount = 4;
constexpr int64_t StreamBufferFrames = 4096;
constexpr int FeederPeriodMs = 10;
// Output rates a real device is opened with.
constexpr uint32_t MinOutputRate = 8000;
constexpr uint32_t MaxOutputRate = 192000;

uint32_t nextGeneration(uint32_t generation) {
    uint32_t next = (generation + 1) & GenerationMask;
    return next == 0 ? 1 : next;
}

uint32_t makeHandle(uint32_t index, uint32_t generation, bool stream) {
    return index | (stream ? StreamBit : 0) | (generation << GenerationShift);
}

struct Slide {
    bool active = false;
    float from = 0;
    float to = 0;
    double startMs = 0;
    double durationMs = 0;
};

enum class Phase { Idle, Playing, Paused };

struct QueuedBuffer {
    ALuint buffer = 0;
    int64_t firstFrame = 0;  // where in the stream its data starts
    int64_t frames = 0;
};

struct Sample {
    bool used = false;
    uint32_t generation = 1;
    ALuint buffer = 0;
    SampleInfo info;
};

// A voice of a sample or a music stream.
struct Channel {
    bool used = false;
    uint32_t generation = 1;
    uint32_t sampleIndex = 0;
    ALuint source = 0;
    Phase phase = Phase::Idle;
    uint64_t startSeq = 0;
    uint64_t lastUse = 0;
    float frequency = 0;  // Hz; 0 = own rate
    float volume = 1;
    float pan = 0;
    Slide slides[3];
    // Streams only.
    std::unique_ptr<OggDecoder> decoder;
    uint32_t flags = 0;
    ALuint buffers[StreamBufferCount] = {};
    std::deque<QueuedBuffer> queued;  // mirrors the source's queue
    int64_t nextFrame = 0;            // next frame the decoder delivers
    int64_t restFrame = 0;            // position while no source plays it
    bool decoderDone = false;
};

Slide& slideOf(Channel& ch, ChannelAttribute a) {
    return ch.slides[static_cast<int>(a) - 1];
}

float& valueOf(Channel& ch, ChannelAttribute a) {
    switch (a) {
        case ChannelAttribute::Frequency:
            return ch.frequency;
        case ChannelAttribute::Volume:
            return ch.volume;
        default:
            return ch.pan;
    }
}

bool validAttribute(ChannelAttribute a) {
    return a == ChannelAttribute::Frequency || a == ChannelAttribute::Volume || a == ChannelAttribute::Pan;
}

uint32_t queryLibraryVersion() {
    // The version text needs a context; a loopback device gives one without touching any output.
    ALCcontext* previous = alcGetCurrentContext();
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return 0;
    ALCint attrs[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, 44100, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    uint32_t packed = 0;
    if (context && alcMakeContextCurrent(context)) {
        const char* text = alGetString(AL_VERSION);  // "1.1 ALSOFT 1.19.1"
        unsigned major = 0, minor = 0, patch = 0;
        const char* soft = text ? std::strstr(text, "ALSOFT ") : nullptr;
        if (soft && std::sscanf(soft + 7, "%u.%u.%u", &major, &minor, &patch) >= 2)
            packed = (major & 0xFF) << 24 | (minor & 0xFF) << 16 | (patch & 0xFF) << 8;
        alcMakeContextCurrent(previous);
    }
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return packed;
}

std::vector<std::string> splitDeviceList(const ALCchar* list) {
    std::vector<std::string> names;
    while (list && *list) {
        names.emplace_back(list);
        list += names.back().size() + 1;
    }
    return names;
}

std::vector<std::string> systemDeviceNames() {
    bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    return splitDeviceList(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
}

std::string defaultDeviceName() {
    bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? name : "";
}

}  // namespace

struct AudioSystem::Impl {
    std::mutex mutex;
    std::atomic<int> error{0};

    bool started = false;
    bool silent = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string openName;
    uint32_t rate = 0;
    bool outputPaused = false;
    float classVolumes[3] = {1, 1, 1};

    std::vector<Sample> samples = std::vector<Sample>(SlotCount);
    std::vector<Channel> voices = std::vector<Channel>(SlotCount);
    std::vector<Channel> streams = std::vector<Channel>(SlotCount);
    std::vector<ALuint> freeSources;
    size_t sourceCount = 0;
    uint64_t seq = 0;

    double outputClockMs = 0;
    uint64_t lastTickNs = 0;

    std::thread feeder;
    std::condition_variable wake;
    bool stopFeeder = false;

    uint64_t busyNs = 0;
    uint64_t windowStartNs = 0;
    double lastCpu = 0;

    bool fail(AudioError e) {
        error = static_cast<int>(e);
        return false;
    }
    void ok() { error = 0; }

    // --- lookup -------------------------------------------------------------------------------------------------

    Sample* findSample(SampleHandle h) {
        uint32_t index = h.value & (SlotCount - 1);
        if (!h || (h.value & StreamBit)) return nullptr;
        Sample& s = samples[index];
        return s.used && s.generation == h.value >> GenerationShift ? &s : nullptr;
    }

    Channel* findChannel(ChannelHandle h) {
        if (!h) return nullptr;
        uint32_t index = h.value & (SlotCount - 1);
        Channel& ch = (h.value & StreamBit) ? streams[index] : voices[index];
        return ch.used && ch.generation == h.value >> GenerationShift ? &ch : nullptr;
    }

    bool isStream(const Channel& ch) const { return &ch >= streams.data() && &ch < streams.data() + streams.size(); }

    // --- sources and attributes ----------------------------------------------------------------------------------

    ALuint acquireSource() {
        ALuint source = 0;
        if (!freeSources.empty()) {
            source = freeSources.back();
            freeSources.pop_back();
        } else if (sourceCount < MaxSources) {
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) return 0;
            ++sourceCount;
        } else {
            return 0;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        return source;
    }

    void releaseSource(Channel& ch) {
        if (!ch.source) return;
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        freeSources.push_back(ch.source);
        ch.source = 0;
        ch.queued.clear();
    }

    uint32_t ownRate(Channel& ch) {
        if (isStream(ch)) return ch.decoder ? ch.decoder->rate() : 0;
        return samples[ch.sampleIndex].info.rate;
    }

    float effectiveFrequency(Channel& ch) { return ch.frequency > 0 ? ch.frequency : static_cast<float>(ownRate(ch)); }

    void applyAttributes(Channel& ch) {
        if (!ch.source) return;
        AudioClass cls = isStream(ch) ? AudioClass::Streams : AudioClass::Samples;
        float gain = std::clamp(ch.volume, 0.0f, 1.0f) * classVolumes[static_cast<int>(cls)];
        alSourcef(ch.source, AL_GAIN, gain);
        uint32_t own = ownRate(ch);
        float pitch = own > 0 ? effectiveFrequency(ch) / static_cast<float>(own) : 1.0f;
        alSourcef(ch.source, AL_PITCH, std::max(pitch, 0.001f));
        // A mono source is panned by its direction: on the unit circle in front of the listener.
        float pan = std::clamp(ch.pan, -1.0f, 1.0f);
        alSource3f(ch.source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    }

    // --- time and slides -------------------------------------------------------------------------------------------

    void advanceClock() {
        uint64_t now = monotonicNanoseconds();
        if (lastTickNs != 0 && !outputPaused) outputClockMs += static_cast<double>(now - lastTickNs) / 1e6;
        lastTickNs = now;
    }

    // Moves the channel's slides on; a volume slide to a negative target stops the channel when it ends.
    void runSlides(Channel& ch) {
        bool changed = false;
        bool stopAtEnd = false;
        for (int i = 0; i < 3; ++i) {
            Slide& s = ch.slides[i];
            if (!s.active) continue;
            double t = s.durationMs > 0 ? (outputClockMs - s.startMs) / s.durationMs : 1.0;
            auto attribute = static_cast<ChannelAttribute>(i + 1);
            if (t >= 1.0) {
                s.active = false;
                valueOf(ch, attribute) = s.to;
                if (attribute == ChannelAttribute::Volume && s.to < 0) stopAtEnd = true;
            } else {
                valueOf(ch, attribute) = s.from + (s.to - s.from) * static_cast<float>(std::max(t, 0.0));
            }
            changed = true;
        }
        if (changed) applyAttributes(ch);
        if (stopAtEnd) stopChannel(ch);
    }

    // --- voices ------------------------------------------------------------------------------------------------------

    // Notices a voice whose source ran out.
    void refreshVoice(Channel& ch) {
        if (ch.phase != Phase::Playing || !ch.source || outputPaused) return;
        ALint st = AL_STOPPED;
        alGetSourcei(ch.source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED) {
            releaseSource(ch);
            ch.phase = Phase::Idle;
        }
    }

    void retire(Channel& ch) {
        releaseSource(ch);
        ch.decoder.reset();
        ch.used = false;
        ch.phase = Phase::Idle;
        ch.generation = nextGeneration(ch.generation);
    }

    int activeVoicesOf(uint32_t sampleIndex, Channel** oldest) {
        int count = 0;
        for (Channel& v : voices) {
            if (!v.used || v.sampleIndex != sampleIndex) continue;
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
    Channel* voiceSlotFor(uint32_t sampleIndex, uint32_t maxVoices) {
        Channel* freeSlot = nullptr;
        Channel* longestIdle = nullptr;
        Channel* longestEnded = nullptr;  // idle after it played: no owner is about to start it
        uint32_t held = 0;
        for (Channel& v : voices) {
            if (!v.used) {
                if (!freeSlot) freeSlot = &v;
                continue;
            }
            if (v.sampleIndex != sampleIndex) continue;
            ++held;
            refreshVoice(v);
            if (v.phase != Phase::Idle) continue;
            if (!longestIdle || v.lastUse < longestIdle->lastUse) longestIdle = &v;
            if (v.startSeq && (!longestEnded || v.lastUse < longestEnded->lastUse)) longestEnded = &v;
        }
        if (held >= maxVoices && longestEnded) return longestEnded;
        return freeSlot ? freeSlot : longestIdle;
    }

    bool startVoice(Channel& ch) {
        Sample& sample = samples[ch.sampleIndex];
        Channel* oldest = nullptr;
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
        ch.lastUse = seq;
        return true;
    }

    // --- streams -----------------------------------------------------------------------------------------------------

    int streamChannels(Channel& ch) { return ch.decoder ? ch.decoder->channels() : 1; }

    // Decodes into one buffer and queues it; false when nothing is left to decode.
    bool queueBuffer(Channel& ch, ALuint buffer) {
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
    void refillFrom(Channel& ch, int64_t frame) {
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        ch.queued.clear();
        ch.decoderDone = !ch.decoder->seekFrame(frame);
        ch.nextFrame = frame;
        for (ALuint buffer : ch.buffers)
            if (!queueBuffer(ch, buffer)) break;
    }

    int64_t streamFrame(Channel& ch) {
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

    bool startStream(Channel& ch, int64_t frame) {
        if (!ch.source) ch.source = acquireSource();
        if (!ch.source) return fail(AudioError::NoFreeVoice);
        refillFrom(ch, frame);
        applyAttributes(ch);
        alSourcePlay(ch.source);
        ch.phase = Phase::Playing;
        ch.startSeq = ++seq;
        return true;
    }

    void serviceStream(Channel& ch) {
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

    // --- common --------------------------------------------------------------------------------------------------

    void stopChannel(Channel& ch) {
        if (isStream(ch)) ch.restFrame = streamFrame(ch);
        releaseSource(ch);
        ch.phase = Phase::Idle;
        for (Slide& s : ch.slides) s.active = false;
    }

    void service() {
        uint64_t begin = monotonicNanoseconds();
        advanceClock();
        for (Channel& v : voices) {
            if (!v.used) continue;
            runSlides(v);
            refreshVoice(v);
        }
        for (Channel& s : streams) {
            if (!s.used) continue;
            runSlides(s);
            serviceStream(s);
        }
        uint64_t end = monotonicNanoseconds();
        busyNs += end - begin;
        if (windowStartNs == 0) windowStartNs = begin;
        if (end - windowStartNs >= 1000000000ull) {
            lastCpu = 100.0 * static_cast<double>(busyNs) / static_cast<double>(end - windowStartNs);
            busyNs = 0;
            windowStartNs = end;
        }
    }

    void feederLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopFeeder) {
            wake.wait_for(lock, std::chrono::milliseconds(FeederPeriodMs), [this] { return stopFeeder; });
            if (!stopFeeder && !silent) service();
        }
    }

    bool openDevice(int index, uint32_t outputRate) {
        std::vector<std::string> names = systemDeviceNames();
        if (index < DefaultDevice || index > static_cast<int>(names.size())) return fail(AudioError::BadDevice);
        if (index == NoSoundDevice) {
            silent = true;
            openName.clear();
            return true;
        }
        if (outputRate < MinOutputRate || outputRate > MaxOutputRate) return fail(AudioError::BadRate);
        const char* name = index == DefaultDevice ? nullptr : names[static_cast<size_t>(index - 1)].c_str();
        device = alcOpenDevice(name);
        if (!device) return fail(AudioError::Driver);
        ALCint attrs[] = {ALC_FREQUENCY, static_cast<ALCint>(outputRate), 0};
        context = alcCreateContext(device, attrs);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            context = nullptr;
            device = nullptr;
            return fail(AudioError::Driver);
        }
        const ALCchar* opened = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
        openName = opened ? opened : "";
        return true;
    }

    void closeAll() {
        for (Channel& s : streams) {
            if (!s.used) continue;
            retire(s);
            alDeleteBuffers(StreamBufferCount, s.buffers);
        }
        for (Channel& v : voices)
            if (v.used) retire(v);
        for (Sample& s : samples) {
            if (!s.used) continue;
            alDeleteBuffers(1, &s.buffer);
            s.used = false;
            s.generation = nextGeneration(s.generation);
        }
        if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
        freeSources.clear();
        sourceCount = 0;
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
};

// --- public operations -------------------------------------------------------------------------------------------

AudioSystem::AudioSystem() : impl(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() {
    shutdown();
}

uint32_t AudioSystem::version() {
    static const uint32_t packed = queryLibraryVersion();
    return packed;
}

AudioError AudioSystem::lastError() const {
    return static_cast<AudioError>(impl->error.load());
}

std::vector<AudioDeviceEntry> AudioSystem::listDevices() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    std::vector<AudioDeviceEntry> list;
    uint32_t silentOpen = impl->started && impl->silent ? uint32_t{AudioDeviceOpen} : 0u;
    list.push_back({"No sound", "", AudioDeviceEnabled | silentOpen});
    std::string fallback = defaultDeviceName();
    for (const std::string& name : systemDeviceNames()) {
        uint32_t flags = AudioDeviceEnabled;
        if (name == fallback) flags |= AudioDeviceDefault;
        if (impl->started && !impl->silent && name == impl->openName) flags |= AudioDeviceOpen;
        list.push_back({name, "", flags});
    }
    impl->ok();
    return list;
}

bool AudioSystem::start(int device, uint32_t rate) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (impl->started) return impl->fail(AudioError::AlreadyStarted);
    if (!impl->openDevice(device, rate)) return false;
    impl->started = true;
    impl->rate = rate;
    impl->outputPaused = false;
    impl->outputClockMs = 0;
    impl->lastTickNs = 0;
    impl->stopFeeder = false;
    if (!impl->silent) impl->feeder = std::thread([this] { impl->feederLoop(); });
    impl->ok();
    return true;
}

void AudioSystem::shutdown() {
    {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->stopFeeder = true;
    }
    impl->wake.notify_all();
    if (impl->feeder.joinable()) impl->feeder.join();
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->closeAll();
    impl->started = false;
    impl->silent = false;
    impl->openName.clear();
}

bool AudioSystem::isStarted() const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->started;
}

bool AudioSystem::getInfo(AudioInfo& info) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted);
    info = AudioInfo{};
    info.flags =
        AudioCapContinuousRate | AudioCapSoftwareMixer | AudioCapMono | AudioCapStereo | AudioCap8Bit | AudioCap16Bit;
    uint32_t freeVoices = static_cast<uint32_t>(MaxSources - impl->sourceCount + impl->freeSources.size());
    info.freeVoices = impl->silent ? 0 : freeVoices;
    info.freePositionalVoices = info.freeVoices;
    info.minRate = MinOutputRate;
    info.maxRate = MaxOutputRate;
    if (impl->device) {
        ALCint major = 0, minor = 0, refresh = 0;
        alcGetIntegerv(impl->device, ALC_MAJOR_VERSION, 1, &major);
        alcGetIntegerv(impl->device, ALC_MINOR_VERSION, 1, &minor);
        alcGetIntegerv(impl->device, ALC_REFRESH, 1, &refresh);
        info.driverVersion = static_cast<uint32_t>(major << 8 | minor);
        info.effects = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
        info.minBufferMs = refresh > 0 ? static_cast<uint32_t>(1000 / refresh) : 0;
        info.latencyMs = info.minBufferMs;
        info.speakers = 2;
    }
    impl->ok();
    return true;
}

bool AudioSystem::pauseOutput() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted);
    impl->advanceClock();
    if (impl->device && !impl->outputPaused) alcDevicePauseSOFT(impl->device);
    impl->outputPaused = true;
    impl->ok();
    return true;
}

bool AudioSystem::startOutput() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted);
    impl->advanceClock();
    if (impl->device && impl->outputPaused) alcDeviceResumeSOFT(impl->device);
    impl->outputPaused = false;
    impl->ok();
    return true;
}

bool AudioSystem::stopOutput() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted);
    for (Channel& v : impl->voices)
        if (v.used) impl->stopChannel(v);
    for (Channel& s : impl->streams)
        if (s.used) impl->stopChannel(s);
    impl->advanceClock();
    if (impl->device && !impl->outputPaused) alcDevicePauseSOFT(impl->device);
    impl->outputPaused = true;
    impl->ok();
    return true;
}

void AudioSystem::setClassVolume(AudioClass cls, float volume) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->classVolumes[static_cast<int>(cls)] = std::clamp(volume, 0.0f, 1.0f);
    for (Channel& v : impl->voices)
        if (v.used) impl->applyAttributes(v);
    for (Channel& s : impl->streams)
        if (s.used) impl->applyAttributes(s);
    impl->ok();
}

float AudioSystem::classVolume(AudioClass cls) const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->classVolumes[static_cast<int>(cls)];
}

SampleHandle AudioSystem::loadSample(const uint8_t* data, size_t size, int maxVoices, uint32_t flags) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted), SampleHandle{};
    if (impl->silent) return impl->fail(AudioError::NotAvailable), SampleHandle{};
    if (!data || size == 0 || maxVoices < 1) return impl->fail(AudioError::BadParameter), SampleHandle{};
    auto slot = std::find_if(impl->samples.begin(), impl->samples.end(), [](const Sample& s) { return !s.used; });
    if (slot == impl->samples.end()) return impl->fail(AudioError::OutOfMemory), SampleHandle{};
    OggDecoder decoder;
    std::vector<int16_t> pcm;
    if (!decoder.open(std::vector<uint8_t>(data, data + size)))
        return impl->fail(AudioError::FileFormat), SampleHandle{};
    if (!decoder.decodeAllMono(pcm)) return impl->fail(AudioError::Decode), SampleHandle{};
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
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
    return SampleHandle{makeHandle(static_cast<uint32_t>(slot - impl->samples.begin()), slot->generation, false)};
}

bool AudioSystem::freeSample(SampleHandle sample) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Sample* s = impl->findSample(sample);
    if (!s) return impl->fail(AudioError::BadHandle);
    uint32_t index = static_cast<uint32_t>(s - impl->samples.data());
    for (Channel& v : impl->voices)
        if (v.used && v.sampleIndex == index) impl->retire(v);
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
    if (slot->used) impl->retire(*slot);
    Channel& ch = *slot;
    ch.used = true;
    ch.sampleIndex = sampleIndex;
    ch.phase = Phase::Idle;
    ch.startSeq = 0;
    ch.frequency = 0;
    ch.volume = 1;
    ch.pan = 0;
    for (Slide& sl : ch.slides) sl.active = false;
    ch.lastUse = ++impl->seq;
    impl->ok();
    return ChannelHandle{makeHandle(static_cast<uint32_t>(slot - impl->voices.data()), ch.generation, false)};
}

ChannelHandle AudioSystem::createStream(const uint8_t* data, size_t size, uint32_t flags) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted), ChannelHandle{};
    if (impl->silent) return impl->fail(AudioError::NotAvailable), ChannelHandle{};
    if (!data || size == 0) return impl->fail(AudioError::BadParameter), ChannelHandle{};
    auto slot = std::find_if(impl->streams.begin(), impl->streams.end(), [](const Channel& c) { return !c.used; });
    if (slot == impl->streams.end()) return impl->fail(AudioError::OutOfMemory), ChannelHandle{};
    auto decoder = std::make_unique<OggDecoder>();
    if (!decoder->open(std::vector<uint8_t>(data, data + size)) || decoder->channels() > 2)
        return impl->fail(AudioError::FileFormat), ChannelHandle{};
    alGetError();
    alGenBuffers(StreamBufferCount, slot->buffers);
    if (alGetError() != AL_NO_ERROR) return impl->fail(AudioError::OutOfMemory), ChannelHandle{};
    Channel& ch = *slot;
    ch.used = true;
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

bool AudioSystem::play(ChannelHandle channel, bool restart) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    bool stream = impl->isStream(*ch);
    if (!stream) impl->refreshVoice(*ch);
    if (ch->phase != Phase::Idle && !restart) {
        if (ch->phase == Phase::Paused) alSourcePlay(ch->source);
        ch->phase = Phase::Playing;
        impl->ok();
        return true;
    }
    bool started;
    if (stream) {
        int64_t frame = restart ? 0 : impl->streamFrame(*ch);
        int64_t total = ch->decoder->totalFrames();
        if (ch->phase == Phase::Idle && total > 0 && frame >= total) frame = 0;
        started = impl->startStream(*ch, frame);
    } else if (ch->phase != Phase::Idle) {  // restart of a voice that holds a source
        alSourceRewind(ch->source);
        alSourcePlay(ch->source);
        ch->phase = Phase::Playing;
        started = true;
    } else {
        started = impl->startVoice(*ch);
    }
    if (started) impl->ok();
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
    if (!ch) return impl->fail(AudioError::BadHandle), ChannelState::Stopped;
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

bool AudioSystem::setAttribute(ChannelHandle channel, ChannelAttribute attribute, float value) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute) || !std::isfinite(value)) return impl->fail(AudioError::BadParameter);
    slideOf(*ch, attribute).active = false;
    if (attribute == ChannelAttribute::Frequency) value = std::max(value, 0.0f);
    if (attribute == ChannelAttribute::Pan) value = std::clamp(value, -1.0f, 1.0f);
    valueOf(*ch, attribute) = value;
    impl->applyAttributes(*ch);
    impl->ok();
    return true;
}

bool AudioSystem::getAttribute(ChannelHandle channel, ChannelAttribute attribute, float& value) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute)) return impl->fail(AudioError::BadParameter);
    value = attribute == ChannelAttribute::Frequency ? impl->effectiveFrequency(*ch) : valueOf(*ch, attribute);
    impl->ok();
    return true;
}

bool AudioSystem::slideAttribute(ChannelHandle channel, ChannelAttribute attribute, float target, uint32_t ms) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch) return impl->fail(AudioError::BadHandle);
    if (!validAttribute(attribute) || !std::isfinite(target)) return impl->fail(AudioError::BadParameter);
    impl->advanceClock();
    Slide& s = slideOf(*ch, attribute);
    s.active = true;
    s.from = attribute == ChannelAttribute::Frequency ? impl->effectiveFrequency(*ch) : valueOf(*ch, attribute);
    if (attribute == ChannelAttribute::Frequency) target = target > 0 ? target : impl->effectiveFrequency(*ch);
    if (attribute == ChannelAttribute::Pan) target = std::clamp(target, -1.0f, 1.0f);
    s.to = target;
    s.startMs = impl->outputClockMs;
    s.durationMs = ms;
    impl->ok();
    return true;
}

bool AudioSystem::isSliding(ChannelHandle channel, ChannelAttribute attribute) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    Channel* ch = impl->findChannel(channel);
    if (!ch || !validAttribute(attribute)) return impl->fail(AudioError::BadHandle);
    impl->ok();
    return slideOf(*ch, attribute).active;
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

void AudioSystem::update() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (impl->started && !impl->silent) impl->service();
}

double AudioSystem::cpuPercent() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->lastCpu;
}

}  // namespace platform
