// Tile map: FMP map files read into a MappyMap, cell lookups by cell or pixel,
// block animation and layer drawing through the platform's 2D drawing.
//
// Robustness: every lookup, write and draw stays inside the map's arrays.
// A cell, block, animation, frame or graphic number that points outside them
// is answered safely: a lookup gives blks[0] (the block of the spare column
// and row; a blank structure when the map has no blocks), a write changes
// nothing, a draw draws nothing. Loading never reads past the end of the file
// and records what went wrong in `maperror` (MAPERR_* below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/platform.hpp"

// One-time set-up of the tile map module; further calls do nothing.
void TileMapInit();

// Values of MappyMap::maperror. A load only ever sets it, never clears it.
enum : int {
    MAPERR_NONE = 0,
    MAPERR_NOTFMP = 1,       // the file does not start with "FORM" ... "FMAP"
    MAPERR_OPEN = 2,         // the file could not be opened
    MAPERR_UNSUPPORTED = 3,  // header version, map type or sizes not supported
    MAPERR_TRUNCATED = 4,    // the file ends inside the FORM head or a chunk
    MAPERR_BADLENGTH = 5,    // a length in the file does not fit the data it frames
};

// Animation types (ANISTR::antype).
enum : int {
    ANIM_NONE = 0,
    ANIM_LOOP_FORWARD = 1,
    ANIM_LOOP_BACKWARD = 2,
    ANIM_ONCE = 3,
    ANIM_ONCE_HOLD = 4,
    ANIM_PINGPONG_FORWARD = 5,
    ANIM_PINGPONG_BACKWARD = 6,
    ANIM_PINGPONG_FROM_END = 7,
    ANIM_PINGPONG_FROM_START = 8,
    ANIM_ONCE_DONE = 9,
    ANIM_END = 255,
};

// One block structure.
struct BLKSTR {
    int bg = 0, fg = 0, fg2 = 0, fg3 = 0;  // graphic numbers (indices in tilegfx)
    int user1 = 0, user2 = 0, user3 = 0, user4 = 0, user5 = 0, user6 = 0, user7 = 0;
    int tl = 0, tr = 0, bl = 0, br = 0;  // collision quarters, 0 or 1
    int trigger = 0;
    // Pillar rows only: unused1 = the next structure continues the pillar
    // upward, unused2 = left half only, unused3 = right half only.
    int unused1 = 0, unused2 = 0, unused3 = 0;
};

// One block animation: frames aniseq[anstart] .. aniseq[anend - 1].
struct ANISTR {
    int antype = 0;
    int andelay = 0;  // extra ticks per frame
    int ancount = 0;  // ticks left before the next step
    int anuser = 0;
    int ancur = 0, anstart = 0, anend = 0;
};

// A snapshot of the drawing state the layer drawing changes: colour, blend,
// alpha and viewport (not the scale). Taken on construction.
struct MAX2DENV {
    int vx = 0, vy = 0, vw = 0, vh = 0;
    int r = 0, g = 0, b = 0;
    int blend = 0;
    float alpha = 0;

    MAX2DENV() { EnvStore(); }
    void EnvStore();
    void EnvRestore() const;
};

// The cells of all layers, indexed [column][row][layer], stored flat.
class CellArray {
public:
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int layers() const { return layers_; }
    bool empty() const { return cells_.empty(); }

    // The cell, or null outside the array.
    int32_t* find(int column, int row, int layer) {
        if (static_cast<unsigned>(column) >= static_cast<unsigned>(columns_) ||
            static_cast<unsigned>(row) >= static_cast<unsigned>(rows_) ||
            static_cast<unsigned>(layer) >= static_cast<unsigned>(layers_)) {
            return nullptr;
        }
        return &cells_[(static_cast<size_t>(column) * static_cast<size_t>(rows_) +
                        static_cast<size_t>(row)) *
                           static_cast<size_t>(layers_) +
                       static_cast<size_t>(layer)];
    }
    const int32_t* find(int column, int row, int layer) const {
        return const_cast<CellArray*>(this)->find(column, row, layer);
    }
    // The cell's value, 0 outside the array.
    int32_t get(int column, int row, int layer) const {
        const int32_t* p = find(column, row, layer);
        return p ? *p : 0;
    }
    // Sets the cell; outside the array nothing happens.
    void set(int column, int row, int layer, int32_t value) {
        if (int32_t* p = find(column, row, layer)) *p = value;
    }
    // New shape; cells in both shapes keep their values, new cells are 0.
    // Negative sizes count as 0. A shape too large to hold throws (as the
    // vector does; std::length_error when its cell count does not fit size_t)
    // and leaves the array as it was.
    void resize(int columns, int rows, int layers);
    void clear() { *this = CellArray{}; }

private:
    int columns_ = 0, rows_ = 0, layers_ = 0;
    std::vector<int32_t> cells_;
};

struct MappyMap {
    // The loader refuses headers whose cell array would exceed this many
    // cells ((width + 1) x (height + 1) x layers), or whose tiles exceed
    // kMaxTilePixels (MAPERR_UNSUPPORTED, and a line naming the file): such
    // files cannot be real levels and would only exhaust memory.
    static constexpr int64_t kMaxCells = int64_t{1} << 24;
    static constexpr int64_t kMaxTilePixels = int64_t{1} << 20;

