// Music as the audio layer streams it: the bytes made into a stream on OpenAL's silent null output, played
// with the buffers refilled, then moved to positions the input picks (a seek refills from that frame), a
// few times over, looping or not.
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "platform/AudioSystem.h"

// OpenAL Soft keeps some of its own allocations until the process ends; they are not the stream's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libopenal\n";
}

namespace {

platform::AudioSystem* audio() {
    static std::unique_ptr<platform::AudioSystem> system = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        auto created = std::make_unique<platform::AudioSystem>();
        if (!created->start(platform::AudioSystem::DefaultDevice, 44100)) created.reset();
        return created;
    }();
    return system.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 1u << 18) return 0;
    platform::AudioSystem* system = audio();
    if (!system) std::abort();  // no null output: nothing would be fuzzed
    const uint32_t flags = data[0] & 1 ? platform::AudioLoop : 0;
    const platform::ChannelHandle stream = system->createStream(data, size, flags);
    if (system->play(stream, true)) {
        system->update();
        const int64_t length = system->lengthBytes(stream);
        for (size_t i = 1; i < 4; ++i) {
            const int64_t position = length > 0 ? int64_t(data[i]) * length / 255 : int64_t(data[i]) * 4096;
            system->setPositionBytes(stream, position);
            system->update();
            system->positionBytes(stream);
        }
    }
    system->freeStream(stream);
    return 0;
}
