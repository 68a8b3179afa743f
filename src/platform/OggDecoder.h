#pragma once
// Decodes Ogg Vorbis bytes held in memory into interleaved 16-bit samples. Used inside the audio layer only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Takes the bytes and reads the headers; false when they are not a usable Ogg Vorbis file (every link of a
    // chained file must share one channel count and rate).
    bool open(std::vector<uint8_t> bytes);
    // As open, but reads the caller's bytes where they lie: they must stay, unchanged, as long as the decoder.
    bool openInPlace(const uint8_t* data, size_t size);
    int channels() const { return channelCount; }
    uint32_t rate() const { return sampleRate; }
    // Length in frames (one sample per channel), 0 when unknown.
    int64_t totalFrames() const { return frameCount; }
    // Decodes up to maxFrames frames into out (interleaved); returns the frames decoded, 0 at the end, -1 on a
    // damaged stream.
    int64_t read(int16_t* out, int64_t maxFrames);
    // Moves the read position to a frame; false when the stream cannot seek there.
    bool seekFrame(int64_t frame);

    // Decodes all of it into 16-bit mono (channels averaged); false on a damaged or empty stream.
    bool decodeAllMono(std::vector<int16_t>& out);

    struct State;  // the bytes, the read offset and the decoder

private:
    std::unique_ptr<State> state;
    int channelCount = 0;
    uint32_t sampleRate = 0;
    int64_t frameCount = 0;
};

}  // namespace platform
