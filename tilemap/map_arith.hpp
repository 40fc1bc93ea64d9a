// Integer helpers of the tile map. Values come from files and callers
// unchecked, so division and wrapping arithmetic must never trap.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tilemap_detail {

// Truncating division; a zero divisor gives 0.
inline int64_t Quot(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }
// Remainder with the sign of the dividend; a zero divisor gives 0.
inline int64_t Rem(int64_t a, int64_t b) { return b == 0 ? 0 : a % b; }

// 32-bit two's-complement arithmetic, as the map's integers wrap.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A float truncated toward zero to an int; out of range saturates, NaN gives 0.
inline int TruncToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

}  // namespace tilemap_detail
