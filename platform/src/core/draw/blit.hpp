// The software blitter: every pixel the program draws goes through here.
// It knows nothing of the global state, so it can be driven directly.
//
// Rules (integer, identical on every machine):
//  - Coverage: a draw whose edges lie at a and b along an axis covers the
//    pixels i with min(a, b) <= i + 0.5 < max(a, b).
//  - Sampling: pixel i shows texel floor((i + 0.5 - x) / sx + hx), clamped to
//    the frame; a negative scale mirrors about the handle (hx, hy), taking
//    ceil(...) - 1 so that a mirrored draw is the exact mirror image.
//  - Tint: c' = (c * t + 127) / 255 per channel, t the colour clamped to
//    0..255. Alpha: a8 = round(alpha * 255) after clamping to 0..1, and the
//    effective alpha is (A * a8 + 127) / 255.
//  - Blend 1 (mask): skip when the effective alpha is below 128, else write
//    c' opaque. Blend 2 (solid): write c' whatever the alpha. Blend 3 and any
//    other value: (c' * a + d * (255 - a) + 127) / 255.
//  - The target's alpha byte is always 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/shared/image_data.hpp"

namespace plat::detail {

struct Target {
    uint32_t* pixels = nullptr;  // width * height, no padding
    int width = 0;
    int height = 0;
    // Rows still owed a clear to pending_colour (one flag a row), or null.
    // A draw clears such a row before touching it, unless it overwrites
    // every pixel of the row anyway; the owner clears the rest before the
    // pixels are looked at.
    uint8_t* pending_rows = nullptr;
    uint32_t pending_colour = 0;
};

// Half-open pixel rectangle.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Paint {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = 1;
};

// Where a viewport lets drawing happen on a target.
Clip ClipFor(int vx, int vy, int vw, int vh, const Target& target);

struct Placement {
    double x = 0, y = 0;    // where the handle goes
    double hx = 0, hy = 0;  // the handle inside the frame
    double sx = 1, sy = 1;
    bool filtered = false;  // smooth when drawn scaled
};

void BlitFrame(const Target& target, const Clip& clip, const PixmapData& frame,
               const Placement& at, const Paint& paint);
// A rectangle with its corner at (x, y), extending w and h (either sign).
void FillRect(const Target& target, const Clip& clip, double x, double y, double w, double h,
              const Paint& paint);

// The paint reduced to the integers the pixel rules use.
struct Ink {
    uint32_t tr = 255, tg = 255, tb = 255;
    uint32_t a8 = 255;
    int mode = 1;  // 1 mask, 2 solid, 3 alpha
    bool plain() const { return tr == 255 && tg == 255 && tb == 255 && a8 == 255; }
};

// Pixels [a, b) of one row.
struct Run {
    uint16_t a = 0, b = 0;
};

// The pixels of each row of a draw that still have to be drawn: row j's
// runs are runs[first[j - j0]] .. runs[first[j - j0 + 1]], left to right.
struct RowRuns {
    int j0 = 0;
    const uint32_t* first = nullptr;
    const Run* runs = nullptr;
};

// A picture draw worked out once: the pixels it covers and the texels
// they show. BlitFrame is PlanBlit followed by DrawBlit of every pixel.
struct BlitPlan {
    const PixmapData* frame = nullptr;
    Placement at;
    Ink ink;
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;  // the pixels covered
    bool filtered = false;                // scaled and smoothed
    // Columns step from texel u_first by dir; otherwise each is looked up.
    bool stepped = false;
    int dir = 1, u_first = 0, u_last = 0;
    // Rows step from texel row v_first by ydir; otherwise each is looked up.
    bool rows_stepped = false;
    int ydir = 1, v_first = 0;
    const PixmapData::Summary* spans = nullptr;  // when drawn span by span
    bool copy_opaque = false;                    // opaque spans are copied as they are
    bool opaque_overwrites = false;              // an opaque texel replaces its pixel
};

// False when the draw changes no pixel. The plan refers to the frame and
// its spans, which must stay unchanged until it is drawn.
bool PlanBlit(const Target& target, const Clip& clip, const PixmapData& frame, const Placement& at,
              const Paint& paint, BlitPlan& plan);
// All rows of a target.
struct Rows {
    int lo = 0, hi = 1 << 30;
};

// Draws the planned picture in the given rows, only where visible says
// when it is given.
void DrawBlit(const Target& target, const BlitPlan& plan, const RowRuns* visible, Rows rows = {});
// Sets, in a one-bit-a-pixel map of the given rows of the target
// (map_words words a row, the first row rows.lo), the pixels the draw
// replaces whatever was there before: opaque texels drawn unblended,
// anything in solid mode.
void MarkReplaced(const BlitPlan& plan, uint64_t* map, int map_words, Rows rows);

struct RectPlan {
    Ink ink;
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    bool overwrites = false;  // every pixel covered is replaced whatever was there
};
bool PlanRect(const Clip& clip, double x, double y, double w, double h, const Paint& paint, RectPlan& plan);
void DrawRectPlan(const Target& target, const RectPlan& plan, const RowRuns* visible, Rows rows = {});

void Clear(const Target& target, uint32_t argb);
void FillPixels(uint32_t* dst, std::size_t n, uint32_t argb);

// With plain set, every draw goes pixel by pixel through the rules above,
// looking up each texel: the reference the faster paths must equal.
void UsePlainBlitter(bool plain);
// Lets the blitter use AVX2 where the machine has it (the default), or
// keeps it to SSE2, so tests can try both.
void AllowAvx2(bool allowed);
bool PlainBlitterInUse();

// The pixel range [first, last) along one axis that a draw from edge a to
// edge b covers within [lo, hi); false when it covers nothing.
bool CoveredRange(double a, double b, int lo, int hi, int& first, int& last);

}  // namespace plat::detail
