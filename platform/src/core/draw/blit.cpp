// The software blitter. The rules are in blit.hpp; everything below the
// generic per-pixel path is a shortcut that must give the same pixels.
#include "blit.hpp"

#include "bit_rows.hpp"
#include "core/shared/internal.hpp"
#include "plat/blitter_paths.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PLAT_BLIT_AVX2 1
#include <immintrin.h>
#endif
#endif

namespace plat::detail {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Set by tests to draw everything through the per-pixel rules alone, the
// reference every shortcut is compared with.
bool plain_only = false;
const ResetHook reset_hook([] { plain_only = false; });

inline uint32_t Div255(uint32_t v) { return (v + 127) / 255; }
inline uint32_t Clamp255(int v) { return v < 0 ? 0u : v > 255 ? 255u : static_cast<uint32_t>(v); }

}  // namespace

// Four pixels a store: the compiler leaves a plain fill loop scalar.
void FillPixels(uint32_t* dst, std::size_t n, uint32_t argb) {
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(argb));
    for (; k + 8 <= n; k += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k + 4), v);
    }
#endif
    for (; k < n; ++k) dst[k] = argb;
}

namespace {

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

#if defined(PLAT_BLIT_AVX2)

// Whether the machine has AVX2; tests can switch it off to try the SSE2 loop.
bool avx2_allowed = true;
bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have && avx2_allowed;
}

#define PLAT_AVX2 __attribute__((target("avx2"), always_inline)) inline

// (v + 127) / 255 in each 16-bit lane, exact for v <= 255 * 255.
PLAT_AVX2 __m256i Div255x16(__m256i v) {
    const __m256i t = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four texels (sixteen 16-bit lanes) against four target pixels: the tinted
// colour with the effective alpha in the alpha lanes, and for alpha mode
// the blend.
template <int Mode>
PLAT_AVX2 __m256i HalfAvx2(__m256i s16, __m256i d16, __m256i tint, bool untinted, __m256i& ink16) {
    ink16 = untinted ? s16 : Div255x16(_mm256_mullo_epi16(s16, tint));
    if (Mode == 1) return ink16;
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(ink16, 0xFF), 0xFF);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(ink16, a), _mm256_mullo_epi16(d16, ia)));
}

// PutRun's loop eight texels at a time; returns how many it did.
template <int Mode>
__attribute__((target("avx2"))) int PutRunAvx2(uint32_t* dst, const uint32_t* src, int count, int dir,
                                              const Ink& ink) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(kOpaque));
    const __m256i half_alpha = _mm256_set1_epi32(128);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const short tb = static_cast<short>(ink.tb), tg = static_cast<short>(ink.tg), tr = static_cast<short>(ink.tr),
                ta = static_cast<short>(ink.a8);
    const __m256i tint = _mm256_setr_epi16(tb, tg, tr, ta, tb, tg, tr, ta, tb, tg, tr, ta, tb, tg, tr, ta);
    const bool untinted = ink.plain();
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        uint32_t* dp = dir > 0 ? dst + k : dst - k - 7;
        if (dir < 0) sv = _mm256_permutevar8x32_epi32(sv, reverse);
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
        __m256i ink_lo, ink_hi;
        const __m256i out_lo =
            HalfAvx2<Mode>(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), tint, untinted, ink_lo);
        const __m256i out_hi =
            HalfAvx2<Mode>(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), tint, untinted, ink_hi);
        const __m256i out = _mm256_or_si256(_mm256_packus_epi16(out_lo, out_hi), opaque);
        const __m256i a = _mm256_srli_epi32(_mm256_packus_epi16(ink_lo, ink_hi), 24);
        const __m256i keep = Mode == 1 ? _mm256_cmpgt_epi32(half_alpha, a) : _mm256_cmpeq_epi32(a, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp),
                            _mm256_or_si256(_mm256_and_si256(keep, dv), _mm256_andnot_si256(keep, out)));
    }
    return k;
}
#endif

