// Renders every sound effect of a description file into media/sounds.
//   gen_sounds <effects.txt> <sounds dir> [name ...]
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "kit/ogg.hpp"
#include "kit/sfx.hpp"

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
        for (const kit::Sfx& s : kit::parse_sfx(text.str()))
            if (only.empty() || only.count(s.name))
                kit::write_ogg(std::string(argv[2]) + "/" + s.name + ".ogg", kit::render_sfx(s), 1, 0.3f);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_sounds: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
