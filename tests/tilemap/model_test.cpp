// The map model: a new map, cell lookups and writes, pixel picking on plain
// and staggered layouts, collision queries and reshaping.
#include <stdexcept>

#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;

class Model : public MapTest {
protected:
    // A w x h map whose cell (c, r) shows block 1 + c + w * r; block k has
    // user1 = k. Blocks are bw x bh pixels.
    void LoadNumbered(int w, int h, int bw, int bh) {
        fmp::Map m = BasicMap(w, h);
        m.header.blockwidth = bw;
        m.header.blockheight = bh;
        m.blocks.resize(static_cast<size_t>(w * h + 1));
        for (size_t k = 0; k < m.blocks.size(); ++k) m.blocks[k].user1 = static_cast<int32_t>(k);
        auto& cells = m.layer(0);
        for (int i = 0; i < w * h; ++i) cells[static_cast<size_t>(i)] = i + 1;
        Load(m);
        ASSERT_EQ(map.maperror, 0);
    }
    int At(int c, int r) { return map.MapGetBlock(c, r).user1; }
};

TEST_F(Model, NewMapHasTwoLayersAndEverythingElseZeroOrEmpty) {
    MappyMap m;
    EXPECT_EQ(m.mapmaxlayers, 2);
    const int zeros[] = {m.maperror, m.mapislsb, m.maptype, m.mapchunkdone, m.maptrans8,
                         m.maptransr, m.maptransg, m.maptransb, m.maptransval, m.mapwidth,
                         m.mapheight, m.mapblockwidth, m.mapblockheight, m.mapdepth,
                         m.mapblockstrsize, m.mapnumblockstr, m.mapnumblockgfx, m.mapblockgapx,
                         m.mapblockgapy, m.mapblockstaggerx, m.mapblockstaggery,
                         m.mapclickmask_fld, m.mapcurlyr, m.mapnumanims};
    for (int v : zeros) EXPECT_EQ(v, 0);
    EXPECT_TRUE(m.mappt.empty());
    EXPECT_TRUE(m.aniseq.empty());
    EXPECT_TRUE(m.tilegfx.empty());
    EXPECT_TRUE(m.cmappt.empty());
    EXPECT_TRUE(m.blks.empty());
    EXPECT_TRUE(m.anis.empty());
    // Nothing to look up yet, and asking is harmless.
    EXPECT_EQ(m.MapGetBlock(0, 0).tl, 0);
    EXPECT_EQ(m.MapSetBlock(0, 0, 5), 0);
    EXPECT_EQ(m.MapGetBlockInPixels(0, 0).bg, 0);
    TileMapInit();
    TileMapInit();
}

TEST_F(Model, SpareColumnAndRowAndEverythingBeyondGiveBlockZero) {
    LoadNumbered(4, 3, 32, 32);
    EXPECT_EQ(At(3, 2), 12);
    EXPECT_EQ(&map.MapGetBlock(4, 0), &map.blks[0]);
    EXPECT_EQ(&map.MapGetBlock(0, 3), &map.blks[0]);
    EXPECT_EQ(&map.MapGetBlock(4, 3), &map.blks[0]);
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {INT32_MIN, 0},
                                           {INT32_MAX, INT32_MAX}, {0, INT32_MIN}};
    for (auto [c, r] : outside) {
        EXPECT_EQ(&map.MapGetBlock(c, r), &map.blks[0]) << c << "," << r;
        map.MapSetBlock(c, r, 7);  // ignored
    }
    for (int layer : {-1, 3, 100}) {
        map.mapcurlyr = layer;
        EXPECT_EQ(&map.MapGetBlock(1, 1), &map.blks[0]);
        map.MapSetBlock(1, 1, 9);
    }
    map.mapcurlyr = 0;
    EXPECT_EQ(At(1, 1), 6);
    map.MapSetBlock(4, 3, 7);  // the spare cell is part of the array
    EXPECT_EQ(At(4, 3), 7);
}

