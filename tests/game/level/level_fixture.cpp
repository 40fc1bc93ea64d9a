/*
 * Builds small maps for the level tests and loads them. MapLayout keeps three row-major layers of
 * block indices, all empty at first and filled through chained setters; build turns them into an
 * fmp::Map whose fixed blocks carry the quarter flags and user2 values the tests rely on, plus one
 * block per distinct object code. LevelTest writes that map as a level file, and usemap loads it
 * into game::map. PlayTest writes content and sounds, runs startup, sets the drawing state and
 * level rows, and then starts the draw journal.
 */
#include "level_fixture.hpp"

#include <memory>

#include "game/globals.hpp"
#include "game/startup.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "../content_fixture.hpp"
#include "tilemap/tilemap.hpp"

namespace leveltest {

MapLayout::MapLayout(int w, int h)
    : w_(w), h_(h), layer0_(w * h, kEmpty), layer1_(w * h, kEmpty), layer2_(w * h, kEmpty) {}

// at() throws std::out_of_range when r * w_ + c is not below w * h.
MapLayout& MapLayout::terrain(int c, int r, int block) {
    layer0_.at(r * w_ + c) = block;
    return *this;
}

MapLayout& MapLayout::terrainrows(int r0, int r1, int block) {
    for (int r = r0; r <= r1; ++r)
        for (int c = 0; c < w_; ++c) terrain(c, r, block);
    return *this;
}

// Each distinct code gets one block after the fixed ones, in order of first use: the first code
// maps to kBlockCount, a second to kBlockCount + 1, and a repeated code reuses its block.
MapLayout& MapLayout::object(int c, int r, int code) {
    int index = -1;
    for (size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) index = static_cast<int>(i);
    if (index < 0) {
        codes_.push_back(code);
        index = static_cast<int>(codes_.size()) - 1;
    }
    layer1_.at(r * w_ + c) = kBlockCount + index;
    return *this;
}

MapLayout& MapLayout::front(int c, int r, int block) {
    layer2_.at(r * w_ + c) = block;
    return *this;
}

fmp::Map MapLayout::build() const {
    fmp::Map m;
    m.header.width = w_;
    m.header.height = h_;
    m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0));           // never drawn
    m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF808080u));  // grey tile
    m.blocks.resize(kBlockCount);
    auto quarters = [](fmp::Block& b, bool tl, bool tr, bool bl, bool br) {
        b.tl = tl;
        b.tr = tr;
        b.bl = bl;
        b.br = br;
    };
    m.blocks[kSolid].bg = 1;
    quarters(m.blocks[kSolid], true, true, true, true);
    m.blocks[kLedge].bg = 1;
    quarters(m.blocks[kLedge], true, true, false, false);
    quarters(m.blocks[kThreeQ], true, true, true, false);
    quarters(m.blocks[kBottomRight], false, false, false, true);
    // user2 1 and 2 are what the collision tests read as hazard and water.
    m.blocks[kHazard].user2 = 1;
    m.blocks[kWater].user2 = 2;
    quarters(m.blocks[kBottomLeft], false, false, true, false);
    // The blocks are appended in codes_ order, so each lands at the index object() gave it.
    for (int code : codes_) {
        fmp::Block b;
        b.user1 = code;
        m.blocks.push_back(b);
    }
    m.layer(0) = layer0_;
    m.layer(1) = layer1_;
    m.layer(2) = layer2_;
    return m;
}

void LevelTest::writemap(int level, const MapLayout& layout) {
    const auto path = dir.path() / "data" / "levels" / (std::to_string(level) + ".fmp");
    std::filesystem::create_directories(path.parent_path());
    fmp::WriteFile(path.string(), layout.build());
}

// Written as level 99 and then loaded; a load error or a width mismatch ends the helper, and layer
// 0 is selected.
void LevelTest::usemap(const MapLayout& layout) {
    writemap(99, layout);
    game::map = std::make_shared<MappyMap>();
    game::map->MapLoad("data\\levels\\99.fmp", 2);
    ASSERT_EQ(game::map->maperror, 0);
    ASSERT_EQ(game::map->mapwidth, layout.width());
    game::map->MapInitAnims();
    game::map->mapcurlyr = 0;
}

// Files are written before startup runs, and the journal is reset after all the setup, so only
// what the test itself draws is recorded.
void PlayTest::SetUp() {
    LevelTest::SetUp();
    install(headless_);
    gametest::ContentOptions options;
    options.levels = {};
    gametest::writecontent(dir, options);
    // Every exit sound, so that the journal shows which one played.
    for (int i = 0; i < 4; ++i)
        dir.write("media/sounds/levelexit" + std::to_string(i) + ".ogg", gametest::toneOgg(0.25));
    dir.write("media/sounds/music1.ogg", gametest::toneOgg(1.0));
    game::startup();
    // The drawing state every screen of the game leaves behind.
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(1);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1, 1);
    for (int level = 1; level <= 16; ++level) setlevel(level, -1);
    plat::GetJournal().reset();
    plat::GetJournal().enabled = true;
}

// Only columns 2, 3, 4, 6 and 7 of the level's row change.
void PlayTest::setlevel(int level, int time, int fg, int mg, int bg, int music) {
    int* row = game::data_levels[level];
    row[2] = fg;
    row[3] = mg;
    row[4] = bg;
    row[6] = time;
    row[7] = music;
}

const std::vector<std::vector<plat::DrawCall>>& PlayTest::frames() const {
    return plat::GetJournal().frames;
}

}  // namespace leveltest
