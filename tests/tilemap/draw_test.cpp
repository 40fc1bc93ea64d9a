// Layer drawing on the headless display: plain grid, staggered layout and
// pillar rows checked pixel by pixel against a model of the scene, the draw
// calls made, and the caller's drawing state put back.
#include <functional>

#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;

constexpr uint32_t kBackdrop = 0x404040;

struct View {
    int mx, my, sx, sy, w, h;
};

// The colour of graphic g; its pixels with (x + 2y) % 5 == 0 are transparent.
uint32_t Colour(int g) {
    return 0xFF000000u | static_cast<uint32_t>((g * 40 + 20) & 255) << 16 |
           static_cast<uint32_t>((g * 70 + 10) & 255) << 8 | static_cast<uint32_t>((250 - g * 30) & 255);
}

fmp::Graphic Patterned(int bw, int bh, int g) {
    fmp::Graphic gr;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) gr.argb.push_back((x + 2 * y) % 5 == 0 ? 0u : Colour(g));
    return gr;
}

class Draw : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    }

    void Backdrop() {
        plat::SetViewport(0, 0, 640, 480);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetColor(64, 64, 64);
        plat::DrawRect(0, 0, 640, 480);
        plat::SetColor(255, 255, 255);
        plat::SetBlend(plat::BLEND_MASK);
        plat::GetJournal().draws.clear();
    }

    // Presents the frame and returns its draw calls.
    std::vector<plat::DrawCall> Present() {
        std::vector<plat::DrawCall> calls = plat::GetJournal().draws;
        plat::Flip(-1);
        return calls;
    }

    uint32_t Rgb(int x, int y) { return backend->pixel(x, y) & 0xFFFFFF; }

    // Compares every screen pixel with what the model says; reports the first few misses.
    void ExpectScreen(const std::function<uint32_t(int, int)>& expected, const std::string& what) {
        int misses = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint32_t want = expected(x, y) & 0xFFFFFF, got = Rgb(x, y);
                if (want != got && ++misses <= 5) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                                  << ", expected " << want;
                }
            }
        }
        EXPECT_EQ(misses, 0) << what;
    }

    fmp::Map model;
};

// A 25 x 18 map of 32 x 32 cells over 9 blocks whose bg graphics are 0 to 6.
class PlainGrid : public Draw {
protected:
    void SetUp() override {
        Draw::SetUp();
        model = BasicMap(25, 18);
        for (int g = 0; g < 7; ++g) model.graphics.push_back(Patterned(32, 32, g));
        model.blocks.resize(9);
        for (int k = 0; k < 9; ++k) model.blocks[static_cast<size_t>(k)].bg = k % 7;
        auto& cells = model.layer(0);
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 25; ++c) cells[static_cast<size_t>(r * 25 + c)] = (c * 3 + r * 5) % 9;
        Load(model);
        ASSERT_EQ(map.maperror, 0);
    }

    // What layer 0 shows at a screen pixel for a view; solid draws copy
    // graphic 0 and the transparent pixels' stored colour (magenta) too.
    uint32_t Model(const View& v, int x, int y, bool solid) {
        if (x < v.sx || y < v.sy || x >= v.sx + v.w || y >= v.sy + v.h) return kBackdrop;
        const int px = v.mx + x - v.sx, py = v.my + y - v.sy;
        // The spare column and row hold block 0; nothing lies beyond them.
        if (px < 0 || py < 0 || px >= 26 * 32 || py >= 19 * 32) return kBackdrop;
        const int c = px / 32, r = py / 32;
        const int block = c < 25 && r < 18 ? (*model.layers[0])[static_cast<size_t>(r * 25 + c)] : 0;
        const int g = model.blocks[static_cast<size_t>(block)].bg;
        if (g == 0 && !solid) return kBackdrop;
        const uint32_t pixel = model.graphics[static_cast<size_t>(g)].argb[static_cast<size_t>(py % 32 * 32 + px % 32)];
        if (pixel >> 24 == 0) return solid ? 0xFF00FF : kBackdrop;
        return pixel;
    }
};

