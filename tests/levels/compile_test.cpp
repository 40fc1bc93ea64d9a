// The compiler's output read back through the game's own tile-map reader:
// the tile kinds and quarters the game's collision reads, the object codes,
// the front layer, tiles chosen by neighbours, and the animations.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "check/check.hpp"
#include "check/game_files.hpp"
#include "compile/compile.hpp"
#include "compile/tiles.hpp"
#include "fixtures.hpp"
#include "plat/headless.hpp"
#include "support/scratch_dir.hpp"
#include "tilemap/tilemap.hpp"

using leveltest::Text;

namespace {

class Compiled : public ::testing::Test {
protected:
    // Compiles the source as level n of a scratch game folder and loads it back.
    std::shared_ptr<MappyMap> load(const Text& t, int n = 2) {
        lv = t.parse();
        const fmp::Map m = levels::CompileLevel(lv);
        std::filesystem::create_directories(dir.path() / "data" / "levels");
        fmp::WriteFile(dir.str() + "/data/levels/" + std::to_string(n) + ".fmp", m);
        plat::HeadlessConfig config;
        config.root = dir.str();
        config.journal = false;
        plat::InstallHeadless(config);
        return levels::LoadCompiledMap(n);
    }
    const BLKSTR& block(MappyMap& m, int layer, int c, int r) {
        m.mapcurlyr = layer;
        return m.MapGetBlock(c, r);
    }
    int quarters(MappyMap& m, int c, int r) {
        const BLKSTR& b = block(m, 0, c, r);
        return b.tl | b.tr << 1 | b.bl << 2 | b.br << 3;
    }
    int cell(MappyMap& m, int layer, int c, int r) { return m.mappt.get(c, r, layer); }

    testing_support::ScratchDir dir;
    levels::LevelSource lv;
};

TEST_F(Compiled, TerrainCellsCarryTheKindsAndQuartersTheGameTests) {
    Text t;
    t.terrain = {"..~L^*:|", "#%BI=...", "########"};
    t.objects = {".", ".", "."};
    t.front = {".", ".", "."};
    auto m = load(t);
    ASSERT_EQ(m->mapwidth, 8);
    ASSERT_EQ(m->mapheight, 3);
    struct Expect {
        int c, r, quarters, kind;
        bool drawn;
    } expect[] = {
        {0, 0, 0, 0, false},  // empty: block 0
        {2, 0, 0, 2, true},   // water
        {3, 0, 0, 1, true},   // lava
        {4, 0, 0, 1, true},   // spikes
        {5, 0, 0, 0, true},   // decor
        {6, 0, 0, 0, true},   // back wall
        {7, 0, 0, 0, true},   // column
        {0, 1, 15, 0, true},  // earth
        {1, 1, 15, 0, true},  // rock
        {2, 1, 15, 0, true},  // brick
        {3, 1, 15, 0, true},  // ice
        {4, 1, 3, 0, true},   // ledge: the top quarters only
    };
    for (const Expect& e : expect) {
        const BLKSTR& b = block(*m, 0, e.c, e.r);
        EXPECT_EQ(quarters(*m, e.c, e.r), e.quarters) << "cell " << e.c << "," << e.r;
        EXPECT_EQ(b.user2, e.kind) << "cell " << e.c << "," << e.r;
        EXPECT_EQ(b.bg > 0, e.drawn) << "cell " << e.c << "," << e.r;
        EXPECT_EQ(b.user1, 0);
    }
    // Block 0, which the spare column and row read, is empty.
    ASSERT_FALSE(m->blks.empty());
    const BLKSTR& zero = m->blks[0];
    EXPECT_EQ(zero.bg + zero.user1 + zero.user2 + zero.tl + zero.tr + zero.bl + zero.br, 0);
    EXPECT_EQ(cell(*m, 0, 0, 0), 0);
}

TEST_F(Compiled, ObjectCodesLandOnLayerOneAndAreNeverDrawn) {
    Text t = Text::Of({"P.C@X...", "1.8.a.g.", "AOTERVW.", "........", "########"});
    t.objects[3] = "|.-.+...";  // the elevators share their characters with terrain ones
    auto m = load(t);
    struct Expect {
        int c, r, code;
    } expect[] = {{0, 0, 1},  {2, 0, 2},  {3, 0, 32}, {4, 0, 18}, {0, 1, 3},  {2, 1, 10}, {4, 1, 11}, {6, 1, 17},
                  {0, 2, 19}, {1, 2, 20}, {2, 2, 21}, {3, 2, 22}, {4, 2, 23}, {5, 2, 26}, {6, 2, 27}, {0, 3, 28},
                  {2, 3, 29}, {4, 3, 31}, {1, 0, 0},  {7, 4, 0}};
    for (const Expect& e : expect) {
        const BLKSTR& b = block(*m, 1, e.c, e.r);
        EXPECT_EQ(b.user1, e.code) << "cell " << e.c << "," << e.r;
        EXPECT_EQ(b.bg, 0) << "object blocks show nothing";
    }
    // The object layer leaves the terrain alone.
    EXPECT_EQ(quarters(*m, 0, 0), 0);
    EXPECT_EQ(quarters(*m, 0, 4), 15);
}

TEST_F(Compiled, FrontPiecesAreDrawnOnLayerTwoOnly) {
    Text t;
    t.terrain = {"....", "....", "####"};
    t.objects = {".", ".", "."};
    t.front = {"!&&.", "!\"..", "...."};
    auto m = load(t);
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}) {
        const BLKSTR& b = block(*m, 2, c, r);
        EXPECT_GT(b.bg, 0) << c << "," << r;
        EXPECT_EQ(b.user1 + b.user2 + b.tl + b.tr + b.bl + b.br, 0) << c << "," << r;
        EXPECT_EQ(quarters(*m, c, r), 0) << "front pieces are not solid";
    }
    EXPECT_EQ(cell(*m, 2, 3, 0), 0);
    // A bush joined to a neighbour differs from its mirror image at the other end,
    // and a hanging strand's top piece from its end piece.
    EXPECT_NE(block(*m, 2, 1, 0).bg, block(*m, 2, 2, 0).bg);
    EXPECT_NE(block(*m, 2, 0, 0).bg, block(*m, 2, 0, 1).bg);
}

