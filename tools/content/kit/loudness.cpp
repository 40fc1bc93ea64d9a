/*
 * Measures loudness in LUFS: each channel goes through the two K-weighting biquads, the squared
 * outputs are added across channels into one running sum, and any window's mean power is a
 * difference of two sums over the block length. The three public measures differ only in padding,
 * window spacing and what they keep: every window, a gated mean, or the largest.
 */
#include "kit/loudness.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The stages' analogue prototypes: a shelf of +4 dB centred near 1.7 kHz and
// a second-order high-pass at 38 Hz, mapped to the rate by the bilinear
// transform with the corner prewarped.
constexpr double kShelfHz = 1681.974450955533, kShelfDb = 3.999843853973347, kShelfQ = 0.7071752369554196;
constexpr double kHighPassHz = 38.13547087602444, kHighPassQ = 0.5003270373238773;
constexpr double kBlockSeconds = 0.4;

std::size_t block_samples(double rate) { return std::size_t(std::lround(kBlockSeconds * rate)); }

// Running sums of the channels' K-weighted squares, summed over the
// channels, of `pad_before` silent samples, the recording, then `pad_after`
// silent samples (where the filters' ringing still counts).
std::vector<double> power_sums(const Channels& channels, double rate, std::size_t pad_before, std::size_t pad_after) {
    const std::size_t n = channels.empty() ? 0 : channels[0].size();
    // One more entry than samples, so sums[b] - sums[a] is the power of samples a to b - 1; the
    // leading pad stays zero as silence ahead of the filters' zero state.
    std::vector<double> sums(pad_before + n + pad_after + 1, 0.0);
    std::vector<double> squares(sums.size() - 1, 0.0);
    for (const std::vector<double>& c : channels) {
        std::vector<double> padded(c);
        padded.resize(n + pad_after, 0.0);
        const std::vector<double> k = k_weighted(padded, rate);
        for (std::size_t i = 0; i < k.size(); ++i) squares[pad_before + i] += k[i] * k[i];
    }
    for (std::size_t i = 0; i < squares.size(); ++i) sums[i + 1] = sums[i] + squares[i];
    return sums;
}

}  // namespace

std::array<Biquad, 2> k_weighting(double rate) {
    std::array<Biquad, 2> s{};
    {
        const double k = std::tan(M_PI * kShelfHz / rate);
        const double vh = std::pow(10.0, kShelfDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1 + k / kShelfQ + k * k;
        s[0].b = {(vh + vb * k / kShelfQ + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / kShelfQ + k * k) / a0};
        s[0].a = {2 * (k * k - 1) / a0, (1 - k / kShelfQ + k * k) / a0};
    }
    {
        const double k = std::tan(M_PI * kHighPassHz / rate);
        const double a0 = 1 + k / kHighPassQ + k * k;
        s[1].b = {1, -2, 1};
        s[1].a = {2 * (k * k - 1) / a0, (1 - k / kHighPassQ + k * k) / a0};
    }
    return s;
}

std::vector<double> k_weighted(const std::vector<double>& channel, double rate) {
    std::vector<double> out(channel);
    for (const Biquad& q : k_weighting(rate)) {
        // Each stage starts from zero state and runs over the previous stage's output, so the
        // shelf comes first and the high-pass second.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : out) {
            const double x = v;
            const double y = q.b[0] * x + q.b[1] * x1 + q.b[2] * x2 - q.a[0] * y1 - q.a[1] * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            v = y;
        }
    }
    return out;
}

// The floor keeps log10 from reaching -inf on silence; a power of 1 gives -0.691.
double lufs_of_power(double power) { return power > 1e-20 ? -0.691 + 10 * std::log10(power) : -200; }

std::vector<double> momentary_loudness(const Channels& channels, double rate, std::size_t step) {
    const std::size_t block = block_samples(rate), n = channels.empty() ? 0 : channels[0].size();
    const std::vector<double> sums = power_sums(channels, rate, 0, 0);
    std::vector<double> out;
    // A step of 0, or a recording shorter than a block, gives no values.
    for (std::size_t at = 0; step > 0 && at + block <= n; at += step)
        out.push_back(lufs_of_power((sums[at + block] - sums[at]) / double(block)));
    return out;
}

double integrated_loudness(const Channels& channels, double rate) {
    const std::size_t block = block_samples(rate), n = channels.empty() ? 0 : channels[0].size();
    // The pad makes n + pad at least one block, so a window always exists; a silent or empty
    // recording then yields -200.
    const std::size_t pad = n < block ? block - n : 0;
    const std::vector<double> sums = power_sums(channels, rate, 0, pad);
    std::vector<double> powers;
    // At 48000 Hz a block is 19200 samples and the hop 4800, so neighbouring blocks overlap by
    // three quarters.
    for (std::size_t at = 0; at + block <= n + pad; at += block / 4)
        powers.push_back((sums[at + block] - sums[at]) / double(block));
    auto gated_mean = [&](double floor_lufs) {
        double sum = 0;
        std::size_t count = 0;
        for (double p : powers)
            if (lufs_of_power(p) > floor_lufs) sum += p, ++count;
        return count ? sum / double(count) : 0.0;
    };
    const double ungated = gated_mean(-70);
    if (ungated <= 0) return -200;
    // Blocks at -20 and -35 LUFS average to about -22.9, so the gate sits near -32.9, the -35
    // block drops and the result is -20.
    return lufs_of_power(gated_mean(lufs_of_power(ungated) - 10));
}

double max_momentary_loudness(const Channels& channels, double rate, std::size_t step) {
    const std::size_t block = block_samples(rate), n = channels.empty() ? 0 : channels[0].size();
    if (n == 0) return -200;
    // block - 1 zeros on each side let the first window hold only sample 0 and the last only
    // sample n - 1; best starting at 0 makes silence read as -200.
    const std::vector<double> sums = power_sums(channels, rate, block - 1, block - 1);
    double best = 0;
    step = std::max<std::size_t>(step, 1);
    // Windows starting at padded positions 0 .. n + block - 2 (the last one
    // also counted, whatever the step).
    for (std::size_t at = 0;; at += step) {
        // With block 19200, n 1000 and step 480, positions run 0, 480, ... 20160, then the clamp
        // adds 20198, the last one.
        at = std::min(at, n + block - 2);
        best = std::max(best, sums[at + block] - sums[at]);
        if (at == n + block - 2) break;
    }
    return lufs_of_power(best / double(block));
}

}  // namespace kit