TEST_F(Model, CellValuesThatPointNowhereGiveBlockZero) {
    fmp::Map m = BasicMap(2, 1);
    m.blocks.resize(3);
    m.blocks[0].user1 = 100;
    m.blocks[2].user1 = 102;
    m.anims.push_back({.type = 1, .start = 0, .end = 2});
    m.anims.push_back({.type = 1, .cur = 5, .start = 5, .end = 6});  // frame beyond the list
    m.frames = {2, 9};                                                 // block 9 does not exist
    Load(m);
    map.MapInitAnims();
    // Block 3 is the blank entry past the last structure; 4 and up do not exist.
    map.MapSetBlock(0, 0, 3);
    EXPECT_EQ(&map.MapGetBlock(0, 0), &map.blks[3]);
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 0);
    // Animation 2's frame lies beyond the frame list; there is no animation 4.
    const int32_t values[] = {4, 1000, INT32_MAX, -2, -4, -1000, -1001, INT32_MIN};
    for (int32_t v : values) {
        map.MapSetBlock(0, 0, v);
        EXPECT_EQ(map.MapGetBlock(0, 0).user1, 100) << v;
    }
    // The end marker is a structure too: its frame 0 shows block 2.
    map.MapSetBlock(0, 0, -3);
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 102);
    map.MapSetBlock(0, 0, -1);
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 102);
    map.MapUpdateAnims();  // frame 1: block 9, which does not exist
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 100);
}

TEST_F(Model, AnimatedCellFollowsItsAnimationWithoutBeingRewritten) {
    fmp::Map m = BasicMap(2, 2);
    m.blocks.resize(8);
    for (size_t k = 0; k < 8; ++k) m.blocks[k].user1 = static_cast<int32_t>(k * 10);
    m.anims.push_back({.type = 1, .start = 0, .end = 1});
    m.anims.push_back({.type = 1, .start = 1, .end = 2});
    m.anims.push_back({.type = 1, .start = 2, .end = 5});  // animation 3: blocks 5, 6, 7
    m.frames = {1, 2, 5, 6, 7};
    m.layer(0) = {-3, 1, 4, -3};
    Load(m);
    map.MapInitAnims();
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 50);
    EXPECT_EQ(map.MapGetBlock(1, 1).user1, 50);
    map.MapUpdateAnims();
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 60);
    EXPECT_EQ(map.MapGetBlock(1, 1).user1, 60);
    EXPECT_EQ(map.mappt.get(0, 0, 0), -3);
    map.MapUpdateAnims();
    map.MapUpdateAnims();
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 50);
}

TEST_F(Model, PixelLookupsOnAPlainGridMatchCellLookups) {
    LoadNumbered(5, 4, 4, 3);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(map.MapGetBlockInPixels(x, y).user1, At(x / 4, y / 3)) << x << "," << y;
            ASSERT_EQ(map.MapGetXOffset(x, y), x / 4);
            ASSERT_EQ(map.MapGetYOffset(x, y), y / 3);
        }
    }
    // Outside the map: block 0, and writes there change nothing.
    const std::pair<int, int> outside[] = {{-1, 0}, {20, 0}, {0, -1}, {0, 12}, {INT32_MIN, INT32_MIN}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(&map.MapGetBlockInPixels(x, y), &map.blks[0]);
        map.MapSetBlockInPixels(x, y, 99);
    }
    for (int c = 0; c <= 5; ++c)
        for (int r = 0; r <= 4; ++r) EXPECT_NE(map.mappt.get(c, r, 0), 99);
    map.MapSetBlockInPixels(13, 7, 0);
    EXPECT_EQ(map.mappt.get(3, 2, 0), 0);
    EXPECT_EQ(map.mappt.get(3, 1, 0), 9);
}

TEST_F(Model, StaggeredPickingWithoutMaskShiftsAndClamps) {
    fmp::Map m = BasicMap(6, 8);
    m.header.blockwidth = 32;
    m.header.blockheight = 16;
    m.header.gapx = 32;
    m.header.gapy = 8;
    m.header.staggerx = 16;
    m.header.staggery = 4;
    Load(m);
    struct Case {
        int x, y, column, row;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {15, 3, 0, 0},   {16, 4, 1, 1},    {47, 11, 1, 1},
        {48, 12, 2, 2},   {100, 30, 3, 4}, {191, 63, 5, 7},  // (207, 67): clamped
        {-40, -40, 0, 0}, {5000, 5000, 5, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.MapGetXOffset(c.x, c.y), c.column) << c.x << "," << c.y;
        EXPECT_EQ(map.MapGetYOffset(c.x, c.y), c.row) << c.x << "," << c.y;
    }
}