TEST_F(Compiled, SolidTilesFollowTheirNeighbours) {
    // A block of earth: its top row is open to the sky, its middle is buried.
    Text t;
    t.terrain = {"..........", ".########.", ".########.", ".########.", ".########."};
    t.objects = {".", ".", ".", ".", "."};
    t.front = {".", ".", ".", ".", "."};
    auto m = load(t);
    auto bg = [&](int c, int r) { return block(*m, 0, c, r).bg; };
    const int topleft = bg(1, 1), top = bg(4, 1), topright = bg(8, 1), middle = bg(4, 2), left = bg(1, 2);
    EXPECT_NE(top, middle);
    EXPECT_NE(topleft, top);
    EXPECT_NE(topright, top);
    EXPECT_NE(topleft, topright);
    EXPECT_NE(left, middle);
    // Cells with the same neighbours and variant share one graphic: the map
    // holds far fewer graphics than cells.
    EXPECT_LT(m->mapnumblockgfx, 40);
    // A buried cell of earth is opaque everywhere; the rounded outer corner
    // of the block lets the sky through.
    plat::Pixmap buried = plat::LockImage(m->tilegfx[middle]);
    plat::Pixmap corner = plat::LockImage(m->tilegfx[topleft]);
    int clear_buried = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((plat::ReadPixel(buried, x, y) >> 24) == 0) ++clear_buried;
    EXPECT_EQ(clear_buried, 0);
    EXPECT_EQ(plat::ReadPixel(corner, 0, 0) >> 24, 0u);
    EXPECT_NE(plat::ReadPixel(corner, 16, 16) >> 24, 0u);
}

TEST_F(Compiled, SpikesPointAwayFromTheirWallAndLedgesShowTheirEnds) {
    Text t;
    t.terrain = {"########", "^......^", "........", "..====..", "..^.....", "########"};
    t.objects = {".", ".", ".", ".", ".", "."};
    t.front = {".", ".", ".", ".", ".", "."};
    auto m = load(t);
    auto bg = [&](int c, int r) { return block(*m, 0, c, r).bg; };
    EXPECT_NE(bg(0, 1), bg(2, 4)) << "ceiling spikes and floor spikes";
    EXPECT_EQ(bg(0, 1), bg(7, 1));
    EXPECT_NE(bg(2, 3), bg(3, 3)) << "a ledge's left end and its middle";
    EXPECT_NE(bg(5, 3), bg(3, 3)) << "a ledge's right end and its middle";
    EXPECT_EQ(bg(3, 3), bg(4, 3));
}

TEST_F(Compiled, ABedOfSpikesPointsUpToItsWallsAndAWallSpikeAwayFromItsWall) {
    auto m = load(Text::Of({"........", ".....#^.", "#^^^^#..", "#^^^^#..", "########"}));
    auto bg = [&](int c, int r) { return block(*m, 0, c, r).bg; };
    const int up = bg(2, 3);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(bg(c, 3), up) << "the bed's floor row, column " << c;
        EXPECT_EQ(bg(c, 2), up) << "the bed's top row, column " << c;
    }
    EXPECT_NE(bg(6, 1), up) << "a spike on a wall's side with nothing below";
}

