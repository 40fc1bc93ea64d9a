// The software blitter. The rules are in blit.hpp; everything below the
// generic per-pixel path is a shortcut that must give the same pixels.
#include "blit.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat::detail {
namespace {

// Every pixel that Put writes gets this alpha, so a target drawn only through these rules stays
// opaque.
constexpr uint32_t kOpaque = 0xFF000000u;

// Rounds v / 255 to the nearest integer for v up to 255 * 255; for example 200 * 128 = 25600 gives
// (25600 + 127) / 255 = 100.
inline uint32_t Div255(uint32_t v) { return (v + 127) / 255; }
inline uint32_t Clamp255(int v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }

// The paint reduced to the integers the pixel rules use.
struct Ink {
    // Tint channels and the paint's alpha, each already brought into 0..255 by MakeInk.
    uint32_t tr = 255, tg = 255, tb = 255;
    uint32_t a8 = 255;
    int mode = 1;  // 1 mask, 2 solid, 3 alpha
    // White at full alpha is the identity tint: Div255(c * 255) = c, so Put then gives each texel
    // its own colour.
    bool plain() const { return tr == 255 && tg == 255 && tb == 255 && a8 == 255; }
};

// Out-of-range tints are clamped, alpha 0.5 becomes floor(127.5 + 0.5) = 128, and any blend value
// other than 1 or 2 is treated as alpha mode.
Ink MakeInk(const Paint& paint) {
    Ink ink;
    ink.tr = Clamp255(paint.r);
    ink.tg = Clamp255(paint.g);
    ink.tb = Clamp255(paint.b);
    double a = paint.alpha;
    if (!(a > 0)) a = 0;  // also NaN
    if (a > 1) a = 1;
    ink.a8 = static_cast<uint32_t>(std::floor(a * 255.0 + 0.5));
    ink.mode = (paint.blend == 1 || paint.blend == 2) ? paint.blend : 3;
    return ink;
}

// The effective alpha is texel alpha times paint alpha over 255. Mask mode writes only at 128 or
// more, solid mode always writes and ignores alpha, and alpha mode skips 0 and blends below 255
// with the old pixel.
template <int Mode>
inline void Put(uint32_t& d, uint32_t s, const Ink& ink) {
    const uint32_t a = Div255((s >> 24) * ink.a8);
    if (Mode == 1 && a < 128) return;
    if (Mode == 3 && a == 0) return;
    uint32_t r = Div255(((s >> 16) & 255) * ink.tr);
    uint32_t g = Div255(((s >> 8) & 255) * ink.tg);
    uint32_t b = Div255((s & 255) * ink.tb);
    if (Mode == 3 && a != 255) {
        const uint32_t dv = d, ia = 255 - a;
        r = Div255(r * a + ((dv >> 16) & 255) * ia);
        g = Div255(g * a + ((dv >> 8) & 255) * ia);
        b = Div255(b * a + (dv & 255) * ia);
    }
    d = kOpaque | r << 16 | g << 8 | b;
}

// One row whose texels run from u0 in steps of dir (+1 or -1).
template <int Mode>
void RowStepped(uint32_t* dst, const uint32_t* src, int n, int u0, int dir, const Ink& ink) {
    // The caller keeps every texel u0 + t * dir, for t in [0, n), inside the row.
    const uint32_t* s = src + u0;
    for (int t = 0; t < n; ++t, s += dir) Put<Mode>(dst[t], *s, ink);
}

// One row whose texels are given column by column.
template <int Mode>
void RowMapped(uint32_t* dst, const uint32_t* src, int n, const int* cols, const Ink& ink) {
    for (int t = 0; t < n; ++t) Put<Mode>(dst[t], src[cols[t]], ink);
}

// Picks the template once per row, so the mode test is not repeated for each pixel.
void RowStepped(int mode, uint32_t* dst, const uint32_t* src, int n, int u0, int dir, const Ink& ink) {
    if (mode == 1) RowStepped<1>(dst, src, n, u0, dir, ink);
    else if (mode == 2) RowStepped<2>(dst, src, n, u0, dir, ink);
    else RowStepped<3>(dst, src, n, u0, dir, ink);
}

void RowMapped(int mode, uint32_t* dst, const uint32_t* src, int n, const int* cols, const Ink& ink) {
    if (mode == 1) RowMapped<1>(dst, src, n, cols, ink);
    else if (mode == 2) RowMapped<2>(dst, src, n, cols, ink);
    else RowMapped<3>(dst, src, n, cols, ink);
}

// Untinted, fully opaque drawing: solid copies every texel.
void RowSolidCopy(uint32_t* dst, const uint32_t* src, int n, int u0, int dir) {
    // Same pixels as Put<2> with a plain ink: solid mode ignores alpha and the identity tint keeps
    // the colour, leaving only the forced alpha byte.
    const uint32_t* s = src + u0;
    if (dir > 0) {
        for (int t = 0; t < n; ++t) dst[t] = s[t] | kOpaque;
    } else {
        for (int t = 0; t < n; ++t) dst[t] = *(s - t) | kOpaque;
    }
}

// Untinted, fully opaque masking of texels whose alpha may be anything.
void RowMaskSelect(uint32_t* dst, const uint32_t* src, int n, int u0, int dir) {
    // Same as Put<1> with a plain ink, whose effective alpha equals the texel's own, so the
    // threshold is tested directly on the texel.
    const uint32_t* s = src + u0;
    for (int t = 0; t < n; ++t, s += dir) {
        const uint32_t v = *s;
        dst[t] = (v >> 24) >= 128 ? (v | kOpaque) : dst[t];
    }
}

// Untinted, fully opaque drawing of texels that are either opaque or
// transparent, in mask or alpha mode: copy the opaque runs.
void RowRuns(uint32_t* dst, const uint32_t* src, int n, int u0, int dir, const uint16_t* runs,
             const uint16_t* runs_end) {
    // The texels this row covers, lowest first; mirrored, u0 = 9 and n = 4 give texels 6..9.
    const int umin = dir > 0 ? u0 : u0 - n + 1;
    const int umax = dir > 0 ? u0 + n - 1 : u0;
    for (const uint16_t* r = runs; r != runs_end; r += 2) {
        // Each run is (start, length); clipping it to [umin, umax + 1] leaves a >= b when the run
        // falls outside.
        const int a = std::max<int>(r[0], umin);
        const int b = std::min<int>(r[0] + r[1], umax + 1);
        if (a >= b) {
            if (r[0] > umax) break;  // runs are in order
            continue;
        }
        if (dir > 0) {
            std::memcpy(dst + (a - u0), src + a, static_cast<std::size_t>(b - a) * sizeof(uint32_t));
        } else {
            // Mirrored, texel a lands at pixel u0 - a and each later texel one pixel further left.
            uint32_t* d = dst + (u0 - a);
            for (int u = a; u < b; ++u) *d-- = src[u];
        }
    }
}

// The texel shown at pixel i. Unmirrored, pixel centres map into texel
// space [0, size), so the texel is floor(t); mirrored, the screen's closed
// left edge meets the frame's far edge, so the range is (0, size] and the
// texel is ceil(t) - 1. The two then mirror each other exactly, also when a
// centre falls on a texel edge.
int TexelAt(int i, double x, double s, double h, int size) {
    // Example: pixel 3 with x = 0, scale 2 and h = 0 gives p = 1.75 and texel 1; mirrored with x =
    // 10 and scale -1, pixel 9 gives p = 0.5 and texel ceil(0.5) - 1 = 0.
    const double p = (i + 0.5 - x) / s + h;
    const double t = s > 0 ? std::floor(p) : std::ceil(p) - 1;
    // Negative and NaN coordinates clamp to the first texel, and large ones to the last.
    if (!(t >= 0)) return 0;
    if (t >= size - 1) return size - 1;
    return static_cast<int>(t);
}

// One bilinear sample; colours are weighted by alpha so that the colour
// of transparent texels (kept under the mask) does not bleed in.
uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy) {
    const uint32_t p[4] = {p00, p10, p01, p11};
    // The four weights always sum to 256 * 256 = 65536, so a shift by 16 undoes them.
    const uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    uint64_t sa = 0;
    for (int k = 0; k < 4; ++k) sa += static_cast<uint64_t>(w[k]) * (p[k] >> 24);
    const uint32_t alpha = static_cast<uint32_t>((sa + 32768) >> 16);
    uint32_t out = alpha << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint64_t sum = 0;
        uint64_t c;
        // When all four texels are transparent there is no alpha to weight by, so the colour is a
        // plain weighted average.
        if (sa == 0) {
            for (int k = 0; k < 4; ++k) sum += static_cast<uint64_t>(w[k]) * ((p[k] >> shift) & 255);
            c = (sum + 32768) >> 16;
        } else {
            for (int k = 0; k < 4; ++k)
                sum += static_cast<uint64_t>(w[k]) * (p[k] >> 24) * ((p[k] >> shift) & 255);
            // Dividing by the total alpha weight means a transparent neighbour contributes nothing
            // to the colour, only to the alpha.
            c = (sum + sa / 2) / sa;
        }
        out |= static_cast<uint32_t>(std::min<uint64_t>(c, 255)) << shift;
    }
    return out;
}