// Put over a run of texels: dst[k] takes src[k] (dir +1) or dst[-k] takes
// src[k] (dir -1). Four texels at a time with SSE2, by the same integer
// rules; the plain loop elsewhere and for the rest.
template <int Mode>
void PutRun(uint32_t* dst, const uint32_t* src, int count, int dir, const Ink& ink) {
    int k = 0;
#if defined(PLAT_BLIT_AVX2)
    if (!plain_only && count >= 8 && HaveAvx2()) k = PutRunAvx2<Mode>(dst, src, count, dir, ink);
#endif
#if defined(__SSE2__)
    static_assert(Mode == 1 || Mode == 3);
    if (!plain_only && count - k >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi16(128);
        const __m128i full = _mm_set1_epi16(255);
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
        const __m128i tint = _mm_setr_epi16(static_cast<short>(ink.tb), static_cast<short>(ink.tg),
                                            static_cast<short>(ink.tr), static_cast<short>(ink.a8),
                                            static_cast<short>(ink.tb), static_cast<short>(ink.tg),
                                            static_cast<short>(ink.tr), static_cast<short>(ink.a8));
        // (v + 127) / 255 in each 16-bit lane, exact for v <= 255 * 255.
        auto div255 = [round](__m128i v) {
            const __m128i t = _mm_add_epi16(v, round);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        // Two texels (eight 16-bit lanes) against two target pixels: the
        // tinted colour with the effective alpha in the alpha lanes, and
        // for alpha mode the blend.
        // White at full alpha leaves every texel as it is: c * 255 / 255 = c.
        const bool untinted = ink.plain();
        auto half = [&](__m128i s16, __m128i d16, __m128i& ink16) {
            ink16 = untinted ? s16 : div255(_mm_mullo_epi16(s16, tint));
            if (Mode == 1) return ink16;
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ink16, 0xFF), 0xFF);
            const __m128i ia = _mm_sub_epi16(full, a);
            return div255(_mm_add_epi16(_mm_mullo_epi16(ink16, a), _mm_mullo_epi16(d16, ia)));
        };
        for (; k + 4 <= count; k += 4) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            uint32_t* dp = dir > 0 ? dst + k : dst - k - 3;
            if (dir < 0) sv = _mm_shuffle_epi32(sv, _MM_SHUFFLE(0, 1, 2, 3));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
            __m128i ink_lo, ink_hi;
            const __m128i out_lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), ink_lo);
            const __m128i out_hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), ink_hi);
            const __m128i out = _mm_or_si128(_mm_packus_epi16(out_lo, out_hi), opaque);
            const __m128i a = _mm_srli_epi32(_mm_packus_epi16(ink_lo, ink_hi), 24);
            // Pixels the rules leave alone: alpha 0, or below half in mask mode.
            const __m128i keep = Mode == 1 ? _mm_cmplt_epi32(a, _mm_set1_epi32(128)) : _mm_cmpeq_epi32(a, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                             _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, out)));
        }
    }
#endif
    if (dir > 0) {
        for (; k < count; ++k) Put<Mode>(dst[k], src[k], ink);
    } else {
        for (; k < count; ++k) Put<Mode>(dst[-k], src[k], ink);
    }
}

// One row whose texels run from u0 in steps of dir (+1 or -1).
template <int Mode>
void RowStepped(uint32_t* dst, const uint32_t* src, int n, int u0, int dir, const Ink& ink) {
    const uint32_t* s = src + u0;
    for (int t = 0; t < n; ++t, s += dir) Put<Mode>(dst[t], *s, ink);
}

// One row whose texels are given column by column.
template <int Mode>
void RowMapped(uint32_t* dst, const uint32_t* src, int n, const int* cols, const Ink& ink) {
    for (int t = 0; t < n; ++t) Put<Mode>(dst[t], src[cols[t]], ink);
}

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

// dst[k] = src[k] | or_bits (dir +1) or dst[k] = src[-k] | or_bits (dir -1),
// for k in [0, n): copies, mirrored copies, and solid mode's copies that
// make every pixel opaque.
void CopyRow(uint32_t* dst, const uint32_t* src, int n, int dir, uint32_t or_bits) {
    int k = 0;
    if (dir > 0 && or_bits == 0 && n >= 64) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(uint32_t));
        return;
    }
