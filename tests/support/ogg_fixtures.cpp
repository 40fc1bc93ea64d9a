/*
 * Encodes a sine tone into an Ogg Vorbis file held in memory. The three header packets go onto
 * their own pages first. The frames are then fed to the encoder in pieces of at most 1,024, and
 * every finished packet is paged out. Finally end of stream is marked and what remains is flushed.
 */
#include "support/ogg_fixtures.hpp"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <stdexcept>

namespace testing_support {

std::string OggToneBytes(const OggTone& tone) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.4 variable bitrate; when the encoder refuses the settings, the info is cleared
    // before throwing.
    if (vorbis_encode_init_vbr(&info, tone.channels, tone.rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbisenc refuses " + std::to_string(tone.channels) + " channels at " +
                                 std::to_string(tone.rate) + " Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, tone.serial);  // fixed: the same bytes every run

    std::string out;
    ogg_page page;
    auto append = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };

    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &books);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &books);
    while (ogg_stream_flush(&stream, &page)) append();

    // Takes every block the encoder has ready through analysis and bitrate management; pageout
    // only returns full pages, so a partial page waits for the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) append();
            }
        }
    };

    // Radians per frame: 441 Hz at 44,100 Hz gives one cycle every 100 frames.
    const double step = 2 * M_PI * tone.hz / tone.rate;
    for (int64_t done = 0; done < tone.frames;) {
        // The default 4,410 frames go in as four pieces of 1,024 and one of 314.
        const int n = static_cast<int>(std::min<int64_t>(1024, tone.frames - done));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            const double s = std::sin(step * static_cast<double>(done + i));
            for (int c = 0; c < tone.channels; ++c)
                buffer[c][i] = static_cast<float>(s * (c == 1 ? tone.right_amplitude : tone.amplitude));
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&dsp, 0);  // end of stream: the last page is marked
    drain();
    while (ogg_stream_flush(&stream, &page)) append();

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace testing_support
