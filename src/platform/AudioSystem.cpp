// The audio layer's devices and context: start-up, the device list, output pause and class volumes.
#include "platform/AudioSystemImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Packs the library's own version as 0xMMmmpp00. Without a loopback device, a current context or a
// readable version text the result is 0.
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
        // The offset 7 skips "ALSOFT " itself. Two numbers are enough, a missing patch stays 0;
        // "1.19.1" packs to 0x01130100.
        if (soft && std::sscanf(soft + 7, "%u.%u.%u", &major, &minor, &patch) >= 2)
            packed = (major & 0xFF) << 24 | (minor & 0xFF) << 16 | (patch & 0xFF) << 8;
        // Puts the caller's context back before the temporary one is destroyed, so an open output
        // keeps its context and the one destroyed is no longer current.
        alcMakeContextCurrent(previous);
    }
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return packed;
}

// The library returns names laid end to end, each closed by a zero byte, with an empty name
// closing the list: "A\0BC\0\0" gives A and BC. A null list gives no names.
std::vector<std::string> splitDeviceList(const ALCchar* list) {
    std::vector<std::string> names;
    while (list && *list) {
        names.emplace_back(list);
        list += names.back().size() + 1;
    }
    return names;
}

// The order matters: openDevice takes index 1 as the first name here, and listDevices shows them
// in the same order after "No sound".
std::vector<std::string> systemDeviceNames() {
    bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    return splitDeviceList(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
}

std::string defaultDeviceName() {
    // Must choose its specifier by the same test as systemDeviceNames, since listDevices finds the
    // default output by comparing the two names as text.
    bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? name : "";
}

}  // namespace

// Leaves device and context both set or both null. The silent device succeeds with both null,
// which is why other methods test device before they use it.
bool AudioSystem::Impl::openDevice(int index, uint32_t outputRate) {
    std::vector<std::string> names = systemDeviceNames();
    // With three outputs the valid indices are -1 to 3: the default, the silent device, then
    // names[0] to names[2].
    if (index < DefaultDevice || index > static_cast<int>(names.size())) return fail(AudioError::BadDevice);
    // Decided before the rate check, so the silent device accepts any rate.
    if (index == NoSoundDevice) {
        silent = true;
        openName.clear();
        return true;
    }
    if (outputRate < MinOutputRate || outputRate > MaxOutputRate) return fail(AudioError::BadRate);
    // The pointer reaches into names, which therefore has to outlive the alcOpenDevice call. Null
    // asks the library for its default output.
    const char* name = index == DefaultDevice ? nullptr : names[static_cast<size_t>(index - 1)].c_str();
    device = alcOpenDevice(name);
    if (!device) return fail(AudioError::Driver);
    ALCint attrs[] = {ALC_FREQUENCY, static_cast<ALCint>(outputRate), 0};
    context = alcCreateContext(device, attrs);
    if (!context || !alcMakeContextCurrent(context)) {
        // Undoes the partial opening in reverse order and clears both pointers, so that a later
        // closeAll does not release them a second time.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return fail(AudioError::Driver);
    }
    alListenerf(AL_GAIN, OutputGain);
    // Asks the device for its name, because a default opening passed none. listDevices matches
    // this name to mark the open entry.
    const ALCchar* opened = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    openName = opened ? opened : "";
    return true;
}

