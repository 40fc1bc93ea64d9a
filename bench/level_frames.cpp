// Times whole frames of play, update and draw, on the largest level
// available, with the headless platform (no display, no audio device).
//
// Levels come from the program's folder when it holds a complete game
// (data\levels\*.fmp and the media); otherwise a large map is made with the
// FMP writer over the test content. The player runs right, jumping now and
// then, so the camera scrolls all the time.
//
// Usage: level_frames_bench [frames]   (default 1200 frames after the intro)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "fmp/fmp_writer.hpp"
#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/misc.hpp"
#include "game/projectile.hpp"
#include "game/startup.hpp"
#include "game/vehicle.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"
#include "tilemap/tilemap.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIntroFrames = 91;
constexpr double kBudgetMs = 1000.0 / 60.0;

// A level that keeps every kind of object busy: 400 x 60 cells of floors,
// ledges, water pools, hazards, enemies, portals, cages, letters, vehicles
// and elevators.
fmp::Map largemap() {
    const int w = 400, h = 60;
    fmp::Map m;
    m.header.width = w;
    m.header.height = h;
    m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0));
    m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF6A8C3Au));
    m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF3A5C8Cu));
    enum { kEmpty, kSolid, kLedge, kWater, kHazard, kCodes };
    m.blocks.resize(kCodes);
    m.blocks[kSolid] = fmp::Block{.bg = 1, .tl = true, .tr = true, .bl = true, .br = true};
    m.blocks[kLedge] = fmp::Block{.bg = 1, .tl = true, .tr = true};
    m.blocks[kWater] = fmp::Block{.bg = 2, .user2 = 2};
    m.blocks[kHazard] = fmp::Block{.bg = 2, .user2 = 1};
    // One block per object code, from kCodes on.
    for (int code = 0; code <= 32; ++code) m.blocks.push_back(fmp::Block{.user1 = code});
    auto code = [&](int c) { return kCodes + c; };

    auto& terrain = m.layer(0);
    auto& objects = m.layer(1);
    auto& front = m.layer(2);
    auto at = [&](std::vector<int32_t>& layer, int c, int r) -> int32_t& { return layer[r * w + c]; };

    uint32_t seed = 12345;
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int c = 0; c < w; ++c) {
        for (int r = h - 3; r < h; ++r) at(terrain, c, r) = kSolid;
        if (c % 40 >= 30 && c % 40 < 36) {  // pools between the floors
            for (int r = h - 3; r < h - 1; ++r) at(terrain, c, r) = kWater;
        }
        if (c % 12 == 5) at(terrain, c, h - 8) = kLedge;
        if (c % 12 == 6) at(terrain, c, h - 8) = kLedge;
        if (c % 50 == 20) at(terrain, c, h - 4) = kHazard;
        if (c % 7 == 0) at(front, c, h - 10) = kSolid;
        for (int r = 0; r < 10; ++r)
            if (rnd(9) == 0) at(terrain, c, r) = kSolid;
    }
    at(objects, 4, h - 4) = code(1);  // the player
    for (int c = 12; c < w - 4; c += 9) {
        at(objects, c, h - 4) = code(3 + rnd(6));           // walking enemies
        if (c % 45 == 3) at(objects, c, h - 12) = code(11 + rnd(6));  // portals
        if (c % 27 == 0) at(objects, c + 1, h - 4) = code(2);         // cages
        if (c % 36 == 6) at(objects, c + 2, h - 9) = code(19 + rnd(5));
        if (c % 63 == 12) at(objects, c + 3, h - 5) = code(26);
        if (c % 81 == 30) at(objects, c + 4, h - 6) = code(32);
    }
    for (int c = 30; c < w; c += 40) at(objects, c + 2, h - 2 - 1) = code(9);  // fish in the pools
    for (int c = 60; c < w - 10; c += 80) {
        at(objects, c, h - 14) = code(29);
        at(objects, c - 3, h - 14) = code(31);
        at(objects, c + 6, h - 14) = code(31);
    }
    return m;
}

