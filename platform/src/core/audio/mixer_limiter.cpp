#include "mixer_limiter.hpp"

#include <algorithm>

namespace plat::detail {

namespace {

constexpr int64_t kOver = MixLimiter::kCeiling << 16;  // a sum beyond this would go over the ceiling

int16_t Saturate(int64_t acc) {
    // Arithmetic shift: the floor of acc / 65536, the same for every sign.
    const int64_t v = acc >> 16;
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

int64_t Magnitude(int64_t acc) { return acc < 0 ? -acc : acc; }

}  // namespace

void MixLimiter::reset() {
    gain_ = kUnity;
    hold_ = 0;
}

void MixLimiter::apply(const int64_t* acc, int frames, int16_t* out) {
    constexpr int L = kLookahead;
    const int seen = frames + L;
    // The first frame that would go over, if any.
    int x = 0;
    while (x < seen && Magnitude(acc[2 * x]) <= kOver && Magnitude(acc[2 * x + 1]) <= kOver) ++x;
    if (x == seen && gain_ == kUnity) {
        for (int i = 0; i < 2 * frames; ++i) out[i] = Saturate(acc[i]);
        return;
    }

    // The most gain each frame may have: every frame that would go over
    // needs the gain that brings its larger side to the ceiling, and the
    // frames before it a straight line down to that from unity, L frames
    // earlier.
    int64_t most[kMaxFrames];
    std::fill(most, most + frames, kUnity);
    for (; x < seen; ++x) {
        const int64_t a = std::max(Magnitude(acc[2 * x]), Magnitude(acc[2 * x + 1]));
        if (a <= kOver) continue;
        // The sample's size rounded up, so the gain rounded down keeps it
        // within the ceiling.
        const int64_t need = (kCeiling << 30) / ((a + 0xFFFF) >> 16);
        for (int t = std::max(0, x - L); t <= std::min(x, frames - 1); ++t)
            most[t] = std::min(most[t], need + (kUnity - need) * (x - t) / L);
    }

    for (int t = 0; t < frames; ++t) {
        if (most[t] <= gain_) {
            gain_ = most[t];
            if (gain_ < kUnity) hold_ = kHoldFrames;
        } else if (hold_ > 0) {
            --hold_;
        } else {
            const int64_t gap = kUnity - gain_;
            const int64_t rise = std::max(gap / kReleaseFrames, kUnity / kReleaseFloorFrames);
            gain_ = std::min(most[t], kUnity - std::max<int64_t>(gap - rise, 0));
        }
        if (gain_ == kUnity) {
            out[2 * t] = Saturate(acc[2 * t]);
            out[2 * t + 1] = Saturate(acc[2 * t + 1]);
        } else {
            // A 16-bit gain: at most half a step of the output off the exact one.
            const int64_t g = gain_ >> 14;
            out[2 * t] = Saturate((acc[2 * t] * g) >> 16);
            out[2 * t + 1] = Saturate((acc[2 * t + 1] * g) >> 16);
        }
    }
}

}  // namespace plat::detail