// Releases from the users down to what they use: channels, then sample buffers, sources, context
// and device. The AL calls need the context, so it goes late.
void AudioSystem::Impl::closeAll() {
    while (!streamsInUse.empty()) {
        Channel& s = *streamsInUse.back();
        // Retiring comes first because a buffer still queued on a source cannot be deleted. The
        // reference stays good, since retire only takes the slot off the list; that also ends the
        // loop.
        retire(s);
        alDeleteBuffers(StreamBufferCount, s.buffers);
    }
    while (!voicesInUse.empty()) retire(*voicesInUse.back());
    for (Sample& s : samples) {
        if (!s.used) continue;
        alDeleteBuffers(1, &s.buffer);
        s.used = false;
        // A new generation makes handles from before the shutdown fail, even after the slot is
        // filled again.
        s.generation = nextGeneration(s.generation);
    }
    // Every source given up by the retired channels is in freeSources by now.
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

AudioSystem::AudioSystem() : impl(std::make_unique<Impl>()) {}

AudioSystem::~AudioSystem() {
    shutdown();
}

uint32_t AudioSystem::version() {
    // The query runs once, on the first call, and its result is kept, a 0 included.
    static const uint32_t packed = queryLibraryVersion();
    return packed;
}

AudioError AudioSystem::lastError() const {
    // The error is atomic, so it is read without waiting for the mutex.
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
    // A second start needs a shutdown first; the running output is left as it is.
    if (impl->started) return impl->fail(AudioError::AlreadyStarted);
    if (!impl->openDevice(device, rate)) return false;
    impl->started = true;
    impl->rate = rate;
    impl->outputPaused = false;
    impl->outputClockMs = 0;
    impl->lastTickNs = 0;
    impl->stopFeeder = false;
    // Started last, with the clock and stop flag already reset: shutdown leaves stopFeeder true.
    // The silent device gets no feeder.
    if (!impl->silent) impl->feeder = std::thread([this] { impl->feederLoop(); });
    impl->ok();
    return true;
}

void AudioSystem::shutdown() {
    {
        // The flag is set under the mutex so that the feeder cannot miss it between testing it and
        // going to sleep. The lock is dropped before the join, because the feeder needs it to
        // finish its pass.
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->stopFeeder = true;
    }
    impl->wake.notify_all();
    // There is no thread to join after a silent start, without a start, or on a second shutdown.
    if (impl->feeder.joinable()) impl->feeder.join();
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->closeAll();
    impl->started = false;
    impl->silent = false;
    impl->openName.clear();
    // Nothing is serviced from here on; a later start measures afresh.
    impl->busyNs = 0;
    impl->windowStartNs = 0;
    impl->lastCpu = 0;
}

bool AudioSystem::getInfo(AudioInfo& info) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    if (!impl->started) return impl->fail(AudioError::NotStarted);
    info = AudioInfo{};
    info.flags =
        AudioCapContinuousRate | AudioCapSoftwareMixer | AudioCapMono | AudioCapStereo | AudioCap8Bit | AudioCap16Bit;
    // Sources not yet created plus those created and idle: with 10 created and 4 of them free, 128
    // - 10 + 4 = 122.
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
        // Version 1.1 becomes 0x0101.
        info.driverVersion = static_cast<uint32_t>(major << 8 | minor);
        info.effects = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
        // The refresh rate is in updates per second, so 50 gives 20 ms. A rate of 0 would divide
        // by zero and is reported as 0 ms.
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
    // The clock is brought up to now while the old pause state still holds; the flag changes only
    // afterwards.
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
    // stopChannel leaves slots and handles in place, so neither list changes during these loops
    // and the channels can be played again.
    for (Channel* v : impl->voicesInUse) impl->stopChannel(*v);
    for (Channel* s : impl->streamsInUse) impl->stopChannel(*s);
    impl->advanceClock();
    if (impl->device && !impl->outputPaused) alcDevicePauseSOFT(impl->device);
    impl->outputPaused = true;
    impl->ok();
    return true;
}

void AudioSystem::setClassVolume(AudioClass cls, float volume) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->classVolumes[static_cast<int>(cls)] = std::clamp(volume, 0.0f, 1.0f);
    // Channels without a source are passed over by applyAttributes; a voice picks up the new
    // volume when startVoice applies its attributes.
    for (Channel* v : impl->voicesInUse) impl->applyAttributes(*v);
    for (Channel* s : impl->streamsInUse) impl->applyAttributes(*s);
    impl->ok();
}

float AudioSystem::classVolume(AudioClass cls) const {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->classVolumes[static_cast<int>(cls)];
}

void AudioSystem::update() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    // Does the servicing on the calling thread, under the same mutex as the feeder, so the two
    // never work on a channel together.
    if (impl->started && !impl->silent) impl->service();
}

double AudioSystem::cpuPercent() {
    std::lock_guard<std::mutex> lock(impl->mutex);
    return impl->lastCpu;
}

}  // namespace platform