// Click-mask picking: blocks 32 x 16 on a 40 x 20 pitch, staggered (16, 8);
// the mask is graphic 1, a diamond whose four corners are transparent.
class ClickMask : public Model {
protected:
    void SetUp() override {
        Model::SetUp();
        fmp::Map m = BasicMap(4, 10);
        m.header.blockwidth = 32;
        m.header.blockheight = 16;
        m.header.gapx = 40;  // 8 pixels right of each block belong to no block
        m.header.gapy = 20;
        m.header.staggerx = 16;
        m.header.staggery = 8;
        m.header.clickmask = 1;
        m.graphics.push_back(maptest::Solid(m, 0xFF000000));
        fmp::Graphic mask = maptest::Solid(m, 0xFFFFFFFF);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x < 16 ? 15 - x : x - 16, dy = y < 8 ? 7 - y : y - 8;
                if (dx / 2 + dy > 7) mask.argb[static_cast<size_t>(y * 32 + x)] = 0;
            }
        m.graphics.push_back(mask);
        Load(m);
        ASSERT_EQ(map.maperror, 0);
    }
};

TEST_F(ClickMask, CorrectionsFromTheMaskAndFromTheGapBeyondTheBlock) {
    struct Case {
        int x, y;  // stagger already added
        int column_fix, row_fix;
    };
    const Case cases[] = {
        {16, 8, 0, 0},    // the diamond's centre
        {0, 0, -1, -1},   // top-left corner: transparent
        {31, 0, 0, -1},   // top-right
        {0, 15, -1, 1},   // bottom-left
        {31, 15, 0, 1},   // bottom-right
        {35, 3, 0, -1},   // right of the block (mx >= 32), above the stagger
        {35, 8, 0, 1},    // right of the block, from the stagger down
        {3, 17, -1, 1},   // below the block (my >= 16), left of the stagger
        {20, 17, 0, 1},   // below the block, right of the stagger
        {56, 28, 0, 0},   // next pitch: the centre again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.MapClickMask(c.x, c.y, 0), c.column_fix) << c.x << "," << c.y;
        EXPECT_EQ(map.MapClickMask(c.x, c.y, 1), c.row_fix) << c.x << "," << c.y;
        EXPECT_EQ(map.MapClickMask(c.x, c.y, 2), 0);
    }
    // Negative positions reach outside the mask: they count as inside the block.
    EXPECT_EQ(map.MapClickMask(-1, -1, 0), 0);
    EXPECT_EQ(map.MapClickMask(-1, -1, 1), 0);
}

TEST_F(ClickMask, RowsDoubleAndPickedCellsAreClampedIntoTheMap) {
    struct Case {
        int x, y;  // map pixels (the stagger of 16, 8 is added inside)
        int column, row;
    };
    const Case cases[] = {
        {0, 0, 0, 0},      // (16, 8): centre of pitch (0, 0): row 2 x 0
        {40, 20, 1, 2},    // (56, 28): centre of pitch (1, 1): row 2
        {24, 12, 0, 1},    // (40, 20): top-left corner of pitch (1, 1): column 0, row 1
        {-16, -8, 0, 0},   // (0, 0): corrected to column -1, row -1: clamped
        {150, 190, 3, 9},  // far down: row 2 x 9 + ... clamped to the last row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.MapGetXOffset(c.x, c.y), c.column) << c.x << "," << c.y;
        EXPECT_EQ(map.MapGetYOffset(c.x, c.y), c.row) << c.x << "," << c.y;
    }
    map.MapSetBlockInPixels(40, 20, 3);
    EXPECT_EQ(map.mappt.get(1, 2, 0), 3);
}

TEST_F(Model, CollisionReadsOnlyTheTopLeftFlag) {
    fmp::Map m = BasicMap(3, 1);
    m.graphics.push_back(maptest::Solid(m, 0xFF0000FF));
    fmp::Graphic half = maptest::Solid(m, 0xFF00FF00);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) half.argb[static_cast<size_t>(y * 32 + x)] = 0;
    m.graphics.push_back(half);
    m.blocks.resize(3);
    m.blocks[1] = {.fg = 1, .tr = true, .bl = true, .br = true};
    m.blocks[2] = {.fg = 1, .tl = true};
    m.layer(0) = {1, 2, 0};
    Load(m);
    ASSERT_EQ(map.maperror, 0);
    EXPECT_EQ(map.MapCollision(10, 10), 0);
    EXPECT_EQ(map.MapCollision(40, 31), 1);
    EXPECT_EQ(map.MapCollision(70, 0), 0);
    EXPECT_EQ(map.MapPPCollision(10, 10), 0);   // tl clear: no pixel looked at
    EXPECT_EQ(map.MapPPCollision(40, 10), 0);   // transparent left half
    EXPECT_EQ(map.MapPPCollision(50, 10), 1);
    map.MapSetBlock(0, 0, 2);
    EXPECT_EQ(map.MapPPCollision(20, 5), 1);
    EXPECT_EQ(map.MapCollision(-20, 5), 1);     // truncated into column 0
    EXPECT_EQ(map.MapPPCollision(-20, 5), 0);   // but no pixel left of the graphic
    map.MapSetBlock(0, 0, 1);
    EXPECT_EQ(map.MapPPCollision(5000, 5), 0);
    map.blks[2].fg = 77;  // no such graphic
    EXPECT_EQ(map.MapPPCollision(50, 10), 0);
}

