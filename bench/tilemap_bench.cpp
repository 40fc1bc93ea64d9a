// The tile map at level size: loading a 400 x 60 map of 32 x 32 cells with
// three layers and 200 block graphics, and drawing one 640 x 480 view of a
// layer as every frame of play does twice.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fmp/fmp_writer.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace {

namespace fs = std::filesystem;

// Linear congruential generator with fixed constants; below() drops the low 8 bits before the
// modulo. The fixed seeds make the map the same on every run.
struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    int below(int n) { return static_cast<int>((next() >> 8) % static_cast<uint32_t>(n)); }
};

// A level-like map: solid ground, scattered platforms, a third of the tiles
// with round transparent edges, two animations, objects and a foreground.
fmp::Map LevelMap() {
    Lcg rng{12345};
    fmp::Map m;
    m.header.width = 400;
    m.header.height = 60;
    m.header.depth = 32;
    for (int g = 0; g < 200; ++g) {
        fmp::Graphic gr;
        // Shifts bind tighter than the OR, so base is opaque alpha 0xFF over 24 random bits.
        const uint32_t base = 0xFF000000u | rng.next() >> 8;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x - 16, dy = y - 16;
                // Every third graphic (g = 0, 3, 6 …) is transparent outside radius 15 of (16,
                // 16). At the corner x = y = 0: 16² + 16² = 512 > 225, so that pixel is 0.
                const bool clear = g % 3 == 0 && dx * dx + dy * dy > 15 * 15;
                gr.argb.push_back(clear ? 0u : base ^ static_cast<uint32_t>(x * 8 + y * 2048));
            }
        m.graphics.push_back(gr);
    }
    // Size 201 makes block numbers 1..200 valid indices and leaves block 0 default. Block k shows
    // graphic k − 1, except block 1, which also shows graphic 1. Only blocks below 150 get tl set.
    m.blocks.resize(201);
    for (int k = 1; k <= 200; ++k) {
        m.blocks[static_cast<size_t>(k)] = {.bg = k - 1 == 0 ? 1 : k - 1, .user2 = k % 4, .tl = k < 150};
    }
    m.anims.push_back({.type = 1, .delay = 7, .start = 0, .end = 4});
    m.anims.push_back({.type = 5, .delay = 3, .start = 4, .end = 8});
    // The two anims index this eight-entry list of graphics 190..197: the first uses entries 0..4,
    // the second 4..8.
    m.frames = {190, 191, 192, 193, 194, 195, 196, 197};
    auto& terrain = m.layer(0);
    auto& objects = m.layer(1);
    auto& front = m.layer(2);
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 400; ++c) {
            const size_t i = static_cast<size_t>(r * 400 + c);
            // Each cell draws a varying number of values from rng, so reordering any of these
            // tests reshuffles the rest of the map.
            if (r >= 50) {
                terrain[i] = 1 + rng.below(150);
            } else if (r % 7 == 3 && rng.below(3) == 0) {
                terrain[i] = 1 + rng.below(150);
            } else if (r >= 45 && rng.below(10) == 0) {
                terrain[i] = -1 - rng.below(2);
            }
            if (rng.below(40) == 0) objects[i] = 150 + rng.below(20);
            if (rng.below(12) == 0) front[i] = 170 + rng.below(20);
        }
    }
    return m;
}

struct Fixture {
    Fixture() {
        root = fs::temp_directory_path() / "brackenwyn-tilemap-bench";
        fs::create_directories(root);
        fmp::WriteFile((root / "level.fmp").string(), LevelMap());
        // MapLoad's bare "level.fmp" resolves against this root, so the platform must be installed
        // before any benchmark loads.
        plat::InstallHeadless({.root = root.string(), .journal = false});
        plat::Graphics(640, 480, 0, 60, 0);
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

Fixture& Setup() {
    // The static local builds the fixture once, on the first benchmark. Its destructor removes the
    // directory at exit.
    static Fixture f;
    return f;
}

void BM_MapLoad(benchmark::State& state) {
    Setup();
    // The timed load includes MapInitAnims; maperror is checked only after both calls.
    for (auto _ : state) {
        MappyMap map;
        map.MapLoad("level.fmp", 2);
        map.MapInitAnims();
        if (map.maperror != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(map.mappt.get(10, 10, 0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(Setup().root / "level.fmp")));
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

void BM_MapDrawBGT(benchmark::State& state) {
    Setup();
    MappyMap map;
    map.MapLoad("level.fmp", 2);
    map.MapInitAnims();
    // The argument (0 or 2) picks which layer is drawn.
    map.mapcurlyr = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        // A camera moving through the bottom of the level, off the cell grid.
        const int mx = (frame * 7) % (400 * 32 - 640), my = 60 * 32 - 480 - (frame % 50);
        map.MapUpdateAnims();
        map.MapDrawBGT(mx, my, 0, 0, 640, 480);
        ++frame;
    }
}
BENCHMARK(BM_MapDrawBGT)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MapGetBlockWholeLayer(benchmark::State& state) {
    Setup();
    MappyMap map;
    map.MapLoad("level.fmp", 2);
    map.MapInitAnims();
    for (auto _ : state) {
        int solid = 0;
        // Both bounds are inclusive, so the scan makes 401 × 61 calls, the count reported below.
        for (int c = 0; c <= 400; ++c)
            for (int r = 0; r <= 60; ++r) solid += map.MapGetBlock(c, r).tl;
        benchmark::DoNotOptimize(solid);
    }
    state.SetItemsProcessed(state.iterations() * 401 * 61);
}
BENCHMARK(BM_MapGetBlockWholeLayer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
