// Overview pictures of the compiled levels for review: each whole map drawn
// by the game's own tile-map code over its backdrop, the objects shown with
// the game's sprites, elevator paths traced, and a second picture with the
// places the checker's reachability estimate got to.
//
//   leveloverview <game folder> <output folder> [--tables <folder>]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "check.hpp"
#include "game_files.hpp"
#include "level_source.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace {

// Each strip is mid-handled after loading so that DrawImage at a point centres the frame there; an
// image that tests false after loading is drawn by Draw as a Marker instead.
struct Sprites {
    plat::Image pibbit, enemies, water, misc, collect, vehicles, elevator, boss, accessories;
    void load() {
        // Loads count frames of w by h pixels from media\images, starting at frame 0, and sets the
        // middle handle only when the load gave an image.
        auto strip = [](const char* name, int w, int h, int count) {
            plat::Image img = plat::LoadAnimImage(std::string("media\\images\\") + name, w, h, 0, count);
            if (img) plat::MidHandleImage(img);
            return img;
        };
        pibbit = strip("pibbit.png", 32, 32, 30);
        enemies = strip("enemies.png", 32, 32, 60);
        water = strip("waterenemies.png", 64, 32, 18);
        misc = strip("misc.png", 64, 64, 8);
        collect = strip("collectables.png", 32, 32, 20);
        vehicles = strip("vehicles.png", 64, 64, 16);
        boss = strip("boss.png", 256, 128, 2);
        accessories = strip("accessories.png", 32, 32, 8);
        // The elevator is a single image rather than a strip, so only frame 0 of it is ever drawn.
        elevator = plat::LoadImage("media\\images\\elevator.png");
        if (elevator) plat::MidHandleImage(elevator);
    }
};

// A plain marker where a sprite is missing (or for the invisible stops).
void Marker(float x, float y, int r, int g, int b) {
    // A 14-pixel black square with a 10-pixel coloured one inside, both centred on x,y, leaves a
    // 2-pixel black rim that shows on any backdrop; the colour goes back to white so later drawing
    // is not tinted.
    plat::SetColor(0, 0, 0);
    plat::DrawRect(x - 7, y - 7, 14, 14);
    plat::SetColor(r, g, b);
    plat::DrawRect(x - 5, y - 5, 10, 10);
    plat::SetColor(255, 255, 255);
}

void Draw(const plat::Image& img, float x, float y, int frame, int r, int g, int b) {
    if (img) plat::DrawImage(img, x, y, frame);
    else Marker(x, y, r, g, b);
}

// Visits every cell column by column and draws its object at the cell's centre in 32-pixel cells:
// cell 2,3 is drawn at 80,112. The column-major order also fixes which accessory each captive
// gets.
void DrawObjects(MappyMap& map, int level, const Sprites& s) {
    int captives = 0;
    for (int c = 0; c < map.mapwidth; ++c)
        for (int r = 0; r < map.mapheight; ++r) {
            // The object codes are read from layer 1 only; the layer is put back to 0 at once so
            // the map is left on its base layer.
            map.mapcurlyr = 1;
            const int code = map.MapGetBlock(c, r).user1;
            map.mapcurlyr = 0;
            const float x = static_cast<float>(32 * c + 16), y = static_cast<float>(32 * r + 16);
            if (code == levels::code::player) Draw(s.pibbit, x, y, 0, 255, 255, 0);
            else if (code == levels::code::cage) Draw(s.misc, x, y - 16, 0, 200, 150, 60);
            else if (code >= 3 && code <= 8) Draw(s.enemies, x, y, (code - 3) * 10, 255, 0, 0);
            else if (code == 9 || code == 10) Draw(s.water, x, y, (code - 9) * 9, 255, 0, 128);
            else if (code >= 11 && code <= 17) {
                // Codes 11 to 17 draw misc frame 7 with an enemy frame over it, both 16 pixels up;
                // code 13 gives enemy frame 20.
                Draw(s.misc, x, y - 16, 7, 160, 0, 255);
                Draw(s.enemies, x, y - 16, (code - 11) * 10, 255, 0, 0);
            } else if (code == levels::code::boss) Draw(s.boss, x, y, level <= 9 ? 0 : 1, 255, 0, 0);
            else if (code >= 19 && code <= 23) Draw(s.collect, x, y, code - 19, 255, 255, 255);
            else if (code == 26 || code == 27) Draw(s.vehicles, x, y, code - 26, 0, 200, 255);
            else if (code == 28 || code == 29) Draw(s.elevator, x, y, 0, 150, 100, 50);
            else if (code == levels::code::elevator_stop) Marker(x, y, 255, 128, 0);
            else if (code == levels::code::captive) {
                // Captives are counted in scan order, so their accessory frames cycle: the first
                // gets frame 1, the eighth frame 0, the ninth frame 1 again.
                ++captives;
                Draw(s.pibbit, x, y, 0, 255, 255, 0);
                Draw(s.accessories, x, y, captives % 8, 255, 255, 0);
            } else if (code != 0) Marker(x, y, 255, 0, 255);
        }
}

}  // namespace

