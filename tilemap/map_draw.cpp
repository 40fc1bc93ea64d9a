// Layer drawing: plain grid, staggered layout and pillar rows, each with the
// caller's drawing state put back afterwards.
#include <algorithm>

#include "tilemap/map_arith.hpp"
#include "tilemap/tilemap.hpp"

using namespace tilemap_detail;

namespace {

// Selects what DrawGrid draws; kNothing, which MapDrawFG passes for a layer outside 0..2, walks
// the grid without drawing.
enum Which { kBgTransparent, kBgSolid, kFg, kFg2, kFg3, kNothing };

// Switches to solid blending for this one image and puts the previous blend mode back, leaving
// other state as it was.
int DrawImageSolid(const plat::Image& image, float x, float y, int frame) {
    const int blend = plat::GetBlend();
    plat::SetBlend(plat::BLEND_SOLID);
    plat::DrawImage(image, x, y, frame);
    plat::SetBlend(blend);
    return 0;
}

// Graphic `field` (0 bg, 1 fg, 2 fg2, 3 fg3) of a block; -1 for any other field.
int Graphic(const BLKSTR& b, int field) {
    switch (field) {
        case 0: return b.bg;
        case 1: return b.fg;
        case 2: return b.fg2;
        case 3: return b.fg3;
        default: return -1;
    }
}

}  // namespace

// Captures colour, blend, alpha and viewport, the four things EnvRestore sets again.
void MAX2DENV::EnvStore() {
    plat::GetColor(r, g, b);
    blend = plat::GetBlend();
    alpha = plat::GetAlpha();
    plat::GetViewport(vx, vy, vw, vh);
}

// Sets back exactly the fields EnvStore filled, whatever values they hold.
void MAX2DENV::EnvRestore() const {
    plat::SetColor(r, g, b);
    plat::SetBlend(blend);
    plat::SetAlpha(alpha);
    plat::SetViewport(vx, vy, vw, vh);
}

// Full opacity, white tint and alpha blending, so tiles draw in their own colours; each draw
// method calls this after creating env and before drawing.
int MappyMap::SetDrawingEnv() {
    plat::SetAlpha(1.0f);
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::BLEND_ALPHA);
    return 0;
}

int MappyMap::MapDrawImageSimple(int gfx, float x, float y, int /*spare*/, int solid) {
    // The unsigned cast turns a negative gfx into a huge value, so one comparison rejects indices
    // below 0 and past the end.
    if (static_cast<unsigned>(gfx) >= tilegfx.size()) return 0;
    const plat::Image& image = tilegfx[static_cast<size_t>(gfx)];
    // A slot whose image was never loaded is skipped.
    if (!image) return 0;
    if (solid == 0) {
        plat::DrawImage(image, x, y, 0);
    } else {
        DrawImageSolid(image, x, y, 0);
    }
    return 0;
}

// Unlike MapDrawImageSimple this sets and restores drawing state itself, for a single image drawn
// outside a layer draw.
int MappyMap::MapDrawImage(int gfx, float x, float y, int spare, int solid) {
    MAX2DENV env;
    SetDrawingEnv();
    MapDrawImageSimple(gfx, x, y, spare, solid);
    env.EnvRestore();
    return 0;
}

int MappyMap::MapDrawImageRect(int gfx, float x, float y, float ox, float oy, float w, float h,
                               int frame) {
    MAX2DENV env;
    SetDrawingEnv();
    // The viewport clips drawing to w by h at x,y, and the image is moved back by ox,oy so only
    // the part starting at that offset shows; DrawPillarPart uses this to draw half a tile.
    plat::SetViewport(TruncToInt(x), TruncToInt(y), TruncToInt(w), TruncToInt(h));
    if (static_cast<unsigned>(gfx) < tilegfx.size()) {
        plat::DrawImage(tilegfx[static_cast<size_t>(gfx)], x - ox, y - oy, frame);
    }
    env.EnvRestore();
    return 0;
}

