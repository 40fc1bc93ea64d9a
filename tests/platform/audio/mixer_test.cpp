// The mixer on hand-made sounds, so every output sample is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/audio/mixer.hpp"

namespace {

using plat::detail::CoreMixer;
using plat::detail::MixLimiter;

// Distinct values frame by frame, both signs, never 0.
std::vector<int16_t> Ramp(int frames, int channels, int seed = 1) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames * channels; ++i) s.push_back(static_cast<int16_t>(((i * 37 * seed) % 20001 - 10000) | 1));
    return s;
}

plat::Sound MakeSound(std::vector<int16_t> samples, int channels = 1, bool loop = false) {
    auto s = std::make_shared<plat::SoundData>();
    s->path = "ramp";
    s->channels = channels;
    s->frames = static_cast<int64_t>(samples.size()) / channels;
    s->samples = std::move(samples);
    s->loop = loop;
    return s;
}

plat::Channel Cue(const plat::Sound& sound) {
    auto ch = std::make_shared<plat::ChannelData>();
    ch->sound = sound;
    return ch;
}

plat::Channel Play(CoreMixer& m, const plat::Sound& sound, float volume = 1) {
    plat::Channel ch = Cue(sound);
    ch->volume = volume;
    m.start(ch);
    return ch;
}

std::vector<int16_t> Render(CoreMixer& m, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    m.render(out.data(), frames);
    return out;
}

bool Playing(const plat::Channel& ch) { return ch->state != plat::ChannelData::kDone; }

TEST(Mixer, MonoSoundPlaysEachSampleOnBothSides) {
    CoreMixer m;
    const auto samples = Ramp(1500, 1);  // longer than one mixing pass
    Play(m, MakeSound(samples));
    const auto out = Render(m, 1500);
    for (int i = 0; i < 1500; ++i) {
        ASSERT_EQ(out[2 * i], samples[i]) << i;
        ASSERT_EQ(out[2 * i + 1], samples[i]) << i;
    }
}

TEST(Mixer, StereoSoundKeepsItsSidesApart) {
    CoreMixer m;
    const auto samples = Ramp(700, 2);
    Play(m, MakeSound(samples, 2));
    EXPECT_EQ(Render(m, 700), samples);
}

TEST(Mixer, ChannelEndsOnItsLastSampleWhetherRenderedOrAdvanced) {
    const int length = 1000;
    // (first step, second step): the first leaves one frame to play.
    for (bool render : {true, false}) {
        SCOPED_TRACE(render ? "render" : "advance");
        CoreMixer m;
        plat::Channel ch = Play(m, MakeSound(Ramp(length, 1)));
        auto step = [&](int n) {
            if (render) Render(m, n);
            else m.advance(n);
        };
        step(length - 1);
        EXPECT_TRUE(Playing(ch));
        step(1);
        EXPECT_FALSE(Playing(ch));
    }
}