TEST_F(Model, ResizeKeepsTheCellsThatFit) {
    LoadNumbered(3, 2, 32, 32);
    map.ResizeMAPPT(6, 5, 4);
    EXPECT_EQ(map.mappt.columns(), 6);
    EXPECT_EQ(map.mappt.layers(), 4);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(map.mappt.get(c, r, 0), 1 + c + 3 * r);
    EXPECT_EQ(map.mappt.get(5, 4, 3), 0);
    map.mappt.set(5, 4, 3, 8);
    map.ResizeMAPPT(2, 2, 1);
    EXPECT_EQ(map.mappt.get(1, 1, 0), 5);
    EXPECT_EQ(map.mappt.get(0, 1, 0), 4);
    EXPECT_EQ(map.mappt.find(2, 0, 0), nullptr);
    map.ResizeMAPPT(-3, 2, 1);
    EXPECT_TRUE(map.mappt.empty());
}

TEST_F(Model, ResizeToAShapeTooLargeToCountIsRefusedAndTheCellsStay) {
    // 2^22 x 2^22 x 2^20 cells is 2^64: the count wraps to 0 in size_t.
    const int shapes[][3] = {{1 << 22, 1 << 22, 1 << 20}, {INT32_MAX, INT32_MAX, INT32_MAX}};
    for (const auto& s : shapes) {
        LoadNumbered(3, 2, 32, 32);
        EXPECT_THROW(map.ResizeMAPPT(s[0], s[1], s[2]), std::length_error);
        ASSERT_EQ(map.mappt.columns(), 4);
        ASSERT_EQ(map.mappt.rows(), 3);
        ASSERT_EQ(map.mappt.layers(), 3);
        EXPECT_EQ(At(2, 1), 6);
    }
}

TEST_F(Model, ResizeToAShapeWithoutCellsAndBackLeavesOnlyZeros) {
    // Columns and rows remain but no layer: nothing is kept, and nothing in
    // the empty array may be touched on the way (the sanitizer build checks).
    const int shapes[][3] = {{4, 3, 0}, {4, 0, 3}, {0, 3, 3}, {4, 3, -1}};
    for (const auto& s : shapes) {
        LoadNumbered(3, 2, 32, 32);
        map.ResizeMAPPT(s[0], s[1], s[2]);
        EXPECT_TRUE(map.mappt.empty()) << s[0] << " x " << s[1] << " x " << s[2];
        EXPECT_EQ(map.mappt.find(0, 0, 0), nullptr);
        map.ResizeMAPPT(4, 3, 3);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                for (int l = 0; l < 3; ++l) EXPECT_EQ(map.mappt.get(c, r, l), 0);
    }
}

TEST_F(Model, FreeMemEmptiesTheStructuresAndLookupsStaySafe) {
    fmp::Map m = BasicMap(2, 1);
    m.graphics.push_back(maptest::Solid(m, 0xFF112233));
    m.blocks.resize(2);
    m.blocks[1].user1 = 5;
    m.anims.push_back({.type = 1, .start = 0, .end = 1});
    m.frames = {1};
    m.layer(0) = {1, -1};
    Load(m);
    map.MapFreeMem();
    EXPECT_TRUE(map.blks.empty());
    EXPECT_TRUE(map.anis.empty());
    EXPECT_TRUE(map.tilegfx.empty());
    EXPECT_EQ(map.mapnumblockstr, 2);
    EXPECT_EQ(map.mappt.get(0, 0, 0), 1);
    EXPECT_EQ(map.MapGetBlock(0, 0).user1, 0);
    EXPECT_EQ(map.MapGetBlock(1, 0).user1, 0);
    EXPECT_EQ(map.MapInitAnims(), 0);
    EXPECT_EQ(map.MapUpdateAnims(), 0);
    EXPECT_EQ(map.MapPPCollision(40, 0), 0);
    EXPECT_EQ(map.MapFreeMem(), 0);
}

}  // namespace