#if defined(__SSE2__)
    const __m128i bits = _mm_set1_epi32(static_cast<int>(or_bits));
    if (dir > 0) {
        for (; k + 4 <= n; k += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_or_si128(v, bits));
        }
    } else {
        for (; k + 4 <= n; k += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - k - 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                             _mm_or_si128(_mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)), bits));
        }
    }
#endif
    if (dir > 0) {
        for (; k < n; ++k) dst[k] = src[k] | or_bits;
    } else {
        for (; k < n; ++k) dst[k] = src[-k] | or_bits;
    }
}

// Untinted, fully opaque drawing: solid copies every texel.
void RowSolidCopy(uint32_t* dst, const uint32_t* src, int n, int u0, int dir) {
    CopyRow(dst, src + u0, n, dir, kOpaque);
}

// One row drawn from texels u0, u0 + dir, ... in mask or alpha mode, by
// the row's spans: transparent texels leave the target as it is in both
// modes, so only the spans are visited; opaque spans are copied when the
// paint would give every texel's own colour unblended, and everything else
// goes through Put.
template <int Mode>
void RowSpans(uint32_t* dst, const uint32_t* src, int n, int u0, int dir, const PixmapData::Span* span,
              const PixmapData::Span* end, bool copy_opaque, const Ink& ink) {
    const int umin = dir > 0 ? u0 : u0 - n + 1;
    const int umax = dir > 0 ? u0 + n - 1 : u0;
    // Skip the spans that end left of the range.
    if (end - span > 8) {
        span = std::partition_point(span, end, [umin](const PixmapData::Span& sp) { return sp.end <= umin; });
    } else {
        while (span != end && span->end <= umin) ++span;
    }
    for (; span != end && span->start <= umax; ++span) {
        const int a = std::max<int>(span->start, umin);
        const int b = std::min<int>(span->end, umax + 1);
        if (dir > 0) {
            uint32_t* d = dst + (a - u0);
            if (copy_opaque && span->opaque) CopyRow(d, src + a, b - a, 1, 0);
            else PutRun<Mode>(d, src + a, b - a, 1, ink);
        } else {
            uint32_t* d = dst + (u0 - a);
            if (copy_opaque && span->opaque) {
                // Texel b - 1 lands leftmost.
                CopyRow(d - (b - a - 1), src + b - 1, b - a, -1, 0);
            } else {
                PutRun<Mode>(d, src + a, b - a, -1, ink);
            }
        }
    }
}

// Pays a row's owed clear before a draw writes into it; a draw that
// overwrites the whole row makes the clear unnecessary.
inline void SettleRow(const Target& target, int j, bool overwritten) {
    uint8_t* pending = target.pending_rows;
    if (!pending || !pending[j]) return;
    pending[j] = 0;
    if (overwritten) return;
    FillPixels(target.pixels + static_cast<std::size_t>(j) * target.width, static_cast<std::size_t>(target.width),
               target.pending_colour);
}

// Whether the spans of a row cover texels [umin, umax] with one opaque span.
bool OpaqueThrough(const PixmapData::Span* span, const PixmapData::Span* end, int umin, int umax) {
    for (; span != end; ++span) {
        if (span->end <= umin) continue;
        return span->opaque && span->start <= umin && span->end > umax;
    }
    return false;
}

// The texel shown at pixel i. Unmirrored, pixel centres map into texel
// space [0, size), so the texel is floor(t); mirrored, the screen's closed
// left edge meets the frame's far edge, so the range is (0, size] and the
// texel is ceil(t) - 1. The two then mirror each other exactly, also when a
// centre falls on a texel edge.
int TexelAt(int i, double x, double s, double h, int size) {
    const double p = (i + 0.5 - x) / s + h;
    const double t = s > 0 ? std::floor(p) : std::ceil(p) - 1;
    if (!(t >= 0)) return 0;
    if (t >= size - 1) return size - 1;
    return static_cast<int>(t);
}