template <int Mode>
void BlitFiltered(const Target& target, const PixmapData& frame, const Placement& at, int i0, int i1,
                  int j0, int j1, const Ink& ink) {
    const int n = i1 - i0;
    // Kept between calls so their capacity is reused rather than allocated per draw.
    static std::vector<int> ua, ub;
    static std::vector<uint32_t> wxs;
    ua.resize(n);
    ub.resize(n);
    wxs.resize(n);
    // Past either frame edge lo and hi clamp to the same texel, so the weight no longer matters
    // there.
    auto split = [](double f, int size, int& lo, int& hi, uint32_t& weight) {
        const double base = std::floor(f);
        double frac = f - base;
        double l = base, h = base + 1;
        l = std::clamp(l, 0.0, static_cast<double>(size - 1));
        h = std::clamp(h, 0.0, static_cast<double>(size - 1));
        lo = static_cast<int>(l);
        hi = static_cast<int>(h);
        // frac near 1 can round to 256, which puts all the weight on hi; the cap keeps the weight
        // within 0..256.
        weight = static_cast<uint32_t>(std::floor(frac * 256.0 + 0.5));
        if (weight > 256) weight = 256;
    };
    for (int t = 0; t < n; ++t) {
        // The -0.5 moves from texel edges to texel centres: a pixel centre on a texel centre gives
        // weight 0.
        const double f = (i0 + t + 0.5 - at.x) / at.sx + at.hx - 0.5;
        split(std::isfinite(f) ? f : 0.0, frame.width, ua[t], ub[t], wxs[t]);
    }
    for (int j = j0; j < j1; ++j) {
        const double f = (j + 0.5 - at.y) / at.sy + at.hy - 0.5;
        int va, vb;
        uint32_t wy;
        split(std::isfinite(f) ? f : 0.0, frame.height, va, vb, wy);
        const uint32_t* ra = frame.row(va);
        const uint32_t* rb = frame.row(vb);
        uint32_t* dst = target.pixels + static_cast<std::size_t>(j) * target.width + i0;
        for (int t = 0; t < n; ++t) {
            const uint32_t s = Bilinear(ra[ua[t]], ra[ub[t]], rb[ua[t]], rb[ub[t]], wxs[t], wy);
            Put<Mode>(dst[t], s, ink);
        }
    }
}

}  // namespace