TEST_F(PlainGrid, TransparentAndSolidDrawsMatchTheModelForManyViews) {
    const View views[] = {
        {0, 0, 0, 0, 640, 480},     {100, 37, 0, 0, 640, 480},   {-10, -40, 0, 0, 640, 480},
        {13, 7, 50, 60, 200, 100},  {200, 150, 0, 0, 640, 480},  {-100, 470, 20, 30, 600, 400},
        {31, 31, 600, 440, 100, 100}, {-33, -65, 0, 0, 640, 480},
    };
    for (const View& v : views) {
        for (bool solid : {false, true}) {
            Backdrop();
            if (solid) {
                map.MapDrawBG(v.mx, v.my, v.sx, v.sy, v.w, v.h);
            } else {
                map.MapDrawBGT(v.mx, v.my, v.sx, v.sy, v.w, v.h);
            }
            Present();
            ExpectScreen([&](int x, int y) { return Model(v, x, y, solid); },
                         std::string(solid ? "BG " : "BGT ") + std::to_string(v.mx) + "," +
                             std::to_string(v.my) + " at " + std::to_string(v.sx) + "," +
                             std::to_string(v.sy));
        }
    }
}

TEST_F(PlainGrid, ColumnsAndRowsWalkedForTheCameraPosition) {
    // Every cell shows a graphic, so each walked cell is one draw call.
    for (auto& b : map.blks) b.bg = 3;
    struct Case {
        int mx, my;
        int first_x, first_y, columns, rows;
    };
    const Case cases[] = {
        {64, 0, 0, 0, 20, 15},     // columns 2 to 21
        {100, 0, -4, 0, 21, 15},   // columns 3 to 23, the last at 636
        {0, 100, 0, -4, 20, 16},   // rows 3 to 18, the spare row
        {-10, 0, 10, 0, 20, 15},   // nothing left of column 0
        {0, 95, 0, -31, 20, 16},   // rows 2 to 17
        {160, 320, 0, 0, 20, 9},   // rows 10 to 18: the array ends there
    };
    for (const Case& c : cases) {
        Backdrop();
        map.MapDrawBGT(c.mx, c.my, 0, 0, 640, 480);
        std::vector<plat::DrawCall> calls = Present();
        SCOPED_TRACE(std::to_string(c.mx) + "," + std::to_string(c.my));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().x, c.first_x);
        EXPECT_EQ(calls.front().y, c.first_y);
        int first_row = 0;
        for (const auto& call : calls) first_row += call.y == c.first_y ? 1 : 0;
        EXPECT_EQ(first_row, c.columns);
        EXPECT_EQ(static_cast<int>(calls.size()), c.columns * c.rows);
        for (const auto& call : calls) {
            EXPECT_EQ(static_cast<int>(call.x - c.first_x) % 32, 0);
            EXPECT_LT(call.x, 640);
            EXPECT_LT(call.y, 480);
        }
    }
    Backdrop();
    map.MapDrawBGT(0, 479, 0, 0, 640, 480);  // rows 14 to 17 and the spare row
    std::vector<plat::DrawCall> calls = Present();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().y, -31);
    EXPECT_EQ(calls.back().y, -31 + 4 * 32);
}

TEST_F(PlainGrid, ForegroundFieldsAndAnimatedCells) {
    for (size_t k = 0; k < map.blks.size(); ++k) {
        map.blks[k] = BLKSTR{.bg = 1, .fg = 2, .fg2 = 3, .fg3 = 4};
    }
    map.blks[1].fg = 0;
    const int probe_x = 1, probe_y = 0;  // (1 + 0) % 5 != 0: opaque in every graphic
    const std::pair<int, uint32_t> fields[] = {{0, Colour(2)}, {1, Colour(3)}, {2, Colour(4)}};
    for (auto [field, colour] : fields) {
        Backdrop();
        map.MapSetBlock(0, 0, 0);
        map.MapDrawFG(0, 0, 0, 0, 640, 480, field);
        Present();
        EXPECT_EQ(Rgb(probe_x, probe_y), colour & 0xFFFFFF) << field;
    }
    for (int field : {-1, 3, 100}) {
        Backdrop();
        map.MapDrawFG(0, 0, 0, 0, 640, 480, field);
        EXPECT_TRUE(Present().empty()) << field;
    }
    // fg 0 is not drawn.
    Backdrop();
    map.MapSetBlock(0, 0, 1);
    map.MapDrawFG(0, 0, 0, 0, 640, 480, 0);
    Present();
    EXPECT_EQ(Rgb(probe_x, probe_y), kBackdrop);

    // A cell holding -1 shows the current frame of animation 1.
    map.blks[5].bg = 5;
    map.blks[6].bg = 6;
    map.anis.assign(1001, ANISTR{});
    map.anis[1] = ANISTR{.antype = ANIM_LOOP_FORWARD, .anstart = 0, .anend = 2};
    map.anis[2] = ANISTR{.antype = ANIM_END};
    map.mapnumanims = 2;
    map.aniseq = {5, 6, 0};
    map.MapInitAnims();
    map.MapSetBlock(2, 0, -1);
    for (int g : {5, 6, 5}) {
        Backdrop();
        map.MapDrawBGT(0, 0, 0, 0, 640, 480);
        Present();
        EXPECT_EQ(Rgb(64 + probe_x, probe_y), Colour(g) & 0xFFFFFF);
        map.MapUpdateAnims();
    }
}