// One bilinear sample; colours are weighted by alpha so that the colour
// of transparent texels (kept under the mask) does not bleed in.
uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx, uint32_t wy) {
    const uint32_t p[4] = {p00, p10, p01, p11};
    const uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    uint64_t sa = 0;
    for (int k = 0; k < 4; ++k) sa += static_cast<uint64_t>(w[k]) * (p[k] >> 24);
    const uint32_t alpha = static_cast<uint32_t>((sa + 32768) >> 16);
    uint32_t out = alpha << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint64_t sum = 0;
        uint64_t c;
        if (sa == 0) {
            for (int k = 0; k < 4; ++k) sum += static_cast<uint64_t>(w[k]) * ((p[k] >> shift) & 255);
            c = (sum + 32768) >> 16;
        } else {
            for (int k = 0; k < 4; ++k)
                sum += static_cast<uint64_t>(w[k]) * (p[k] >> 24) * ((p[k] >> shift) & 255);
            c = (sum + sa / 2) / sa;
        }
        out |= static_cast<uint32_t>(std::min<uint64_t>(c, 255)) << shift;
    }
    return out;
}

// Smooth scaled drawing: the pixels [t0, t1) of the draw's columns (0 is
// the plan's i0) in row j.
template <int Mode>
void FilteredRow(const Target& target, const BlitPlan& p, int j, const int* ua, const int* ub,
                 const uint32_t* wxs, int t0, int t1, int va, int vb, uint32_t wy) {
    const PixmapData& frame = *p.frame;
    const uint32_t* ra = frame.row(va);
    const uint32_t* rb = frame.row(vb);
    uint32_t* dst = target.pixels + static_cast<std::size_t>(j) * target.width + p.i0;
    for (int t = t0; t < t1; ++t) {
        const uint32_t s = Bilinear(ra[ua[t]], ra[ub[t]], rb[ua[t]], rb[ub[t]], wxs[t], wy);
        Put<Mode>(dst[t], s, p.ink);
    }
}

// Splits a texel coordinate into the two texels around it and the weight
// of the second, in 256ths.
void SplitTexel(double f, int size, int& lo, int& hi, uint32_t& weight) {
    const double base = std::floor(f);
    const double frac = f - base;
    lo = static_cast<int>(std::clamp(base, 0.0, static_cast<double>(size - 1)));
    hi = static_cast<int>(std::clamp(base + 1, 0.0, static_cast<double>(size - 1)));
    weight = static_cast<uint32_t>(std::floor(frac * 256.0 + 0.5));
    if (weight > 256) weight = 256;
}

// The runs of row j of a draw: those visible gives, or the whole width.
struct RowPieces {
    const Run* begin;
    const Run* end;
};
inline RowPieces PiecesOf(const RowRuns* visible, const Run& whole, int j) {
    if (!visible) return {&whole, &whole + 1};
    const uint32_t* f = visible->first + (j - visible->j0);
    return {visible->runs + f[0], visible->runs + f[1]};
}

void DrawFiltered(const Target& target, const BlitPlan& p, const RowRuns* visible, Rows rows) {
    const int n = p.i1 - p.i0;
    thread_local std::vector<int> ua, ub;
    thread_local std::vector<uint32_t> wxs;
    ua.resize(n);
    ub.resize(n);
    wxs.resize(n);
    const PixmapData& frame = *p.frame;
    for (int t = 0; t < n; ++t) {
        const double f = (p.i0 + t + 0.5 - p.at.x) / p.at.sx + p.at.hx - 0.5;
        SplitTexel(std::isfinite(f) ? f : 0.0, frame.width, ua[t], ub[t], wxs[t]);
    }
    const Run whole{static_cast<uint16_t>(p.i0), static_cast<uint16_t>(p.i1)};
    for (int j = std::max(p.j0, rows.lo), j1 = std::min(p.j1, rows.hi); j < j1; ++j) {
        const RowPieces pieces = PiecesOf(visible, whole, j);
        if (pieces.begin == pieces.end) continue;
        SettleRow(target, j, false);
        const double f = (j + 0.5 - p.at.y) / p.at.sy + p.at.hy - 0.5;
        int va, vb;
        uint32_t wy;
        SplitTexel(std::isfinite(f) ? f : 0.0, frame.height, va, vb, wy);
        for (const Run* r = pieces.begin; r != pieces.end; ++r) {
            const int t0 = r->a - p.i0, t1 = r->b - p.i0;
            if (p.ink.mode == 1) FilteredRow<1>(target, p, j, ua.data(), ub.data(), wxs.data(), t0, t1, va, vb, wy);
            else if (p.ink.mode == 2) FilteredRow<2>(target, p, j, ua.data(), ub.data(), wxs.data(), t0, t1, va, vb, wy);
            else FilteredRow<3>(target, p, j, ua.data(), ub.data(), wxs.data(), t0, t1, va, vb, wy);
        }
    }
}

