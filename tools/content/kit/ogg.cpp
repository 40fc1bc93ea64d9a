/*
 * Writes Ogg Vorbis files with libvorbis, and both public writers go through one encoder. The
 * encoder puts the three header packets on their own pages and then feeds interleaved float frames
 * in chunks of 4096. It pulls out blocks and packets until one packet's granule position reaches
 * `keep`, and that packet ends the stream. write_ogg keeps every frame. write_ogg_loop appends up
 * to two long blocks of the loop's head, so the seam is coded as running on, and then cuts back to
 * the loop's length.
 */
#include "kit/ogg.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "kit/image.hpp"
#include "kit/synth.hpp"

namespace kit {

namespace {

// Encodes `samples` but ends the stream after `keep` frames: the packet that
// reaches them becomes the last, its granule position trimming the rest.
void encode(const std::string& path, const std::vector<float>& samples, int channels, float quality, int64_t keep) {
    make_parent_dirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);

    vorbis_info vi;
    vorbis_info_init(&vi);
    // A nonzero return means libvorbis rejects this channel count, rate or quality, so the open
    // file is closed before throwing.
    if (vorbis_encode_init_vbr(&vi, channels, kRate, quality) != 0) {
        std::fclose(f);
        throw std::runtime_error("cannot set up the encoder for " + path);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "brackenwyn content tools");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);

    uint32_t serial = 2166136261u;
    // FNV-1a over the file name alone, not its directory, so the same name gives the same serial
    // wherever it is written.
    for (char c : std::filesystem::path(path).filename().string()) serial = (serial ^ uint8_t(c)) * 16777619u;
    ogg_stream_state os;
    // Ogg serials are ints, so the top bit is masked off to keep the value non-negative.
    ogg_stream_init(&os, int(serial & 0x7fffffff));

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    // Flushing rather than pageout forces the headers onto pages of their own, ahead of any audio.
    while (ogg_stream_flush(&os, &og) != 0) {
        std::fwrite(og.header, 1, std::size_t(og.header_len), f);
        std::fwrite(og.body, 1, std::size_t(og.body_len), f);
    }

    // Samples left over that do not fill a whole frame are dropped by the integer division.
    const std::size_t frames = samples.size() / std::size_t(channels);
    const std::size_t chunk = 4096;
    bool eos = false;
    for (std::size_t pos = 0; !eos;) {
        // Once pos reaches frames, n is 0 and wrote(0) tells the encoder the input has ended, so
        // it drains its last blocks. The loop keeps going until a packet reaching keep ends the
        // stream.
        std::size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            // Deinterleaves into the encoder's per-channel buffers and clamps each sample to
            // -1..1.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = std::clamp(samples[(pos + i) * std::size_t(channels) + std::size_t(c)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (!eos && vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                // The first packet whose granule position reaches keep becomes the last one, and
                // its granule becomes keep. With keep 88200 and a packet ending at 88576, a
                // decoder outputs 88200 frames and drops the 376 run-on frames.
                if (op.granulepos >= keep) {
                    op.granulepos = keep;
                    op.e_o_s = 1;
                }
                ogg_stream_packetin(&os, &op);
                // The end-of-stream packet is flushed so its page goes out at once; other packets
                // wait until pageout has a full page.
                while ((op.e_o_s ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) != 0) {
                    std::fwrite(og.header, 1, std::size_t(og.header_len), f);
                    std::fwrite(og.body, 1, std::size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
            if (eos) break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // A failing fclose can mean buffered bytes never reached the file, so it is reported as an
    // error.
    if (std::fclose(f) != 0) throw std::runtime_error("cannot finish " + path);
}

}  // namespace

void write_ogg(const std::string& path, const std::vector<float>& samples, int channels, float quality) {
    // keep is the whole frame count, so only the encoder's padding past the last frame is trimmed.
    encode(path, samples, channels, quality, int64_t(samples.size()) / channels);
}

void write_ogg_loop(const std::string& path, const std::vector<float>& loop, int channels, float quality) {
    // Two long blocks of run-on: enough for every block that overlaps the end.
    const std::size_t run_on = std::min<std::size_t>(loop.size(), 2 * 4096 * std::size_t(channels));
    std::vector<float> samples(loop);
    samples.insert(samples.end(), loop.begin(), loop.begin() + std::ptrdiff_t(run_on));
    // keep is the loop's own length, so everything that was appended is cut off by the last
    // granule position.
    encode(path, samples, channels, quality, int64_t(loop.size()) / channels);
}

}  // namespace kit