// A pixel i is covered when its centre i + 0.5 lies in [min, max); a = 1.2 and b = 3.7 give first
// = 1 and last = 4, pixels 1 to 3, with last exclusive.
bool CoveredRange(double a, double b, int lo, int hi, int& first, int& last) {
    const double mn = std::min(a, b), mx = std::max(a, b);
    if (!(mn < mx)) return false;  // empty, or NaN
    double f = std::ceil(mn - 0.5), l = std::ceil(mx - 0.5);
    if (f < lo) f = lo;
    if (l > hi) l = hi;
    if (!(f < l)) return false;
    first = static_cast<int>(f);
    last = static_cast<int>(l);
    return true;
}

// The far edges are summed in 64 bits so vx + vw cannot overflow; a view outside the target gives
// an empty clip with x1 == x0 or y1 == y0.
Clip ClipFor(int vx, int vy, int vw, int vh, const Target& target) {
    Clip c;
    const int64_t x1 = static_cast<int64_t>(vx) + vw, y1 = static_cast<int64_t>(vy) + vh;
    c.x0 = std::max(vx, 0);
    c.y0 = std::max(vy, 0);
    c.x1 = static_cast<int>(std::min<int64_t>(x1, target.width));
    c.y1 = static_cast<int>(std::min<int64_t>(y1, target.height));
    if (c.x1 < c.x0) c.x1 = c.x0;
    if (c.y1 < c.y0) c.y1 = c.y0;
    return c;
}