// The texel row that pixel row j of a draw shows.
inline int TexelRow(const BlitPlan& p, int j) {
    return p.rows_stepped ? p.v_first + (j - p.j0) * p.ydir
                          : TexelAt(j, p.at.y, p.at.sy, p.at.hy, p.frame->height);
}

}  // namespace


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

// Calls `emit` with the spans of one row of `width` texels, left to right.
template <class Emit>
void RowSpans(const uint32_t* row, int width, Emit&& emit) {
    PixmapData::Span last;
    bool held = false;  // `last` is a span not yet emitted
    int x = 0;
    while (x < width) {
        const uint32_t a = row[x] >> 24;
        if (a == 0) {
            ++x;
            continue;
        }
        const bool opaque = a == 255;
        const int start = x;
        while (x < width) {
            const uint32_t b = row[x] >> 24;
            if (b == 0 || (b == 255) != opaque) break;
            ++x;
        }
        if (held) {
            // Short pieces between blended ones are blended with them: Put
            // gives opaque texels their colour and leaves transparent ones,
            // so one longer run beats several short ones.
            const bool short_last = !last.opaque || last.end - last.start < 16;
            const bool short_this = !opaque || x - start < 16;
            if (start - last.end < 8 && short_last && short_this && !(last.opaque && opaque)) {
                last.end = static_cast<uint16_t>(x);
                last.opaque = false;
                continue;
            }
            emit(last);
        }
        last = {static_cast<uint16_t>(start), static_cast<uint16_t>(x), opaque};
        held = true;
    }
    if (held) emit(last);
}

// The summary's room is claimed from the media budget before it is made:
// the spans of a large picture whose alpha changes at every other texel
// take hundreds of megabytes. Its claim covers what its vectors hold. A
// summary that finds no room is left unusable, and the picture is drawn
// texel by texel, to the same pixels.
const PixmapData::Summary& Summarise(const PixmapData& pm) {
    PixmapData::Summary& s = pm.summary;
    if (s.version == pm.version) return s;
    s.version = pm.version;
    s.row_start.clear();
    s.spans.clear();
    s.opaque_bits.clear();
    s.usable = pm.width > 0 && pm.width <= 65535 && pm.height > 0 &&
               pm.pixels.size() == static_cast<std::size_t>(pm.width) * pm.height;
    if (!s.usable) return s;
    const int stride = PaddedRowWords(pm.width);
    const std::size_t rows = static_cast<std::size_t>(pm.height) + 1;
    const std::size_t words = static_cast<std::size_t>(stride) * pm.height + 1;
    std::size_t spans = 0;
    for (int y = 0; y < pm.height; ++y) RowSpans(pm.row(y), pm.width, [&](const PixmapData::Span&) { ++spans; });
    if (s.row_start.capacity() < rows || s.spans.capacity() < spans || s.opaque_bits.capacity() < words) {
        s.row_start = {};
        s.spans = {};
        s.opaque_bits = {};
        s.claim.Release();
        const auto bytes = static_cast<int64_t>(rows * sizeof(uint32_t) + spans * sizeof(PixmapData::Span) +
                                                words * sizeof(uint64_t));
        if (!s.claim.Add(bytes)) {
            s.usable = false;
            return s;
        }
        s.row_start.reserve(rows);
        s.spans.reserve(spans);
        s.opaque_bits.reserve(words);
    }
    s.opaque_bits.assign(words, 0);
    for (int y = 0; y < pm.height; ++y) {
        s.row_start.push_back(static_cast<uint32_t>(s.spans.size()));
        const uint32_t* row = pm.row(y);
        uint64_t* bits = s.opaque_bits.data() + 1 + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < pm.width; ++x)
            if ((row[x] >> 24) == 255) bits[x >> 6] |= uint64_t{1} << (x & 63);
        RowSpans(row, pm.width, [&](const PixmapData::Span& span) { s.spans.push_back(span); });
    }
    s.row_start.push_back(static_cast<uint32_t>(s.spans.size()));
    return s;
}