// The plain grid walk shared by MapDrawBGT, MapDrawBG and MapDrawFG.
int MappyMap::DrawGrid(int mx, int my, int sx, int sy, int w, int h, int which) {
    const int bw = mapblockwidth, bh = mapblockheight;
    // A tile size of 0 or less cannot be walked: nothing is drawn.
    if (bw <= 0 || bh <= 0) return 0;
    MAX2DENV env;
    SetDrawingEnv();
    plat::SetViewport(sx, sy, w, h);
    // 64-bit edges, so sx plus w cannot overflow int.
    const int64_t right = int64_t{sx} + w;
    const int64_t bottom = int64_t{sy} + h;
    // Example: mx 70 with tiles 32 wide gives column 2 starting 6 pixels left of sx; mx -40 gives
    // Rem -8 and Quot -1, so px0 is sx+8 and column0 is -1, put right just below.
    int64_t px0 = sx - Rem(mx, bw);
    int64_t column0 = Quot(mx, bw);
    int64_t py = sy - Rem(my, bh);
    int64_t row = Quot(my, bh);
    // Cells left of and above the array hold nothing to draw: start at its
    // edge. Columns and rows only grow, so the walk also ends at its far edge.
    if (column0 < 0) {
        // For mx -40, px0 moves from sx+8 by one tile to sx+40, where map pixel 0 lies, and
        // column0 becomes 0.
        px0 -= column0 * bw;
        column0 = 0;
    }
    if (row < 0) {
        py -= row * bh;
        row = 0;
    }
    const int64_t columns = mappt.columns(), rows = mappt.rows();
    // Stops at the bottom of the rectangle or the last row of the array, whichever comes first.
    for (; py < bottom && row < rows; py += bh, ++row) {
        int64_t column = column0;
        for (int64_t px = px0; px < right && column < columns; px += bw, ++column) {
            const BLKSTR* b = CellBlock(static_cast<int>(column), static_cast<int>(row));
            // Null for cells outside the array or whose value has no block structure.
            if (!b) continue;
            const float fx = static_cast<float>(px), fy = static_cast<float>(py);
            switch (which) {
                case kBgTransparent:
                    // The transparent background skips graphic 0 and below, while the solid
                    // variant passes bg whatever its value and leaves range checks to
                    // MapDrawImageSimple.
                    if (b->bg > 0) MapDrawImageSimple(b->bg, fx, fy, 0, 0);
                    break;
                case kBgSolid:
                    MapDrawImageSimple(b->bg, fx, fy, 0, 1);
                    break;
                case kFg:
                    if (b->fg > 0) MapDrawImageSimple(b->fg, fx, fy, 0, 0);
                    break;
                case kFg2:
                    if (b->fg2 > 0) MapDrawImageSimple(b->fg2, fx, fy, 0, 0);
                    break;
                case kFg3:
                    if (b->fg3 > 0) MapDrawImageSimple(b->fg3, fx, fy, 0, 0);
                    break;
                default: break;
            }
        }
    }
    env.EnvRestore();
    return 0;
}

int MappyMap::MapDrawBGT(int mx, int my, int sx, int sy, int w, int h) {
    // Any stagger sends drawing to MapDrawStagger with field 0 (bg), where BGT and BG draw alike
    // with normal blending.
    if (mapblockstaggerx != 0 || mapblockstaggery != 0) return MapDrawStagger(mx, my, sx, sy, w, h, 0);
    return DrawGrid(mx, my, sx, sy, w, h, kBgTransparent);
}

int MappyMap::MapDrawBG(int mx, int my, int sx, int sy, int w, int h) {
    if (mapblockstaggerx != 0 || mapblockstaggery != 0) return MapDrawStagger(mx, my, sx, sy, w, h, 0);
    return DrawGrid(mx, my, sx, sy, w, h, kBgSolid);
}

int MappyMap::MapDrawFG(int mx, int my, int sx, int sy, int w, int h, int fglayer) {
    if (mapblockstaggerx != 0 || mapblockstaggery != 0) {
        // Stagger fields count bg as 0, so layers 0..2 become fields 1..3; Add keeps a layer at
        // the int maximum from overflowing, and Graphic returns -1 for fields outside 0..3, so
        // those draw nothing.
        return MapDrawStagger(mx, my, sx, sy, w, h, Add(fglayer, 1));
    }
    // kFg + fglayer relies on kFg, kFg2 and kFg3 following each other in the enum.
    return DrawGrid(mx, my, sx, sy, w, h, fglayer >= 0 && fglayer <= 2 ? kFg + fglayer : kNothing);
}