// Cached against the pixmap's version; runs are only built when every texel's alpha is 0 or 255,
// as (start, length) pairs of the non-transparent texels of each row.
const PixmapData::Summary& Summarise(const PixmapData& pm) {
    PixmapData::Summary& s = pm.summary;
    if (s.version == pm.version) return s;
    s.version = pm.version;
    s.binary = true;
    for (uint32_t v : pm.pixels) {
        const uint32_t a = v >> 24;
        if (a != 0 && a != 255) {
            s.binary = false;
            break;
        }
    }
    s.row_start.clear();
    s.runs.clear();
    if (!s.binary) return s;
    s.row_start.reserve(static_cast<std::size_t>(pm.height) + 1);
    for (int y = 0; y < pm.height; ++y) {
        s.row_start.push_back(static_cast<uint32_t>(s.runs.size()));
        const uint32_t* row = pm.row(y);
        int x = 0;
        while (x < pm.width) {
            while (x < pm.width && (row[x] >> 24) == 0) ++x;
            const int start = x;
            while (x < pm.width && (row[x] >> 24) != 0) ++x;
            if (x > start) {
                s.runs.push_back(static_cast<uint16_t>(start));
                s.runs.push_back(static_cast<uint16_t>(x - start));
            }
        }
    }
    // Closing entry, so row y's runs are always [row_start[y], row_start[y + 1]).
    s.row_start.push_back(static_cast<uint32_t>(s.runs.size()));
    return s;
}

