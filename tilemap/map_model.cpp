// The map model: cell array, cell and pixel lookups, collision queries.
#include <algorithm>
#include <stdexcept>

#include "tilemap/map_arith.hpp"
#include "tilemap/tilemap.hpp"

using namespace tilemap_detail;

namespace {
// Guards only against repeated TileMapInit calls.
bool g_initialised = false;
}

void TileMapInit() {
    if (g_initialised) return;
    g_initialised = true;
}

void CellArray::resize(int columns, int rows, int layers) {
    // Negative dimensions become 0, which gives an array of no cells.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    layers = std::max(layers, 0);
    // The same shape leaves the cells as they are.
    if (columns == columns_ && rows == rows_ && layers == layers_) return;
    // A cell count beyond size_t would wrap to a small array under a large
    // shape; refuse it as a vector refuses a size it cannot hold, before
    // anything changes.
    size_t count = 0;
    if (__builtin_mul_overflow(static_cast<size_t>(columns), static_cast<size_t>(rows), &count) ||
        __builtin_mul_overflow(count, static_cast<size_t>(layers), &count)) {
        throw std::length_error("cell array shape too large");
    }
    // New cells start at 0, so cells outside the kept region read 0 after growing.
    std::vector<int32_t> cells(count);
    // Only the overlap of the old and new shapes is copied; shrinking drops everything beyond it.
    const int keep_c = std::min(columns, columns_);
    const int keep_r = std::min(rows, rows_);
    const int keep_l = std::min(layers, layers_);
    // With no layer on either side there is nothing to copy, and an array
    // of no cells has no element to point at.
    for (int c = 0; keep_l > 0 && c < keep_c; ++c) {
        for (int r = 0; r < keep_r; ++r) {
            const int32_t* from = find(c, r, 0);
            // Layers vary fastest, then rows, then columns: cell (c, r, l) is at (c*rows +
            // r)*layers + l, so with 3 rows and 2 layers, (1, 2, 0) is at 10.
            int32_t* to = cells.data() + (static_cast<size_t>(c) * static_cast<size_t>(rows) +
                                          static_cast<size_t>(r)) *
                                             static_cast<size_t>(layers);
            std::copy(from, from + keep_l, to);
        }
    }
    // The shape fields change only after the copy, because find above must still read the old
    // shape.
    cells_ = std::move(cells);
    columns_ = columns;
    rows_ = rows;
    layers_ = layers;
}

int MappyMap::ResizeMAPPT(int columns, int rows, int layers) {
    mappt.resize(columns, rows, layers);
    return 0;
}

int MappyMap::MapFreeMem() {
    blks.clear();
    anis.clear();
    tilegfx.clear();
    return 0;
}

int MappyMap::MapSetBlock(int x, int y, int value) {
    mappt.set(x, y, mapcurlyr, value);
    return 0;
}

int MappyMap::MapGetXOffset(int x, int y) {
    int64_t column;
    if (mapblockstaggerx != 0 || mapblockstaggery != 0) {
        const int64_t xs = int64_t{x} + mapblockstaggerx;
        const int64_t ys = int64_t{y} + mapblockstaggery;
        // Quot gives column 0 for a zero gap rather than trapping.
        column = Quot(xs, mapblockgapx);
        // With a click mask, the mask decides whether the point belongs to this column or the one
        // before (-1).
        if (mapclickmask_fld != 0) column += MapClickMask(Wrap(xs), Wrap(ys), 0);
    } else {
        column = Quot(x, mapblockgapx);
    }
    // Clamped into the map, so a pixel far outside lands on an edge column; a mapwidth of 0 leaves
    // -1.
    if (column < 0) column = 0;
    if (column >= mapwidth) column = int64_t{mapwidth} - 1;
    return Wrap(column);
}

int MappyMap::MapGetYOffset(int x, int y) {
    int64_t row;
    if (mapblockstaggerx != 0 || mapblockstaggery != 0) {
        const int64_t xs = int64_t{x} + mapblockstaggerx;
        const int64_t ys = int64_t{y} + mapblockstaggery;
        row = Quot(ys, mapblockgapy);
        // With a mask the half-offset rows count separately: two map rows per pitch.
        if (mapclickmask_fld != 0) row = 2 * row + MapClickMask(Wrap(xs), Wrap(ys), 1);
    } else {
        row = Quot(y, mapblockgapy);
    }
    if (row < 0) row = 0;
    if (row >= mapheight) row = int64_t{mapheight} - 1;
    return Wrap(row);
}

