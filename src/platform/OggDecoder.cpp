/*
 * Feeds a Vorbis stream held in memory to vorbisfile through callbacks and hands back interleaved
 * 16-bit samples or an averaged mono track. open stores the bytes and passes them to openInPlace,
 * which points the shared State at them, parses the headers and records the format. From then on
 * vorbisfile pulls bytes through the callbacks, which move State's offset, whenever read or
 * seekFrame needs them. Once vorbisfile has accepted a stream, further opens are refused.
 */
#include "platform/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace platform {

struct OggDecoder::State {
    std::vector<uint8_t> owned;  // the bytes when the decoder keeps its own copy
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    OggVorbis_File file{};
    bool isOpen = false;
};

namespace {

size_t readMemory(void* dst, size_t size, size_t count, void* source) {
    auto* s = static_cast<OggDecoder::State*>(source);
    if (size == 0) return 0;
    size_t left = s->size - s->offset;
    // Only whole items are copied: with size 4, count 10 and 10 bytes left, 2 items (8 bytes) go
    // out and the offset stops 2 bytes short of the end.
    size_t items = std::min(count, left / size);
    if (items == 0) return 0;  // an empty file has no data pointer to copy from
    std::memcpy(dst, s->data + s->offset, items * size);
    s->offset += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggDecoder::State*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(s->offset)
                                        : static_cast<int64_t>(s->size);
    int64_t target = base + offset;
    // A target equal to the size is valid, since vorbisfile seeks to the end to learn the length.
    if (target < 0 || target > static_cast<int64_t>(s->size)) return -1;
    s->offset = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<OggDecoder::State*>(source)->offset);
}

}  // namespace

OggDecoder::OggDecoder() : state(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() {
    if (state->isOpen) ov_clear(&state->file);
}

bool OggDecoder::open(std::vector<uint8_t> bytes) {
    if (state->isOpen) return false;
    state->owned = std::move(bytes);
    return openInPlace(state->owned.data(), state->owned.size());
}

bool OggDecoder::openInPlace(const uint8_t* data, size_t size) {
    if (state->isOpen) return false;
    state->data = data;
    state->size = size;
    state->offset = 0;
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(state.get(), &state->file, nullptr, 0, callbacks) != 0) return false;
    // Set before the format checks, so a stream rejected below is still cleared by the destructor;
    // channelCount then stays 0, which makes read return -1.
    state->isOpen = true;
    const vorbis_info* first = ov_info(&state->file, 0);
    if (!first || first->channels < 1 || first->channels > 8 || first->rate < 1) return false;
    for (long link = 1; link < ov_streams(&state->file); ++link) {
        const vorbis_info* other = ov_info(&state->file, static_cast<int>(link));
        if (!other || other->channels != first->channels || other->rate != first->rate) return false;
    }
    channelCount = first->channels;
    sampleRate = static_cast<uint32_t>(first->rate);
    ogg_int64_t total = ov_pcm_total(&state->file, -1);
    frameCount = total > 0 ? total : 0;
    return true;
}

int64_t OggDecoder::read(int16_t* out, int64_t maxFrames) {
    if (!state->isOpen || channelCount == 0) return -1;
    int64_t done = 0;
    const int64_t frameBytes = channelCount * 2;
    while (done < maxFrames) {
        int64_t wantBytes = std::min<int64_t>((maxFrames - done) * frameBytes, 1 << 16);
        int section = 0;
        // One call may yield far fewer bytes than asked for, hence the loop; the samples come as
        // little-endian signed 16-bit words.
        long got = ov_read(&state->file, reinterpret_cast<char*>(out + done * channelCount),
                           static_cast<int>(wantBytes), 0, 2, 1, &section);
        // A hole is a gap in the data that vorbisfile can resume after, so decoding goes on.
        if (got == OV_HOLE) continue;
        // Frames decoded before the error are still delivered.
        if (got < 0) return done > 0 ? done : -1;
        if (got == 0) break;
        done += got / frameBytes;
    }
    return done;
}

bool OggDecoder::seekFrame(int64_t frame) {
    if (!state->isOpen) return false;
    return ov_pcm_seek(&state->file, frame) == 0;
}

bool OggDecoder::decodeAllMono(std::vector<int16_t>& out) {
    out.clear();
    if (!state->isOpen) return false;
    if (frameCount > 0) out.reserve(static_cast<size_t>(frameCount));
    std::vector<int16_t> block(static_cast<size_t>(4096 * channelCount));
    for (;;) {
        int64_t got = read(block.data(), 4096);
        if (got < 0) return false;
        if (got == 0) break;
        for (int64_t f = 0; f < got; ++f) {
            // 32 bits hold the sum of 8 full-scale channels; the division truncates toward zero,
            // so 100 and -51 give 24.
            int32_t sum = 0;
            for (int c = 0; c < channelCount; ++c) sum += block[static_cast<size_t>(f * channelCount + c)];
            out.push_back(static_cast<int16_t>(sum / channelCount));
        }
    }
    return !out.empty();
}

}  // namespace platform