TEST_F(Draw, EveryDrawPutsTheCallersStateBackAndDrawsInItsOwn) {
    fmp::Map m = BasicMap(4, 4);
    m.graphics.push_back(Patterned(32, 32, 0));
    m.graphics.push_back(Patterned(32, 32, 1));
    m.blocks.push_back({.bg = 1, .fg = 1, .fg2 = 1, .fg3 = 1});
    Load(m);
    struct Op {
        std::string name;
        std::function<void()> draw;
        int blend;
        int vx, vy, vw, vh;  // clip of the tile draws; vw 0 = the caller's
    };
    const Op ops[] = {
        {"BGT", [&] { map.MapDrawBGT(0, 0, 10, 20, 300, 200); }, 3, 10, 20, 300, 200},
        {"BG", [&] { map.MapDrawBG(0, 0, 10, 20, 300, 200); }, 2, 10, 20, 300, 200},
        {"FG", [&] { map.MapDrawFG(0, 0, 10, 20, 300, 200, 2); }, 3, 10, 20, 300, 200},
        {"Stagger", [&] { map.MapDrawStagger(0, 0, 10, 20, 300, 200, 1); }, 3, 10, 20, 300, 200},
        {"Row", [&] { map.MapDrawRow(0, 0, 10, 20, 300, 200, 1); }, 3, 10, 20, 300, 200},
        {"Image", [&] { map.MapDrawImage(1, 40, 50, 0, 0); }, 3, 5, 6, 100, 100},
        {"ImageSolid", [&] { map.MapDrawImage(1, 40, 50, 0, 1); }, 2, 5, 6, 100, 100},
        {"ImageRect", [&] { map.MapDrawImageRect(1, 40.7f, 50.2f, 3, 4, 16.9f, 8, 0); }, 3, 40, 50, 16, 8},
    };
    for (const Op& op : ops) {
        Backdrop();
        plat::SetColor(0, 128, 255);
        plat::SetAlpha(0.5f);
        plat::SetBlend(plat::BLEND_MASK);
        plat::SetViewport(5, 6, 100, 100);
        plat::SetScale(1, 1);
        op.draw();
        int r, g, b, vx, vy, vw, vh;
        plat::GetColor(r, g, b);
        plat::GetViewport(vx, vy, vw, vh);
        SCOPED_TRACE(op.name);
        EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({0, 128, 255}));
        EXPECT_EQ(plat::GetAlpha(), 0.5f);
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_MASK);
        EXPECT_EQ(std::vector<int>({vx, vy, vw, vh}), std::vector<int>({5, 6, 100, 100}));
        std::vector<plat::DrawCall> calls = Present();
        ASSERT_FALSE(calls.empty());
        for (const auto& c : calls) {
            EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({255, 255, 255}));
            EXPECT_EQ(c.alpha, 1.0f);
            EXPECT_EQ(c.blend, op.blend);
            EXPECT_EQ(std::vector<int>({c.vx, c.vy, c.vw, c.vh}),
                      std::vector<int>({op.vx, op.vy, op.vw, op.vh}));
        }
    }
    // MapDrawImageSimple draws in the state it finds and changes nothing.
    Backdrop();
    plat::SetColor(0, 128, 255);
    plat::SetAlpha(0.5f);
    plat::SetBlend(plat::BLEND_MASK);
    map.MapDrawImageSimple(1, 3, 4, 0, 1);
    map.MapDrawImageSimple(1, 3, 4, 0, 0);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_MASK);
    std::vector<plat::DrawCall> calls = Present();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].blend, plat::BLEND_SOLID);
    EXPECT_EQ(calls[1].blend, plat::BLEND_MASK);
    EXPECT_EQ(calls[1].r, 0);
    EXPECT_EQ(calls[1].alpha, 0.5f);
}

