// Plays one song description into an Ogg file that loops without a seam.
//   gen_music <song file> <out.ogg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/ogg.hpp"
#include "kit/song.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_music <song file> <out.ogg>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        // The file name is not in this message because the handler below puts argv[1] in front of
        // every error.
        if (!in) throw std::runtime_error("cannot read the file");
        std::stringstream text;
        text << in.rdbuf();
        kit::Song song = kit::parse_song(text.str());
        double seconds = kit::song_seconds(song);
        // The song's length comes from the description alone, so an out-of-range loop is rejected
        // before any rendering.
        if (seconds < 30 || seconds > 90)
            throw std::runtime_error("the loop lasts " + std::to_string(seconds) + " s; keep it within 30 to 90 s");
        kit::write_ogg_loop(argv[2], kit::render_song(song), 2, 0.1f);
    } catch (const std::exception& e) {
        // Every error names the song file it came from.
        std::fprintf(stderr, "gen_music: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
