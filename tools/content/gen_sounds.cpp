// Renders every sound effect of a description file into media/sounds.
//   gen_sounds <effects.txt> <sounds dir> [name ...]
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "kit/ogg.hpp"
#include "kit/sfx.hpp"

namespace {
constexpr float kSustainedQuality = 1.0f;
// Finer than the songs: coarse coding lets a sharp effect overshoot its peak.
constexpr float kOneShotQuality = 0.6f;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_sounds <effects.txt> <sounds dir> [name ...]\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream text;
        text << in.rdbuf();
        std::set<std::string> only(argv + 3, argv + argc);
        for (const kit::Sfx& s : kit::parse_sfx(text.str())) {
            if (!only.empty() && !only.count(s.name)) continue;
            const std::vector<float> samples = kit::render_sfx(s);
            const std::string out = std::string(argv[2]) + "/" + s.name + ".ogg";
            // A sustained sound is played back to back: its end is coded as
            // it runs into its start, finely, so both stay near silence.
            if (s.loop) kit::write_ogg_loop(out, samples, 1, kSustainedQuality);
            else kit::write_ogg(out, samples, 1, kOneShotQuality);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_sounds: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