TEST(Mixer, NothingSoundsAfterTheLastSample) {
    CoreMixer m;
    const auto samples = Ramp(300, 1);
    plat::Channel ch = Play(m, MakeSound(samples));
    const auto out = Render(m, 400);
    EXPECT_EQ(out[2 * 299], samples[299]);
    for (int i = 300; i < 400; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    EXPECT_FALSE(Playing(ch));
}

TEST(Mixer, LoopingSoundWrapsSampleExactAndNeverEnds) {
    CoreMixer m;
    const int length = 300;
    const auto samples = Ramp(length, 1);
    plat::Channel ch = Play(m, MakeSound(samples, 1, true));
    const auto out = Render(m, 750);
    for (int i = 0; i < 750; ++i) ASSERT_EQ(out[2 * i], samples[i % length]) << i;
    m.advance(10 * length + 3);  // 750 + 3003 = 12 loops and 153 frames
    EXPECT_TRUE(Playing(ch));
    EXPECT_EQ(Render(m, 1)[0], samples[153]);
}

TEST(Mixer, CuedChannelIsSilentUntilStartedAndStartsOnce) {
    CoreMixer m;
    const auto samples = Ramp(500, 1);
    plat::Channel ch = Cue(MakeSound(samples));
    Render(m, 200);
    m.advance(200);
    EXPECT_TRUE(Playing(ch));
    EXPECT_EQ(ch->pos, 0);
    m.start(ch);
    m.start(ch);  // a second resume must not mix it twice
    const auto out = Render(m, 500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(out[2 * i], samples[i]) << i;
    EXPECT_EQ(m.live_channels(), 1u);
}

// A stop fades the channel out instead of cutting it where it stands (a
// step to silence clicks): against the plain path, the mix is the same up
// to the stop, the stopped sound falls in a straight line to nothing over
// the fade, and from then on the mix is the other channel's alone.
TEST(Mixer, StoppedChannelFadesOutThenFallsSilentForGood) {
    const int64_t fade = CoreMixer::kStopFadeFrames;
    const int at = 700, length = 300 + int(fade) + 300;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const plat::Sound stopped = MakeSound(Ramp(at + length, channels), channels, channels == 2);
        const plat::Sound kept = MakeSound(Ramp(at + length + 1, 1, 3));  // still playing at the end
        CoreMixer plain, alone, m;
        Play(plain, stopped);
        Play(plain, kept);
        Play(alone, kept);
        plat::Channel ch = Play(m, stopped);
        Play(m, kept);
        const auto before = Render(m, at);
        const auto plain_out = Render(plain, at + length);
        const auto alone_out = Render(alone, at + length);
        ASSERT_TRUE(std::equal(before.begin(), before.end(), plain_out.begin()));
        m.stop(ch);
        EXPECT_FALSE(Playing(ch));
        m.start(ch);  // resuming a stopped channel does nothing
        const auto after = Render(m, length);
        for (int i = 0; i < length; ++i) {
            for (int side = 0; side < 2; ++side) {
                const size_t k = size_t(2 * (at + i) + side);
                const double share = std::max<double>(0, double(fade - i) / double(fade));
                const double want = alone_out[k] + (plain_out[k] - alone_out[k]) * share;
                ASSERT_NEAR(after[size_t(2 * i + side)], want, 2) << i;
                if (i >= fade) {
                    ASSERT_EQ(after[size_t(2 * i + side)], alone_out[k]) << i;
                }
            }
        }
        m.sweep();
        EXPECT_EQ(m.live_channels(), 1u);
    }
}

TEST(Mixer, StopOnSilentHeadlessRunsEndsTheFadeAsTimePasses) {
    CoreMixer m;
    plat::Channel ch = Play(m, MakeSound(Ramp(2000, 1)));
    Render(m, 100);
    m.stop(ch);
    m.advance(CoreMixer::kStopFadeFrames);
    for (int16_t v : Render(m, 200)) ASSERT_EQ(v, 0);
}

TEST(Mixer, VolumeScalesEverySampleAndIsClampedToZeroToOne) {
    const auto samples = Ramp(400, 1);
    struct Case {
        float volume;
        int64_t gain;  // of 65536
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Case c : {Case{1, 65536}, Case{0.5f, 32768}, Case{0.25f, 16384}, Case{2, 65536}, Case{inf, 65536},
                   Case{0, 0}, Case{-0.5f, 0}, Case{nan, 0}}) {
        SCOPED_TRACE(c.volume);
        CoreMixer m;
        Play(m, MakeSound(samples), c.volume);
        const auto out = Render(m, 400);
        for (int i = 0; i < 400; ++i) {
            const int64_t want = static_cast<int64_t>(std::floor(samples[i] * c.gain / 65536.0));
            ASSERT_EQ(out[2 * i], want) << i;
        }
    }
}

TEST(Mixer, VolumeChangeIsHeardFromTheNextPass) {
    CoreMixer m;
    const auto samples = Ramp(200, 1);
    plat::Channel ch = Play(m, MakeSound(samples));
    Render(m, 100);
    ch->volume = 0;
    for (int16_t v : Render(m, 100)) ASSERT_EQ(v, 0);
    EXPECT_FALSE(Playing(ch));  // silent channels still run their course
}

// Channels add up at full gain; while the sum stays within the limiter's
// ceiling every sample is exactly the plain sum's, in passes of any size.
TEST(Mixer, ChannelsAddUpToThePlainSumWithinTheCeiling) {
    const int16_t c = int16_t(MixLimiter::kCeiling);
    struct Part {
        std::vector<int16_t> samples;
        int channels;
        int64_t gain;  // of 65536
        bool loop = false;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        int frames;
    };
    const std::vector<int16_t> half = {int16_t(c / 2), int16_t(-c / 2), 15999, int16_t(-c / 2), 1, -1, 0, 9000};
    const Case cases[] = {
        {"two halves reach the ceiling both ways", {{half, 1, 65536}, {half, 1, 65536}}, 8},
        {"three at part volume", {{Ramp(2000, 1), 1, 65536}, {Ramp(2000, 1, 3), 1, 32768}, {Ramp(2000, 1, 5), 1, 16384}}, 2000},
        {"stereo and a looping mono", {{Ramp(1500, 2), 2, 65536}, {Ramp(333, 1, 7), 1, 65536, true}}, 1500},
        {"a loud song-like pair", {{Ramp(3000, 2, 11), 2, 65536}, {Ramp(3000, 2, 13), 2, 49152}}, 3000},
    };
    for (const Case& k : cases) {
        // The plain sum, sample by sample.
        std::vector<int16_t> want(size_t(2 * k.frames), 0);
        for (size_t i = 0; i < want.size(); ++i) {
            int64_t sum = 0;
            for (const Part& p : k.parts) {
                const int64_t frames = int64_t(p.samples.size()) / p.channels;
                const int64_t f = int64_t(i / 2);
                if (f >= frames && !p.loop) continue;
                const int64_t at = (f % frames) * p.channels + (p.channels == 2 ? int64_t(i % 2) : 0);
                sum += p.samples[size_t(at)] * p.gain;
            }
            ASSERT_LE(std::abs(sum >> 16), c) << k.name << ": the case itself goes over at " << i;
            want[i] = int16_t(sum >> 16);
        }
        for (int pass : {1, 100, 512, k.frames}) {
            SCOPED_TRACE(std::string(k.name) + ", passes of " + std::to_string(pass));
            CoreMixer m;
            for (const Part& p : k.parts) Play(m, MakeSound(p.samples, p.channels, p.loop), float(p.gain) / 65536);
            std::vector<int16_t> out;
            for (int done = 0; done < k.frames; done += pass) {
                const auto part = Render(m, std::min(pass, k.frames - done));
                out.insert(out.end(), part.begin(), part.end());
            }
            EXPECT_EQ(out, want);
        }
    }
}

TEST(Mixer, SweepDropsOnlyFinishedChannels) {
    CoreMixer m;
    plat::Channel shorter = Play(m, MakeSound(Ramp(100, 1)));
    plat::Channel longer = Play(m, MakeSound(Ramp(300, 1)));
    m.advance(150);
    m.sweep();
    EXPECT_EQ(m.live_channels(), 1u);
    EXPECT_FALSE(Playing(shorter));
    EXPECT_TRUE(Playing(longer));
    EXPECT_EQ(longer->pos, 150);
}

TEST(Resample, HalfRateGainsTheMidpointBetweenSamples) {
    const std::vector<int16_t> in = {0, 100, -100, 7, 8};
    const auto out = plat::detail::ResampleToMixerRate(in, 1, 22050);
    // Midpoints round half up; the last frame holds.
    const std::vector<int16_t> want = {0, 50, 100, 0, -100, -46, 7, 8, 8, 8};
    EXPECT_EQ(out, want);
}

TEST(Resample, LengthFollowsTheRateRatio) {
    struct Case {
        int64_t rate;
        int in_frames;
        size_t out_frames;
    };
    for (Case c : {Case{44100, 441, 441}, Case{22050, 441, 882}, Case{11025, 100, 400}, Case{48000, 4800, 4410},
                   Case{32000, 3200, 4410}, Case{8000, 1, 6}}) {
        SCOPED_TRACE(c.rate);
        const auto out = plat::detail::ResampleToMixerRate(Ramp(c.in_frames, 2), 2, c.rate);
        EXPECT_EQ(out.size(), c.out_frames * 2);
    }
}

TEST(Resample, StereoSidesAreInterpolatedSeparately) {
    const std::vector<int16_t> in = {1000, -1000, 3000, -3000};
    const auto out = plat::detail::ResampleToMixerRate(in, 2, 22050);
    const std::vector<int16_t> want = {1000, -1000, 2000, -2000, 3000, -3000, 3000, -3000};
    EXPECT_EQ(out, want);
}

TEST(Resample, DownsamplingPicksInterpolatedPositions) {
    // 88200 -> 44100 takes every second frame exactly.
    std::vector<int16_t> in;
    for (int i = 0; i < 10; ++i) in.push_back(static_cast<int16_t>(i * 1000));
    const std::vector<int16_t> want = {0, 2000, 4000, 6000, 8000};
    EXPECT_EQ(plat::detail::ResampleToMixerRate(in, 1, 88200), want);
}

}  // namespace

