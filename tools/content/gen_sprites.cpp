// Draws every sprite sheet of the game into media/images.
//   gen_sprites <images dir> <font.ttf> [sheet ...]
// With sheet names only those are drawn (handy while working on one).
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "art.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_sprites <images dir> <font.ttf> [sheet ...]\n");
        return 2;
    }
    // Declared outside the try so the lambdas below can capture it by reference.
    std::string dir = argv[1];
    try {
        // The font is opened even when no chosen sheet uses it, so a bad font path fails every
        // run.
        kit::Font font(argv[2]);
        // Keys are sheet names, not file names. std::map runs them in alphabetical key order, not
        // the order listed here.
        const std::map<std::string, std::function<void()>> sheets = {
            {"pibbit", [&] { art::make_pibbit(dir); }},
            {"accessories", [&] { art::make_accessories(dir); }},
            {"mapicons", [&] { art::make_mapicons(dir); }},
            {"enemies", [&] { art::make_enemies(dir); }},
            {"waterenemies", [&] { art::make_waterenemies(dir); }},
            {"projectiles", [&] { art::make_projectiles(dir); }},
            {"vehicles", [&] { art::make_vehicles(dir); }},
            {"collectables", [&] { art::make_collectables(dir, font); }},
            {"misc", [&] { art::make_misc(dir); }},
            {"water", [&] { art::make_water(dir); }},
            {"levelicons", [&] { art::make_levelicons(dir); }},
            {"effects", [&] { art::make_effects(dir); }},
            {"bosses", [&] { art::make_bosses(dir); }},
            {"logo", [&] { art::make_logo(dir, font); }},
        };
        // No names means every sheet; a name matching no key is silently ignored.
        std::set<std::string> only(argv + 3, argv + argc);
        for (const auto& [name, make] : sheets)
            if (only.empty() || only.count(name)) make();
    } catch (const std::exception& e) {
        // The first sheet that throws stops the run; sheets made before it stay written.
        std::fprintf(stderr, "gen_sprites: %s\n", e.what());
        return 1;
    }
    return 0;
}
