// Arithmetic helpers with fully defined results.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace plat {

// Truncation toward zero; out-of-range values saturate and NaN gives 0.
inline int32_t TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
inline int Sgn(double v) { return (v > 0) - (v < 0); }
inline double Floor(double v) { return std::floor(v); }
inline double Ceil(double v) { return std::ceil(v); }
// Floating-point remainder with the sign of the dividend.
inline float FMod(float a, float b) { return std::fmod(a, b); }

}  // namespace plat