int MappyMap::MapDrawStagger(int mx, int my, int sx, int sy, int w, int h, int field) {
    // Gaps are the pitch between cells, not the block size DrawGrid steps by.
    const int gx = mapblockgapx, gy = mapblockgapy;
    const int stx = mapblockstaggerx, sty = mapblockstaggery;
    if (gx <= 0 || gy <= 0) return 0;
    MAX2DENV env;
    SetDrawingEnv();
    plat::SetViewport(sx, sy, w, h);
    const int64_t right = int64_t{sx} + w;
    const int64_t bottom = int64_t{sy} + h;
    // Even rows start one stagger further left; odd rows are drawn at px0 + stx, that is at sx
    // less the offset within the pitch.
    const int64_t px0 = sx - Rem(mx, gx) - stx;
    const int64_t column0 = Quot(mx, gx);
    // Each pitch of gy holds two map rows, so the first map row is twice the pitch index.
    int64_t row = Quot(my, gy) * 2;
    const int64_t columns = mappt.columns();

    // draw_row reads row from the loop below by reference, so it draws whichever row the loop has
    // reached.
    auto draw_row = [&](int64_t px, int64_t py) {
        // Rows outside the array are not drawn, but the loop still advances py and row past them.
        if (row < 0 || row >= mappt.rows()) return;
        int64_t column = column0;
        for (; px < right && column < columns; px += gx, ++column) {
            // Negative columns from a negative mx are stepped over while px still advances.
            if (column < 0) continue;
            const BLKSTR* b = CellBlock(static_cast<int>(column), static_cast<int>(row));
            if (!b) continue;
            const int g = Graphic(*b, field);
            if (g >= 0) MapDrawImageSimple(g, static_cast<float>(px), static_cast<float>(py), 0, 0);
        }
    };
    // Each pass draws an even row and the odd row below it, shifted by the
    // stagger; the odd row is drawn even when it starts below the rectangle.
    for (int64_t py = sy - Rem(my, gy) - sty; py < bottom && row < mappt.rows();) {
        draw_row(px0, py);
        ++row;
        py += sty;
        draw_row(px0 + stx, py);
        ++row;
        // A pass moves down exactly gy: sty to the odd row, the rest to the next even row.
        py += gy - sty;
    }
    env.EnvRestore();
    return 0;
}

void MappyMap::DrawPillarPart(const BLKSTR& s, int gfx, float px, float py) {
    // Integer division: a width of 33 gives halves of 16.
    const float half = static_cast<float>(mapblockwidth / 2);
    const float bh = static_cast<float>(mapblockheight);
    // unused2 and unused3 pick the part: neither set draws the whole tile, only unused2 the left
    // half, only unused3 the right half, and both set nothing.
    if (s.unused2 == 0 && s.unused3 == 0) {
        MapDrawImageSimple(gfx, px, py, 0, 0);
    } else if (s.unused2 != 0 && s.unused3 == 0) {
        MapDrawImageRect(gfx, px, py, 0, 0, half, bh, 0);
    } else if (s.unused2 == 0) {
        // Clip starts half a tile in and the image is moved back by half, so the image stays in
        // place with only its right half showing.
        MapDrawImageRect(gfx, px + half, py, half, 0, half, bh, 0);
    }
}

int MappyMap::MapDrawRow(int mx, int my, int sx, int sy, int w, int h, int row) {
    const int gx = mapblockgapx, gy = mapblockgapy;
    if (gx <= 0 || gy <= 0) return 0;
    // The map row drawn must lie in the map.
    const int64_t maprow = Quot(my, gy) * 2 + row;
    if (maprow < 0 || maprow >= mapheight) return 0;

    MAX2DENV env;
    SetDrawingEnv();
    plat::SetViewport(sx, sy, w, h);
    const int64_t right = int64_t{sx} + w;
    int64_t px = sx - Rem(mx, gx);
    // Row 5, for example, lies two pitches down and, being odd, keeps no stagger shift.
    int64_t py0 = sy - Rem(my, gy) + Quot(row, 2) * gy;
    // Even rows get the stagger subtracted, as in MapDrawStagger; Rem keeps this true for negative
    // even rows too.
    if (Rem(row, 2) == 0) {
        px -= mapblockstaggerx;
        py0 -= mapblockstaggery;
    }
    const int64_t bh = mapblockheight;
    const int64_t columns = mappt.columns();
    for (int64_t column = Quot(mx, gx); px < right && column < columns; px += gx, ++column) {
        if (column < 0) continue;
        const int32_t* cell = mappt.find(static_cast<int>(column), static_cast<int>(maprow), mapcurlyr);
        if (!cell) continue;
        const int64_t base = BlockIndex(*cell);
        // A negative index means the cell has no block structure.
        if (base < 0) continue;
        int64_t py = py0;
        // A pillar ends at the first structure without unused1, or at the
        // last block structure when none clears it.
        for (int64_t k = 0; base + k < static_cast<int64_t>(blks.size()); ++k) {
            const BLKSTR& s = blks[static_cast<size_t>(base + k)];
            // The first structure's bg is left out and its slots start at fg, so a pillar begins
            // with fg; every later structure adds all four graphics.
            const int slots[4] = {k > 0 ? s.bg : 0, s.fg, s.fg2, s.fg3};
            for (int slot = k > 0 ? 0 : 1; slot < 4; ++slot) {
                if (slots[slot] > 0) {
                    DrawPillarPart(s, slots[slot], static_cast<float>(px), static_cast<float>(py));
                }
                // py moves up one block height per slot whether or not it drew, so empty slots
                // leave gaps in the pillar.
                py -= bh;
            }
            if (s.unused1 == 0) break;
        }
    }
    env.EnvRestore();
    return 0;
}