void UsePlainBlitter(bool plain) { plain_only = plain; }

void AllowAvx2(bool allowed) {
#if defined(PLAT_BLIT_AVX2)
    avx2_allowed = allowed;
#else
    (void)allowed;
#endif
}
bool PlainBlitterInUse() { return plain_only; }

bool PlanBlit(const Target& target, const Clip& clip, const PixmapData& frame, const Placement& at,
              const Paint& paint, BlitPlan& p) {
    if (!target.pixels || frame.width <= 0 || frame.height <= 0) return false;
    if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) return false;
    if (!std::isfinite(at.sx) || !std::isfinite(at.sy) || at.sx == 0 || at.sy == 0) return false;
    const double ax = at.x - at.hx * at.sx, bx = ax + frame.width * at.sx;
    const double ay = at.y - at.hy * at.sy, by = ay + frame.height * at.sy;
    if (!CoveredRange(ax, bx, clip.x0, clip.x1, p.i0, p.i1)) return false;
    if (!CoveredRange(ay, by, clip.y0, clip.y1, p.j0, p.j1)) return false;

    p.frame = &frame;
    p.at = at;
    p.ink = MakeInk(paint);
    const Ink& ink = p.ink;
    if (ink.mode == 1 && ink.a8 < 128) return false;  // no texel can reach the threshold
    if (ink.mode == 3 && ink.a8 == 0) return false;   // nothing changes

    const bool unit = std::fabs(at.sx) == 1 && std::fabs(at.sy) == 1;
    p.filtered = !unit && at.filtered;
    // Whether an opaque texel overwrites its pixel whatever was there.
    p.opaque_overwrites = ink.mode == 1 || ink.a8 == 255;
    if (p.filtered) return true;

    const int n = p.i1 - p.i0;
    // Columns step through the texels when the scale is 1 and the range
    // stays inside the frame.
    p.dir = at.sx > 0 ? 1 : -1;
    p.u_first = TexelAt(p.i0, at.x, at.sx, at.hx, frame.width);
    p.u_last = TexelAt(p.i1 - 1, at.x, at.sx, at.hx, frame.width);
    p.stepped = !plain_only && std::fabs(at.sx) == 1 && (p.u_last - p.u_first) == (n - 1) * p.dir;

    if (p.stepped && ink.mode != 2) {
        const PixmapData::Summary& s = Summarise(frame);
        if (s.usable) p.spans = &s;
        // Mask mode writes an opaque texel's own colour whenever the alpha
        // passes the threshold, which it does here; alpha mode only at full
        // alpha.
        const bool white = ink.tr == 255 && ink.tg == 255 && ink.tb == 255;
        p.copy_opaque = white && (ink.mode == 1 || ink.a8 == 255);
    }

    // Rows step the same way when the vertical scale is 1.
    p.ydir = at.sy > 0 ? 1 : -1;
    p.v_first = TexelAt(p.j0, at.y, at.sy, at.hy, frame.height);
    const int v_last = TexelAt(p.j1 - 1, at.y, at.sy, at.hy, frame.height);
    p.rows_stepped = !plain_only && std::fabs(at.sy) == 1 && (v_last - p.v_first) == (p.j1 - p.j0 - 1) * p.ydir;
    return true;
}

