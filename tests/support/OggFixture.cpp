/*
 * Makes Ogg Vorbis bytes in memory for audio tests, and reads and measures rendered wave files.
 * Encoding pushes float frames through libvorbis analysis into packets and gathers these as Ogg
 * pages in one byte vector. Parsing turns a wave file into interleaved floats, which can then be
 * cut, measured or searched for sound. The last function writes the configuration that points
 * OpenAL Soft at such a file.
 */
#include "support/OggFixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Takes packets until the encoder wants more input. A page leaves only once it is full, so the
// caller must flush the stream after the last call or lose the tail.
void drainPackets(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& os, std::vector<uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&os, &packet);
            while (ogg_stream_pageout(&os, &page)) appendPage(out, page);
        }
    }
}

}  // namespace

std::vector<uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &vi);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet header, comment, code;
    // A Vorbis stream opens with these three packets in this order. The flush below ends their
    // page early, since audio must begin on a fresh page.
    vorbis_analysis_headerout(&dsp, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) appendPage(out, page);

    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    const size_t chunk = 1024;
    for (size_t at = 0; at < frames; at += chunk) {
        // 2500 frames go in as 1024, 1024 and 452. The count is never zero here, which matters
        // because zero tells the encoder that the input has ended.
        size_t n = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c) buffer[c][f] = interleaved[(at + f) * channels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drainPackets(dsp, block, os, out);
    }
    // Marks the end of input, so that the encoder releases the samples it still holds and flags
    // the last packet.
    vorbis_analysis_wrote(&dsp, 0);
    drainPackets(dsp, block, os, out);
    while (ogg_stream_flush(&os, &page)) appendPage(out, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> makeOggTone(double hz, double seconds, int channels, int rate, float amplitude) {
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> pcm(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(f) / rate));
        for (int c = 0; c < channels; ++c) pcm[f * channels + c] = v;
    }
    return encodeOggVorbis(pcm, channels, rate);
}

namespace {

uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

float sampleAt(const uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    switch (bits) {
        case 8:
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(le16(p)) / 32768.0f;
        default:
            return static_cast<float>(static_cast<int32_t>(le32(p))) / 2147483648.0f;
    }
}

}  // namespace

// Walks the chunks up to the data chunk and appends its samples to out, which should arrive empty.
// The format chunk must come before it, as it says how to decode them.
bool readWaveFile(const std::string& path, WaveData& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    bool isFloat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = le32(b.data() + at + 4);
        const uint8_t* body = b.data() + at + 8;
        size_t avail = b.size() - at - 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && avail >= 16) {
            uint16_t tag = le16(body);
            out.channels = le16(body + 2);
            out.rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
            // Tag 3 is IEEE float. Under the extensible tag 0xFFFE the real format is in the first
            // two bytes of the sub-format field, 24 bytes into the body.
            isFloat = tag == 3 || (tag == 0xFFFE && avail >= 26 && le16(body + 24) == 3);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (bits == 0 || out.channels == 0) return false;
            // A writer that was not closed cleanly may leave the size unset: take what is there.
            size_t len = (size == 0 || size > avail) ? avail : size;
            size_t step = static_cast<size_t>(bits / 8);
            for (size_t i = 0; i + step <= len; i += step) out.samples.push_back(sampleAt(body + i, bits, isFloat));
            return true;
        }
        // Chunks are padded to an even length that size leaves out: a 5-byte body moves on by 8 +
        // 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// A sine changes sign twice per cycle, so 880 crossings within one second give 440 Hz. Silence
// leaves hz at 0, and so do two sides that cancel each other in the mix.
WaveMeasure measureWave(const WaveData& w) {
    WaveMeasure m;
    size_t first = w.frames(), last = 0, crossings = 0;
    float previous = 0;
    for (size_t f = 0; f < w.frames(); ++f) {
        float l = w.samples[f * w.channels];
        float r = w.channels > 1 ? w.samples[f * w.channels + 1] : l;
        m.peak = std::max({m.peak, std::fabs(static_cast<double>(l)), std::fabs(static_cast<double>(r))});
        m.leftEnergy += l * l;
        m.rightEnergy += r * r;
        float mix = l + r;
        // Frames near zero are skipped while previous keeps the last clear sign, so faint noise
        // around a crossing adds no crossings and silence at either end does not stretch the span.
        if (std::fabs(mix) > 0.01f) {
            first = std::min(first, f);
            last = f;
            if ((mix > 0) != (previous > 0) && previous != 0) ++crossings;
            previous = mix;
        }
    }
    if (last > first) m.hz = crossings / 2.0 / (static_cast<double>(last - first) / w.rate);
    return m;
}

// For one second at 22050 Hz, 0.5 to 2.0 takes frames 11025 up to 22050, the last excluded. A
// reversed range gives no samples but keeps the format.
WaveData sliceWave(const WaveData& w, double from, double to) {
    WaveData part = w;
    size_t first = std::min(w.frames(), static_cast<size_t>(std::max(from, 0.0) * w.rate));
    size_t last = std::max(first, std::min(w.frames(), static_cast<size_t>(std::max(to, 0.0) * w.rate)));
    part.samples.assign(w.samples.begin() + static_cast<long>(first * w.channels),
                        w.samples.begin() + static_cast<long>(last * w.channels));
    return part;
}

// A firstFrame still at the frame count means nothing was found; first and last then stay
// untouched.
bool findSoundingSpan(const WaveData& w, double threshold, double& first, double& last) {
    size_t firstFrame = w.frames(), lastFrame = 0;
    for (size_t f = 0; f < w.frames(); ++f) {
        for (int c = 0; c < w.channels; ++c) {
            if (std::fabs(static_cast<double>(w.samples[f * w.channels + c])) <= threshold) continue;
            firstFrame = std::min(firstFrame, f);
            lastFrame = f;
        }
    }
    if (firstFrame == w.frames()) return false;
    first = static_cast<double>(firstFrame) / w.rate;
    last = static_cast<double>(lastFrame) / w.rate;
    return true;
}

std::vector<std::pair<std::string, std::string>> waveOutputEnvironment(const std::string& wavPath, bool outputLimiter) {
    std::string conf = wavPath + ".conf";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // process is started with it.
    std::ofstream(conf) << "[general]\nchannels = stereo\nfrequency = 22050\n"
                        << (outputLimiter ? "" : "output-limiter = false\n") << "[wave]\nfile = " << wavPath << "\n";
    return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf}};
}

}  // namespace testsupport
