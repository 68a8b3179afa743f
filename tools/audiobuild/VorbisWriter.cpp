/*
 * Feeds a clip to libvorbis in chunks and writes the resulting Ogg pages to a file. The three
 * header packets go out first, then audio passes from blocks to packets to pages, and an end mark
 * brings out what the encoder still holds. One encoder object carries the library's state and the
 * file through all of this.
 */
#include "audiobuild/VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The members are set up and cleared by VorbisWriter::write, not by a destructor, so an early
// return has to clear whatever was initialised by then.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    FILE* file = nullptr;
    bool ok = true;

    void writePage(const ogg_page& page) {
        // Once a write falls short, ok stays false and later pages are skipped.
        ok = ok && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
                       static_cast<size_t>(page.header_len);
        ok = ok &&
             std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) == static_cast<size_t>(page.body_len);
    }
    // Moves every finished block into pages and the pages into the file.
    void drain() {
        ogg_packet packet;
        ogg_page page;
        // Runs until the encoder needs more samples. Packets that do not yet fill a page stay in
        // the stream for a later call or the final flush.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) writePage(page);
            }
        }
    }
};

}  // namespace

bool VorbisWriter::write(const AudioClip& clip, float quality, const std::string& path, std::string& error) {
    Encoder e;
    vorbis_info_init(&e.info);
    if (vorbis_encode_init_vbr(&e.info, clip.channels, clip.rate, quality) != 0) {
        vorbis_info_clear(&e.info);
        error = "the encoder refuses " + std::to_string(clip.channels) + " channels at " + std::to_string(clip.rate) +
                " Hz";
        return false;
    }
    // A failure here is left to fopen, which then cannot open the file and reports it.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    e.file = std::fopen(path.c_str(), "wb");
    if (!e.file) {
        vorbis_info_clear(&e.info);
        error = "cannot write " + path;
        return false;
    }
    vorbis_comment_init(&e.comment);
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // A fixed serial number keeps rebuilt files byte for byte the same.
    ogg_stream_init(&e.stream, 0x52494D4F);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codeHeader);
    // Vorbis requires this order: identification, comment, codebooks. The flush below ends their
    // page, so that audio begins on a new one.
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentHeader);
    ogg_stream_packetin(&e.stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page)) e.writePage(page);

    const size_t frames = clip.frames();
    for (size_t done = 0; done < frames;) {
        const size_t chunk = std::min<size_t>(frames - done, 4096);
        // The encoder wants one array per channel, while the clip is interleaved: stereo frame 5
        // is read from samples 10 and 11.
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(chunk));
        for (size_t f = 0; f < chunk; ++f) {
            for (int c = 0; c < clip.channels; ++c)
                buffer[c][f] = clip.samples[(done + f) * static_cast<size_t>(clip.channels) + static_cast<size_t>(c)];
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(chunk));
        e.drain();
        done += chunk;
    }
    // Zero samples mark the end of the stream, which releases the last blocks. They need another
    // drain, and the flush writes the last, partly filled page.
    vorbis_analysis_wrote(&e.dsp, 0);
    e.drain();
    while (ogg_stream_flush(&e.stream, &page)) e.writePage(page);

    // Cleared in reverse order of setup, since the block and the encoder state refer to the info.
    ogg_stream_clear(&e.stream);
    vorbis_block_clear(&e.block);
    vorbis_dsp_clear(&e.dsp);
    vorbis_comment_clear(&e.comment);
    vorbis_info_clear(&e.info);
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered data may only fail to be written at this point.
    e.ok = (std::fclose(e.file) == 0) && e.ok;
    if (!e.ok) error = "cannot write " + path;
    return e.ok;
}