int main(int argc, char** argv) {
    // Accepts exactly the two folders, optionally followed by --tables and its folder; any other
    // shape prints the usage and exits with status 2.
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--tables")) {
        std::fprintf(stderr, "usage: leveloverview <game folder> <output folder> [--tables <folder>]\n");
        return 2;
    }
    const std::string game = argv[1], out = argv[2];
    // Without --tables the physics tables are read from the game's data folder.
    const std::string tables = argc == 5 ? argv[4] : game + "/data";
    try {
        std::filesystem::create_directories(out);
        const levels::Physics physics = levels::ReadPhysics(tables);
        const levels::Table table = levels::ReadTable(game + "/data/levels.dat", "id");
        plat::HeadlessConfig config;
        config.root = game;
        config.journal = false;
        plat::InstallHeadless(config);
        TileMapInit();
        // Levels 1 to 16; a level missing from levels.dat is skipped rather than failing the run.
        for (int n = 1; n <= 16; ++n) {
            if (!table.count(n)) continue;  // not compiled yet
            const auto map = levels::LoadCompiledMap(n);
            const auto row = table.at(n);
            // The picture is the whole map in 32-pixel cells: a 100 by 20 map gives 3200 by 640
            // pixels.
            const int width = map->mapwidth * 32, height = map->mapheight * 32;
            // Pass 0 writes N.png and pass 1 writes N-reach.png; each pass sets up the graphics
            // anew and loads the sprites and backdrops after that.
            for (int pass = 0; pass < 2; ++pass) {
                plat::Graphics(width, height, 0, 60);
                plat::SetMaskColor(255, 0, 255);
                Sprites sprites;
                sprites.load();
                plat::SetBlend(3);
                plat::SetColor(255, 255, 255);
                plat::SetAlpha(1);
                plat::Cls();
                const plat::Image bg = plat::LoadImage("media\\backdrops\\bg" + row.at("bg") + ".png");
                const plat::Image mg = plat::LoadImage("media\\backdrops\\mg" + row.at("mg") + ".png");
                // The backdrop is tiled in 640 by 480 steps; the middle layer goes only on the
                // bottom row, its top at height-480. For a height of 640 the test fails at y=0 and
                // holds at y=480, so each column gets one middle layer at y=160.
                for (int y = 0; y < height; y += 480)
                    for (int x = 0; x < width; x += 640) {
                        if (bg) plat::DrawImage(bg, static_cast<float>(x), static_cast<float>(y));
                        if (mg && y + 480 >= height) plat::DrawImage(mg, static_cast<float>(x), static_cast<float>(height - 480));
                    }
                // Layer 0 is drawn first, the objects over it, then layer 2 over both, so layer-2
                // tiles cover objects; the layer ends back at 0.
                map->mapcurlyr = 0;
                map->MapDrawBGT(0, 0, 0, 0, width, height);
                DrawObjects(*map, n, sprites);
                map->mapcurlyr = 2;
                map->MapDrawBGT(0, 0, 0, 0, width, height);
                map->mapcurlyr = 0;
                // The checker is run on each pass to fill the reach estimate, using the level's
                // time column from levels.dat.
                levels::CheckInput in = levels::CheckInputOf(*map, n, std::atoi(row.at("time").c_str()), "");
                levels::Reach reach;
                levels::CheckLevel(in, physics, &reach);
                plat::SetColor(255, 140, 0);
                // Every sixth point of each elevator path is drawn as an orange 3-pixel square
                // centred on it.
                for (const auto& path : reach.elevator_paths)
                    for (size_t i = 0; i < path.size(); i += 6)
                        plat::DrawRect(path[i].first - 1, path[i].second - 1, 3, 3);
                plat::SetColor(255, 255, 255);
                if (pass == 1) {
                    // The reach cells are stored row by row, reach.width per row. Each reached
                    // cell gets a 16-pixel square in the middle of its 32-pixel cell at 45% alpha,
                    // coloured by the first of bits 8, 4 and 2 that is set, else yellow: a value
                    // of 6 is drawn cyan.
                    for (int r = 0; r < reach.height; ++r)
                        for (int c = 0; c < reach.width; ++c) {
                            const uint8_t how = reach.cells[static_cast<size_t>(r) * reach.width + c];
                            if (!how) continue;
                            plat::SetAlpha(0.45f);
                            if (how & 8) plat::SetColor(80, 160, 255);
                            else if (how & 4) plat::SetColor(0, 255, 255);
                            else if (how & 2) plat::SetColor(0, 255, 0);
                            else plat::SetColor(255, 255, 0);
                            plat::DrawRect(static_cast<float>(32 * c + 8), static_cast<float>(32 * r + 8), 16, 16);
                        }
                    // Alpha and colour are restored so later drawing is opaque and untinted.
                    plat::SetAlpha(1);
                    plat::SetColor(255, 255, 255);
                }
                const std::string path = out + "/" + std::to_string(n) + (pass ? "-reach.png" : ".png");
                std::string error;
                // A failed save throws with the file path, so the catch below reports it and the
                // tool exits with status 1.
                if (!plat::SaveFramePng(plat::BackBufferView(), path, &error)) throw levels::LevelError(path + ": " + error);
            }
        }
    } catch (const std::exception& e) {
        // An exception from any level ends the whole run, so the levels after it get no pictures.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