TEST_F(Compiled, WaterAndLavaAreLoopingAnimationsOfOneKind) {
    Text t;
    t.terrain = {"........", "~~~~LLLL", "~~~~LLLL", "########"};
    t.objects = {".", ".", ".", "."};
    t.front = {".", ".", ".", "."};
    auto m = load(t);
    // Every water and lava cell shows an animation; the top row has its own.
    const int top = cell(*m, 0, 0, 1), deep = cell(*m, 0, 0, 2);
    EXPECT_LT(top, 0);
    EXPECT_LT(deep, 0);
    EXPECT_NE(top, deep);
    EXPECT_EQ(cell(*m, 0, 3, 1), top);
    EXPECT_LT(cell(*m, 0, 4, 1), 0);
    // Stepping the animations changes the picture but never the kind or the quarters.
    std::set<int> water_frames, lava_frames;
    for (int tick = 0; tick < levels::kWaterTicks * levels::kWaterFrames + 1; ++tick) {
        const BLKSTR& w = block(*m, 0, 1, 2);
        const BLKSTR& l = block(*m, 0, 5, 2);
        EXPECT_EQ(w.user2, levels::kKindWater);
        EXPECT_EQ(l.user2, levels::kKindHazard);
        EXPECT_EQ(w.tl + w.tr + w.bl + w.br + l.tl + l.tr + l.bl + l.br, 0);
        water_frames.insert(w.bg);
        lava_frames.insert(l.bg);
        m->MapUpdateAnims();
    }
    EXPECT_EQ(static_cast<int>(water_frames.size()), levels::kWaterFrames);
    EXPECT_EQ(static_cast<int>(lava_frames.size()), levels::kLavaFrames);
}

TEST(LevelsDat, EveryKeyIsWrittenForEveryLevel) {
    levels::LevelSource a, b;
    a.number = 1;
    a.name = "First";
    a.song = 3;
    a.fg = -1;
    a.mg = 2;
    a.bg = 4;
    a.time = -1;
    a.iconx = 62;
    a.icony = 424;
    b = a;
    b.number = 2;
    b.name = "Second=Part";
    b.time = 90;
    const std::string text = levels::LevelsDat({a, b});
    testing_support::ScratchDir dir;
    dir.write("levels.dat", text);
    const levels::Table t = levels::ReadTable(dir.str() + "/levels.dat", "id");
    ASSERT_EQ(t.size(), 2u) << text;
    const std::map<std::string, std::string> first = {{"name", "First"}, {"levelx", "62"}, {"levely", "424"},
                                                      {"fg", "-1"},      {"mg", "2"},      {"bg", "4"},
                                                      {"time", "-1"},    {"music", "3"}};
    EXPECT_EQ(t.at(1), first);
    EXPECT_EQ(t.at(2).at("name"), "Second=Part");
    EXPECT_EQ(t.at(2).at("time"), "90");
}

}  // namespace

namespace {

TEST(CompiledMaps, MissingOrDamagedMapsAreNamed) {
    testing_support::ScratchDir dir;
    plat::HeadlessConfig config;
    config.root = dir.str();
    config.journal = false;
    plat::InstallHeadless(config);
    try {
        levels::LoadCompiledMap(5);
        ADD_FAILURE() << "no error for a missing map";
    } catch (const levels::LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("5.fmp: no such map"), std::string::npos) << e.what();
    }
    const char damaged[] = "FORM\x00\x00\x00\x04XXXX";  // not an FMAP
    dir.write("data/levels/6.fmp", std::string(damaged, sizeof damaged - 1));
    try {
        levels::LoadCompiledMap(6);
        ADD_FAILURE() << "no error for a damaged map";
    } catch (const levels::LevelError& e) {
        EXPECT_NE(std::string(e.what()).find("6.fmp: the tile-map reader reports error"), std::string::npos) << e.what();
    }
}

TEST(CompiledMaps, ProblemsWithoutASourceNameTheCell) {
    // Read back from a compiled map alone, a problem names the file and the cell.
    testing_support::ScratchDir dir;
    plat::HeadlessConfig config;
    config.root = dir.str();
    config.journal = false;
    plat::InstallHeadless(config);
    std::vector<std::string> p = leveltest::Field(24, 16);
    p[5][7] = 'C';  // a cage in the air, out of reach
    p[13][2] = 'P';
    std::filesystem::create_directories(dir.path() / "data" / "levels");
    fmp::WriteFile(dir.str() + "/data/levels/3.fmp", levels::CompileLevel(Text::Of(p).parse()));
    const auto map = levels::LoadCompiledMap(3);
    const levels::CheckInput in = levels::CheckInputOf(*map, 3, -1, "3.fmp");
    const auto problems = levels::CheckLevel(in, levels::Physics{});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "3.fmp: cell 7,5: the pibbit cannot get to this cage from its start");
}

}  // namespace
