// The sounds as decoded: effects short and audible, songs of the right length
// that loop without a click, and the sounds the game plays over and over
// joining up end to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content_set.hpp"

namespace content_test {
namespace {

std::string sound(const std::string& name) { return game_dir() + "/media/sounds/" + name + ".ogg"; }

int peak(const Pcm& p) {
    int m = 0;
    for (int16_t s : p.samples) m = std::max(m, std::abs(int(s)));
    return m;
}

// How much bigger the step from the last sample to the first is than the
// steps inside the sound: a click shows as a step far beyond the usual ones.
double seam_ratio(const Pcm& p) {
    const std::size_t n = p.frames(), ch = std::size_t(p.channels);
    std::vector<int> steps;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t c = 0; c < ch; ++c)
            steps.push_back(std::abs(int(p.samples[i * ch + c]) - int(p.samples[(i - 1) * ch + c])));
    std::sort(steps.begin(), steps.end());
    double typical = std::max(1, steps[steps.size() * 99 / 100]);
    double seam = 0;
    for (std::size_t c = 0; c < ch; ++c)
        seam = std::max(seam, double(std::abs(int(p.samples[c]) - int(p.samples[(n - 1) * ch + c]))));
    return seam / typical;
}

TEST(Audio, EffectsAreShortAudibleAndEndQuietly) {
    for (const std::string& e : effects()) {
        SCOPED_TRACE(e);
        Pcm p = decode_ogg(sound(e));
        ASSERT_GT(p.frames(), 0u);
        EXPECT_EQ(p.rate, 44100);
        EXPECT_LE(p.frames(), std::size_t(2.5 * 44100));
        // Set as loud as the songs (the mix adds them at full gain over the
        // song), so the peak stays under half of full scale, as a song's
        // does: one effect on a song's peak never reaches full scale.
        EXPECT_GT(peak(p), 2500) << "too quiet to hear";
        EXPECT_LT(peak(p), 15000) << "leaves the mix no headroom";
    }
}

// A one-shot must neither start nor stop on a step: within half a
// millisecond of either end it stays under a tenth of its peak.
TEST(Audio, OneShotEffectsFadeInAndOut) {
    const std::size_t edge = 22;
    for (const std::string& e : effects()) {
        if (std::find(repeating_effects().begin(), repeating_effects().end(), e) != repeating_effects().end()) continue;
        SCOPED_TRACE(e);
        Pcm p = decode_ogg(sound(e));
        ASSERT_GT(p.samples.size(), 4 * edge);
        int head = 0, tail = 0;
        for (std::size_t i = 0; i < edge; ++i) {
            head = std::max(head, std::abs(int(p.samples[i])));
            tail = std::max(tail, std::abs(int(p.samples[p.samples.size() - 1 - i])));
        }
        EXPECT_LT(head, peak(p) / 10) << "starts with a click";
        EXPECT_LT(tail, peak(p) / 10) << "ends with a click";
    }
}

TEST(Audio, RepeatingEffectsJoinEndToStart) {
    ASSERT_FALSE(repeating_effects().empty());
    for (const std::string& e : repeating_effects()) {
        SCOPED_TRACE(e);
        Pcm p = decode_ogg(sound(e));
        ASSERT_GT(p.frames(), 1000u);
        EXPECT_LT(seam_ratio(p), 1.5);
        // no fade at either end: the loop runs at one level
        int head = 0, tail = 0;
        for (std::size_t i = 0; i < 2000; ++i) {
            head = std::max(head, std::abs(int(p.samples[i])));
            tail = std::max(tail, std::abs(int(p.samples[p.samples.size() - 1 - i])));
        }
        EXPECT_GT(head, peak(p) / 8);
        EXPECT_GT(tail, peak(p) / 8);
    }
}

TEST(Audio, SongsLoopSeamlesslyFor30To90Seconds) {
    for (int n : songs()) {
        SCOPED_TRACE("music" + std::to_string(n));
        Pcm p = decode_ogg(sound("music" + std::to_string(n)));
        EXPECT_EQ(p.channels, 2);
        EXPECT_EQ(p.rate, 44100);
        double seconds = double(p.frames()) / 44100;
        EXPECT_GE(seconds, 30);
        EXPECT_LE(seconds, 90);
        EXPECT_GT(peak(p), 5000);
        EXPECT_LT(seam_ratio(p), 1.5);
        // it plays all the way: no silent stretch of a second or more
        const std::size_t second = 44100 * 2;
        for (std::size_t at = 0; at + second <= p.samples.size(); at += second) {
            int loud = 0;
            for (std::size_t i = at; i < at + second; ++i) loud = std::max(loud, std::abs(int(p.samples[i])));
            ASSERT_GT(loud, 500) << "silent near " << at / second << " s";
        }
    }
}

}  // namespace
}  // namespace content_test
