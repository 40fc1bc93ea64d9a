// Overview pictures of the compiled levels for review: each whole map drawn
// by the game's own tile-map code over its backdrop, the objects shown with
// the game's sprites, elevator paths traced, and a second picture with the
// places the checker's reachability estimate got to. With --keys, the first
// picture also shows the way the pibbit takes when the level's stored key
// script (NN-name.keys in that folder of level sources) is played through
// the game: a white trail, and a red cross wherever a life was lost.
//
//   leveloverview <game folder> <output folder> [--tables <folder>] [--keys <folder>]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <cstdlib>
#include <string>

#include "check/check.hpp"
#include "check/game_files.hpp"
#include "pilot/pilot_run.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "shared/level_source.hpp"
#include "tilemap/tilemap.hpp"

namespace {

// Each strip is mid-handled after loading so that DrawImage at a point centres the frame there; an
// image that tests false after loading is drawn by Draw as a Marker instead.
struct Sprites {
    plat::Image pibbit, enemies, water, misc, collect, vehicles, elevator, boss, accessories;
    void load() {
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
        // The elevator is a single image, so only frame 0 of it is ever drawn.
        elevator = plat::LoadImage("media\\images\\elevator.png");
        if (elevator) plat::MidHandleImage(elevator);
    }
};

// A plain marker where a sprite is missing (or for the invisible stops).
void Marker(float x, float y, int r, int g, int b) {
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

// Visits every cell column by column and draws its object at the cell's centre: cell 2,3 is drawn
// at 80,112. The scan order also fixes which accessory each captive gets.
void DrawObjects(MappyMap& map, int level, const Sprites& s) {
    int captives = 0;
    for (int c = 0; c < map.mapwidth; ++c)
        for (int r = 0; r < map.mapheight; ++r) {
            // The object codes are read from layer 1 only; the layer is put back to 0 at once.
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
                // gets frame 1, the eighth frame 0.
                ++captives;
                Draw(s.pibbit, x, y, 0, 255, 255, 0);
                Draw(s.accessories, x, y, captives % 8, 255, 255, 0);
            } else if (code != 0) Marker(x, y, 255, 0, 255);
        }
}

// A filled square of side size centred on x,y.
void Dot(float x, float y, float size) { plat::DrawRect(x - size / 2, y - size / 2, size, size); }

// The pibbit's way through a level, as a dotted trail with a cross at each
// lost life; the trail fades in from where the pibbit reappears.
void DrawTrack(const pilot::Track& track) {
    // The points are the pibbit's pixel positions, which the controller samples every fourth
    // frame.
    const auto& pts = track.points;
    for (size_t i = 1; i < pts.size(); ++i) {
        const float x0 = static_cast<float>(pts[i - 1].first), y0 = static_cast<float>(pts[i - 1].second);
        const float x1 = static_cast<float>(pts[i].first), y1 = static_cast<float>(pts[i].second);
        // A step longer than 64 pixels, counting across plus down, gets no dot: a point 40 right
        // and 30 down of the last one, 70 in all, is skipped. Only that point is left out; the
        // trail goes on from it.
        if (std::abs(x1 - x0) + std::abs(y1 - y0) > 64) continue;  // back at a checkpoint
        // Each dot is a 6-pixel black square under a 3-pixel white one, so the trail shows on
        // light and dark backdrops.
        plat::SetColor(0, 0, 0);
        Dot(x1, y1, 6);
        plat::SetColor(255, 255, 255);
        Dot(x1, y1, 3);
    }
    plat::SetColor(255, 40, 40);
    for (int d : track.deaths) {
        // A death is an index into the points; one outside them is skipped, as happens with -1
        // when a life is lost before any point was taken.
        if (d < 0 || static_cast<size_t>(d) >= pts.size()) continue;
        const float x = static_cast<float>(pts[static_cast<size_t>(d)].first), y = static_cast<float>(pts[static_cast<size_t>(d)].second);
        // The cross is nine 4-pixel dots along each diagonal, from -8 to +8 in steps of 2.
        for (int k = -8; k <= 8; k += 2) {
            Dot(x + static_cast<float>(k), y + static_cast<float>(k), 4);
            Dot(x + static_cast<float>(k), y - static_cast<float>(k), 4);
        }
    }
    plat::SetColor(255, 255, 255);
}

// Plays every level's stored key script in a child process of its own and
// keeps the pibbit's way; levels without a script get none.
std::map<int, pilot::Track> ReplayTracks(const std::string& game, const std::string& sources) {
    std::vector<pilot::RunPlan> plans;
    for (int n = 1; n <= 16; ++n) {
        const std::string lvl = pilot::LevelSourceFile(sources, n);
        // Only levels with both a source file and a .keys file beside it get a plan, so the map
        // returned has no entry for the others.
        if (lvl.empty() || !std::filesystem::exists(pilot::SiblingFile(lvl, ".keys"))) continue;
        pilot::RunPlan plan;
        plan.game_dir = game;
        plan.level = n;
        plan.replay = true;
        plan.keys = pilot::ReadKeyScript(pilot::SiblingFile(lvl, ".keys"));
        plans.push_back(plan);
    }
    std::map<int, pilot::Track> tracks;
    // Up to two replays run at once; the results come back in the order of the plans, so they are
    // matched by index.
    const auto results = pilot::RunMany(plans, 2);
    for (size_t i = 0; i < plans.size(); ++i) {
        if (!results[i].error.empty())
            std::fprintf(stderr, "leveloverview: the key script of level %d: %s\n", plans[i].level, results[i].error.c_str());
        else if (!results[i].won)
            std::fprintf(stderr, "leveloverview: the key script of level %d does not win it\n", plans[i].level);
        // The track is kept even when the script fails or does not win, so the picture shows where
        // such a run went.
        tracks[plans[i].level] = results[i].track;
    }
    return tracks;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tables, sources;
    // Options are read in pairs from the third argument on; an unknown one sets argc to 0 so that
    // the check below prints the usage.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--tables") tables = argv[i + 1];
        else if (std::string(argv[i]) == "--keys") sources = argv[i + 1];
        else argc = 0;
    }
    // Two folders make argc 3, and each option with its value adds 2, so a valid count is odd: a
    // lone trailing --keys makes argc 4, which is refused.
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: leveloverview <game folder> <output folder> [--tables <folder>] [--keys <folder>]\n");
        return 2;
    }
    const std::string game = argv[1], out = argv[2];
    // Without --tables the physics tables come from the game's data folder.
    if (tables.empty()) tables = game + "/data";
    try {
        std::filesystem::create_directories(out);
        // Before the backend is installed here: each replay starts the game afresh.
        const std::map<int, pilot::Track> tracks = sources.empty() ? std::map<int, pilot::Track>{} : ReplayTracks(game, sources);
        const levels::Physics physics = levels::ReadPhysics(tables);
        const levels::Table table = levels::ReadTable(game + "/data/levels.dat", "id");
        plat::HeadlessConfig config;
        config.root = game;
        config.journal = false;
        plat::InstallHeadless(config);
        TileMapInit();
        // Levels 1 to 16; a level missing from levels.dat is skipped.
        for (int n = 1; n <= 16; ++n) {
            if (!table.count(n)) continue;  // not compiled yet
            const auto map = levels::LoadCompiledMap(n);
            const auto row = table.at(n);
            // The picture is the map in 32-pixel cells: 100 by 20 cells give 3200 by 640 pixels.
            const int width = map->mapwidth * 32, height = map->mapheight * 32;
            // Pass 0 writes N.png with any trail and pass 1 writes N-reach.png; each pass sets up
            // the graphics anew and loads its images after that.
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
                // a level without a middle layer says -1
                const bool has_mg = std::atoi(row.at("mg").c_str()) >= 0;
                const plat::Image mg = has_mg ? plat::LoadImage("media\\backdrops\\mg" + row.at("mg") + ".png") : nullptr;
                // The backdrop is tiled in 640 by 480 steps; the middle layer goes only on the
                // bottom row, its top at height-480. For a height of 640 that is one layer per
                // column at y=160.
                for (int y = 0; y < height; y += 480)
                    for (int x = 0; x < width; x += 640) {
                        if (bg) plat::DrawImage(bg, static_cast<float>(x), static_cast<float>(y));
                        if (mg && y + 480 >= height) plat::DrawImage(mg, static_cast<float>(x), static_cast<float>(height - 480));
                    }
                // Layer 0 first, the objects over it, then layer 2 over both; the layer ends back
                // at 0.
                map->mapcurlyr = 0;
                map->MapDrawBGT(0, 0, 0, 0, width, height);
                DrawObjects(*map, n, sprites);
                map->mapcurlyr = 2;
                map->MapDrawBGT(0, 0, 0, 0, width, height);
                map->mapcurlyr = 0;
                levels::CheckInput in = levels::CheckInputOf(*map, n, std::atoi(row.at("time").c_str()), "");
                levels::Reach reach;
                levels::CheckLevel(in, physics, &reach);
                plat::SetColor(255, 140, 0);
                // Every sixth point of each elevator path becomes a 3-pixel orange square.
                for (const auto& path : reach.elevator_paths)
                    for (size_t i = 0; i < path.size(); i += 6)
                        plat::DrawRect(path[i].first - 1, path[i].second - 1, 3, 3);
                plat::SetColor(255, 255, 255);
                // The trail goes on the first picture only, over the map and the elevator paths.
                if (pass == 0 && tracks.count(n)) DrawTrack(tracks.at(n));
                if (pass == 1) {
                    // Row by row, reach.width cells per row; a reached cell gets a 16-pixel square
                    // at 45% alpha coloured by the first of bits 8, 4 and 2 that is set, else
                    // yellow: 6 is drawn cyan.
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
                    plat::SetAlpha(1);
                    plat::SetColor(255, 255, 255);
                }
                const std::string path = out + "/" + std::to_string(n) + (pass ? "-reach.png" : ".png");
                std::string error;
                // A failed save throws with the path, so the tool reports it and exits with status
                // 1.
                if (!plat::SaveFramePng(plat::BackBufferView(), path, &error)) throw levels::LevelError(path + ": " + error);
            }
        }
    } catch (const std::exception& e) {
        // An exception from any level ends the whole run, so later levels get no pictures.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
