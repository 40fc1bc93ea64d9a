// The mixer on hand-made sounds, so every output sample is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/audio/mixer.hpp"

namespace {

using plat::detail::CoreMixer;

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

TEST(Mixer, ChannelsAddUpAndClipAtTheSampleRange) {
    CoreMixer m;
    const std::vector<int16_t> loud = {20000, -20000, 10000, -10000, 32767, -32768};
    for (int i = 0; i < 3; ++i) Play(m, MakeSound(loud));
    const auto out = Render(m, 6);
    const int16_t want[] = {32767, -32768, 30000, -30000, 32767, -32768};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[2 * i], want[i]) << i;
        EXPECT_EQ(out[2 * i + 1], want[i]) << i;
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