int MappyMap::MapClickMask(int x, int y, int xory) {
    // Position within one pitch; Rem keeps the dividend's sign, so a negative x gives a negative
    // mx.
    const int64_t mx = Rem(x, mapblockgapx);
    const int64_t my = Rem(y, mapblockgapy);
    if (mx >= mapblockwidth && xory == 0) return 0;
    // In the gap right of the tile, a point goes to the row above when above the stagger, else to
    // the row below.
    if (mx >= mapblockwidth && xory == 1) return my < mapblockstaggery ? -1 : 1;
    if (my >= mapblockheight && xory == 1) return 1;
    // In the gap below the tile, a point goes to the column before when left of the stagger.
    if (my >= mapblockheight && xory == 0) return mx < mapblockstaggerx ? -1 : 0;

    // A position without a mask pixel (no mask graphic, or a negative
    // stagger reaching outside it) counts as inside the cell.
    if (static_cast<unsigned>(mapclickmask_fld) >= tilegfx.size()) return 0;
    const plat::Image& mask = tilegfx[static_cast<size_t>(mapclickmask_fld)];
    plat::Pixmap pixels = plat::LockImage(mask, 0, 1, 1);
    bool transparent = false;
    if (pixels && mx >= 0 && my >= 0 && mx < plat::PixmapWidth(pixels) &&
        my < plat::PixmapHeight(pixels)) {
        transparent = plat::ReadPixel(pixels, static_cast<int>(mx), static_cast<int>(my)) ==
                      static_cast<uint32_t>(maptransval);
    }
    plat::UnlockImage(mask, 0);
    // In the mask's transparent part, the left half goes to the column before, the upper half to
    // the row above and the lower half to the row below.
    if (transparent && xory == 0) return mx < mapblockwidth / 2 ? -1 : 0;
    if (transparent && xory == 1) return my < mapblockheight / 2 ? -1 : 1;
    return 0;
}

// Bounds use block width and height, not the gaps; points outside get the block Fallback returns.
BLKSTR& MappyMap::MapGetBlockInPixels(int x, int y) {
    if (x < 0 || y < 0 || x >= int64_t{mapblockwidth} * mapwidth ||
        y >= int64_t{mapblockheight} * mapheight) {
        return Fallback();
    }
    return MapGetBlock(MapGetXOffset(x, y), MapGetYOffset(x, y));
}

int MappyMap::MapSetBlockInPixels(int x, int y, int value) {
    if (x < 0 || y < 0 || x >= int64_t{mapblockwidth} * mapwidth ||
        y >= int64_t{mapblockheight} * mapheight) {
        return 0;
    }
    mappt.set(MapGetXOffset(x, y), MapGetYOffset(x, y), mapcurlyr, value);
    return 0;
}

int MappyMap::MapCollision(int x, int y) {
    // Plain block grid, with no gap or stagger; a zero block size gives cell 0 through Quot.
    const BLKSTR& b = MapGetBlock(Wrap(Quot(x, mapblockwidth)), Wrap(Quot(y, mapblockheight)));
    return b.tl != 0 ? 1 : 0;
}

int MappyMap::MapPPCollision(int x, int y) {
    const BLKSTR& b = MapGetBlock(Wrap(Quot(x, mapblockwidth)), Wrap(Quot(y, mapblockheight)));
    if (b.tl == 0) return 0;
    // Only a block with tl set can be hit, and the pixel test uses its fg graphic.
    if (static_cast<unsigned>(b.fg) >= tilegfx.size()) return 0;
    const plat::Image& image = tilegfx[static_cast<size_t>(b.fg)];
    // Negative pixels lie left of or above the graphic: nothing to hit there.
    const int64_t px = Rem(x, mapblockwidth);
    const int64_t py = Rem(y, mapblockheight);
    plat::Pixmap pixels = plat::LockImage(image, 0, 1, 1);
    int result = 0;
    if (pixels && px >= 0 && py >= 0 && px < plat::PixmapWidth(pixels) &&
        py < plat::PixmapHeight(pixels)) {
        // A hit is any pixel other than maptransval, which MapDecodeBGFX stores as read back from
        // a pixel image.
        result = plat::ReadPixel(pixels, static_cast<int>(px), static_cast<int>(py)) !=
                         static_cast<uint32_t>(maptransval)
                     ? 1
                     : 0;
    }
    plat::UnlockImage(image, 0);
    return result;
}

const BLKSTR* MappyMap::CellBlock(int column, int row) const {
    const int32_t* cell = mappt.find(column, row, mapcurlyr);
    if (!cell) return nullptr;
    // A negative block index means the cell has no block structure, and null is returned.
    const int64_t i = BlockIndex(*cell);
    return i >= 0 ? &blks[static_cast<size_t>(i)] : nullptr;
}