    int mapmaxlayers = 2;  // highest layer index the cell array holds
    int maperror = MAPERR_NONE;
    int mapislsb = 0;      // 1: the file's numbers are little-endian
    int maptype = 0;       // 0 offsets, 1 indices, 2 run-length, 3 unsupported
    int mapchunkdone = 0;
    int maptrans8 = 0;
    int maptransr = 0, maptransg = 0, maptransb = 0;
    int maptransval = 0;   // transparent colour as the tile images hold it, 0x00RRGGBB
    int mapwidth = 0, mapheight = 0;            // in cells
    int mapblockwidth = 0, mapblockheight = 0;  // in pixels
    int mapdepth = 0;
    int mapblockstrsize = 0;
    int mapnumblockstr = 0;
    int mapnumblockgfx = 0;
    int mapblockgapx = 0, mapblockgapy = 0;
    int mapblockstaggerx = 0, mapblockstaggery = 0;
    int mapclickmask_fld = 0;
    int mapcurlyr = 0;     // the layer lookups and drawing use
    int mapnumanims = 0;   // animation structures read, end marker included

    CellArray mappt;                   // (mapwidth + 1) x (mapheight + 1) x (mapmaxlayers + 1)
    std::vector<int> aniseq;           // frame list: block structure numbers
    std::vector<plat::Image> tilegfx;  // one image per block graphic
    std::vector<int> cmappt;           // palette bytes r, g, b, r, g, b ...
    std::vector<BLKSTR> blks;          // mapnumblockstr + 1 entries
    std::vector<ANISTR> anis;          // 1001 entries once animations were read; 0 unused

    // ---- cells (always safe, see the top of this file) ----
    int MapFreeMem();
    // The block shown in a cell of layer mapcurlyr; constant time. The result
    // is the map's own structure and stays valid while the map's arrays do.
    BLKSTR& MapGetBlock(int x, int y) {
        const int32_t* cell = mappt.find(x, y, mapcurlyr);
        return cell ? ResolveBlock(*cell) : Fallback();
    }
    int MapSetBlock(int x, int y, int value);
    BLKSTR& MapGetBlockInPixels(int x, int y);
    int MapGetXOffset(int x, int y);
    int MapGetYOffset(int x, int y);
    int MapClickMask(int x, int y, int xory);
    int MapSetBlockInPixels(int x, int y, int value);
    int MapCollision(int x, int y);
    int MapPPCollision(int x, int y);
    int ResizeMAPPT(int columns, int rows, int layers);

    // ---- loading ----
    // Fills the map from an FMP file; always 0. Problems go to maperror; a
    // file that cannot be opened, ends early or whose header is refused also
    // prints one line naming it.
    int MapLoad(const std::string& path, int maxlayer);
    // Fills layer mapcurlyr from a headerless file of mapwidth x mapheight shorts.
    int MapLoadMAR(const std::string& path);
    // Readers and chunk decoders. They read through plat::ReadByte and so
    // throw plat::StreamReadError at the end of the file; MapLoad catches it.
    int MapGetcksz(const plat::Stream& stream);
    int MapReadByte(const plat::Stream& stream);
    int MapReadShort(const plat::Stream& stream);
    int MapReadLong(const plat::Stream& stream);
    int MapDecodeMPHD(const plat::Stream& stream, int length);
    int MapDecodeCMAP(const plat::Stream& stream, int length);
    int MapDecodeBKDT(const plat::Stream& stream, int length);
    int MapDecodeANDT(const plat::Stream& stream, int length);
    int MapDecodeLYR(const plat::Stream& stream, int length, int layer);
    int MapDecodeBGFX(const plat::Stream& stream, int length);

    // ---- animation ----
    int MapInitAnims();
    int MapUpdateAnims();

    // ---- drawing (each restores the caller's colour, blend, alpha and viewport) ----
    int MapDrawBGT(int mx, int my, int sx, int sy, int w, int h);  // bg, transparent, graphic 0 skipped
    int MapDrawBG(int mx, int my, int sx, int sy, int w, int h);   // bg, solid, every graphic
    int MapDrawFG(int mx, int my, int sx, int sy, int w, int h, int fglayer);  // 0 fg, 1 fg2, 2 fg3
    int MapDrawStagger(int mx, int my, int sx, int sy, int w, int h, int field);  // 0 bg .. 3 fg3
    int MapDrawRow(int mx, int my, int sx, int sy, int w, int h, int row);  // one row of pillars
    int MapDrawImageSimple(int gfx, float x, float y, int spare, int solid);
    int MapDrawImage(int gfx, float x, float y, int spare, int solid);
    int MapDrawImageRect(int gfx, float x, float y, float ox, float oy, float w, float h, int frame);
    int SetDrawingEnv();

private:
    BLKSTR& Fallback() {
        if (!blks.empty()) return blks[0];
        blank_ = BLKSTR{};
        return blank_;
    }
    // The block number a cell value shows, or -1 when it points outside the arrays.
    int64_t BlockIndex(int32_t v) const {
        if (v < 0) {
            uint32_t k = 0u - static_cast<uint32_t>(v);
            // Entries past the structures read are no animations.
            if (k >= anis.size() || int64_t{k} > mapnumanims) return -1;
            uint32_t cur = static_cast<uint32_t>(anis[k].ancur);
            if (cur >= aniseq.size()) return -1;
            v = aniseq[cur];
        }
        return static_cast<uint32_t>(v) < blks.size() ? int64_t{v} : -1;
    }
    BLKSTR& ResolveBlock(int32_t v) {
        int64_t i = BlockIndex(v);
        return i >= 0 ? blks[static_cast<size_t>(i)] : Fallback();
    }
    // The block of a cell for drawing; null when it cannot be resolved.
    const BLKSTR* CellBlock(int column, int row) const;
    int DrawGrid(int mx, int my, int sx, int sy, int w, int h, int which);
    void DrawPillarPart(const BLKSTR& s, int gfx, float px, float py);
    void DecodeGraphic(int index, const uint8_t* bytes, int bpp);

    BLKSTR blank_;
};