void DrawBlit(const Target& target, const BlitPlan& p, const RowRuns* visible, Rows rows) {
    if (p.filtered) {
        DrawFiltered(target, p, visible, rows);
        return;
    }
    const int j0 = std::max(p.j0, rows.lo), j1 = std::min(p.j1, rows.hi);
    if (j0 >= j1) return;
    const Ink& ink = p.ink;
    const PixmapData& frame = *p.frame;
    const int n = p.i1 - p.i0;
    thread_local std::vector<int> cols;
    if (!p.stepped) {
        cols.resize(n);
        for (int t = 0; t < n; ++t) cols[t] = TexelAt(p.i0 + t, p.at.x, p.at.sx, p.at.hx, frame.width);
    }
    const bool full_width = p.i0 == 0 && p.i1 == target.width;
    const int umin = p.dir > 0 ? p.u_first : p.u_last, umax = p.dir > 0 ? p.u_last : p.u_first;
    const Run whole{static_cast<uint16_t>(p.i0), static_cast<uint16_t>(p.i1)};

    for (int j = j0; j < j1; ++j) {
        const RowPieces pieces = PiecesOf(visible, whole, j);
        if (pieces.begin == pieces.end) continue;
        const int v = TexelRow(p, j);
        const uint32_t* src = frame.row(v);
        uint32_t* row = target.pixels + static_cast<std::size_t>(j) * target.width;
        if (!p.stepped) {
            SettleRow(target, j, full_width && ink.mode == 2);
            for (const Run* r = pieces.begin; r != pieces.end; ++r)
                RowMapped(ink.mode, row + r->a, src, r->b - r->a, cols.data() + (r->a - p.i0), ink);
        } else if (p.spans) {
            const PixmapData::Span* sp = p.spans->spans.data();
            const PixmapData::Span* first = sp + p.spans->row_start[v];
            const PixmapData::Span* last = sp + p.spans->row_start[v + 1];
            if (target.pending_rows && target.pending_rows[j])
                SettleRow(target, j, full_width && p.opaque_overwrites && OpaqueThrough(first, last, umin, umax));
            for (const Run* r = pieces.begin; r != pieces.end; ++r) {
                const int u0 = p.u_first + (r->a - p.i0) * p.dir;
                if (ink.mode == 1) RowSpans<1>(row + r->a, src, r->b - r->a, u0, p.dir, first, last, p.copy_opaque, ink);
                else RowSpans<3>(row + r->a, src, r->b - r->a, u0, p.dir, first, last, p.copy_opaque, ink);
            }
        } else {
            SettleRow(target, j, full_width && ink.mode == 2);
            for (const Run* r = pieces.begin; r != pieces.end; ++r) {
                const int u0 = p.u_first + (r->a - p.i0) * p.dir;
                if (ink.plain() && ink.mode == 2) RowSolidCopy(row + r->a, src, r->b - r->a, u0, p.dir);
                else RowStepped(ink.mode, row + r->a, src, r->b - r->a, u0, p.dir, ink);
            }
        }
    }
}

