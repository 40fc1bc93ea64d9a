// Tile tests, box and view tests and the camera, on small written maps.
#include <gtest/gtest.h>

#include <memory>

#include "game/collision.hpp"
#include "game/globals.hpp"
#include "level_fixture.hpp"
#include "tilemap/tilemap.hpp"

namespace leveltest {
namespace {

using game::Collision;

// Each test starts from this 4 x 3 map of 32-pixel cells, so the map covers x 0 to 128 and y 0 to
// 96; usemap loads it as the current map with the terrain layer selected.
class CollisionTest : public LevelTest {
protected:
    // 4 x 3 cells:
    //   row 0: solid, three quarters, hazard, water
    //   row 1: empty, ledge,         empty,  water
    //   row 2: bottom-right quarter, empty, solid, empty
    void SetUp() override {
        LevelTest::SetUp();
        MapLayout layout(4, 3);
        layout.terrain(0, 0, kSolid).terrain(1, 0, kThreeQ).terrain(2, 0, kHazard).terrain(3, 0, kWater);
        layout.terrain(1, 1, kLedge).terrain(3, 1, kWater);
        layout.terrain(0, 2, kBottomRight).terrain(2, 2, kSolid);
        usemap(layout);
    }
};

// One probe point, with the answer expected from each of the modes 0 to 3, indexed by the mode
// number.
struct PointCase {
    float x, y;
    int expect[4];  // modes solidblock, solidquarter, hazard, water
    const char* what;
};

// Points left of or above the map, and x past the right edge, are wall in modes 0 and 1 and never
// hazard or water; points below the map, and points exactly on the right or bottom edge, are open
// in every mode. In the quarter mode a cell splits at 16 pixels, and 16 itself belongs to the
// right or bottom half.
TEST_F(CollisionTest, AnswersEveryModeAtPointsInAndAroundTheMap) {
    const PointCase cases[] = {
        {-1, 40, {1, 1, 0, 0}, "left of the map is wall, neither hazard nor water"},
        {-1, 500, {1, 1, 0, 0}, "left of and below the map still counts as wall"},
        {-0.5f, 10, {1, 1, 0, 0}, "half a pixel left"},
        {70, -1, {1, 1, 0, 0}, "above the hazard cell is ceiling, not hazard"},
        {100, -1, {1, 1, 0, 0}, "above the water cell is ceiling, not water"},
        {128.5f, 10, {1, 1, 0, 0}, "half a pixel right of the right edge"},
        {128, 10, {0, 0, 0, 0}, "exactly on the right edge reads the spare column"},
        {40, 96, {0, 0, 0, 0}, "exactly on the bottom edge reads the spare row"},
        {70, 96.5f, {0, 0, 0, 0}, "below the map is open in every mode"},
        {70, 5000, {0, 0, 0, 0}, "far below the map"},
        {10, 10, {1, 1, 0, 0}, "solid cell"},
        {31.9f, 31.9f, {1, 1, 0, 0}, "solid cell, far corner"},
        {40, 8, {0, 1, 0, 0}, "three-quarter cell, solid top-left"},
        {56, 8, {0, 1, 0, 0}, "three-quarter cell, solid top-right"},
        {40, 24, {0, 1, 0, 0}, "three-quarter cell, solid bottom-left"},
        {56, 24, {0, 0, 0, 0}, "three-quarter cell, open bottom-right"},
        {70, 10, {0, 0, 1, 0}, "hazard cell"},
        {100, 10, {0, 0, 0, 1}, "water cell"},
        {100, 40, {0, 0, 0, 1}, "water cell, second row"},
        {40, 40, {0, 1, 0, 0}, "ledge top half"},
        {40, 56, {0, 0, 0, 0}, "ledge bottom half"},
        {16, 80, {0, 1, 0, 0}, "x mod 32 = 16 and y mod 32 = 16: bottom-right"},
        {15.9f, 80, {0, 0, 0, 0}, "just left of the middle: bottom-left"},
        {16, 79.9f, {0, 0, 0, 0}, "just above the middle: top-right"},
        {80, 80, {1, 1, 0, 0}, "second solid cell"},
        {110, 80, {0, 0, 0, 0}, "empty cell"},
    };
    for (const auto& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            // Modes 0 and 1 differ only on partial cells: the three-quarter, ledge and
            // bottom-right cells answer in the quarter mode but not as whole blocks.
            EXPECT_EQ(Collision(c.x, c.y, mode), c.expect[mode])
                << c.what << " at (" << c.x << ", " << c.y << ") mode " << mode;
        }
        // Other modes are answered like the quarter test inside the map; at
        // the walls and the ceiling only modes below 2 are solid.
        const bool wall = c.x < 0 || c.y < 0 || c.x / 32 > 4;
        EXPECT_EQ(Collision(c.x, c.y, 7), wall ? 0 : c.expect[game::solidquarter]) << c.what;
        EXPECT_EQ(Collision(c.x, c.y, -1), wall ? 1 : c.expect[game::solidquarter]) << c.what;
    }
}

// Collision sets mapcurlyr back to 0 as it answers, inside the map or out, so the solid block on
// the front layer over (2, 1) is never seen.
TEST_F(CollisionTest, ReadsTheTerrainLayerWhateverLayerWasSelected) {
    // Layer 2 holds a solid block over the empty terrain cell (2, 1).
    MapLayout layout(4, 3);
    layout.front(2, 1, kSolid).object(2, 1, 5);
    usemap(layout);
    game::map->mapcurlyr = 2;
    EXPECT_EQ(Collision(80, 40, game::solidquarter), 0);
    EXPECT_EQ(game::map->mapcurlyr, 0);
    game::map->mapcurlyr = 1;
    EXPECT_EQ(Collision(-5, 40, game::hazard), 0);
    EXPECT_EQ(game::map->mapcurlyr, 0) << "also selected for points outside the map";
}

// Side 0 is left, 1 right, 2 up and 3 down; one probe inside a solid cell, the wall or the ceiling
// is enough for 1, and sides 4 and -1 give 0.
TEST_F(CollisionTest, WallcollideProbesThreePointsPerSide) {
    // Box probes: sides at x -/+ 15 (at y - 15, y, y + 15); up and down at
    // y -/+ 16 (at x - 14, x, x + 14). The map: solid cells (0, 0) and
    // (2, 2) only, with walls of the map edges around.
    MapLayout layout(6, 6);
    // The solid cells cover 0 to 32 and 64 to 96 on both axes, in a map 192 pixels square.
    layout.terrain(0, 0, kSolid).terrain(2, 2, kSolid);
    usemap(layout);
    struct Case {
        int side;
        float x, y;
        int expect;
        const char* what;
    } cases[] = {
        {0, 46.9f, 30, 1, "left: x - 15 = 31.9 inside cell (0, 0)"},
        {0, 47, 30, 0, "left: x - 15 = 32 just clear of cell (0, 0)"},
        {0, 46.9f, 46.9f, 1, "left: top probe at y - 15 = 31.9 in cell (0, 0)"},
        {0, 46.9f, 47, 0, "left: all probes below cell (0, 0)"},
        {1, 49, 80, 1, "right: x + 15 = 64 enters cell (2, 2)"},
        {1, 48.9f, 80, 0, "right: x + 15 = 63.9 stays out"},
        {1, 49, 49, 1, "right: lowest probe y + 15 = 64 in row 2"},
        {1, 49, 48.9f, 0, "right: lowest probe y + 15 = 63.9 still in row 1"},
        {1, 49, 110, 1, "right: top probe y - 15 = 95 in row 2"},
        {1, 49, 111, 0, "right: top probe y - 15 = 96 below row 2"},
        {2, 50, 111.9f, 1, "up: the right probe x + 14 = 64 under row 2"},
        {2, 49.9f, 111.9f, 0, "up: x + 14 = 63.9 misses"},
        {2, 109.9f, 111.9f, 1, "up: the left probe x - 14 = 95.9"},
        {2, 110, 111.9f, 0, "up: x - 14 = 96 misses"},
        {3, 50, 48, 1, "down: y + 16 = 64 in row 2"},
        {3, 50, 47.9f, 0, "down: y + 16 = 63.9 in row 1"},
        {2, 100, 10, 1, "up near the top: y - 16 above the map is ceiling"},
        {0, 14, 100, 1, "left near the left edge: x - 15 left of the map is wall"},
        {3, 100, 185, 0, "down below the map bottom: nothing"},
        {4, 10, 10, 0, "an unknown side probes nothing, even inside a solid cell"},
        {-1, 10, 10, 0, "negative side probes nothing"},
    };
    for (const auto& c : cases) {
        // The last argument, the water flag, is 0 here, so only solid blocks and the map edges
        // count.
        EXPECT_EQ(game::wallcollide(c.side, c.x, c.y, game::solidblock, 0), c.expect)
            << c.what << " side " << c.side << " at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(CollisionTest, DownwardProbeCountsWaterAsFloorOnlyWithTheFlag) {
    MapLayout layout(6, 6);
    // The water cell covers x 64 to 96 and y 96 to 128; the ledge cell covers x 128 to 160 in the
    // same row.
    layout.terrain(2, 3, kWater).terrain(4, 3, kLedge);
    usemap(layout);
    // Points 16 below (80, 90) lie in the water cell (2, 3).
    EXPECT_EQ(game::wallcollide(3, 80, 90, game::solidquarter, 1), 1);
    EXPECT_EQ(game::wallcollide(3, 80, 90, game::solidquarter, 0), 0);
    // The water probes sit at x - 15, x, x + 15: x - 15 = 95.5 is still in
    // column 2 while the quarter probes at x - 14 are not.
    EXPECT_EQ(game::wallcollide(3, 110.5f, 90, game::solidquarter, 1), 1);
    // At 111, x - 15 = 96 is already in column 3, so no probe reaches the water.
    EXPECT_EQ(game::wallcollide(3, 111, 90, game::solidquarter, 1), 0);
    // A ledge's top quarters carry the box in the quarter mode only.
    EXPECT_EQ(game::wallcollide(3, 144, 90, game::solidquarter, 0), 1);
    EXPECT_EQ(game::wallcollide(3, 144, 90, game::solidblock, 0), 0);
}

// The cases match |x1 - x2| < w and |y1 - y2| < h, strict on both axes, with h = -1 taking the
// height from w and h = 0 leaving no point inside: with w 10, (9, 9) is inside and (10, 0) is not.
TEST(InCollBox, IsStrictOnBothAxes) {
    struct Case {
        int x1, y1, x2, y2, w, h, expect;
    } cases[] = {
        {10, 0, 0, 0, 10, -1, 0},  {9, 9, 0, 0, 10, -1, 1},   {-9, -9, 0, 0, 10, -1, 1},
        {-10, 0, 0, 0, 10, -1, 0}, {0, 10, 0, 0, 10, -1, 0},  {0, 19, 0, 0, 10, 20, 1},
        {0, 20, 0, 0, 10, 20, 0},  {0, -20, 0, 0, 10, 20, 0}, {109, 50, 100, 50, 10, 0, 0},
        {131, 77, 100, 50, 32, 28, 1}, {132, 77, 100, 50, 32, 28, 0}, {131, 78, 100, 50, 32, 28, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::InCollBox(c.x1, c.y1, c.x2, c.y2, c.w, c.h), c.expect)
            << "(" << c.x1 << ", " << c.y1 << ") in box (" << c.x2 << ", " << c.y2 << ") +-" << c.w
            << ", " << c.h;
    }
}

// With the camera at (100, 50), margin 0 admits x from 100 - 64 = 36 to 100 + 640 + 64 = 804 and y
// from -14 to 50 + 480 + 64 = 594, both ends included; margin 1 grows the view by a whole view
// plus 64, so x runs from -604 to 1444 and y reaches 1074.
TEST_F(CollisionTest, OnscreenIsTheViewGrownBy64Inclusive) {
    game::scrlx = 100;
    game::scrly = 50;
    struct Case {
        int x, y, m, expect;
    } cases[] = {
        {36, 50, 0, 1},   {35, 50, 0, 0},    {804, 50, 0, 1},  {805, 50, 0, 0},
        {100, -14, 0, 1}, {100, -15, 0, 0},  {804, 594, 0, 1}, {804, 595, 0, 0},
        {-604, 50, 1, 1}, {-605, 50, 1, 0},  {1444, 1074, 1, 1}, {1445, 50, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::onscreen(c.x, c.y, c.m), c.expect) << c.x << ", " << c.y << " margin " << c.m;
}

// The dead zone keeps the target 256 to 384 pixels from the view's left edge and 144 to 336 from
// its top; leaving it moves the camera to the zone's edge, so x = 1000 gives 1000 - 384 = 616.
// hdir 1 and 0 nudge by 2 and vdir 1 and -1 by 5 before the zone is applied, so x = 757 nudged to
// 502 leaves 255 and is pulled back to 757 - 256 = 501.
TEST_F(CollisionTest, CenterscreenFollowsThroughTheDeadZoneAndClampsToTheMap) {
    struct Case {
        int mapw, maph;      // cells
        int sx, sy;          // camera before
        int x, y, hdir, vdir;
        int ex, ey;          // camera after
        const char* what;
    } cases[] = {
        {100, 30, 0, 0, 1000, 100, -1, 0, 616, 0, "follow right; the top clamp holds y"},
        {100, 30, 616, 0, 0, 100, -1, 0, 0, 0, "follow left back to the left clamp"},
        {100, 30, 500, 300, 800, 600, -1, 0, 500, 300, "inside the dead zone nothing moves"},
        {100, 30, 500, 300, 800, 600, 1, 0, 502, 300, "hdir 1 nudges right by 2"},
        {100, 30, 500, 300, 800, 600, 0, 0, 498, 300, "hdir 0 nudges left by 2"},
        {100, 30, 500, 300, 757, 600, 1, 0, 501, 300, "a nudge past the zone's left edge: x - 256"},
        {100, 30, 500, 300, 883, 600, 0, 0, 499, 300, "a nudge past the zone's right edge: x - 384"},
        {100, 30, 500, 300, 800, 600, 2, 1, 500, 295, "vdir 1 nudges up by 5, hdir 2 none"},
        {100, 30, 500, 300, 800, 600, -1, -1, 500, 305, "vdir -1 nudges down by 5"},
        {100, 30, 500, 300, 800, 634, -1, 1, 500, 298, "a nudge up past the zone's bottom: y - 336"},
        {100, 30, 500, 300, 800, 700, -1, 0, 500, 364, "follow down: y - 336"},
        {100, 30, 500, 300, 800, 400, -1, 0, 500, 256, "follow up: y - 144"},
        {100, 30, 2500, 400, 3300, 900, -1, 0, 2560, 480, "clamped at the right and bottom"},
        {100, 30, 0, 0, 10, 10, 0, 1, 0, 0, "clamped at the left and top"},
        {20, 15, 0, 0, 600, 300, 1, 0, 0, 0, "a map exactly one screen wide stays at 0"},
        {20, 15, 0, 0, 10, 300, 0, 0, 0, 0, "... also when nudged left"},
        {10, 10, 0, 0, 300, 300, -1, 0, -320, -160, "a small map ends negative"},
        {10, 10, -320, -160, 0, 0, 1, 1, -320, -160, "... whatever the target"},
    };
    // Limits: scrlx runs from 0 to mapw * 32 - 640 and scrly from 0 to maph * 32 - 480, with the
    // far limit applied last, so the 10 x 10 map of 320 pixels ends at 320 - 640 = -320 and 320 -
    // 480 = -160.
    for (const auto& c : cases) {
        MapLayout layout(c.mapw, c.maph);
        usemap(layout);
        game::scrlx = c.sx;
        game::scrly = c.sy;
        // centerscreen moves the camera through the globals and returns 0 in every case.
        EXPECT_EQ(game::centerscreen(c.x, c.y, c.hdir, c.vdir), 0);
        EXPECT_EQ(game::scrlx, c.ex) << c.what;
        EXPECT_EQ(game::scrly, c.ey) << c.what;
    }
}

TEST_F(CollisionTest, CenterscreenTakesTheHalfViewOffInIntegers) {
    // Past 2^24 a float no longer holds every integer: x - 320 must be
    // formed before the conversion, or the odd targets below land one pixel
    // off. Only the header counts for the camera, so the map has no cells.
    auto wide = std::make_shared<MappyMap>();
    // 600000 cells of 32 pixels reach 19,200,000, past far = 16,777,217, so the map limits never
    // come into these cases.
    wide->mapwidth = wide->mapheight = 600000;
    wide->mapblockwidth = wide->mapblockheight = 32;
    game::map = wide;
    const int far = (1 << 24) + 1;
    struct Case {
        int sx, sy, x, y, ex, ey;
        const char* what;
    } cases[] = {
        {0, 0, far, 0, far - 320 - 64, 0, "follow right"},
        {far - 217, 0, far, 0, far - 320 + 64, 0, "follow left"},
        {0, 0, 0, far, 0, far - 240 - 96, "follow down"},
        {0, far - 117, 0, far, 0, far - 240 + 96, "follow up"},
    };
    for (const auto& c : cases) {
        game::scrlx = c.sx;
        game::scrly = c.sy;
        game::centerscreen(c.x, c.y, -1, 0);
        EXPECT_EQ(game::scrlx, c.ex) << c.what;
        EXPECT_EQ(game::scrly, c.ey) << c.what;
    }
}

// A steady nudge stops at the zone's edge: hdir 1 moves the camera right 2 a call until the target
// sits 256 from the left, and from there each nudge is pulled back.
TEST_F(CollisionTest, ANudgedCameraSettlesAheadOfAStillTarget) {
    MapLayout layout(100, 30);
    usemap(layout);
    game::scrlx = 1000;
    game::scrly = 200;
    for (int i = 0; i < 200; ++i) game::centerscreen(1400, 500, 1, 0);
    EXPECT_EQ(1400 - game::scrlx, 256) << "facing right the target settles 256 from the left";
    for (int i = 0; i < 200; ++i) game::centerscreen(1400, 500, 0, 0);
    EXPECT_EQ(1400 - game::scrlx, 384) << "facing left, 384 from the left";
    // A target running right at 10 pixels a frame drags the camera along
    // with it at the zone's right edge.
    for (int i = 0; i < 50; ++i) game::centerscreen(1400 + 10 * i, 500, -1, 0);
    EXPECT_EQ(1400 + 10 * 49 - game::scrlx, 384);
}

// The cases match adding 8, dividing by 16 with truncation toward zero and multiplying back: 7
// gives 0, 8 gives 16, -9 gives -1 / 16 = 0, and -25 gives -17 / 16 = -1 and so -16.
TEST(Grid, RoundsToMultiplesOf16) {
    const int cases[][2] = {{0, 0},    {7, 0},    {8, 16},    {23, 16}, {24, 32},
                            {-7, 0},   {-8, 0},   {-9, 0},    {-24, -16}, {-25, -16}, {1000, 1008}};
    for (const auto& c : cases) EXPECT_EQ(game::grid(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace leveltest
