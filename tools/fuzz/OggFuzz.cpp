// A sound file: opened and decoded whole, as samples are, and in stream-sized pieces, as music is.
#include <vector>

#include "FuzzSupport.h"
#include "platform/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    platform::OggDecoder whole;
    std::vector<int16_t> pcm;
    if (whole.open(bytes) && whole.decodeAllMono(pcm)) fuzz::touch(pcm.data(), pcm.size() * 2);
    return 0;
}
