#include "mixer_limiter.hpp"

#include <algorithm>
#include <iterator>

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
    std::fill(std::begin(recent_), std::end(recent_), kUnity);
    recent_at_ = 0;
    recent_sum_ = kUnity * kLookahead;
    recent_down_ = 0;
}

void MixLimiter::apply(const int64_t* acc, int frames, int16_t* out) {
    constexpr int L = kLookahead;
    const int seen = frames + L;
    // The gain each frame needs: unity, or for a frame that would go over,
    // what brings its larger side to the ceiling (the sample's size rounded
    // up, so the gain rounded down keeps it within).
    // Most of the time nothing goes over and nothing is still turned down:
    // the plain sum, which this first pass puts out as it looks. (Within
    // -kOver .. kOver, offset by kOver, is within 0 .. 2 * kOver.)
    uint64_t over = 0;
    for (int i = 0; i < 2 * frames; ++i) {
        over |= static_cast<uint64_t>(acc[i] + kOver) > 2 * kOver;
        out[i] = Saturate(acc[i]);
    }
    for (int i = 2 * frames; i < 2 * seen; ++i) over |= static_cast<uint64_t>(acc[i] + kOver) > 2 * kOver;
    if (!over && recent_down_ == 0 && gain_ == kUnity) return;
    int64_t need[kMaxFrames + kLookahead];
    for (int x = 0; x < seen; ++x) {
        const int64_t a = std::max(Magnitude(acc[2 * x]), Magnitude(acc[2 * x + 1]));
        need[x] = a <= kOver ? kUnity : (kCeiling << 30) / ((a + 0xFFFF) >> 16);
    }

    // The least need over the next L frames (a sliding minimum: the frames
    // kept are those no later frame undercuts), averaged over the last L
    // frames: every one of those L minima covers the frame, so the average
    // is down to its need by the time it comes, in a straight line over L
    // frames for a lone peak. (Minima worked out before a sound started did
    // not see it coming.)
    int least[kMaxFrames + kLookahead];  // frame indices, their needs rising
    int head = 0, tail = 0;
    for (int x = 0; x < L - 1; ++x) {
        while (tail > head && need[least[tail - 1]] >= need[x]) --tail;
        least[tail++] = x;
    }
    for (int t = 0; t < frames; ++t) {
        const int x = t + L - 1;
        while (tail > head && need[least[tail - 1]] >= need[x]) --tail;
        least[tail++] = x;
        if (least[head] < t) ++head;
        const int64_t window = need[least[head]];
        recent_down_ += (window < kUnity) - (recent_[recent_at_] < kUnity);
        recent_sum_ += window - recent_[recent_at_];
        recent_[recent_at_] = window;
        recent_at_ = recent_at_ + 1 == L ? 0 : recent_at_ + 1;
        // A sound that starts loud gives no warning: the frame's own need
        // still holds.
        const int64_t target = std::min(recent_sum_ / L, need[t]);

        if (target <= gain_) {
            gain_ = target;
            if (gain_ < kUnity) hold_ = kHoldFrames;
        } else if (hold_ > 0) {
            --hold_;
        } else {
            const int64_t gap = kUnity - gain_;
            const int64_t rise = std::max(gap / kReleaseFrames, kUnity / kReleaseFloorFrames);
            gain_ = std::min(target, kUnity - std::max<int64_t>(gap - rise, 0));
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
