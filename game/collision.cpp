#include "game/collision.hpp"

#include "game/globals.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace game {

namespace {
// The quarters of a cell are found with the game's fixed cell size.
constexpr float kCell = 32.0f;
constexpr float kHalfCell = 16.0f;
}  // namespace

const BLKSTR* levelblock(int c, int r) {
    if (!map || !map->mappt.find(c, r, map->mapcurlyr)) return nullptr;
    return &map->MapGetBlock(c, r);
}

int Collision(float x, float y, int mode) {
    if (!map) return mode < hazard ? 1 : 0;
    map->mapcurlyr = 0;
    const float bw = static_cast<float>(map->mapblockwidth);
    const float bh = static_cast<float>(map->mapblockheight);
    // The sides and the ceiling of the map are solid walls.
    if (x < 0 || y < 0 || x / bw > static_cast<float>(map->mapwidth)) return mode < hazard ? 1 : 0;
    // Falling out of the bottom meets nothing.
    if (y / bh > static_cast<float>(map->mapheight)) return 0;
    const BLKSTR* b = levelblock(plat::TruncToInt(x / bw), plat::TruncToInt(y / bh));
    if (!b) return 0;
    if (mode == hazard) return b->user2 == tile_hazard ? 1 : 0;
    if (mode == water) return b->user2 == tile_water ? 1 : 0;
    if (mode == solidblock && b->tl + b->tr + b->bl + b->br < 4) return 0;
    const bool right = plat::FMod(x, kCell) >= kHalfCell;
    const bool bottom = plat::FMod(y, kCell) >= kHalfCell;
    const int bit = bottom ? (right ? b->br : b->bl) : (right ? b->tr : b->tl);
    return bit ? 1 : 0;
}

int wallcollide(int side, float x, float y, int mode, int flag) {
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        switch (side) {
            case 0:
                if (Collision(x - 15.0f, y - 15.0f + 15.0f * fi, mode)) return 1;
                break;
            case 1:
                if (Collision(x + 15.0f, y - 15.0f + 15.0f * fi, mode)) return 1;
                break;
            case 2:
                if (Collision(x - 14.0f + 14.0f * fi, y - 16.0f, mode)) return 1;
                break;
            case 3:
                if (Collision(x - 14.0f + 14.0f * fi, y + 16.0f, mode)) return 1;
                if (flag != 0 && Collision(x - 15.0f + 15.0f * fi, y + 16.0f, water)) return 1;
                break;
            default:
                return 0;
        }
    }
    return 0;
}

int InCollBox(int x1, int y1, int x2, int y2, int w, int h) {
    if (h == -1) h = w;
    return (x2 - w < x1 && x1 < x2 + w && y2 - h < y1 && y1 < y2 + h) ? 1 : 0;
}

int onscreen(int x, int y, int m) {
    return (scrlx - 64 - 640 * m <= x && x <= scrlx + 640 + 64 + 640 * m &&
            scrly - 64 - 480 * m <= y && y <= scrly + 480 + 64 + 480 * m)
               ? 1
               : 0;
}

int centerscreen(int x, int y, int hdir, int vdir) {
    if (hdir == 0) scrlx -= 2;
    if (hdir == 1) scrlx += 2;
    if (vdir == 1) scrly -= 5;
    if (vdir == -1) scrly += 5;

    const int hw = scrnw / 2;
    const int hh = scrnh / 2;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Each side of the dead zone is tested against the camera as it stands
    // after the previous test. The half view is taken off in integers before
    // the float dead zone, as in the comparisons.
    if (fx > static_cast<float>(scrlx + hw) + bufferx)
        scrlx = plat::TruncToInt(static_cast<float>(x - hw) - bufferx);
    if (fx < static_cast<float>(scrlx + hw) - bufferx)
        scrlx = plat::TruncToInt(static_cast<float>(x - hw) + bufferx);
    if (fy > static_cast<float>(scrly + hh) + buffery)
        scrly = plat::TruncToInt(static_cast<float>(y - hh) - buffery);
    if (fy < static_cast<float>(scrly + hh) - buffery)
        scrly = plat::TruncToInt(static_cast<float>(y - hh) + buffery);

    if (scrlx < 0) scrlx = 0;
    if (scrly < 0) scrly = 0;
    // The upper clamps come last: a map smaller than the view ends with its
    // right or bottom edge on the screen's edge and a negative camera.
    if (map) {
        const int maxx = map->mapwidth * map->mapblockwidth - scrnw;
        const int maxy = map->mapheight * map->mapblockheight - scrnh;
        if (scrlx > maxx) scrlx = maxx;
        if (scrly > maxy) scrly = maxy;
    }
    return 0;
}

int grid(int n) { return ((n + 8) / 16) * 16; }

}  // namespace game