TEST_F(Draw, ImageRectShowsPartOfATileClippedToItsOwnRectangle) {
    fmp::Map m = BasicMap(1, 1);
    fmp::Graphic g = maptest::Solid(m, 0xFFFF0000);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x) g.argb[static_cast<size_t>(y * 32 + x)] = 0xFF00FF00;
    m.graphics.push_back(g);
    Load(m);
    Backdrop();
    map.MapDrawImageRect(0, 100, 50, 16, 0, 16, 32, 0);
    std::vector<plat::DrawCall> calls = Present();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 84);
    EXPECT_EQ(calls[0].y, 50);
    for (int y = 40; y < 90; ++y) {
        for (int x = 70; x < 130; ++x) {
            const bool inside = x >= 100 && x < 116 && y >= 50 && y < 82;
            ASSERT_EQ(Rgb(x, y), inside ? 0x00FF00u : kBackdrop) << x << "," << y;
        }
    }
    // Graphics that do not exist draw nothing.
    Backdrop();
    map.MapDrawImageRect(5, 100, 50, 0, 0, 32, 32, 0);
    map.MapDrawImageRect(-1, 100, 50, 0, 0, 32, 32, 0);
    map.MapDrawImage(1, 0, 0, 0, 0);
    map.MapDrawImageSimple(INT32_MIN, 0, 0, 0, 1);
    EXPECT_TRUE(Present().empty());
}

// A staggered map: 32 x 32 tiles on a 32 x 16 pitch, odd rows shifted (16, 8)
// from the even ones. Graphic 0 is drawn too, always alpha-blended.
class Staggered : public Draw {
protected:
    void SetUp() override {
        Draw::SetUp();
        model = BasicMap(5, 8);
        model.header.gapx = 32;
        model.header.gapy = 16;
        model.header.staggerx = 16;
        model.header.staggery = 8;
        for (int g = 0; g < 6; ++g) model.graphics.push_back(Patterned(32, 32, g));
        model.blocks.resize(6);
        for (int k = 0; k < 6; ++k) model.blocks[static_cast<size_t>(k)] = {.bg = k, .fg = 5 - k};
        auto& cells = model.layer(0);
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int32_t>(i * 7 % 6);
        Load(model);
        ASSERT_EQ(map.maperror, 0);
    }

    // Paints every cell, rows top down and each row left to right, at
    // (c * 32 - mx - shift, (r / 2) * 16 - my - shift), shift = the stagger on even rows.
    std::vector<uint32_t> Paint(const View& v, int field) {
        std::vector<uint32_t> screen(640 * 480, kBackdrop);
        // The spare column and row (block 0) are part of the walk.
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 6; ++c) {
                const int block = c < 5 && r < 8 ? (*model.layers[0])[static_cast<size_t>(r * 5 + c)] : 0;
                const fmp::Block& b = model.blocks[static_cast<size_t>(block)];
                const int g = field == 0 ? b.bg : b.fg;
                const int x0 = v.sx + c * 32 - v.mx - (r % 2 == 0 ? 16 : 0);
                const int y0 = v.sy + (r / 2) * 16 - v.my - (r % 2 == 0 ? 8 : 0);
                for (int y = 0; y < 32; ++y) {
                    for (int x = 0; x < 32; ++x) {
                        const int X = x0 + x, Y = y0 + y;
                        if (X < v.sx || Y < v.sy || X >= v.sx + v.w || Y >= v.sy + v.h) continue;
                        const uint32_t p = model.graphics[static_cast<size_t>(g)].argb[static_cast<size_t>(y * 32 + x)];
                        if (p >> 24 != 0) screen[static_cast<size_t>(Y * 640 + X)] = p;
                    }
                }
            }
        }
        return screen;
    }
};

TEST_F(Staggered, AlternateRowsAreShiftedAndEveryTileIsBlended) {
    const View v{0, 0, 40, 30, 300, 200};  // larger than the map: every cell is walked
    for (int op = 0; op < 3; ++op) {
        Backdrop();
        if (op == 0) map.MapDrawBGT(v.mx, v.my, v.sx, v.sy, v.w, v.h);
        if (op == 1) map.MapDrawBG(v.mx, v.my, v.sx, v.sy, v.w, v.h);
        if (op == 2) map.MapDrawFG(v.mx, v.my, v.sx, v.sy, v.w, v.h, 0);
        std::vector<plat::DrawCall> calls = Present();
        for (const auto& c : calls) EXPECT_EQ(c.blend, plat::BLEND_ALPHA);
        std::vector<uint32_t> want = Paint(v, op == 2 ? 1 : 0);
        ExpectScreen([&](int x, int y) { return want[static_cast<size_t>(y * 640 + x)]; },
                     "staggered op " + std::to_string(op));
    }
    // Graphic 0 is drawn as well: one draw per cell of the walk.
    Backdrop();
    map.MapDrawStagger(0, 0, 40, 30, 300, 200, 0);
    EXPECT_EQ(Present().size(), 6u * 9u);  // the spare column and row included
}

