// The loudness measure the effects are mastered by, against the figures of
// the standard loudness measure: its published filter coefficients at 48 kHz,
// a 997 Hz tone at full scale on one channel reading -3.01, the gates.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/loudness.hpp"

namespace {

std::vector<double> tone(double hz, double amplitude, double seconds, double rate) {
    std::vector<double> out(std::size_t(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = amplitude * std::sin(2 * M_PI * hz * double(i) / rate);
    return out;
}

TEST(Loudness, KWeightingAt48kHzHasThePublishedCoefficients) {
    const auto k = kit::k_weighting(48000);
    const double shelf_b[] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
    const double shelf_a[] = {-1.69065929318241, 0.73248077421585};
    const double high_a[] = {-1.99004745483398, 0.99007225036621};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(k[0].b[std::size_t(i)], shelf_b[i], 1e-8) << i;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(k[0].a[std::size_t(i)], shelf_a[i], 1e-8) << i;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(k[1].a[std::size_t(i)], high_a[i], 1e-8) << i;
    EXPECT_EQ(k[1].b[0], 1.0);
    EXPECT_EQ(k[1].b[1], -2.0);
    EXPECT_EQ(k[1].b[2], 1.0);
}

// Steady tones: the level in dB plus the weighting's gain at that pitch,
// whatever the rate and however many channels carry it.
TEST(Loudness, SteadyTonesReadTheirLevelWeightedByPitch) {
    struct Case {
        double hz, amplitude, rate;
        int channels;
        double low, high;  // LUFS
    } cases[] = {
        {997, 1.0, 48000, 1, -3.06, -2.96},   // the standard's reference reading
        {997, 0.1, 44100, 2, -20.05, -19.95},  // both sides: twice the power
        {997, 0.1, 48000, 2, -20.05, -19.95},
        {8000, 0.1, 44100, 2, -17.0, -16.0},   // the shelf: 3 to 4 dB up
        {30, 0.1, 44100, 2, -60, -26},         // under the high-pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz at " + std::to_string(c.rate));
        const kit::Channels ch(std::size_t(c.channels), tone(c.hz, c.amplitude, 3, c.rate));
        const double integrated = kit::integrated_loudness(ch, c.rate);
        EXPECT_GE(integrated, c.low);
        EXPECT_LE(integrated, c.high);
        // A steady sound is as loud in its loudest 400 ms as on the whole.
        EXPECT_NEAR(kit::max_momentary_loudness(ch, c.rate, 441), integrated, 0.1);
    }
}

TEST(Loudness, IntegratedLoudnessGatesSilenceAndQuietStretches) {
    const double rate = 44100;
    std::vector<double> loud = tone(997, 0.1, 4, rate), quiet = tone(997, 0.01, 4, rate);
    std::vector<double> with_silence(loud), with_quiet(loud);
    with_silence.resize(with_silence.size() + std::size_t(8 * rate), 0.0);
    with_quiet.insert(with_quiet.end(), quiet.begin(), quiet.end());
    // Silence falls under the absolute gate; a part 20 LU down under the
    // relative one (without the gates: -23 and -17 LUFS).
    // (The blocks that hold only part of the tone count, a little lower.)
    EXPECT_NEAR(kit::integrated_loudness({with_silence, with_silence}, rate), -20, 0.25);
    EXPECT_NEAR(kit::integrated_loudness({with_quiet, with_quiet}, rate), -20, 0.3);
    EXPECT_EQ(kit::integrated_loudness({std::vector<double>(44100, 0.0)}, rate), -200);
}

// A sound shorter than a block is heard with the rest of the block silent:
// a tenth of a second reads 6 dB under the same tone held.
TEST(Loudness, ShortSoundsReadTheirShareOfA400msBlock) {
    const double rate = 44100;
    const std::vector<double> burst = tone(997, 0.1, 0.1, rate);
    EXPECT_NEAR(kit::max_momentary_loudness({burst, burst}, rate, 441), -20 - 6.02, 0.15);
    // Preceded and followed by silence it reads the same: the window finds it.
    std::vector<double> padded(std::size_t(rate), 0.0);
    std::copy(burst.begin(), burst.end(), padded.begin() + 22050);
    EXPECT_NEAR(kit::max_momentary_loudness({padded, padded}, rate, 441), -20 - 6.02, 0.15);
    const std::vector<double> blocks = kit::momentary_loudness({padded, padded}, rate, 4410);
    ASSERT_EQ(blocks.size(), 7u);  // blocks starting at 0, 0.1 .. 0.6 s
    EXPECT_EQ(blocks[0], -200);
    EXPECT_NEAR(blocks[2], -26.02, 0.2);  // 0.2 .. 0.6 s holds the burst (0.5 .. 0.6 s) whole
    EXPECT_LT(blocks[6], -60);            // after it, only the filters' ringing
}

}  // namespace
