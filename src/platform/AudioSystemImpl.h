#pragma once
// The inside of the audio layer, shared by its parts: the devices and context (AudioSystem.cpp), samples
// and voices (AudioVoices.cpp), slides (AudioSlides.cpp), and streams with their feeder thread
// (AudioStreams.cpp). Every member runs with the mutex held.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioSystem.h"
#include "platform/OggDecoder.h"

namespace platform {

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
// Gain of the output stage over the whole mix (about -5 dB). Effects peak near full scale on their own and the
// music plays under them, so a few of them landing together on a loud bar would go past full scale; the stage
// keeps that much headroom, and the library's own limiter is left for the rare pile-up beyond it.
constexpr float OutputGain = 0.56f;
// Output rates a real device is opened with.
constexpr uint32_t MinOutputRate = 8000;
constexpr uint32_t MaxOutputRate = 192000;

inline uint32_t nextGeneration(uint32_t generation) {
    uint32_t next = (generation + 1) & GenerationMask;
    return next == 0 ? 1 : next;
}

inline uint32_t makeHandle(uint32_t index, uint32_t generation, bool stream) {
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

inline Slide& slideOf(Channel& ch, ChannelAttribute a) {
    return ch.slides[static_cast<int>(a) - 1];
}

inline float& valueOf(Channel& ch, ChannelAttribute a) {
    switch (a) {
        case ChannelAttribute::Frequency:
            return ch.frequency;
        case ChannelAttribute::Volume:
            return ch.volume;
        default:
            return ch.pan;
    }
}

inline bool validAttribute(ChannelAttribute a) {
    return a == ChannelAttribute::Frequency || a == ChannelAttribute::Volume || a == ChannelAttribute::Pan;
}

struct AudioSystem::Impl {
    std::mutex mutex;
    std::atomic<int> error{0};

    // Device and context (AudioSystem.cpp).
    bool started = false;
    bool silent = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string openName;
    uint32_t rate = 0;
    bool outputPaused = false;
    float classVolumes[3] = {1, 1, 1};

    // Samples, voices and streams, addressed by handle; sources are shared and recycled.
    std::vector<Sample> samples = std::vector<Sample>(SlotCount);
    std::vector<Channel> voices = std::vector<Channel>(SlotCount);
    std::vector<Channel> streams = std::vector<Channel>(SlotCount);
    // The slots in use, in no particular order: the feeder and every pass over the channels visit only these,
    // not all of the slots. Reserved for every slot, so that taking one never allocates.
    std::vector<Channel*> voicesInUse;
    std::vector<Channel*> streamsInUse;
    std::vector<ALuint> freeSources;
    size_t sourceCount = 0;
    uint64_t seq = 0;

    // The output clock the slides run on (AudioSlides.cpp).
    double outputClockMs = 0;
    uint64_t lastTickNs = 0;

    // The feeder thread and its load (AudioStreams.cpp).
    std::thread feeder;
    std::condition_variable wake;
    bool stopFeeder = false;
    uint64_t busyNs = 0;
    uint64_t windowStartNs = 0;
    double lastCpu = 0;

    Impl() {
        voicesInUse.reserve(SlotCount);
        streamsInUse.reserve(SlotCount);
    }

    bool fail(AudioError e) {
        error = static_cast<int>(e);
        return false;
    }
    void ok() { error = 0; }

    // --- lookup ---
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
    std::vector<Channel*>& inUse(const Channel& ch) { return isStream(ch) ? streamsInUse : voicesInUse; }
    // Marks a free slot used and lists it.
    void takeSlot(Channel& ch) {
        ch.used = true;
        inUse(ch).push_back(&ch);
    }
    // Marks a slot free and takes it off its list; the last entry moves into its place.
    void freeSlot(Channel& ch) {
        ch.used = false;
        std::vector<Channel*>& list = inUse(ch);
        for (Channel*& entry : list) {
            if (entry != &ch) continue;
            entry = list.back();
            list.pop_back();
            return;
        }
    }

    // --- devices and context (AudioSystem.cpp) ---
    bool openDevice(int index, uint32_t outputRate);
    void closeAll();

    // --- sources, attributes and voices (AudioVoices.cpp) ---
    ALuint acquireSource();
    void releaseSource(Channel& ch);
    uint32_t ownRate(Channel& ch);
    float effectiveFrequency(Channel& ch) { return ch.frequency > 0 ? ch.frequency : static_cast<float>(ownRate(ch)); }
    void applyAttributes(Channel& ch);
    // Notices a voice whose source ran out.
    void refreshVoice(Channel& ch);
    void retire(Channel& ch);
    int activeVoicesOf(uint32_t sampleIndex, Channel** oldest);
    // The slot for a new voice of a sample. Only voices of the same sample are ever taken over, so a channel
    // that game code keeps of another sample stays valid: once the sample holds its maximum of voices, the one
    // that has been idle longest; else a free slot; else, with every slot taken, again the sample's longest idle
    // voice. Null when none of these exists.
    Channel* voiceSlotFor(uint32_t sampleIndex, uint32_t maxVoices);
    bool startVoice(Channel& ch);
    void stopChannel(Channel& ch);

    // --- time and slides (AudioSlides.cpp) ---
    void advanceClock();
    // Moves the channel's slides on; a volume slide to a negative target stops the channel when it ends.
    void runSlides(Channel& ch);

    // --- streams and the feeder (AudioStreams.cpp) ---
    int streamChannels(Channel& ch) { return ch.decoder ? ch.decoder->channels() : 1; }
    // Decodes into one buffer and queues it; false when nothing is left to decode.
    bool queueBuffer(Channel& ch, ALuint buffer);
    // Empties the source's queue and refills it from a frame.
    void refillFrom(Channel& ch, int64_t frame);
    int64_t streamFrame(Channel& ch);
    bool startStream(Channel& ch, int64_t frame);
    void serviceStream(Channel& ch);
    // One pass of the feeder: slides, ended voices and stream buffers.
    void service();
    void feederLoop();
};

}  // namespace platform
