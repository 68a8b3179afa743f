#pragma once
// The engine's audio output: output devices, samples with a bounded set of voices, music streams decoded while they
// play, channel attributes with timed slides, and pause, stop and start of all output. Samples and streams come from
// Ogg Vorbis bytes in memory. A small feeder thread inside keeps slides and stream buffers going between frames; all
// operations may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Error codes of the audio layer. The values are fixed: callers keep a table of names by value.
enum class AudioError : int {
    Ok = 0,
    OutOfMemory = 1,
    Driver = 3,
    BadHandle = 5,
    BadFormat = 6,
    BadPosition = 7,
    NotStarted = 8,
    CannotStart = 9,
    AlreadyStarted = 14,
    NoFreeVoice = 18,
    BadType = 19,
    BadParameter = 20,
    BadDevice = 23,
    BadRate = 25,
    NotAvailable = 37,
    Decode = 38,
    FileFormat = 41,
    Unknown = -1,
};

// One entry of the device list. Names are UTF-8; an empty driver means the library names none.
struct AudioDeviceEntry {
    std::string name;
    std::string driver;
    uint32_t flags = 0;  // AudioDeviceFlag bits
};

enum AudioDeviceFlag : uint32_t {
    AudioDeviceEnabled = 1,
    AudioDeviceDefault = 2,
    AudioDeviceOpen = 4,
};

// Capability bits of AudioInfo::flags.
enum AudioCapability : uint32_t {
    AudioCapContinuousRate = 0x10,
    AudioCapSoftwareMixer = 0x20,
    AudioCapCertified = 0x40,
    AudioCapMono = 0x100,
    AudioCapStereo = 0x200,
    AudioCap8Bit = 0x400,
    AudioCap16Bit = 0x800,
};

// What the open output offers.
struct AudioInfo {
    uint32_t flags = 0;  // AudioCapability bits
    uint32_t hardwareMemory = 0;
    uint32_t hardwareFree = 0;
    uint32_t freeVoices = 0;
    uint32_t freePositionalVoices = 0;
    uint32_t minRate = 0;
    uint32_t maxRate = 0;
    bool effects = false;
    uint32_t minBufferMs = 0;
    uint32_t driverVersion = 0;
    uint32_t latencyMs = 0;
    uint32_t startFlags = 0;
    uint32_t speakers = 0;
};

// The classes of output that have a global volume of their own. Music is kept for callers that set it; no output of
// this layer belongs to it.
enum class AudioClass { Samples = 0, Streams = 1, Music = 2 };

// Attributes of a voice or stream: frequency in Hz (0 = the source's own rate), volume 0..1, pan -1 left .. 1 right.
enum class ChannelAttribute { Frequency = 1, Volume = 2, Pan = 3 };

enum class ChannelState { Stopped = 0, Playing = 1, Stalled = 2, Paused = 3 };

// Loading flag: the sample or stream loops.
constexpr uint32_t AudioLoop = 1;

// A loaded sample. 0 is no sample.
struct SampleHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SampleHandle&) const = default;
};

// A voice of a sample or a stream: (slot, generation); a voice whose slot was given to another voice, and a freed
// stream, make old handles fail with BadHandle. 0 is no channel.
struct ChannelHandle {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ChannelHandle&) const = default;
};

// Facts about a loaded sample. Effects are held as 16-bit mono so that they can be panned.
struct SampleInfo {
    uint32_t rate = 0;         // the sample's own rate in Hz
    uint32_t lengthBytes = 0;  // decoded length in bytes
    uint32_t channels = 0;
    uint32_t maxVoices = 0;
    uint32_t flags = 0;
};

class AudioSystem {
public:
    // Device index of the system's default output for start().
    static constexpr int DefaultDevice = -1;
    // Device index of the silent device: always present, opens no output.
    static constexpr int NoSoundDevice = 0;

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The library's version as 0xMMmmpp00 (major, minor, patch).
    static uint32_t version();
    // The error of the last operation on this object (Ok after a success).
    AudioError lastError() const;

    // Index 0 "No sound", then the system's outputs; flags mark the default one and the open one.
    std::vector<AudioDeviceEntry> listDevices();
    // Opens device -1 (default), 0 (silent) or 1.. (the list) with an output rate in Hz (8000 to 192000; the silent
    // device takes any); false with lastError set.
    bool start(int device, uint32_t rate);
    // Stops everything, frees all samples and streams and closes the output. Safe when not started.
    void shutdown();
    // Facts about the open output; false when not started.
    bool getInfo(AudioInfo& info);

    // Pauses all output where it is; startOutput() resumes it.
    bool pauseOutput();
    bool startOutput();
    // Stops every voice and stream and pauses the output; startOutput() makes it available again.
    bool stopOutput();
    // Global volume (0..1) of a class of output, applied on top of each channel's own volume.
    void setClassVolume(AudioClass cls, float volume);
    float classVolume(AudioClass cls) const;

    // Decodes Ogg Vorbis bytes into a sample of which at most maxVoices play at once; the bytes are not kept.
    SampleHandle loadSample(const uint8_t* data, size_t size, int maxVoices, uint32_t flags);
    // Stops the sample's voices and frees it; its voice handles fail from then on.
    bool freeSample(SampleHandle sample);
    bool getSampleInfo(SampleHandle sample, SampleInfo& info);
    // Number of the sample's voices that are playing or paused; -1 on a bad handle.
    int countActiveVoices(SampleHandle sample);
    // A new voice of the sample, not yet playing. It takes one of the sample's places only when it starts; then, when
    // all are taken, the voice that started first is stopped and its handle fails from then on.
    ChannelHandle newVoice(SampleHandle sample);

    // A stream that decodes Ogg Vorbis bytes while it plays. The bytes are read where they lie, by the feeder
    // thread too: the caller keeps them, unchanged, until freeStream or shutdown.
    ChannelHandle createStream(const uint8_t* data, size_t size, uint32_t flags);
    bool freeStream(ChannelHandle stream);

    // Starts or resumes a voice or stream; restart plays it from the beginning. An ended voice starts again.
    bool play(ChannelHandle channel, bool restart);
    // Stops a voice or stream; its handle stays valid.
    bool stop(ChannelHandle channel);
    // Playing, paused or stopped; Stopped for a bad handle.
    ChannelState state(ChannelHandle channel);

    // Sets an attribute at once, ending any slide of it.
    bool setAttribute(ChannelHandle channel, ChannelAttribute attribute, float value);
    // The current value; the frequency is the rate in Hz the channel plays at.
    bool getAttribute(ChannelHandle channel, ChannelAttribute attribute, float& value);
    // Slides an attribute from its current value to target over ms milliseconds of output time. A volume slide to a
    // negative target stops the channel when it ends.
    bool slideAttribute(ChannelHandle channel, ChannelAttribute attribute, float target, uint32_t ms);
    bool isSliding(ChannelHandle channel, ChannelAttribute attribute);

    // Decoded length and position in bytes of 16-bit samples (all channels); -1 on failure.
    int64_t lengthBytes(ChannelHandle channel);
    int64_t positionBytes(ChannelHandle channel);
    bool setPositionBytes(ChannelHandle channel, int64_t position);

    // Services slides, ended voices and stream buffers now; the feeder thread does the same on its own.
    void update();
    // The audio layer's processor use in percent: the processor time its servicing (slides, ended voices, stream
    // decoding and buffers, on the feeder thread and in update()) took over the last whole second of wall time.
    // The library reports nothing of its own mixing threads, so they are not counted. 0 before the first second
    // and while nothing is serviced.
    double cpuPercent();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