void MarkReplaced(const BlitPlan& p, uint64_t* map, int map_words, Rows rows) {
    const int j0 = std::max(p.j0, rows.lo), j1 = std::min(p.j1, rows.hi);
    if (j0 >= j1) return;
    uint64_t* row_bits = map + static_cast<std::size_t>(j0 - rows.lo) * map_words;
    if (p.ink.mode == 2) {
        for (int j = j0; j < j1; ++j, row_bits += map_words) SetBits(row_bits, p.i0, p.i1);
        return;
    }
    if (!p.spans || !p.opaque_overwrites) return;
    const int umin = p.dir > 0 ? p.u_first : p.u_last, umax = p.dir > 0 ? p.u_last : p.u_first;
    const int stride = PaddedRowWords(p.frame->width);
    const uint64_t* opaque = p.spans->opaque_bits.data() + 1;
    const PixmapData::Span* sp = p.spans->spans.data();
    for (int j = j0; j < j1; ++j, row_bits += map_words) {
        const int v = TexelRow(p, j);
        if (p.dir > 0) {
            // Texel u lands on pixel u + (i0 - u_first).
            OrShifted(row_bits, opaque + static_cast<std::size_t>(v) * stride, umin, umax + 1, p.i0 - p.u_first);
            continue;
        }
        const PixmapData::Span* end = sp + p.spans->row_start[v + 1];
        for (const PixmapData::Span* span = sp + p.spans->row_start[v]; span != end && span->start <= umax; ++span) {
            if (!span->opaque || span->end <= umin) continue;
            const int a = std::max<int>(span->start, umin);
            const int b = std::min<int>(span->end, umax + 1);
            // Mirrored, texel u lands on pixel i0 + (u_first - u).
            const int x0 = p.i0 + (p.u_first - (b - 1));
            SetBits(row_bits, x0, x0 + (b - a));
        }
    }
}

void BlitFrame(const Target& target, const Clip& clip, const PixmapData& frame, const Placement& at,
               const Paint& paint) {
    BlitPlan plan;
    if (PlanBlit(target, clip, frame, at, paint, plan)) DrawBlit(target, plan, nullptr);
}

bool PlanRect(const Clip& clip, double x, double y, double w, double h, const Paint& paint, RectPlan& p) {
    if (!CoveredRange(x, x + w, clip.x0, clip.x1, p.i0, p.i1)) return false;
    if (!CoveredRange(y, y + h, clip.y0, clip.y1, p.j0, p.j1)) return false;
    p.ink = MakeInk(paint);
    const uint32_t a = p.ink.a8;  // the rectangle itself is opaque
    if (p.ink.mode == 1 && a < 128) return false;
    if (p.ink.mode == 3 && a == 0) return false;
    p.overwrites = p.ink.mode != 3 || a == 255;
    return true;
}

void DrawRectPlan(const Target& target, const RectPlan& p, const RowRuns* visible, Rows rows) {
    if (!target.pixels) return;
    const Ink& ink = p.ink;
    const uint32_t colour = kOpaque | ink.tr << 16 | ink.tg << 8 | ink.tb;
    const bool full_width = p.i0 == 0 && p.i1 == target.width;
    const Run whole{static_cast<uint16_t>(p.i0), static_cast<uint16_t>(p.i1)};
    for (int j = std::max(p.j0, rows.lo), j1 = std::min(p.j1, rows.hi); j < j1; ++j) {
        const RowPieces pieces = PiecesOf(visible, whole, j);
        if (pieces.begin == pieces.end) continue;
        SettleRow(target, j, full_width && p.overwrites);
        uint32_t* row = target.pixels + static_cast<std::size_t>(j) * target.width;
        for (const Run* r = pieces.begin; r != pieces.end; ++r) {
            if (plain_only) {
                for (int i = r->a; i < r->b; ++i) {
                    if (ink.mode == 1) Put<1>(row[i], 0xFFFFFFFFu, ink);
                    else if (ink.mode == 2) Put<2>(row[i], 0xFFFFFFFFu, ink);
                    else Put<3>(row[i], 0xFFFFFFFFu, ink);
                }
            } else if (p.overwrites) {
                FillPixels(row + r->a, static_cast<std::size_t>(r->b - r->a), colour);
            } else {
                for (int i = r->a; i < r->b; ++i) Put<3>(row[i], 0xFFFFFFFFu, ink);  // white, tinted
            }
        }
    }
}

void FillRect(const Target& target, const Clip& clip, double x, double y, double w, double h,
              const Paint& paint) {
    if (!target.pixels) return;
    RectPlan plan;
    if (PlanRect(clip, x, y, w, h, paint, plan)) DrawRectPlan(target, plan, nullptr);
}

void Clear(const Target& target, uint32_t argb) {
    if (!target.pixels) return;
    FillPixels(target.pixels, static_cast<std::size_t>(target.width) * target.height, argb);
}

}  // namespace plat::detail