void BlitFrame(const Target& target, const Clip& clip, const PixmapData& frame, const Placement& at,
               const Paint& paint) {
    if (!target.pixels || frame.width <= 0 || frame.height <= 0) return;
    if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) return;
    if (!std::isfinite(at.sx) || !std::isfinite(at.sy) || at.sx == 0 || at.sy == 0) return;
    // The hot spot is in texels, so x = 100, hx = 8 and scale 2 put the frame across [84, 116).
    const double ax = at.x - at.hx * at.sx, bx = ax + frame.width * at.sx;
    const double ay = at.y - at.hy * at.sy, by = ay + frame.height * at.sy;
    int i0, i1, j0, j1;
    if (!CoveredRange(ax, bx, clip.x0, clip.x1, i0, i1)) return;
    if (!CoveredRange(ay, by, clip.y0, clip.y1, j0, j1)) return;

    const Ink ink = MakeInk(paint);
    // An ink alpha below 128 keeps every effective alpha below 128 as well.
    if (ink.mode == 1 && ink.a8 < 128) return;  // no texel can reach the threshold
    if (ink.mode == 3 && ink.a8 == 0) return;   // nothing changes

    const bool unit = std::fabs(at.sx) == 1 && std::fabs(at.sy) == 1;
    // At scale ±1 both axes map pixels onto texels one to one, so filtering is skipped even when
    // asked for.
    if (!unit && at.filtered) {
        if (ink.mode == 1) BlitFiltered<1>(target, frame, at, i0, i1, j0, j1, ink);
        else if (ink.mode == 2) BlitFiltered<2>(target, frame, at, i0, i1, j0, j1, ink);
        else BlitFiltered<3>(target, frame, at, i0, i1, j0, j1, ink);
        return;
    }

    const int n = i1 - i0;
    // Columns: step through the texels when the scale is 1 and the range
    // stays inside the frame, else look each one up.
    const int dir = at.sx > 0 ? 1 : -1;
    const int u_first = TexelAt(i0, at.x, at.sx, at.hx, frame.width);
    const int u_last = TexelAt(i1 - 1, at.x, at.sx, at.hx, frame.width);
    // Clamping in TexelAt at a frame edge repeats texels, which breaks the equality and sends the
    // draw to the per-column lookup.
    const bool stepped = std::fabs(at.sx) == 1 && (u_last - u_first) == (n - 1) * dir;
    static std::vector<int> cols;
    if (!stepped) {
        cols.resize(n);
        for (int t = 0; t < n; ++t) cols[t] = TexelAt(i0 + t, at.x, at.sx, at.hx, frame.width);
    }

    const bool plain = ink.plain();
    const PixmapData::Summary* runs = nullptr;
    // On a frame of opaque and transparent texels with a plain ink, mask and alpha modes both copy
    // opaque texels and leave transparent ones, which copying the runs reproduces; solid mode
    // would write the transparent ones too.
    if (stepped && plain && ink.mode != 2) {
        const PixmapData::Summary& s = Summarise(frame);
        if (s.binary) runs = &s;
    }

    for (int j = j0; j < j1; ++j) {
        const int v = TexelAt(j, at.y, at.sy, at.hy, frame.height);
        const uint32_t* src = frame.row(v);
        uint32_t* dst = target.pixels + static_cast<std::size_t>(j) * target.width + i0;
        if (!stepped) {
            RowMapped(ink.mode, dst, src, n, cols.data(), ink);
        } else if (runs) {
            const uint16_t* r = runs->runs.data();
            RowRuns(dst, src, n, u_first, dir, r + runs->row_start[v], r + runs->row_start[v + 1]);
        } else if (plain && ink.mode == 2) {
            RowSolidCopy(dst, src, n, u_first, dir);
        } else if (plain && ink.mode == 1) {
            RowMaskSelect(dst, src, n, u_first, dir);
        } else {
            RowStepped(ink.mode, dst, src, n, u_first, dir, ink);
        }
    }
}

void FillRect(const Target& target, const Clip& clip, double x, double y, double w, double h,
              const Paint& paint) {
    if (!target.pixels) return;
    int i0, i1, j0, j1;
    if (!CoveredRange(x, x + w, clip.x0, clip.x1, i0, i1)) return;
    if (!CoveredRange(y, y + h, clip.y0, clip.y1, j0, j1)) return;
    const Ink ink = MakeInk(paint);
    // The rectangle behaves like an opaque white texel under the paint, so the effective alpha is
    // the paint's own.
    const uint32_t a = ink.a8;  // the rectangle itself is opaque
    if (ink.mode == 1 && a < 128) return;
    if (ink.mode == 3 && a == 0) return;
    const uint32_t colour = kOpaque | ink.tr << 16 | ink.tg << 8 | ink.tb;
    for (int j = j0; j < j1; ++j) {
        uint32_t* dst = target.pixels + static_cast<std::size_t>(j) * target.width;
        // Mask mode past the threshold, solid mode and full alpha all give the plain tint colour,
        // which a fill writes faster than Put.
        if (ink.mode != 3 || a == 255) {
            std::fill(dst + i0, dst + i1, colour);
        } else {
            for (int i = i0; i < i1; ++i) Put<3>(dst[i], 0xFFFFFFFFu, ink);  // white, tinted
        }
    }
}

// The colour is written as given, alpha included, unlike Put which always forces it opaque.
void Clear(const Target& target, uint32_t argb) {
    if (!target.pixels) return;
    std::fill(target.pixels, target.pixels + static_cast<std::size_t>(target.width) * target.height, argb);
}

}  // namespace plat::detail