TEST_F(Staggered, ScrolledViewsKeepTheShift) {
    const View v{7, 12, 0, 0, 640, 480};
    Backdrop();
    map.MapDrawBGT(v.mx, v.my, v.sx, v.sy, v.w, v.h);
    Present();
    std::vector<uint32_t> want = Paint(v, 0);
    ExpectScreen([&](int x, int y) { return want[static_cast<size_t>(y * 640 + x)]; }, "scrolled");
}

// Pillar rows: 16 x 16 tiles on a 32 x 32 pitch, even rows shifted (16, 16).
class Pillars : public Draw {
protected:
    void SetUp() override {
        Draw::SetUp();
        model = BasicMap(6, 12);
        model.header.blockwidth = 16;
        model.header.blockheight = 16;
        model.header.gapx = 32;
        model.header.gapy = 32;
        model.header.staggerx = 16;
        model.header.staggery = 16;
        for (int g = 0; g < 12; ++g) {
            fmp::Graphic gr = fmp::Graphic::Filled(16, 16, Colour(g));
            for (int y = 0; y < 16; ++y) gr.argb[static_cast<size_t>(y * 16 + 8)] = 0xFFFFFFFF;  // a seam
            model.graphics.push_back(gr);
        }
        model.blocks.resize(12);
        model.blocks[5] = {.bg = 11, .fg = 1, .fg2 = 2, .fg3 = 3, .unused1 = true};
        model.blocks[6] = {.bg = 4, .fg = 5, .fg2 = 6, .fg3 = 7};
        model.blocks[7] = {.bg = 0, .fg = 8, .fg2 = 0, .fg3 = 9, .unused2 = true};
        model.blocks[8] = {.fg = 10, .unused3 = true};
        model.blocks[9] = {.fg = 10, .unused2 = true, .unused3 = true};
        model.blocks[11] = {.fg = 10, .unused1 = true};  // the last structure: no end
        model.layer(0)[9 * 6 + 1] = 5;   // row 9, column 1
        model.layer(0)[9 * 6 + 2] = 7;
        model.layer(0)[9 * 6 + 3] = 8;
        model.layer(0)[9 * 6 + 4] = 9;
        model.layer(0)[9 * 6 + 5] = 11;
        Load(model);
        ASSERT_EQ(map.maperror, 0);
    }
};

