// Loudness as a listener hears it, in LUFS: each channel K-weighted (a
// shelf that lifts the presence range by 4 dB and a high-pass under 40 Hz,
// as ears weigh them), its mean square taken over 400 ms blocks, the
// channels' powers added, -0.691 + 10 log10 of that. Integrated loudness
// gates the blocks: those under -70 LUFS, then those more than 10 LU under
// the mean of the rest, are left out, so pauses do not pull it down.
// Momentary loudness is one 400 ms block, ungated: the measure for an effect
// shorter than a breath.
//
// Channels are planar, at any rate; a mono sound that plays on both sides
// of the mix is passed twice.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kit {

using Channels = std::vector<std::vector<double>>;

// One biquad stage: b0 b1 b2 over a1 a2 (a0 = 1).
struct Biquad {
    std::array<double, 3> b{};
    std::array<double, 2> a{};
};

// The two K-weighting stages at a sample rate: the shelf, then the high-pass.
std::array<Biquad, 2> k_weighting(double rate);

// A channel through both K-weighting stages.
std::vector<double> k_weighted(const std::vector<double>& channel, double rate);

// -0.691 + 10 log10 of a summed mean square; -inf dB reads as -200.
double lufs_of_power(double power);

// Integrated loudness of a whole recording (blocks of 400 ms every 100 ms).
// A recording shorter than one block is measured as one block with the
// rest silent. -200 when every block is gated away.
double integrated_loudness(const Channels& channels, double rate);

// The loudest 400 ms of a sound: the window slides in steps of `step`
// samples from where it holds only the sound's first sample to where it
// holds only its last, the rest of the window silent.
double max_momentary_loudness(const Channels& channels, double rate, std::size_t step);

// Momentary loudness of every block of 400 ms that starts at a multiple of
// `step` samples and fits in the recording.
std::vector<double> momentary_loudness(const Channels& channels, double rate, std::size_t step);

}  // namespace kit
