// Shared set-up for the level tests: a headless platform rooted in a
// scratch folder, fresh game globals, and small maps made with the FMP
// writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../game_test.hpp"
#include "fmp/fmp_writer.hpp"

namespace leveltest {

// Terrain blocks of the test maps, by block structure number.
enum Block : int {
    kEmpty = 0,
    kSolid = 1,       // all four quarters
    kLedge = 2,       // top quarters only
    kThreeQ = 3,      // all but the bottom-right quarter
    kBottomRight = 4, // bottom-right quarter only
    kHazard = 5,      // user2 1
    kWater = 6,       // user2 2
    kBottomLeft = 7,  // bottom-left quarter only
    kBlockCount = 8,
};

// A map of w x h cells with the blocks above; object codes are placed on
// layer 1 through blocks that carry them in user1 (one per code, appended
// after the terrain blocks).
class MapLayout {
public:
    MapLayout(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // Terrain cell (layer 0).
    MapLayout& terrain(int c, int r, int block);
    // Fills rows r0..r1 of layer 0 with one block.
    MapLayout& terrainrows(int r0, int r1, int block);
    // Object code in cell (c, r) of layer 1.
    MapLayout& object(int c, int r, int code);
    // Front layer (layer 2) cell.
    MapLayout& front(int c, int r, int block);
    fmp::Map build() const;

private:
    int w_, h_;
    std::vector<int32_t> layer0_, layer1_, layer2_;
    std::vector<int> codes_;  // object code per extra block
};

// A headless platform rooted in a scratch folder and fresh game globals
// with empty object lists (from GameTest), plus map writing.
class LevelTest : public gametest::GameTest {
protected:
    // Writes the map as data\levels\<level>.fmp below the root.
    void writemap(int level, const MapLayout& layout);
    // Writes the map and makes it the game's current map, terrain selected.
    void usemap(const MapLayout& layout);
};

// A complete started game (every asset, font and sound of the test
// content) in which levels can be loaded, drawn and played.
class PlayTest : public LevelTest {
protected:
    void SetUp() override;
    // Fills a level's row of the level table.
    void setlevel(int level, int time, int fg = -1, int mg = -1, int bg = -1, int music = 1);
    // The draws of the frames presented so far, oldest first.
    const std::vector<std::vector<plat::DrawCall>>& frames() const;

    // The headless set-up the game starts on; a test may change it in its
    // constructor (for example the start of the clock).
    plat::HeadlessConfig headless_;
};

}  // namespace leveltest
