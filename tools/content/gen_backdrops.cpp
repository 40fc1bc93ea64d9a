// Draws the title, level and ending backdrops into media/backdrops.
//   gen_backdrops <backdrops dir> <font.ttf>
#include <cstdio>
#include <stdexcept>

#include "art.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_backdrops <backdrops dir> <font.ttf>\n");
        return 2;
    }
    try {
        kit::Font font(argv[2]);
        art::make_title_backdrops(argv[1]);
        art::make_theme_backdrops(argv[1]);
        art::make_levelmap(argv[1], font);
        art::make_ending(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_backdrops: %s\n", e.what());
        return 1;
    }
    return 0;
}
