// Keeps the mixer's sum inside the sample range without clipping it. While
// the sum stays within kCeiling the gain is exactly one and every sample is
// the plain sum's. A sample that would go over pulls the gain down in a
// straight line over the kLookahead frames before it, so it comes out at
// the ceiling at most; the gain holds while peaks keep coming, then rises
// back to one over some tens of milliseconds, without steps. (A sound that
// starts past the ceiling gives no warning: the gain drops as it starts.)
//
// The gain at a frame depends only on the sum as the channels stand at
// that frame (the frames to come as they would sound if nothing changed),
// never on how the output is cut into chunks: a device and a run in
// virtual time given the same calls put out the same samples.
#pragma once

#include <cstdint>

namespace plat::detail {

class MixLimiter {
public:
    MixLimiter() { reset(); }

    // The largest sample (either sign) the limited mix puts out.
    static constexpr int64_t kCeiling = 32000;
    // Frames of warning the gain gets before a peak: about 2 ms.
    static constexpr int kLookahead = 88;
    // Frames the gain stays down after the last peak that needed it: 10 ms,
    // longer than a bass wave's half-cycle, so the gain does not follow the
    // waveform.
    static constexpr int kHoldFrames = 441;
    // Then the gap to one shrinks by 1/kReleaseFrames of itself a frame (a
    // time constant of 50 ms), and by at least 1/kReleaseFloorFrames of one,
    // so the last tenth of it closes within 50 ms.
    static constexpr int64_t kReleaseFrames = 2205;
    static constexpr int64_t kReleaseFloorFrames = 22050;
    static constexpr int64_t kUnity = int64_t{1} << 30;
    // The most frames one call puts out.
    static constexpr int kMaxFrames = 512;

    // Puts out `frames` stereo frames (at most kMaxFrames) of the sum `acc`
    // (interleaved, in 1/65536ths of a sample). acc holds frames +
    // kLookahead frames: after those to put out, the channels as they stand
    // at the first of them, run on unchanged.
    void apply(const int64_t* acc, int frames, int16_t* out);
    // Starts afresh at unity (after time moved on without output).
    void reset();

private:
    int64_t gain_ = kUnity;
    int64_t hold_ = 0;  // frames the gain still holds before it rises
    // The least need over the look ahead of each of the last kLookahead
    // frames (a ring), their sum, and how many are below unity.
    int64_t recent_[kLookahead];
    int recent_at_ = 0;
    int64_t recent_sum_ = 0;
    int recent_down_ = 0;
};

}  // namespace plat::detail