TEST_F(Pillars, StructuresStackUpwardAndHalfFlagsCutTiles) {
    Backdrop();
    // Odd row 9 from the top: py0 = (9 / 2) * 32 = 128, no shift.
    map.MapDrawRow(0, 0, 0, 0, 640, 480, 9);
    std::vector<plat::DrawCall> calls = Present();
    // Column 1 at x 32: slots 0..2 of structure 5, then 3..6 of structure 6.
    const std::pair<int, int> column1[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
    for (auto [slot, g] : column1) {
        EXPECT_EQ(Rgb(32 + 2, 128 - 16 * slot + 3), Colour(g) & 0xFFFFFF) << "slot " << slot;
    }
    EXPECT_EQ(Rgb(32 + 2, 128 - 16 * 7 + 3), kBackdrop);  // nothing above the pillar
    // Column 2: structure 7, left halves of fg (slot 0) and fg3 (slot 2).
    EXPECT_EQ(Rgb(64 + 3, 128 + 3), Colour(8) & 0xFFFFFF);
    EXPECT_EQ(Rgb(64 + 12, 128 + 3), kBackdrop);
    EXPECT_EQ(Rgb(64 + 3, 128 - 16 + 3), kBackdrop);
    EXPECT_EQ(Rgb(64 + 3, 128 - 32 + 3), Colour(9) & 0xFFFFFF);
    // Column 3: structure 8, the right half only, in place.
    EXPECT_EQ(Rgb(96 + 3, 128 + 3), kBackdrop);
    EXPECT_EQ(Rgb(96 + 8, 128 + 3), 0xFFFFFFu);  // the seam at x 8 of the tile
    EXPECT_EQ(Rgb(96 + 12, 128 + 3), Colour(10) & 0xFFFFFF);
    // Column 4: both half flags: nothing.
    for (int x = 128; x < 160; ++x) EXPECT_EQ(Rgb(x, 128 + 3), kBackdrop);
    // Column 5: structure 11 says the pillar goes on, into the blank entry
    // after the last structure, which ends it.
    EXPECT_EQ(Rgb(160 + 2, 128 + 3), Colour(10) & 0xFFFFFF);
    EXPECT_EQ(Rgb(160 + 2, 128 - 16 + 3), kBackdrop);
    // Cells holding 0 draw structure 0's fg graphics, which are all 0.
    int tiles = 0;
    for (const auto& c : calls) tiles += c.kind == plat::DrawCall::kImage ? 1 : 0;
    EXPECT_EQ(tiles, 7 + 2 + 1 + 1);
}

TEST_F(Pillars, EvenRowsShiftAndRowsOutsideTheMapDrawNothing) {
    map.MapSetBlock(2, 8, 8);  // row 8, column 2: a right half
    Backdrop();
    map.MapDrawRow(0, 0, 0, 0, 640, 480, 8);  // even: py0 = 128 - 16, px0 = -16
    std::vector<plat::DrawCall> calls = Present();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].x, 2 * 32 - 16);
    EXPECT_EQ(calls[0].y, 128 - 16);
    EXPECT_EQ(Rgb(2 * 32 - 16 + 12, 112 + 4), Colour(10) & 0xFFFFFF);
    EXPECT_EQ(Rgb(2 * 32 - 16 + 4, 112 + 4), kBackdrop);

    // Map row (my / gy) * 2 + row must be a row of the map.
    for (auto [my, row] : {std::pair{0, 12}, std::pair{32, 10}, std::pair{32 * 5, 2}, std::pair{-64, 1},
                           std::pair{0, -1}}) {
        Backdrop();
        map.MapDrawRow(0, my, 0, 0, 640, 480, row);
        EXPECT_TRUE(Present().empty()) << my << " " << row;
    }
    Backdrop();
    map.MapDrawRow(0, 32, 0, 0, 640, 480, 7);  // map row 9 again, one pitch up
    EXPECT_FALSE(Present().empty());
}

TEST_F(Draw, TileSizesOrPitchesOfZeroOrLessDrawNothing) {
    fmp::Map m = BasicMap(3, 3);
    m.graphics.push_back(Patterned(32, 32, 1));
    m.blocks.push_back({.bg = 1, .fg = 1});
    Load(m);
    struct Case {
        int bw, bh, gx, gy, stx;
    };
    const Case cases[] = {
        {0, 32, 32, 32, 0}, {32, -32, 32, 32, 0}, {-1, 0, 32, 32, 0},     // the plain grid
        {32, 32, 0, 32, 16}, {32, 32, 32, -16, 16}, {32, 32, 0, 0, 0},   // the pitch
    };
    for (const Case& c : cases) {
        map.mapblockwidth = c.bw;
        map.mapblockheight = c.bh;
        map.mapblockgapx = c.gx;
        map.mapblockgapy = c.gy;
        map.mapblockstaggerx = c.stx;
        Backdrop();
        if (c.gx > 0 && c.gy > 0) {
            map.MapDrawBGT(0, 0, 0, 0, 640, 480);
            map.MapDrawBG(0, 0, 0, 0, 640, 480);
            map.MapDrawFG(0, 0, 0, 0, 640, 480, 0);
        } else {
            if (c.stx != 0) map.MapDrawBGT(0, 0, 0, 0, 640, 480);
            map.MapDrawStagger(0, 0, 0, 0, 640, 480, 0);
            map.MapDrawRow(0, 0, 0, 0, 640, 480, 1);
        }
        EXPECT_TRUE(Present().empty()) << c.bw << " " << c.bh << " " << c.gx << " " << c.gy;
        // Lookups by pixel stay inside the map.
        EXPECT_EQ(&map.MapGetBlockInPixels(5, 5), &map.blks[0]);
        EXPECT_GE(map.MapGetXOffset(40, 40), 0);
        EXPECT_GE(map.MapGetYOffset(40, 40), 0);
        map.MapCollision(40, 40);
        map.MapPPCollision(40, 40);
        map.MapClickMask(40, 40, 1);
    }
}

}  // namespace