// The level with the most cells among those the program's folder holds.
int largestlevel(const fs::path& dir) {
    int best = 0;
    int64_t cells = -1;
    for (int level = 1; level <= 16; ++level) {
        const fs::path file = dir / "data" / "levels" / (std::to_string(level) + ".fmp");
        if (!fs::exists(file)) continue;
        MappyMap m;
        m.MapLoad("data\\levels\\" + std::to_string(level) + ".fmp", 2);
        const int64_t n = int64_t{m.mapwidth} * m.mapheight;
        if (m.maperror == 0 && n > cells) {
            cells = n;
            best = level;
        }
    }
    return best;
}

bool completegame(const fs::path& dir) {
    return fs::exists(dir / "data" / "levels.dat") && fs::exists(dir / "media" / "fonts" / "main.png") &&
           fs::exists(dir / "media" / "images" / "pibbit.png");
}

}  // namespace

int main(int argc, char** argv) {
    const int measured = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;

    testing_support::ScratchDir scratch;
    const fs::path shipped = BRACKENWYN_GAME_DIR;
    plat::HeadlessConfig config;
    config.journal = false;
    config.keep_frames = 0;  // update and draw only: no copy of each frame for inspection
    config.max_frames = kIntroFrames + measured + 10;

    int level = 0;
    std::string source;
    if (completegame(shipped)) {
        config.root = shipped.string();
        plat::InstallHeadless(config);
        level = largestlevel(shipped);
        source = "shipped level " + std::to_string(level);
    }
    if (level == 0) {
        gametest::ContentOptions options;
        options.levels = {};
        options.sounds = true;
        gametest::writecontent(scratch, options);
        fs::create_directories(scratch.path() / "data" / "levels");
        fmp::WriteFile((scratch.path() / "data" / "levels" / "2.fmp").string(), largemap());
        config.root = scratch.str();
        level = 2;
        source = "writer-made map of 400 x 60 cells (no shipped levels found)";
    }

    plat::HeadlessBackend& backend = plat::InstallHeadless(config);
    game::startup();
    if (source.rfind("writer", 0) == 0) {
        int* row = game::data_levels[level];
        row[2] = 0;   // fg0
        row[3] = 0;   // mg0
        row[4] = 1;   // bg1
        row[6] = -1;  // untimed
        row[7] = 0;
    }
    game::currentlives = 1000;
    game::debugmode = 1;  // the run must not end early; also draws the overlay

    // Run right for the whole run, jump every second.
    backend.key_down(kIntroFrames, 39);
    for (int f = kIntroFrames + 30; f < kIntroFrames + measured; f += 60) backend.tap(f, 88);

    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(measured));
    Clock::time_point last;
    backend.on_present = [&](int64_t frame) {
        const Clock::time_point now = Clock::now();
        if (frame > kIntroFrames) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (static_cast<int>(ms.size()) >= measured) throw plat::StopRun{};
    };
    try {
        game::playlevel(level);
    } catch (const plat::StopRun&) {
    }

    if (ms.empty()) {
        std::printf("no frames of play were measured\n");
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double v : ms) total += v;
    const double mean = total / static_cast<double>(ms.size());
    auto pct = [&](double p) { return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1))]; };

    std::printf("level: %s\n", source.c_str());
    std::printf("frames of play measured: %zu (after the %d-frame intro)\n", ms.size(), kIntroFrames);
    std::printf("objects at the end: %zu actors, %zu scenery, %zu collectables, %zu projectiles, %zu vehicles\n",
                game::typ_actor::list->size(), game::typ_misc::list->size(), game::typ_collectable::list->size(),
                game::typ_projectile::list->size(), game::typ_vehicle::list->size());
    std::printf("mean frame: %.3f ms  -> %.0f frames per second\n", mean, 1000.0 / mean);
    std::printf("99th percentile frame: %.3f ms, worst %.3f ms\n", pct(0.99), sorted.back());
    std::printf("share of the %.1f ms frame budget: mean %.1f%%, median %.1f%%, 99th percentile %.1f%%, worst %.1f%%\n",
                kBudgetMs, 100.0 * mean / kBudgetMs, 100.0 * pct(0.5) / kBudgetMs, 100.0 * pct(0.99) / kBudgetMs,
                100.0 * sorted.back() / kBudgetMs);
    return 0;
}
