// Rows of one bit a pixel: which pixels of a picture are opaque, which
// pixels of the back buffer a later draw replaces.
#pragma once

#include <algorithm>
#include <cstdint>

namespace plat::detail {

constexpr int BitWords(int bits) { return (bits + 63) / 64; }

inline uint64_t LowBits(int n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

// Sets bits [a, b).
inline void SetBits(uint64_t* row, int a, int b) {
    while (a < b) {
        const int n = std::min(64 - (a & 63), b - a);
        row[a >> 6] |= LowBits(n) << (a & 63);
        a += n;
    }
}

// Rows of a picture's bits are stored with a zero word before and after
// each, so a shifted read may step one word beyond either end.
constexpr int PaddedRowWords(int bits) { return BitWords(bits) + 1; }

// Sets bit u + shift of dst for every set bit u in [a, b) of src, a padded
// row (src[-1] and src[BitWords(width)] are zero); [a + shift, b + shift)
// must lie inside dst.
inline void OrShifted(uint64_t* dst, const uint64_t* src, int a, int b, int shift) {
    if (a >= b) return;
    const int x0 = a + shift, x1 = b + shift;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    // Destination word w takes source bits from 64 w - shift on: word q
    // shifted down by r and the next one's low bits above them.
    const int from = w0 * 64 - shift;
    const int r = from & 63;
    const uint64_t* s = src + (from - r) / 64;  // floor, also for a negative start
    auto at = [r](const uint64_t* p) { return r == 0 ? p[0] : (p[0] >> r) | (p[1] << (64 - r)); };
    const uint64_t first = ~uint64_t{0} << (x0 & 63), last = LowBits(x1 - w1 * 64);
    if (w0 == w1) {
        dst[w0] |= at(s) & first & last;
        return;
    }
    dst[w0] |= at(s) & first;
    int w = w0 + 1;
    ++s;
    if (r == 0) {
        for (; w < w1; ++w, ++s) dst[w] |= s[0];
    } else {
        for (; w < w1; ++w, ++s) dst[w] |= (s[0] >> r) | (s[1] << (64 - r));
    }
    dst[w1] |= at(s) & last;
}

// The first bit in [a, b) that is `set` (true: 1, false: 0), or b.
inline int NextBit(const uint64_t* row, int a, int b, bool set) {
    if (a >= b) return b;
    int w = a >> 6;
    uint64_t word = (set ? row[w] : ~row[w]) & (~uint64_t{0} << (a & 63));
    for (;;) {
        if (word) return std::min(b, (w << 6) + __builtin_ctzll(word));
        if ((++w << 6) >= b) return b;
        word = set ? row[w] : ~row[w];
    }
}

}  // namespace plat::detail