namespace {

// Dated calls: a device mixes ahead in chunks, and a call made between two
// of them takes effect at the frame its time corresponds to.
TEST(DatedMixer, CallsTakeEffectAtTheFrameTheirTimeCorrespondsTo) {
    const int64_t unit_per_frame = 60'000'000 / 44100 + 1;  // a clock step just over one frame
    CoreMixer m;
    EXPECT_EQ(m.frame_at(123'456), 0) << "undated: the next frame mixed";
    std::vector<int16_t> out(2 * 1024);
    const int64_t margin = CoreMixer::kDateMargin;
    m.render_at(out.data(), 1024, 1'000'000);
    // Just after the chunk was asked for: a chunk and the margin on, past all it mixed.
    EXPECT_EQ(m.frame_at(1'000'000), 1024 + margin);
    EXPECT_EQ(m.frame_at(1'000'000 + 300 * unit_per_frame), 1024 + margin + 300);
    // A device late with its next chunk: the date runs on for a chunk, then holds.
    EXPECT_EQ(m.frame_at(1'000'000 + 1500 * unit_per_frame), 1024 + margin + 1500);
    EXPECT_EQ(m.frame_at(1'000'000 + 5000 * unit_per_frame), 3072 + margin);
    // Never earlier than a call before it, even once the chunk came.
    m.render_at(out.data(), 1024, 1'000'000 + 5000 * unit_per_frame);
    EXPECT_EQ(m.frame_at(1'000'000), 3072 + margin);
    // A chunk asked for late does not set the device back: the chunks
    // before it still tell its time.
    CoreMixer jittery;
    jittery.render_at(out.data(), 1024, 1'000'000);
    jittery.render_at(out.data(), 1024, 1'000'000 + 1200 * unit_per_frame);  // 176 frames late
    EXPECT_EQ(jittery.frame_at(1'000'000 + 1300 * unit_per_frame), 1300 + 1024 + margin);
    // A call whose time came before the last chunk: no earlier than the
    // next frame to mix, exact within the margin.
    CoreMixer late;
    late.render_at(out.data(), 1024, 1'000'000);
    EXPECT_EQ(late.frame_at(1'000'000 - 100 * unit_per_frame), 1024 + margin - 100);
    EXPECT_EQ(late.frame_at(1'000'000 - 1000 * unit_per_frame), 1024 + margin - 100) << "never earlier than before";
    CoreMixer later;
    later.render_at(out.data(), 1024, 1'000'000);
    EXPECT_EQ(later.frame_at(1'000'000 - 1000 * unit_per_frame), 1024);
}

TEST(DatedMixer, StartsAndStopsLandOnTheirFrameInsideAChunk) {
    const auto samples = Ramp(2000, 1);
    const int64_t fade = CoreMixer::kStopFadeFrames;
    struct Case {
        const char* name;
        int64_t start, stop;  // mixer frames; stop kNoFrame: never
    };
    for (const Case& c : {Case{"start mid-chunk", 300, plat::kNoFrame}, Case{"start and stop", 100, 700},
                          Case{"stopped before it starts", 600, 600}, Case{"start on the next frame", 0, 1500}}) {
        SCOPED_TRACE(c.name);
        CoreMixer m;
        plat::Channel ch = Cue(MakeSound(samples));
        m.start(ch, c.start);
        if (c.stop != plat::kNoFrame) m.stop(ch, c.stop);
        const auto out = Render(m, 3000);
        for (int64_t i = 0; i < 3000; ++i) {
            double want = 0;
            if (i >= c.start && i - c.start < 2000 && c.stop > c.start) {
                const double share = i < c.stop ? 1 : std::max<double>(0, double(fade - (i - c.stop)) / double(fade));
                want = samples[size_t(i - c.start)] * share;
            }
            ASSERT_NEAR(out[size_t(2 * i)], want, 1) << i;
        }
        EXPECT_FALSE(m.playing(*ch, 3000));
    }
}

TEST(DatedMixer, AOneShotIsReportedEndedAtItsEndFrame) {
    CoreMixer m;
    plat::Channel ch = Cue(MakeSound(Ramp(1000, 1)));
    EXPECT_TRUE(m.playing(*ch, 0)) << "cued";
    m.start(ch, 500);
    EXPECT_TRUE(m.playing(*ch, 1499));
    EXPECT_FALSE(m.playing(*ch, 1500)) << "though not a frame of it is mixed yet";
    plat::Channel loop = Cue(MakeSound(Ramp(1000, 1), 1, true));
    m.start(loop, 0);
    EXPECT_TRUE(m.playing(*loop, 1'000'000));
}

}  // namespace

namespace {

// The limiter on the mixer's sum: whatever piles up, nothing reaches full
// scale, the gain moves smoothly, and the samples do not depend on how the
// output is cut into chunks.

std::vector<int16_t> Sine(int frames, double period, double amplitude) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t(std::lround(amplitude * std::sin(6.283185307179586 * i / period)));
    return s;
}

std::vector<int16_t> Square(int frames, int period) {
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = i % period < period / 2 ? 32767 : -32768;
    return s;
}

std::vector<int16_t> Noise(int frames, int channels, uint32_t seed) {
    std::vector<int16_t> s(static_cast<size_t>(frames * channels));
    for (int16_t& v : s) {
        seed = seed * 1664525u + 1013904223u;
        v = int16_t(seed >> 16);
    }
    return s;
}

int64_t FullScale(const std::vector<int16_t>& out) {
    return std::count_if(out.begin(), out.end(), [](int16_t v) { return v == 32767 || v == -32768; });
}

int Peak(const std::vector<int16_t>& out) {
    int m = 0;
    for (int16_t v : out) m = std::max(m, std::abs(int(v)));
    return m;
}

TEST(MixLimiter, FullScaleChannelsPiledUpNeverReachFullScale) {
    struct Start {
        std::vector<int16_t> samples;
        int channels;
        int64_t at;  // mixer frame
        bool loop = false;
        float volume = 1;
    };
    struct Case {
        const char* name;
        std::vector<Start> starts;
    };
    const Case cases[] = {
        {"four squares in step", {{Square(9000, 200), 1, 0}, {Square(9000, 200), 1, 0}, {Square(9000, 200), 1, 0}, {Square(9000, 200), 1, 0}}},
        {"a bass, a tone and noise", {{Sine(9000, 735, 32767), 1, 0, true}, {Sine(7000, 100, 32767), 1, 300}, {Noise(5000, 2, 7), 2, 1000}}},
        {"each starts on the others' crest, mid-pass", {{Square(9000, 400), 1, 0}, {Square(8000, 400), 1, 37}, {Sine(6000, 400, 32767), 1, 1100}, {Noise(4000, 1, 3), 1, 1137}}},
        {"one side alone", {{[] { auto s = Noise(8000, 2, 5); for (size_t i = 1; i < s.size(); i += 2) s[i] /= 8; return s; }(), 2, 0},
                            {Noise(8000, 2, 9), 2, 0}}},
        {"at part volumes", {{Noise(8000, 2, 13), 2, 0, false, 0.77f}, {Noise(8000, 2, 15), 2, 0, false, 0.93f}, {Sine(8000, 147, 32767), 1, 0, false, 0.51f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CoreMixer m;
        for (const Start& s : k.starts) {
            plat::Channel ch = Cue(MakeSound(s.samples, s.channels, s.loop));
            ch->volume = s.volume;
            m.start(ch, s.at);
        }
        std::vector<int16_t> out;
        for (int i = 0; i < 10; ++i) {
            const auto part = Render(m, 1024);
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_EQ(FullScale(out), 0);
        EXPECT_LE(Peak(out), MixLimiter::kCeiling);
        // Turned down, not silenced: the loudest moments still reach near the ceiling.
        EXPECT_GE(Peak(out), MixLimiter::kCeiling * 9 / 10);
    }
}

// A stereo meter: the left side carries a loud bass burst, the right a
// steady level that would never go over alone, so the right side's output
// shows the gain the limiter applied at every frame.
TEST(MixLimiter, TheGainFallsAheadOfAPeakHoldsThroughItAndComesBackToUnity) {
    const int frames = 16000, burst_from = 3000, burst_to = 6000;
    const int16_t level = 15000;  // on each of the two channels: 30000 together
    std::vector<int16_t> meter(size_t(2 * frames));
    const auto bass = Sine(burst_to - burst_from, 735, 24000);  // 60 Hz; 48000 together
    for (int i = 0; i < frames; ++i) {
        meter[size_t(2 * i)] = i >= burst_from && i < burst_to ? bass[size_t(i - burst_from)] : 0;
        meter[size_t(2 * i + 1)] = level;
    }
    CoreMixer m;
    Play(m, MakeSound(meter, 2));
    Play(m, MakeSound(meter, 2));
    const auto out = Render(m, frames);
    auto plain = [&](int i, int side) { return 2 * int(meter[size_t(2 * i + side)]); };
    auto gain = [&](int i) { return double(out[size_t(2 * i + 1)]) / (2 * level); };

    int first_over = -1, last_over = -1;
    for (int i = 0; i < frames; ++i) {
        if (std::abs(plain(i, 0)) <= MixLimiter::kCeiling) continue;
        if (first_over < 0) first_over = i;
        last_over = i;
    }
    ASSERT_GT(first_over, burst_from);
    EXPECT_EQ(FullScale(out), 0);
    EXPECT_LE(Peak(out), MixLimiter::kCeiling);

    // Nothing changes until the look ahead sees the first peak coming...
    for (int i = 0; i < first_over - MixLimiter::kLookahead; ++i) {
        ASSERT_EQ(out[size_t(2 * i)], plain(i, 0)) << i;
        ASSERT_EQ(out[size_t(2 * i + 1)], plain(i, 1)) << i;
    }
    // ...and by the time it comes, the gain is down far enough for it.
    EXPECT_LE(gain(first_over) * std::abs(plain(first_over, 0)), MixLimiter::kCeiling);
    EXPECT_LT(gain(first_over), 0.999);
    // No step: the gain moves by at most its whole dip over the look ahead
    // in any one frame (a tick of the meter's rounding aside).
    const double dip = 1 - double(MixLimiter::kCeiling) / 48000;
    for (int i = 1; i < frames; ++i) ASSERT_LE(std::abs(gain(i) - gain(i - 1)), dip / MixLimiter::kLookahead + 1e-4) << i;
    // From the first crest of the burst to its last, the gain does not
    // follow the waveform.
    int first_crest = -1, last_crest = -1;
    for (int i = 0; i < frames; ++i) {
        if (std::abs(plain(i, 0)) < 47900) continue;
        if (first_crest < 0) first_crest = i;
        last_crest = i;
    }
    double low = 1, high = 0;
    for (int i = first_crest; i <= last_crest; ++i) {
        low = std::min(low, gain(i));
        high = std::max(high, gain(i));
    }
    EXPECT_LT(high - low, 0.002) << low << " .. " << high;
    EXPECT_NEAR(low, 1 - dip, 0.002);
    // Afterwards it rises without a dip and not all at once: 20 ms on it is
    // still down by more than half, 150 ms on it is back to exactly unity,
    // and the mix is the plain sum again.
    for (int i = last_over + 1; i < frames; ++i) ASSERT_GE(gain(i), gain(i - 1)) << i;
    EXPECT_LT(gain(last_over + 882), 1 - dip / 2);
    for (int i = last_over + 6615; i < frames; ++i) {
        ASSERT_EQ(out[size_t(2 * i)], plain(i, 0)) << i;
        ASSERT_EQ(out[size_t(2 * i + 1)], plain(i, 1)) << i;
    }
}

// Cut off while turned down (a pile-up that ends abruptly), the gain does
// not carry over time moved on silently or a mixer emptied: what plays next
// is the plain sum from its first frame.
TEST(MixLimiter, AfterASilentStretchOrAClearTheMixStartsAtUnity) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "moved on silently");
        CoreMixer m;
        for (int i = 0; i < 3; ++i) Play(m, MakeSound(Square(1000, 100)));
        const auto loud = Render(m, 1000);
        ASSERT_EQ(FullScale(loud), 0);
        // Three times full scale to the last frame: turned down to a third.
        ASSERT_LE(Peak(std::vector<int16_t>(loud.end() - 2, loud.end())), MixLimiter::kCeiling);
        if (clear) m.clear();
        else m.advance(50);
        const auto samples = Ramp(500, 1);
        Play(m, MakeSound(samples));
        const auto out = Render(m, 500);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(out[size_t(2 * i)], samples[size_t(i)]) << i;
    }
}

// One schedule of starts and stops, some within the look ahead of each
// other, mixed in chunks of many sizes: dated ahead as a device gets them,
// or called as the mix reaches them as in virtual time. Every way gives the
// same samples.
TEST(MixLimiter, TheSameCallsGiveTheSameSamplesInChunksOfAnySize) {
    const int total = 12000;
    std::vector<int16_t> song_samples(size_t(2 * 4410));
    const auto song_left = Sine(4410, 735, 20000), song_right = Sine(4410, 490, 20000);
    for (int i = 0; i < 4410; ++i) {
        song_samples[size_t(2 * i)] = song_left[size_t(i)];
        song_samples[size_t(2 * i + 1)] = song_right[size_t(i)];
    }
    const plat::Sound song = MakeSound(song_samples, 2, true);
    const plat::Sound square = MakeSound(Square(3000, 300));
    const plat::Sound noise = MakeSound(Noise(2500, 2, 11), 2);
    const plat::Sound tone = MakeSound(Sine(5000, 100, 30000));
    struct Call {
        int64_t at;
        int which;  // a sound's channel
        bool start;
    };
    // The song, a square 30 frames before the noise, the square stopped
    // (a fade) and the tone started during the song's crest, the song stopped.
    const std::vector<Call> calls = {{0, 0, true},   {1500, 1, true}, {1530, 2, true},
                                     {2500, 1, false}, {4100, 3, true}, {9000, 0, false}};
    auto run = [&](int chunk, bool dated, bool device) {
        CoreMixer m;
        std::vector<plat::Channel> ch = {Cue(song), Cue(square), Cue(noise), Cue(tone)};
        size_t next = 0;
        auto call = [&](const Call& c, int64_t at) {
            if (c.start) m.start(ch[size_t(c.which)], at);
            else m.stop(ch[size_t(c.which)], at);
        };
        if (dated)
            for (; next < calls.size(); ++next) call(calls[next], calls[next].at);
        std::vector<int16_t> out;
        while (int64_t(out.size()) < 2 * total) {
            const int64_t done = int64_t(out.size()) / 2;
            while (next < calls.size() && calls[next].at == done) call(calls[next++], plat::kNoFrame);
            int64_t n = std::min<int64_t>(chunk, total - done);
            if (next < calls.size()) n = std::min(n, calls[next].at - done);
            std::vector<int16_t> part(size_t(2 * n));
            if (device) m.render_at(part.data(), int(n), 1'000'000 + done * 1361);
            else m.render(part.data(), int(n));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    const std::vector<int16_t> whole = run(total, true, false);
    EXPECT_EQ(FullScale(whole), 0);
    EXPECT_GE(Peak(whole), MixLimiter::kCeiling * 9 / 10);
    for (int chunk : {1, 37, 88, 441, 512, 513, 1024, 4410}) {
        EXPECT_EQ(run(chunk, true, false), whole) << "dated, chunks of " << chunk;
        EXPECT_EQ(run(chunk, true, true), whole) << "a device, chunks of " << chunk;
        EXPECT_EQ(run(chunk, false, false), whole) << "called as the mix reaches them, chunks of " << chunk;
    }
}

}  // namespace
