#include "game/level_load.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/collision.hpp"
#include "game/failure.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/vehicle.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace game {

namespace {

// Columns of a level's row in data_levels.
constexpr int kColForeground = 2;
constexpr int kColMidground = 3;
constexpr int kColBackground = 4;

// A cell of the level table; levels without a row read 0.
int levelcolumn(int level, int column) {
    if (level < 0 || level >= 17) return 0;
    return data_levels[level][column];
}

std::string backdroppath(const char* prefix, int number) {
    return std::string("media\\backdrops\\") + prefix + plat::IntToString(number) + ".png";
}

plat::Image loadbackdrop(const char* prefix, int number) {
    if (number < 0) return nullptr;
    return plat::LoadImage(backdroppath(prefix, number), plat::DEFAULT_FLAGS);
}

// Creates what an object code of the object layer calls for at (x, y).
void spawnobject(int code, int level, int x, int y, int& captives) {
    if (code == 1) {
        typ_actor::make(0, x, y, nullptr, 0);
    } else if (code == 2) {
        typ_misc::make(misckind::cage, x, y, 0, 0);
    } else if (code >= 3 && code <= 10) {
        typ_actor::make(code - 2, x, y, nullptr, 0);
    } else if (code >= 11 && code <= 17) {
        typ_portal::make(code - 10, x, y);
    } else if (code == 18) {
        typ_actor::make(level <= 9 ? 9 : 10, x, y, nullptr, 0);
    } else if (code >= 19 && code <= 23) {
        typ_collectable::make(code - 19, x, y);
    } else if (code == 26 || code == 27) {
        typ_vehicle::make(code - 26, x, y);
    } else if (code == 28) {
        typ_misc::make(misckind::elevator, x, y, 0, 0);
    } else if (code == 29) {
        typ_misc::make(misckind::elevator, x, y, 0, 1);
    } else if (code == 31) {
        typ_misc::make(misckind::elevatorstop, x, y, 0, 0);
    } else if (code == 32) {
        typ_misc::make(misckind::captive, x, y, ++captives, 0);
    }
}

}  // namespace

int loadLevel(int level) {
    // The three backdrops decode side by side on the platform's worker threads.
    std::vector<std::string> backdrops;
    for (auto [prefix, column] : {std::pair{"fg", kColForeground}, {"mg", kColMidground}, {"bg", kColBackground}}) {
        if (levelcolumn(level, column) >= 0) backdrops.push_back(backdroppath(prefix, levelcolumn(level, column)));
    }
    plat::PrefetchImages(backdrops);
    img_foreground = nullptr;
    img_midground = nullptr;
    img_background = nullptr;
    img_foreground = loadbackdrop("fg", levelcolumn(level, kColForeground));
    img_midground = loadbackdrop("mg", levelcolumn(level, kColMidground));
    img_background = loadbackdrop("bg", levelcolumn(level, kColBackground));

    map = nullptr;
    map = std::make_shared<MappyMap>();
    const std::string path = "data\\levels\\" + plat::IntToString(level) + ".fmp";
    map->MapLoad(path, 2);
    // A level without cells cannot be played or left, and a damaged one
    // (cut short, or a length that does not fit) would be played with cells
    // missing: stop and name the file.
    if (map->mapwidth <= 0 || map->mapheight <= 0 || map->maperror != MAPERR_NONE)
        stopwithmessage(path);
    map->MapInitAnims();

    // Column by column, each from the top: this order numbers the captives
    // and decides which object is updated and drawn first.
    int captives = 0;
    for (int c = 0; c < map->mapwidth; ++c) {
        for (int r = 0; r < map->mapheight; ++r) {
            map->mapcurlyr = 1;
            const BLKSTR* b = levelblock(c, r);
            if (b) spawnobject(b->user1, level, 32 * c + 16, 32 * r + 16, captives);
        }
    }
    map->mapcurlyr = 0;

    if (level == 1) typ_misc::make(misckind::ufo, -1200, 200, 0, 0);
    return 1;
}

int Clearlevel() {
    plat::Cls();
    plat::Flip(-1);
    player = nullptr;
    plat::ClearList(typ_portal::list);
    plat::ClearList(typ_projectile::list);
    plat::ClearList(typ_actor::list);
    plat::ClearList(typ_vehicle::list);
    plat::ClearList(typ_collectable::list);
    plat::ClearList(typ_misc::list);
    scrlx = 0;
    scrly = 0;
    return 0;
}

}  // namespace game
